/*
 * Puts a finished report into a modal, read-only window and wires its three buttons. The report is
 * kept as a std::string, and both Copy and Save take it from there and not from the text widget,
 * so neither the selection nor the widget's own conversion changes what leaves the window. Asking
 * for a file name and writing the file are callbacks of the caller, reached from the clicks
 * through Guarded.
 */
#include "OverviewDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Application.h"

namespace talonex {

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("TOverviewDialog", text);
}

}  // namespace

// Looks in the context TOverview, while Tr above looks in TOverviewDialog: the report's labels and
// the window's captions are separate entries of the translation, and a text moved from one to the
// other loses its translation.
std::string TOverviewDialog::Translate(const char* english) {
  return QCoreApplication::translate("TOverview", english).toStdString();
}

TOverviewDialog::TOverviewDialog(const std::string& report, std::function<std::optional<std::string>()> askSaveName,
                                 std::function<void(const std::string&, const std::string&)> save, QWidget* owner)
    : QDialog(owner), report_(report), askSaveName_(std::move(askSaveName)), save_(std::move(save)) {
  setObjectName(QStringLiteral("OverviewDialog"));
  setWindowTitle(Tr("Journal overview"));
  setModal(true);
  setSizeGripEnabled(true);

  Report = new QPlainTextEdit(this);
  Report->setObjectName(QStringLiteral("Report"));
  Report->setReadOnly(true);
  Report->setLineWrapMode(QPlainTextEdit::NoWrap);
  Report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Report->setPlainText(QString::fromStdString(report_));
  Report->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

  btnCopy = new QPushButton(Tr("&Copy"), this);
  btnCopy->setObjectName(QStringLiteral("btnCopy"));
  btnSave = new QPushButton(Tr("&Save as..."), this);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnClose = new QPushButton(Tr("Close"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  connect(btnCopy, &QPushButton::clicked, this, [this] { Guarded([this] { CopyClick(); }); });
  connect(btnSave, &QPushButton::clicked, this, [this] { Guarded([this] { SaveClick(); }); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnCopy);
  buttons->addWidget(btnSave);
  buttons->addStretch(1);
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Report, 1);
  layout->addLayout(buttons);

  // Room for the Z-report lines without scrolling where the screen has it.
  QFontMetrics metrics(Report->font());
  resize(metrics.horizontalAdvance(QLatin1Char('0')) * 120, metrics.lineSpacing() * 24);
}

void TOverviewDialog::CopyClick() {
  QApplication::clipboard()->setText(QString::fromStdString(report_));
}

void TOverviewDialog::SaveClick() {
  // A dialog made without askSaveName_ acts as if the question was cancelled; calling an empty
  // std::function would throw.
  std::optional<std::string> fileName = askSaveName_ ? askSaveName_() : std::nullopt;
  if (!fileName || fileName->empty()) return;
  // Made after the question is answered, so that the busy cursor covers the writing and not the
  // user's choice of a name.
  TBusyCursor busy;
  save_(*fileName, report_);
}

}  // namespace talonex
