// The journal overview in a window: the report of TMainLogic::JournalOverview with its labels in the
// user's language, read-only and selectable, with Copy (the whole report to the clipboard) and Save
// as... (a .txt file); Close ends it.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace talonex {

class TOverviewDialog : public QDialog {
 public:
  // askSaveName asks for the .txt file's name (nothing: cancelled); save writes the text to it and
  // raises its error, which the application's error handler shows.
  TOverviewDialog(const std::string& report, std::function<std::optional<std::string>()> askSaveName,
                  std::function<void(const std::string& fileName, const std::string& text)> save,
                  QWidget* owner = nullptr);

  // The overview's texts in the user's language (the English text where there is no translation).
  static std::string Translate(const char* english);

  QPlainTextEdit* Report = nullptr;
  QPushButton* btnCopy = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnClose = nullptr;

  void CopyClick();
  void SaveClick();

 private:
  std::string report_;
  std::function<std::optional<std::string>()> askSaveName_;
  std::function<void(const std::string&, const std::string&)> save_;
};

}  // namespace talonex
