// The main window's status bar: what the view shows (records and receipts of a journal, or the lines
// of a text file), the view's zoom, and passing messages such as "Saved to ...".
#pragma once

#include <QStatusBar>
#include <cstddef>
#include <cstdint>
#include <span>

#include "WindowLogic.h"

class QLabel;

namespace talonex {


class TMainStatusBar : public QStatusBar {
 public:
  explicit TMainStatusBar(QWidget* parent = nullptr);

  QLabel* lblShown = nullptr;
  QLabel* lblZoom = nullptr;

  void ShowJournal(TJournalCounts counts);
  void ShowTextLines(size_t lines);
  void ShowNothing();
  // The view's zoom as a percentage of its normal size.
  void ShowZoom(int percent);
  // "Saved to <file>", for a while.
  void ShowSaved(const QString& fileName);
};

}  // namespace talonex
