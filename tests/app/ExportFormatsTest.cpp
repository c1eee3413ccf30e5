/*
 * Pins down which words name an export format, which filters the save dialog lists and in what
 * order, and which format and file name follow from a filter index plus a typed name. The last
 * part depends on the filter order.
 */
#include <gtest/gtest.h>

#include "ExportFormats.h"

namespace talonex {
namespace {

TEST(ExportFormats, FormatValuesInAnyCaseAndNothingElse) {
  EXPECT_EQ(ExportFormatOfParam("RCP"), TExportFormat::Rcp);
  EXPECT_EQ(ExportFormatOfParam("csv"), TExportFormat::Csv);
  EXPECT_EQ(ExportFormatOfParam("JsonL"), TExportFormat::Jsonl);
  EXPECT_EQ(ExportFormatOfParam("overview"), TExportFormat::Overview);
  // The whole word must match: "CSV " fails on its trailing space and ".csv" on its dot.
  for (const char* other : {"", "json", "CSV ", ".csv", "txt", "OVERVIEWS"})
    EXPECT_EQ(ExportFormatOfParam(other), std::nullopt) << other;
}

TEST(ExportFormats, TheDialogOffersReceiptTextFirstThenTheTableAndTheRecords) {
  // Overview is accepted as a parameter but has no filter here.
  EXPECT_EQ(ExportFilterText(),
            "Receipt Text Format (*.rcp)|*.rcp|Sales table (*.csv)|*.csv|Records as JSON Lines (*.jsonl)|*.jsonl");
  // Stops the test before the next line can index an empty list.
  ASSERT_EQ(ExportFilters().size(), 3u);
  EXPECT_EQ(ExportFilters()[0].Format, TExportFormat::Rcp);
}

// The filter decides; a name typed with a known extension picks that extension's filter; a name
// without extension gets the format's.
TEST(ExportFormats, TheChoiceOfTheDialog) {
  struct {
    // Zero-based filter position; -1 and 7 lie outside the list and fall back to Rcp.
    int Filter;
    const char* Typed;
    TExportFormat Format;
    // Only the last path component counts: "/d.x/day" gains ".csv", while "15.12.2024" already
    // ends in an extension, ".2024".
    const char* Name;
  } cases[] = {
      {0, "/d/day", TExportFormat::Rcp, "/d/day.rcp"},
      {1, "/d/day", TExportFormat::Csv, "/d/day.csv"},
      {2, "/d/day", TExportFormat::Jsonl, "/d/day.jsonl"},
      {0, "/d/day.CSV", TExportFormat::Csv, "/d/day.CSV"},
      {1, "/d/day.jsonl", TExportFormat::Jsonl, "/d/day.jsonl"},
      {2, "/d/day.rcp", TExportFormat::Rcp, "/d/day.rcp"},
      // An extension no filter has: the filter decides, and the name stays as typed.
      {1, "/d/day.txt", TExportFormat::Csv, "/d/day.txt"},
      {0, "/d/15.12.2024", TExportFormat::Rcp, "/d/15.12.2024"},
      {-1, "/d/day", TExportFormat::Rcp, "/d/day.rcp"},
      {7, "/d/day", TExportFormat::Rcp, "/d/day.rcp"},
      {1, "/d.x/day", TExportFormat::Csv, "/d.x/day.csv"},
  };
  for (const auto& c : cases) {
    TExportChoice choice = ExportChoice(c.Filter, c.Typed);
    EXPECT_EQ(choice.Format, c.Format) << c.Filter << " " << c.Typed;
    EXPECT_EQ(choice.FileName, c.Name) << c.Filter << " " << c.Typed;
  }
}

}  // namespace
}  // namespace talonex
