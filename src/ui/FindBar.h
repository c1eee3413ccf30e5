// The find bar under the journal view (Ctrl+F): a field for the text, Next and Previous, and a note
// when the text is not there. The search is the view's own: without regard to case (Cyrillic too),
// going round the end. Esc or the close button hides the bar and gives the view the focus back.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace talonex {

class TQtRichView;

class TFindBar : public QWidget {
 public:
  TFindBar(TQtRichView& view, QWidget* parent = nullptr);

  QLineEdit* edFind = nullptr;
  QToolButton* btnNext = nullptr;
  QToolButton* btnPrevious = nullptr;
  QToolButton* btnClose = nullptr;
  QLabel* lblStatus = nullptr;

  // Shows the bar with the field focused and its text selected.
  void Open();
  // Finds the field's text after (or before) the selection; false when it is not there.
  bool FindNext(bool backward = false);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Close();

  TQtRichView& view_;
};

}  // namespace talonex
