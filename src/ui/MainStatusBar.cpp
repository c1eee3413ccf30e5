/*
 * Keeps two permanent labels, for the counts and the zoom, and shows the saved-file note as a
 * temporary message that leaves both in place.
 */
#include "MainStatusBar.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>

#include "RegionalSettings.h"

namespace talonex {

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("TMainStatusBar", text);
}

// A passing message stays this long.
constexpr int kMessageMilliseconds = 10000;

}  // namespace

TMainStatusBar::TMainStatusBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName(QStringLiteral("StatusBar"));
  lblShown = new QLabel(this);
  lblShown->setObjectName(QStringLiteral("lblShown"));
  lblZoom = new QLabel(this);
  lblZoom->setObjectName(QStringLiteral("lblZoom"));
  lblZoom->setToolTip(Tr("Zoom (Ctrl++, Ctrl+-, Ctrl+0)"));
  addPermanentWidget(lblShown);
  addPermanentWidget(lblZoom);
  // Both labels must exist by now, since these calls write into them; they give the bar a text
  // before anything is loaded.
  ShowCounts(TViewCounts{});
  ShowZoom(100);
}

void TMainStatusBar::ShowCounts(const TViewCounts& counts) {
  std::string text = CountsText(
      counts, [](const char* english) { return Tr(english).toStdString(); },
      TRegionalSettings::User().ThousandSeparator);
  lblShown->setText(QString::fromStdString(text));
}

void TMainStatusBar::ShowZoom(int percent) {
  // Only %1 is replaced and the last percent sign stays: 150 gives Zoom 150%.
  lblZoom->setText(Tr("Zoom %1%").arg(percent));
}

void TMainStatusBar::ShowSaved(const QString& fileName) {
  showMessage(Tr("Saved to %1").arg(QDir::toNativeSeparators(fileName)), kMessageMilliseconds);
}

}  // namespace talonex
