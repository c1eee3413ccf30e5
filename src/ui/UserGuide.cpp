#include "UserGuide.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "UserGuidePage.h"

namespace talonex {

QString TUserGuide::Source() {
  // The translation names the guide in its language.
  return QCoreApplication::translate("TUserGuide", ":/talonex/help/guide-en.html");
}

TUserGuide::TUserGuide(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinMaxButtonsHint) {
  setObjectName(QStringLiteral("UserGuide"));
  setWindowTitle(QCoreApplication::translate("TUserGuide", "Talonex User Guide"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  Browser = new QTextBrowser(this);
  Browser->setObjectName(QStringLiteral("Browser"));
  Browser->setOpenExternalLinks(true);
  Browser->setAccessibleName(windowTitle());
  // The page of both windows, this window's parts of it.
  QFile page(Source());
  std::string html;
  if (page.open(QIODevice::ReadOnly)) html = page.readAll().toStdString();
  Browser->setHtml(QString::fromStdString(GuidePageFor(html, kLinuxGuide)));
  layout->addWidget(Browser);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  layout->addWidget(buttons);
  // About forty lines of seventy characters, at most the screen's free area (the window system keeps
  // a top-level window on its screen).
  QFontMetrics metrics(Browser->font());
  resize(metrics.averageCharWidth() * 80, metrics.lineSpacing() * 40);
}

}  // namespace talonex
