#include "DecodeJournalVer0ToCsv.h"

#include "Cp1251.h"
#include "Money.h"

#include <charconv>
#include <iterator>

namespace talonex {
namespace {

// The item name (Windows-1251) as a field in UTF-8, written at p: quoted as RFC 4180 wants it, quotes
// doubled, where it holds the separator, a quote or a line end. Room: 6 bytes per name byte + 2.
char* WriteNameField(char* p, std::string_view cp1251, char separator) {
  char utf8[3 * 12 + 3 * 255];
  char* u = utf8;
  bool quote = false;
  for (char c : cp1251.substr(0, 255)) {
    auto b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      quote = quote || c == '"' || c == '\r' || c == '\n' || c == separator;
      *u++ = c;
      continue;
    }
    char32_t ch = Cp1251ToUnicode(b);
    if (ch < 0x800) {
      *u++ = static_cast<char>(0xC0 | (ch >> 6));
    } else {
      *u++ = static_cast<char>(0xE0 | (ch >> 12));
      *u++ = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    }
    *u++ = static_cast<char>(0x80 | (ch & 0x3F));
  }
  if (!quote) {
    for (const char* q = utf8; q < u; ++q) *p++ = *q;
    return p;
  }
  *p++ = '"';
  for (const char* q = utf8; q < u; ++q) {
    if (*q == '"') *p++ = '"';
    *p++ = *q;
  }
  *p++ = '"';
  return p;
}

char* WriteInt(char* p, int64_t value) {
  return std::to_chars(p, p + 21, value).ptr;
}

}  // namespace

void AppendCsvReceiptColumns(std::string& out, const RJHeader& header, const RJBonHeader& bonHeader,
                             char separator) {
  for (int64_t v : {int64_t{header.ArchiveNo}, int64_t{header.EcrId}, int64_t{bonHeader.ZReportNo},
                    int64_t{bonHeader.BonNo}, int64_t{bonHeader.DocNo}, int64_t{bonHeader.OperatorNo},
                    int64_t{bonHeader.EcrLogNo}}) {
    AppendInt(out, v);
    out.push_back(separator);
  }
}

