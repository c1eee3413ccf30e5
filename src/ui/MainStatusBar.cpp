/*
 * Keeps two lasting labels, one for what the view shows and one for the zoom, beside passing
 * messages. ShowJournal, ShowTextLines and ShowNothing each replace the whole text of the first
 * label, so the latest call wins.
 */
#include "MainStatusBar.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>

#include "DecodeJournalVer0.h"

namespace talonex {

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("TMainStatusBar", text);
}

// "1 record", "2 records": English and Bulgarian both tell one from many.
QString Count(size_t n, const char* one, const char* many) {
  // Zero takes the plural, as in "0 records". The pattern is translated before the number goes in,
  // so the lookup key stays fixed.
  return Tr(n == 1 ? one : many).arg(n);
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
  // These write through the label pointers, so both labels must exist by now.
  ShowNothing();
  ShowZoom(100);
}

void TMainStatusBar::ShowJournal(TJournalCounts counts) {
  // One record and three receipts give "1 record, 3 receipts"; each count picks its own form.
  lblShown->setText(Count(counts.Records, "%1 record", "%1 records") + QStringLiteral(", ") +
                    Count(counts.Receipts, "%1 receipt", "%1 receipts"));
}

void TMainStatusBar::ShowTextLines(size_t lines) {
  lblShown->setText(Count(lines, "%1 line of text", "%1 lines of text"));
}

void TMainStatusBar::ShowNothing() {
  lblShown->setText(Tr("No journal"));
}

void TMainStatusBar::ShowZoom(int percent) {
  lblZoom->setText(Tr("Zoom %1%").arg(percent));
}

void TMainStatusBar::ShowSaved(const QString& fileName) {
  // Permanent widgets are not covered by a message, so the counts and zoom stay visible meanwhile.
  showMessage(Tr("Saved to %1").arg(QDir::toNativeSeparators(fileName)), kMessageMilliseconds);
}

}  // namespace talonex
