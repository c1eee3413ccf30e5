// What a file dialog is asked to show, without any toolkit: title, filter in the
// "description|pattern|..." form, default extension, initial folder and file name, and whether an
// existing file must be confirmed before it is replaced. Every face (the Qt window, a Windows one)
// turns it into its own dialog.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ExportFormats.h"

namespace talonex {

// Which of the window's dialogs a request is for.
enum class TFileDialogKind { Open, SaveAs, Export, PrintPdf };

struct TFileDialogRequest {
  bool Save = false;       // a save dialog (the name need not exist); else an open dialog
  std::string Title;       // empty: the system's default
  std::string Filter;      // "description|pattern|description|pattern..."
  std::string DefaultExt;  // without the dot; empty: none
  std::string InitialDir;  // empty: the dialog's default (the folder it showed last)
  std::string FileName;    // the name offered
  bool ConfirmOverwrite = false;
  TFileDialogKind Kind = TFileDialogKind::Open;
  int SelectedFilter = 0;  // the pair of Filter shown first (InitialFilter: the one of the name offered)
  bool Multiple = false;   // an open dialog in which several files may be picked (TWindowFace::PickFiles)
};

// The filters of the dialogs. Open offers every kind it reads first.
inline constexpr char kOpenFilter[] =
    "All supported files (*.bin, *.rtf, *.txt, *.rcp)|*.bin;*.rtf;*.txt;*.rcp|"
    "Binary files (*.bin)|*.bin|Rich Text Format (*.rtf)|*.rtf|Text files (*.txt)|*.txt|Receipt format files "
    "(*.rcp)|*.rcp|All files (*.*)|*.*";
inline constexpr char kSaveAsFilter[] =
    "Binary files (*.bin)|*.bin|Rich Text Format (*.rtf)|*.rtf|Text files (*.txt)|*.txt";
// Save as for a view that holds no journal (a text file shown): the .bin is not offered.
inline constexpr char kSaveTextFilter[] = "Rich Text Format (*.rtf)|*.rtf|Text files (*.txt)|*.txt";
// The export's formats (ExportFormats.h): receipt text first and preselected.
inline const std::string kExportFilter = ExportFilterText();
inline constexpr char kOverviewSaveFilter[] = "Text files (*.txt)|*.txt";
inline constexpr char kPdfFilter[] = "PDF files (*.pdf)|*.pdf";

// The overview's Save as...: a .txt file, the replace question asked by the dialog.
TFileDialogRequest OverviewSaveRequest();

// The description and pattern pairs of a filter.
std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& filter);
// A name without extension gets the default one ("a" + "bin" gives "a.bin").
std::string AddDefaultExt(const std::string& fileName, const std::string& defaultExt);
// The pair of the filter whose pattern is that one extension ("rtf" matches "*.rtf", without regard to
// case), or -1.
int FilterIndexOfExt(const std::string& filter, const std::string& ext);
// The one extension a pattern stands for ("*.rtf" gives "rtf"); empty for several or for every file.
std::string ExtOfPattern(const std::string& pattern);

// The pair a dialog shows first: the one of the offered name's extension, else the one of the default
// extension, else the first. A name offered with a known extension is never shown under a filter
// that hides it.
int InitialFilter(const TFileDialogRequest& request);

// The name a save really writes, decided before anything is asked about replacing it: a name
// without an extension, or whose last dot starts no extension (a date such as "15.12.2024", a
// part without letters), gets the default one. A typed extension stays as it is, known or not.
std::string FinalSaveName(const std::string& fileName, const std::string& defaultExt);

}  // namespace talonex
