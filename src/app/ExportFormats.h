// Which export format a command means: the batch job's FORMAT value, and the Export dialog's
// filters (receipt text first and preselected, then the sales table and the records), where the
// chosen filter decides the format and a name typed with a known extension picks that extension's
// filter. Plain functions, for every window of the program.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "JournalExport.h"

namespace talonex {

// The batch job's FORMAT value, without regard to case: RCP, CSV, JSONL or OVERVIEW; nothing for any
// other value.
std::optional<TExportFormat> ExportFormatOfParam(const std::string& value);
// The message of an unknown FORMAT value.
std::string UnknownFormatMessage(const std::string& value);

// One filter of the Export dialog.
struct TExportFilter {
  TExportFormat Format;
  const char* Description;  // "Receipt Text Format (*.rcp)"
  const char* Ext;          // "rcp"
};
// The filters in the dialog's order; the first is the default.
const std::vector<TExportFilter>& ExportFilters();
// The filters in the dialogs' "description|pattern|..." form.
std::string ExportFilterText();

// The filter of the name's extension (without regard to case), nullptr when it has none of theirs.
const TExportFilter* ExportFilterOfName(const std::string& fileName);

// What the Export dialog's answer means: the format of the name's extension where it is one of the
// filters' (the typed extension picks its filter), else the format of the filter chosen (an index
// into ExportFilters; out of range: the first); and the name, with the format's extension added when
// it has none.
struct TExportChoice {
  TExportFormat Format;
  std::string FileName;
};
TExportChoice ExportChoice(int filterIndex, const std::string& fileName);

}  // namespace talonex
