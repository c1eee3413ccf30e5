// The file dialogs of the main window (dlgOpen, dlgSave) as the window logic asks for them
// (TFileDialogRequest, FileRequest.h), in Qt.
#pragma once

#include <QStringList>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FileRequest.h"

class QDialog;
class QFileDialog;

namespace talonex {

// The pairs in Qt's form "description (patterns)": the description's own "(...)" is replaced by the
// patterns, separated by blanks, and "*.*" becomes "*" (every file, with or without a dot).
QStringList QtNameFilters(const std::string& filter);
// Sets the dialog up for the request. The file type follows the filter: the request's filter is
// preselected, a name typed without an extension gets the extension
// of the filter the user picks, and typing a name with the extension of another filter picks that
// filter.
void PrepareFileDialog(QFileDialog& dialog, const TFileDialogRequest& request);
// Gives a dialog a size that fits the free area of its owner's screen (the size it had, or the one it
// would like, at most that area), placed over its owner and wholly on that screen.
void FitToScreen(QDialog& dialog);
// Prepares, fits to the screen and shows the dialog modally; the chosen name, or nothing when the user
// cancelled.
std::optional<std::string> RunFileDialog(QFileDialog& dialog, const TFileDialogRequest& request);
// The same for an open dialog in which several existing files may be picked (request.Multiple).
std::optional<std::vector<std::string>> RunFilesDialog(QFileDialog& dialog, const TFileDialogRequest& request);

}  // namespace talonex
