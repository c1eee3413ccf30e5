#include "About.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "Application.h"
#include "ProgramFiles.h"
#include "WindowGeometry.h"

namespace talonex {

namespace {

constexpr int kClientWidth = 341;
constexpr int kClientHeight = 381;
constexpr int kStripHeight = 41;

}  // namespace

QFont TAboutBox::DialogFont(int pixels, bool bold) {
  const QStringList families = QFontDatabase::families();
  QFont font;
  if (families.contains(QStringLiteral("Arial")))
    font = QFont(QStringLiteral("Arial"));
  else if (families.contains(QStringLiteral("Liberation Sans")))
    font = QFont(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  return PixelFont(font, pixels, bold);
}

TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QCoreApplication::translate("TAboutBox", "About"));
  setModal(true);
  setFont(DialogFont(13, false));
  setFixedSize(kClientWidth, kClientHeight);

  ProgramIcon = new QLabel(this);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setGeometry(8, 8, 32, 32);
  ProgramIcon->setPixmap(ApplicationIcon().pixmap(32, 32));

  ProdName = new QLabel(QStringLiteral("Program Name"), this);
  ProdName->setObjectName(QStringLiteral("ProdName"));
  ProdName->setFont(DialogFont(16, true));
  // The palette's text colour: black on a light palette, readable on a dark one.
  ProdName->setGeometry(56, 8, kClientWidth - 56 - 8, 32);
  ProdName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  ProdName->setText(QString::fromStdString(TApplication::Title()));

  // Long paths may break after any folder separator (a zero-width space there), not only at blanks.
  TProgramFiles files = ProgramFiles();
  auto breakable = [](const std::string& path) {
    QString text = QString::fromStdString(path);
    text.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\u200B"));
    return text;
  };
  FileLocations = new QLabel(this);
  FileLocations->setObjectName(QStringLiteral("FileLocations"));
  FileLocations->setFont(DialogFont(11, false));
  FileLocations->setGeometry(8, 56, kClientWidth - 16, 96);
  FileLocations->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FileLocations->setWordWrap(true);
  FileLocations->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FileLocations->setText(QCoreApplication::translate("TAboutBox", "Settings: %1\nLog: %2")
                             .arg(breakable(files.Settings), breakable(files.Log)));

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::NoFrame);
  Panel1->setGeometry(0, kClientHeight - kStripHeight, kClientWidth, kStripHeight);

  OKButton = new QPushButton(QCoreApplication::translate("TAboutBox", "OK"), Panel1);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry((kClientWidth - 75) / 2, 8, 75, 25);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (centred_) return;
  centred_ = true;
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  QRect frame = frameGeometry();
  move(CentredOn(area.center(), frame.size()) + (pos() - frame.topLeft()));
}

}  // namespace talonex
