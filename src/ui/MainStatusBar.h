// The main window's status bar: what the view shows (records and receipts of a journal, or the lines
// of a text file), the view's zoom, and passing messages such as "Saved to ...".
#pragma once

#include <QStatusBar>
#include <cstddef>
#include <cstdint>
#include <span>

#include "ViewModel.h"

class QLabel;

namespace talonex {


class TMainStatusBar : public QStatusBar {
 public:
  explicit TMainStatusBar(QWidget* parent = nullptr);

  QLabel* lblShown = nullptr;
  QLabel* lblZoom = nullptr;

  // What the view shows, its numbers grouped as the user's locale groups them.
  void ShowCounts(const TViewCounts& counts);
  // The view's zoom as a percentage of its normal size.
  void ShowZoom(int percent);
  // "Saved to <file>", for a while.
  void ShowSaved(const QString& fileName);
};

}  // namespace talonex
