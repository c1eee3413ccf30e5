// The sales table (.csv): one row per sale record, for spreadsheets. UTF-8 with a byte-order mark,
// CRLF line ends, fields quoted where they hold the separator, a quote or a line end (quotes
// doubled). Numbers use the user's decimal separator; the field separator is ";" where that is ",",
// otherwise ",". A sale's row carries the date-time of its receipt's last payment, so a receipt's rows
// wait for that payment (or go without a date when a new receipt or the end comes first).
#pragma once

#include <string>
#include <vector>

#include "JournalExport.h"

namespace talonex {

// The column names, in their order.
inline constexpr const char* kCsvColumns[] = {
    "archive_no",   "ecr_id", "z_report", "receipt_no", "document_no", "operator",  "ecr_logical_no", "date_time",
    "article_code", "name",   "quantity", "unit_price", "vat_group",   "st",        "group"};

class TDecodeJournalVer0ToCsv : public TDecodeJournalVer0ToFile {
 public:
  static constexpr const char* StaticClassName = "TDecodeJournalVer0ToCsv";
  const char* ClassName() const noexcept override { return StaticClassName; }

  char DecimalSeparator = '.';

 protected:
  void BeginOutput() override;
  void EndOutput() override;
  void DoHeader(const RJHeader& rec) override;
  void DoBonHeader(const RJBonHeader& rec) override;
  void DoItemSell(const RJItemSell& rec) override;
  void DoDiscountSurcharge(const RJDiscountSurcharge& rec) override;
  void DoPayment(const RJPayment& rec) override;

 private:
  char Separator() const { return DecimalSeparator == ',' ? ';' : ','; }
  void MakePrefix();
  // Writes the rows waiting for their receipt's last payment, with that date-time (or none).
  void WriteRows(const TDateTime* dateTime);

  RJHeader header_;
  RJBonHeader bonHeader_;
  std::string prefix_;               // the receipt's columns up to date_time, with the separator after
  std::string rows_;                 // the waiting rows' columns after date_time, each with its line end
  std::vector<size_t> rowEnds_;      // where each waiting row ends in rows_
  std::string name_;                 // scratch: an item name in UTF-8
};

}  // namespace talonex
