// The file dialogs of the main window (dlgOpen, dlgSave) as the commands prepare them: title, filter
// in the "description|pattern|..." form, default extension, initial folder and file name, and
// whether an existing file must be confirmed before it is replaced.
#pragma once

#include <QStringList>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QFileDialog;

namespace talonex {

struct TFileDialogRequest {
  bool Save = false;       // a save dialog (the name need not exist); else an open dialog
  std::string Title;       // empty: the system's default
  std::string Filter;      // "description|pattern|description|pattern..."; the first pair is preselected
  std::string DefaultExt;  // without the dot; empty: none
  std::string InitialDir;  // empty: the dialog's default (the folder it showed last)
  std::string FileName;    // the name offered
  bool ConfirmOverwrite = false;
};

// The description and pattern pairs of a filter.
std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& filter);
// The pairs in Qt's form "description (patterns)": the description's own "(...)" is replaced by the
// patterns, separated by blanks, and "*.*" becomes "*" (every file, with or without a dot).
QStringList QtNameFilters(const std::string& filter);
// A name without extension gets the default one ("a" + "bin" gives "a.bin").
std::string AddDefaultExt(const std::string& fileName, const std::string& defaultExt);
// The pair of the filter whose pattern is that one extension ("rtf" matches "*.rtf", without regard to
// case), or -1.
int FilterIndexOfExt(const std::string& filter, const std::string& ext);
// The one extension a pattern stands for ("*.rtf" gives "rtf"); empty for several or for every file.
std::string ExtOfPattern(const std::string& pattern);

// Sets the dialog up for the request. The file type follows the filter: the filter of the default
// extension is preselected (else the first), a name typed without an extension gets the extension
// of the filter the user picks, and typing a name with the extension of another filter picks that
// filter.
void PrepareFileDialog(QFileDialog& dialog, const TFileDialogRequest& request);
// Prepares and shows the dialog modally; the chosen name, or nothing when the user cancelled.
std::optional<std::string> RunFileDialog(QFileDialog& dialog, const TFileDialogRequest& request);

}  // namespace talonex
