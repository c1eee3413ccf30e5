// The strip at the top of the main window: the read button, then the port and speed lists with their
// labels, in that order, laid out in the platform's user-interface font (no size in pixels), so that
// captions fit at any font, scale and language. The labels carry access keys that move to their
// lists; Tab goes button -> port -> speed. The render's progress bar shows at the end while a long
// render runs.
#pragma once

#include <QComboBox>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace talonex {

// A pick-only list that runs `BeforePopup` each time the user opens it; a row whose item carries a
// tooltip (what the port is) shows it beside the name.
class TPickList : public QComboBox {
 public:
  explicit TPickList(const char* name, QWidget* parent);
  std::function<void()> BeforePopup;
  // Entries that a narrow window (a large font on a small screen) may show cut off in the box, never
  // in the list or the tooltip: the box needs room for the longest of the others only. None: all.
  std::function<bool(const QString&)> Shrinkable;
  void showPopup() override;
  QSize minimumSizeHint() const override;
};

class TMainPanel : public QWidget {
 public:
  explicit TMainPanel(QWidget* parent = nullptr);

  QPushButton* btnReadElectronicJournal = nullptr;
  QLabel* Label2 = nullptr;  // "Port:"
  TPickList* cbPort = nullptr;
  QLabel* Label1 = nullptr;  // "Speed:"
  TPickList* cbSpeed = nullptr;
  QProgressBar* pbRender = nullptr;
};

}  // namespace talonex
