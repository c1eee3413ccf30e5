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
#include "ProgramFiles.h"
#include "WindowGeometry.h"
#include "Platform.h"
#include "uFileVersion.h"

namespace talonex {

namespace {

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
  ProgramIcon->setPixmap(ApplicationIcon().pixmap(QSize(iconSize, iconSize), devicePixelRatio()));
  ProgramIcon->setAlignment(Qt::AlignTop);

  ProdName = new QLabel(QStringLiteral("Program Name"), this);
  ProdName->setObjectName(QStringLiteral("ProdName"));
  QFont bold = ProdName->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.25);
  ProdName->setFont(bold);
  ProdName->setText(QString::fromStdString(TApplication::Title()));

  Description = NewText(
      "Description",
      Tr("Receives the electronic journal of a fiscal cash register over a serial line, shows its "
         "receipts, and keeps them as an archive (.bin), text (.rtf, .txt) or receipt text export (.rcp)."),
      this);
  Version = NewText("Version", Tr("Version %1").arg(QString::fromStdString(GetVersionString(ProgramFileName()))), this);
  Copyright = NewText("Copyright",
                      Tr("Copyright © 2026 the Talonex developers. Released under the MIT License."), this);

  // Long paths may break after any folder separator (a zero-width space there), not only at blanks.
  TProgramFiles files = ProgramFiles();
  auto breakable = [](const std::string& path) {
    QString text = QString::fromStdString(path);
    text.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\u200B"));
    return text;
  };
  FileLocations =
      NewText("FileLocations", Tr("Settings: %1\nLog: %2").arg(breakable(files.Settings), breakable(files.Log)), this);

  Panel1 = new QDialogButtonBox(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  AboutQtButton = Panel1->addButton(Tr("About &Qt"), QDialogButtonBox::HelpRole);
  AboutQtButton->setObjectName(QStringLiteral("AboutQtButton"));
  AboutQtButton->setAutoDefault(false);
  connect(AboutQtButton, &QPushButton::clicked, this, [this] { QMessageBox::aboutQt(this); });
  OKButton = Panel1->addButton(Tr("OK"), QDialogButtonBox::AcceptRole);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  connect(Panel1, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  grid->addWidget(ProgramIcon, 0, 0, 5, 1);
  grid->addWidget(ProdName, 0, 1);
  grid->addWidget(Description, 1, 1);
  grid->addWidget(Version, 2, 1);
  grid->addWidget(Copyright, 3, 1);
  grid->addWidget(FileLocations, 4, 1);
  grid->setRowStretch(5, 1);
  grid->addWidget(Panel1, 6, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  // Wrapped text some forty characters wide; the window takes the size its content needs and keeps it.
  Description->setMinimumWidth(fontMetrics().averageCharWidth() * 45);
  grid->setSizeConstraint(QLayout::SetFixedSize);
}

void TAboutBox::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (centred_) return;
  centred_ = true;
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  QRect frame = frameGeometry();
  QRect placed = KeptInside(QRect(CentredOn(area.center(), frame.size()), frame.size()), area);
  move(placed.topLeft() + (pos() - frame.topLeft()));
}

}  // namespace talonex
