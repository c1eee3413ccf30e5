/*
 * Builds the sales table while the archive is walked. Each sale is appended to rows_ without its
 * receipt columns and date, which are added when WriteRows runs: at the last payment, at the next
 * archive or receipt header, or at the end. The receipt columns come from prefix_, which must be
 * rebuilt after header_ or bonHeader_ changes and only once the waiting rows are out.
 */
#include "DecodeJournalVer0ToCsv.h"

#include "Cp1251.h"
#include "Money.h"

namespace talonex {
namespace {

// The field as RFC 4180 wants it: quoted, quotes doubled, where it holds the separator, a quote or a
// line end.
void AppendField(std::string& out, std::string_view text, char separator) {
  // A field without special characters goes out as it is; with ";" as separator, a name such as
  // A;"B" becomes "A;""B""".
  if (text.find_first_of(std::string_view("\"\r\n", 3)) == std::string_view::npos &&
      text.find(separator) == std::string_view::npos) {
    out += text;
    return;
  }
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void AppendDecimalField(std::string& out, int64_t units, int decimals, char decimalSeparator) {
  char buf[kMaxFixedLength];
  char* end = AppendDecimal(buf, units, decimals, decimalSeparator);
  out.append(buf, static_cast<size_t>(end - buf));
}

}  // namespace

void TDecodeJournalVer0ToCsv::BeginOutput() {
  header_ = RJHeader();
  bonHeader_ = RJBonHeader();
  rows_.clear();
  rowEnds_.clear();
  std::string& out = Out();
  // The UTF-8 byte-order mark has to be the first bytes of the output.
  out += "\xEF\xBB\xBF";
  char sep = Separator();
  for (const char* column : kCsvColumns) {
    if (column != kCsvColumns[0]) out.push_back(sep);
    out += column;
  }
  out += "\r\n";
  // Sales that come before any header still need their seven leading columns, here filled from the
  // default records.
  MakePrefix();
}

void TDecodeJournalVer0ToCsv::EndOutput() {
  WriteRows(nullptr);
}

void TDecodeJournalVer0ToCsv::MakePrefix() {
  char sep = Separator();
  prefix_.clear();
  for (int64_t v : {int64_t{header_.ArchiveNo}, int64_t{header_.EcrId}, int64_t{bonHeader_.ZReportNo},
                    int64_t{bonHeader_.BonNo}, int64_t{bonHeader_.DocNo}, int64_t{bonHeader_.OperatorNo},
                    int64_t{bonHeader_.EcrLogNo}}) {
    AppendInt(prefix_, v);
    prefix_.push_back(sep);
  }
}

void TDecodeJournalVer0ToCsv::WriteRows(const TDateTime* dateTime) {
  std::string& out = Out();
  size_t start = 0;
  for (size_t end : rowEnds_) {
    out += prefix_;
    // The prefix ends with a separator and each waiting row starts with one, so leaving out the
    // date yields an empty date_time field and the columns stay aligned.
    if (dateTime && !dateTime->IsZero()) AppendIsoDateTime(out, *dateTime, ' ');
    // rowEnds_ holds end offsets: with ends 40 and 95 the rows are bytes 0-39 and 40-94.
    out.append(rows_, start, end - start);
    start = end;
  }
  rows_.clear();
  rowEnds_.clear();
  Written();
}

void TDecodeJournalVer0ToCsv::DoHeader(const RJHeader& rec) {
  // Rows of a receipt cut by a new archive keep the archive they were sold in.
  WriteRows(nullptr);
  header_ = rec;
  MakePrefix();
}

void TDecodeJournalVer0ToCsv::DoBonHeader(const RJBonHeader& rec) {
  // Flushed before bonHeader_ changes, so that unpaid rows keep the numbers of their own receipt.
  WriteRows(nullptr);
  bonHeader_ = rec;
  MakePrefix();
}

void TDecodeJournalVer0ToCsv::DoItemSell(const RJItemSell& rec) {
  char sep = Separator();
  std::string& row = rows_;
  row.push_back(sep);
  AppendInt(row, rec.Code);
  row.push_back(sep);
  name_.clear();
  AppendCp1251AsUtf8(name_, rec.Name);
  AppendField(row, name_, sep);
  row.push_back(sep);
  // The integer division drops the last digit of Raw: 15000 becomes 1500, written with three
  // decimals as 1.500.
  AppendDecimalField(row, rec.Quantity.Raw / 10, 3, DecimalSeparator);
  row.push_back(sep);
  AppendDecimalField(row, rec.PriceStored, Decimals, DecimalSeparator);
  row.push_back(sep);
  AppendInt(row, rec.Vat);
  row.push_back(sep);
  AppendInt(row, rec.St);
  row.push_back(sep);
  AppendInt(row, rec.Group);
  row += "\r\n";
  rowEnds_.push_back(row.size());
}

// Discounts and surcharges give no row; the table holds sales only.
void TDecodeJournalVer0ToCsv::DoDiscountSurcharge(const RJDiscountSurcharge&) {}

void TDecodeJournalVer0ToCsv::DoPayment(const RJPayment& rec) {
  // A payment that is not the last leaves the rows waiting, so the date used is that of the final
  // one.
  if (rec.NotLast == 0) WriteRows(&rec.DateTime);
}

}  // namespace talonex
