/*
 * Maps what a user gives, a FORMAT word or a dialog's filter and file name, to an export format.
 * ExportFilters holds the one table from which the filter text, the extension lookup and the final
 * choice are made, so an entry added there reaches all three. The FORMAT words are matched apart
 * from it.
 */
#include "ExportFormats.h"

#include "Exception.h"
#include "Platform.h"

namespace talonex {

std::optional<TExportFormat> ExportFormatOfParam(const std::string& value) {
  std::string name = UpperCaseAscii(value);
  if (name == "RCP") return TExportFormat::Rcp;
  if (name == "CSV") return TExportFormat::Csv;
  if (name == "JSONL") return TExportFormat::Jsonl;
  if (name == "OVERVIEW") return TExportFormat::Overview;
  return std::nullopt;
}

std::string UnknownFormatMessage(const std::string& value) {
  return Format("Unknown FORMAT \"%s\": use RCP, CSV, JSONL or OVERVIEW.", value.c_str());
}

// Built on the first call, so kExportFilter, itself filled during static initialization, can use
// it. Being static, it also keeps the pointers from ExportFilterOfName valid.
const std::vector<TExportFilter>& ExportFilters() {
  static const std::vector<TExportFilter> filters{
      {TExportFormat::Rcp, "Receipt Text Format (*.rcp)", "rcp"},
      {TExportFormat::Csv, "Sales table (*.csv)", "csv"},
      {TExportFormat::Jsonl, "Records as JSON Lines (*.jsonl)", "jsonl"},
  };
  return filters;
}

std::string ExportFilterText() {
  std::string text;
  for (const TExportFilter& filter : ExportFilters()) {
    if (!text.empty()) text += "|";
    text += std::string(filter.Description) + "|*." + filter.Ext;
  }
  return text;
}

const TExportFilter* ExportFilterOfName(const std::string& fileName) {
  std::string ext = UpperCaseAscii(ExtractFileExt(fileName));
  for (const TExportFilter& filter : ExportFilters())
    if (ext == "." + UpperCaseAscii(filter.Ext)) return &filter;
  return nullptr;
}

TExportChoice ExportChoice(int filterIndex, const std::string& fileName) {
  const std::vector<TExportFilter>& filters = ExportFilters();
  // A known extension beats the filter: "sales.csv" under filter 0 gives Csv.
  if (const TExportFilter* named = ExportFilterOfName(fileName)) return {named->Format, fileName};
  const TExportFilter& chosen =
      filterIndex >= 0 && static_cast<size_t>(filterIndex) < filters.size() ? filters[static_cast<size_t>(filterIndex)]
                                                                             : filters.front();
  std::string name = fileName;
  // "sales" under filter 1 becomes "sales.csv"; "sales.txt" keeps its name but takes the filter's
  // format.
  if (!name.empty() && ExtractFileExt(name).empty()) name += std::string(".") + chosen.Ext;
  return {chosen.Format, name};
}

}  // namespace talonex
