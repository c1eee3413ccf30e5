/*
 * Builds a modal window once in the constructor and positions it the first time it is shown. The
 * texts come from AboutText(), pass through TranslateUserText and end in selectable, wrapping
 * labels, while the heading takes the application title, which must therefore be set before the
 * window is created. The layout fixes the window to its content's size, so showEvent can centre it
 * with its final dimensions.
 */
#include "About.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "Application.h"
#include "WindowGeometry.h"
#include "WindowLogic.h"

namespace talonex {

namespace {

// Covers the window's own captions, looked up in the context "TAboutBox"; the texts from
// AboutText() go through TranslateUserText instead.
QString Tr(const char* text) {
  return QCoreApplication::translate("TAboutBox", text);
}

QLabel* NewText(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(Tr("About"));
  setModal(true);

  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  ProgramIcon = new QLabel(this);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  // The size is in logical pixels and the ratio scales it: 32 at a ratio of 2 asks for a 64-pixel
  // image, so the icon stays sharp on dense screens.
  ProgramIcon->setPixmap(ApplicationIcon().pixmap(QSize(iconSize, iconSize), devicePixelRatio()));
  ProgramIcon->setAlignment(Qt::AlignTop);

  ProdName = new QLabel(QStringLiteral("Program Name"), this);
  ProdName->setObjectName(QStringLiteral("ProdName"));
  QFont bold = ProdName->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.25);
  ProdName->setFont(bold);
  ProdName->setText(QString::fromStdString(TApplication::Title()));

  // The title carries the version.
  TAboutText about = AboutText();
  Description = NewText("Description", TranslateUserText(about.Description), this);
  Copyright = NewText("Copyright", TranslateUserText(about.Copyright), this);
  // Long paths may break after any folder separator (a zero-width space there), not only at blanks.
  for (std::string& path : about.Files.Args) {
    // Going byte by byte is safe for UTF-8 names, since neither separator's byte occurs inside a
    // multi-byte character. "/a/b" becomes "/", break, "a/", break, "b". The changed paths must be
    // back in about.Files before it is translated below.
    std::string breakable;
    for (char c : path) {
      breakable += c;
      if (c == '/' || c == '\\') breakable += "\u200B";
    }
    path = breakable;
  }
  FileLocations = NewText("FileLocations", TranslateUserText(about.Files), this);

  Panel1 = new QDialogButtonBox(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  AboutQtButton = Panel1->addButton(Tr("About &Qt"), QDialogButtonBox::HelpRole);
  AboutQtButton->setObjectName(QStringLiteral("AboutQtButton"));
  // Without this, the button would become the default on getting the focus, and Enter would no
  // longer mean OK.
  AboutQtButton->setAutoDefault(false);
  connect(AboutQtButton, &QPushButton::clicked, this, [this] { QMessageBox::aboutQt(this); });
  OKButton = Panel1->addButton(Tr("OK"), QDialogButtonBox::AcceptRole);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  // Only the accept role leads here; the help role does not, so About Qt has its own connection
  // and leaves this window open.
  connect(Panel1, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  grid->addWidget(ProgramIcon, 0, 0, 4, 1);
  grid->addWidget(ProdName, 0, 1);
  grid->addWidget(Description, 1, 1);
  grid->addWidget(Copyright, 2, 1);
  grid->addWidget(FileLocations, 3, 1);
  grid->setRowStretch(4, 1);
  grid->addWidget(Panel1, 5, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  // Wrapped text some forty characters wide; the window takes the size its content needs and keeps it.
  Description->setMinimumWidth(fontMetrics().averageCharWidth() * 45);
  grid->setSizeConstraint(QLayout::SetFixedSize);
}

void TAboutBox::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (centred_) return;
  // Set before the screen is looked up, so a later show leaves the window where the user moved it.
  centred_ = true;
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  QRect frame = frameGeometry();
  QRect placed = KeptInside(QRect(CentredOn(area.center(), frame.size()), frame.size()), area);
  // The target is the frame's corner, while move() works in terms of pos(). Any difference between
  // the two is added; where they agree, it is zero.
  move(placed.topLeft() + (pos() - frame.topLeft()));
}

}  // namespace talonex
