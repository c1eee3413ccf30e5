// The sales table (.csv): one row per sale record, for spreadsheets. UTF-8 with a byte-order mark,
// CRLF line ends, fields quoted where they hold the separator, a quote or a line end (quotes
// doubled). Numbers use the user's decimal separator; the field separator is ";" where that is ",",
// otherwise ",". A sale's row carries the date-time of its receipt's last payment, so a receipt's rows
// are written once that payment comes (or without a date when a new receipt or the end comes first).
// Nothing waits in memory meanwhile: the archive is, so the waiting sales are only noted where they
// stand and read again from it when their date is known.
// A journal of several files (Parts) gets a last column, file, the name of the file a row comes from;
// a receipt that an earlier file held already (the same ECR id and document number, the same bytes)
// is written once, with the first file's name, so that a download overlapping the one before does not
// count its sales twice.
#pragma once

#include <cstddef>
#include <string>

#include "JournalExport.h"
#include "ReceiptIndex.h"

namespace talonex {

// The column names, in their order.
inline constexpr const char* kCsvColumns[] = {
    "archive_no",   "ecr_id", "z_report", "receipt_no", "document_no", "operator",  "ecr_logical_no", "date_time",
    "article_code", "name",   "quantity", "unit_price", "vat_group",   "st",        "group"};

// A row's columns before date_time, each followed by the separator: those of the latest archive
// header and receipt header.
void AppendCsvReceiptColumns(std::string& out, const RJHeader& header, const RJBonHeader& bonHeader,
                             char separator);
// The last column of a journal of several files.
inline constexpr const char kCsvFileColumn[] = "file";
// A row's columns after date_time, each after the separator, then `tail` (the file column with its
// separator, or nothing) and the line end: those of the sale, its price with the receipt header's
// decimals.
void AppendCsvSaleColumns(std::string& out, const RJItemSell& rec, int32_t decimals, char decimalSeparator,
                          std::string_view tail = {});
// A UTF-8 text as a field, quoted where it holds the separator, a quote or a line end (quotes doubled).
void AppendCsvTextField(std::string& out, std::string_view utf8, char separator);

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
  void DoPartEnd() override;

 private:
  char Separator() const { return DecimalSeparator == ',' ? ';' : ','; }
  void MakePrefix();
  // Writes the rows of the waiting sales, with that date-time (or none), reading them again from the
  // archive.
  void WriteRows(const TDateTime* dateTime);
  // The waiting sales of a receipt that ends before `end` without a last payment: written without a
  // date, unless an earlier file held the receipt.
  void CloseReceipt(size_t end);
  // Whether the receipt, from its header to `end`, is one an earlier file held (and so written there).
  bool Repeated(size_t end);

  RJHeader header_;
  RJBonHeader bonHeader_;
  std::string prefix_;  // the receipt's columns up to date_time, with the separator after
  // The waiting sales: from the record at firstSale_ to the end of the last one, salesEnd_, with the
  // sales, discounts and payments of their receipt between them. Their receipt header's decimal point
  // and scale are the walk's until the next receipt header.
  static constexpr size_t kNone = SIZE_MAX;
  size_t firstSale_ = kNone;
  size_t salesEnd_ = 0;
  int32_t salesDecimals_ = 0;
  int32_t salesScale_ = 0;
  // A journal of several files: the receipts met, the offset of the latest receipt header in its file
  // (kNone before the file's first), and the file column of the file walked (its separator first).
  bool several_ = false;
  TReceiptIndex receipts_;
  size_t receiptStart_ = kNone;
  std::string fileTail_;
  size_t fileTailPart_ = kNone;
};

}  // namespace talonex
