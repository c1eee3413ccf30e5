// The journal overview in a window: a table of its records (TJournalOverview, the rows of
// OverviewRows): each archive header's line, under it one row per Z report with its numbers
// right-aligned, under each Z report its findings; labels in the user's language. Copy puts the
// overview's text form on the clipboard, Save as... asks the window logic to save it; Close ends it.
// Sized to its content within the screen's free area, resizable.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "DecodeJournalVer0ToOverview.h"

class QPushButton;
class QTreeWidget;

namespace talonex {

class TOverviewDialog : public QDialog {
 public:
  // save: the logic's Save as... of the overview (it asks for the name and shows its errors).
  TOverviewDialog(TJournalOverview overview, std::function<void(const TJournalOverview&)> save,
                  QWidget* owner = nullptr);

  // The overview's texts in the user's language (the English text where there is no translation).
  static std::string Translate(const char* english);

  QTreeWidget* Table = nullptr;
  QPushButton* btnCopy = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnClose = nullptr;

  void CopyClick();
  void SaveClick();

 private:
  void FitToContent();

  TJournalOverview overview_;
  std::function<void(const TJournalOverview&)> save_;
};

}  // namespace talonex
