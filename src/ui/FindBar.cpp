/*
 * Lays out a hidden bar of search controls and passes the typed text to the view's own Find.
 * Enter, the two buttons and outside callers share FindNext, which also sets or clears the note.
 * The bar holds a reference to the view, so the view must outlive it.
 */
#include "FindBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "QtRichView.h"

namespace talonex {

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("TFindBar", text);
}

QToolButton* NewButton(const char* name, const QString& text, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

TFindBar::TFindBar(TQtRichView& view, QWidget* parent) : QWidget(parent), view_(view) {
  setObjectName(QStringLiteral("FindBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  auto* label = new QLabel(Tr("Find:"), this);
  edFind = new QLineEdit(this);
  edFind->setObjectName(QStringLiteral("edFind"));
  edFind->setClearButtonEnabled(true);
  // The buddy gives the field the label's access key, if the translated label has one.
  label->setBuddy(edFind);
  btnNext = NewButton("btnNext", Tr("Next"), this);
  btnPrevious = NewButton("btnPrevious", Tr("Previous"), this);
  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  btnClose = NewButton("btnClose", Tr("Close"), this);
  layout->addWidget(label);
  layout->addWidget(edFind, 1);
  layout->addWidget(btnNext);
  layout->addWidget(btnPrevious);
  layout->addWidget(lblStatus, 1);
  layout->addWidget(btnClose);
  connect(edFind, &QLineEdit::returnPressed, this, [this] { FindNext(false); });
  connect(btnNext, &QToolButton::clicked, this, [this] { FindNext(false); });
  connect(btnPrevious, &QToolButton::clicked, this, [this] { FindNext(true); });
  connect(btnClose, &QToolButton::clicked, this, [this] { Close(); });
  // A "Not found" note belongs to the text that was searched for, so it goes as soon as the user
  // edits that text.
  connect(edFind, &QLineEdit::textEdited, lblStatus, &QLabel::clear);
  hide();
}

void TFindBar::Open() {
  show();
  edFind->setFocus(Qt::ShortcutFocusReason);
  edFind->selectAll();
}

bool TFindBar::FindNext(bool backward) {
  // With nothing to search for, the bar opens and asks for a text, so a Find Next command given
  // before any search still leads somewhere. With a text present the search runs even while the
  // bar is hidden.
  if (edFind->text().isEmpty()) {
    Open();
    return false;
  }
  bool found = view_.Find(edFind->text(), backward);
  lblStatus->setText(found ? QString() : Tr("Not found"));
  return found;
}

void TFindBar::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    Close();
    // Escape stops here and is not passed on to the parent; other keys get the default handling.
    return;
  }
  QWidget::keyPressEvent(e);
}

void TFindBar::Close() {
  hide();
  // A hidden field cannot keep the focus, so it is handed to the view and the keyboard scrolls the
  // journal again.
  view_.setFocus(Qt::OtherFocusReason);
}

}  // namespace talonex