void AppendCsvTextField(std::string& out, std::string_view utf8, char separator) {
  if (utf8.find_first_of(std::string{'"', '\r', '\n', separator}) == std::string_view::npos) {
    out.append(utf8);
    return;
  }
  out.push_back('"');
  for (char c : utf8) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void AppendCsvSaleColumns(std::string& out, const RJItemSell& rec, int32_t decimals, char decimalSeparator,
                          std::string_view tail) {
  // Written in place: at most 21 characters per integer, kMaxFixedLength per decimal and 6 per byte of
  // the name.
  char row[8 * 24 + 6 * 255 + 16];
  char sep = decimalSeparator == ',' ? ';' : ',';
  char* p = row;
  *p++ = sep;
  p = WriteInt(p, rec.Code);
  *p++ = sep;
  p = WriteNameField(p, rec.Name, sep);
  *p++ = sep;
  p = AppendDecimal(p, rec.Quantity.Raw / 10, 3, decimalSeparator);
  *p++ = sep;
  p = AppendDecimal(p, rec.PriceStored, decimals, decimalSeparator);
  *p++ = sep;
  p = WriteInt(p, rec.Vat);
  *p++ = sep;
  p = WriteInt(p, rec.St);
  *p++ = sep;
  p = WriteInt(p, rec.Group);
  out.append(row, static_cast<size_t>(p - row));
  out.append(tail);
  out += "\r\n";
}

void TDecodeJournalVer0ToCsv::BeginOutput() {
  header_ = RJHeader();
  bonHeader_ = RJBonHeader();
  firstSale_ = kNone;
  several_ = Parts.size() > 1;
  receipts_ = TReceiptIndex();
  receiptStart_ = kNone;
  fileTailPart_ = kNone;
  std::string& out = Out();
  out += "\xEF\xBB\xBF";
  char sep = Separator();
  // By position: the same name's literal may lie twice in a program, so its address tells nothing.
  for (size_t i = 0; i < std::size(kCsvColumns); ++i) {
    if (i > 0) out.push_back(sep);
    out += kCsvColumns[i];
  }
  if (several_) {
    out.push_back(sep);
    out += kCsvFileColumn;
  }
  out += "\r\n";
  MakePrefix();
}

void TDecodeJournalVer0ToCsv::EndOutput() {
  WriteRows(nullptr);
}

void TDecodeJournalVer0ToCsv::MakePrefix() {
  prefix_.clear();
  AppendCsvReceiptColumns(prefix_, header_, bonHeader_, Separator());
}

void TDecodeJournalVer0ToCsv::WriteRows(const TDateTime* dateTime) {
  if (firstSale_ == kNone) return;
  std::string date;
  if (dateTime && !dateTime->IsZero()) AppendIsoDateTime(date, *dateTime, ' ');
  // Between the waiting sales stand only records of their receipt that the walk took (discounts and
  // payments that were not the last): every sale among them is one of them.
  if (several_ && fileTailPart_ != PartIndex) {
    fileTail_.assign(1, Separator());
    AppendCsvTextField(fileTail_, ValidUtf8(Parts[PartIndex].Name), Separator());
    fileTailPart_ = PartIndex;
  }
  const uint8_t* data = InStream->Data();
  RJItemSell rec;
  std::string& out = Out();
  for (size_t pos = firstSale_; pos < salesEnd_; pos += kRecordSize) {
    if (data[pos] != kCmdItemSell) continue;
    ParseItemSell(TRecordBody(data + pos + 1, kRecordSize - 1), LangIndex, salesScale_, rec);
    out += prefix_;
    out += date;
    AppendCsvSaleColumns(out, rec, salesDecimals_, DecimalSeparator, several_ ? fileTail_ : std::string_view());
    Written();
  }
  firstSale_ = kNone;
}

bool TDecodeJournalVer0ToCsv::Repeated(size_t end) {
  if (!several_ || receiptStart_ == kNone) return false;
  return receipts_.Note(header_.EcrId, bonHeader_.DocNo, PartIndex, InStream->Bytes(), receiptStart_,
                        end - receiptStart_)
             .Kind == TReceiptIndex::TKind::Repeat;
}

void TDecodeJournalVer0ToCsv::CloseReceipt(size_t end) {
  if (firstSale_ == kNone) return;
  if (Repeated(end))
    firstSale_ = kNone;
  else
    WriteRows(nullptr);
}

void TDecodeJournalVer0ToCsv::DoHeader(const RJHeader& rec) {
  // Rows of a receipt cut by a new archive keep the archive they were sold in.
  CloseReceipt(RecordOffset);
  receiptStart_ = kNone;
  header_ = rec;
  MakePrefix();
}

void TDecodeJournalVer0ToCsv::DoBonHeader(const RJBonHeader& rec) {
  CloseReceipt(RecordOffset);
  receiptStart_ = RecordOffset;
  bonHeader_ = rec;
  MakePrefix();
}

void TDecodeJournalVer0ToCsv::DoItemSell(const RJItemSell&) {
  if (firstSale_ == kNone) {
    firstSale_ = RecordOffset;
    salesDecimals_ = Decimals;
    salesScale_ = Scale;
  }
  salesEnd_ = RecordOffset + kRecordSize;
}

// Discounts and surcharges give no row; the table holds sales only.
void TDecodeJournalVer0ToCsv::DoDiscountSurcharge(const RJDiscountSurcharge&) {}

void TDecodeJournalVer0ToCsv::DoPayment(const RJPayment& rec) {
  if (rec.NotLast != 0 || firstSale_ == kNone) return;
  if (Repeated(RecordOffset + kRecordSize))
    firstSale_ = kNone;
  else
    WriteRows(&rec.DateTime);
}

void TDecodeJournalVer0ToCsv::DoPartEnd() {
  // The rows are read from the file's bytes: those of a receipt its file ends inside go out now.
  CloseReceipt(InStream->Size());
  receiptStart_ = kNone;
}

}  // namespace talonex
