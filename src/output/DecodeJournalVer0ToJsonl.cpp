#include "DecodeJournalVer0ToJsonl.h"

#include "Cp1251.h"
#include "Money.h"

namespace talonex {

void AppendJsonString(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (char c : utf8) {
    // Compared as unsigned: where char is signed, UTF-8 bytes from 0x80 up would be negative and
    // be taken for control characters.
    auto b = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\u00";
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0x0F]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

// Leaves the object open after its first two members. The kind is not escaped, so it must be plain
// text.
void TDecodeJournalVer0ToJsonl::Begin(const char* kind) {
  std::string& out = Out();
  out += "{\"kind\":\"";
  out += kind;
  out += "\",\"offset\":";
  AppendInt(out, static_cast<int64_t>(RecordOffset));
}

// Starts with a comma, which is right only because Begin has already written members. The caller
// must append exactly one value next; the key itself is not escaped.
void TDecodeJournalVer0ToJsonl::Key(const char* key) {
  std::string& out = Out();
  out += ",\"";
  out += key;
  out += "\":";
}

void TDecodeJournalVer0ToJsonl::Int(const char* key, int64_t value) {
  Key(key);
  AppendInt(Out(), value);
}

void TDecodeJournalVer0ToJsonl::Bool(const char* key, bool value) {
  Key(key);
  Out() += value ? "true" : "false";
}

// The value is quoted so that a reader does not turn it into a binary fraction: 1250 units with 2
// decimals become "12.50". The point is used whatever the user's settings.
void TDecodeJournalVer0ToJsonl::Exact(const char* key, int64_t units, int decimals) {
  Key(key);
  std::string& out = Out();
  out.push_back('"');
  AppendDecimal(out, units, decimals, '.');
  out.push_back('"');
}

void TDecodeJournalVer0ToJsonl::End() {
  Out() += "}\n";
  Written();
}

void TDecodeJournalVer0ToJsonl::DoHeader(const RJHeader& rec) {
  Begin("header");
  Int("archive_no", rec.ArchiveNo);
  Int("format_version", rec.Version);
  Int("ecr_id", rec.EcrId);
  // Of several files, the one this archive came from (its records' offsets are in that file).
  if (Parts.size() > 1) {
    Key("file");
    AppendJsonString(Out(), ValidUtf8(Parts[PartIndex].Name));
  }
  End();
}

void TDecodeJournalVer0ToJsonl::DoBonHeader(const RJBonHeader& rec) {
  // Remembered for the records that follow; those ahead of the first receipt header carry the
  // initial 0.
  docNo_ = rec.DocNo;
  Begin("receipt_header");
  Int("z_report", rec.ZReportNo);
  Int("plu_clear", rec.PluClearNo);
  Int("ecr_logical_no", rec.EcrLogNo);
  Int("operator", rec.OperatorNo);
  Int("decimal_point", rec.DecPoint);
  Int("receipt_no", rec.BonNo);
  Int("document_no", rec.DocNo);
  End();
}

void TDecodeJournalVer0ToJsonl::DoItemSell(const RJItemSell& rec) {
  Begin("sale");
  Int("document_no", docNo_);
  Int("article_code", rec.Code);
  Key("name");
  name_.clear();
  AppendCp1251AsUtf8(name_, rec.Name);
  AppendJsonString(Out(), name_);
  Int("vat_group", rec.Vat);
  Int("st", rec.St);
  Int("group", rec.Group);
  Exact("unit_price", rec.PriceStored, Decimals);
  // Raw is cut by one digit to fit three decimals, so 15000 is written as "1.500".
  Exact("quantity", rec.Quantity.Raw / 10, 3);
  End();
}

void TDecodeJournalVer0ToJsonl::DoDiscountSurcharge(const RJDiscountSurcharge& rec) {
  Begin("discount_surcharge");
  Int("document_no", docNo_);
  Bool("on_subtotal", rec.OnSubtotal != 0);
  Bool("is_discount", rec.IsDiscount != 0);
  // The meaning is turned round here: IsSum equal to 0 marks a percentage.
  Bool("is_percentage", rec.IsSum == 0);
  Exact("total_sum", rec.TotalSumStored, Decimals);
  Exact("value", rec.ValueStored, Decimals);
  End();
}

void TDecodeJournalVer0ToJsonl::DoPayment(const RJPayment& rec) {
  Begin("payment");
  Int("document_no", docNo_);
  Bool("last", rec.NotLast == 0);
  Int("payment_type", rec.PayType);
  Key("payment_name");
  // An unnamed type gives null, while payment_type still holds its number.
  if (const char* name = PaymentTypeName(rec.PayType))
    AppendJsonString(Out(), name);
  else
    Out() += "null";
  Key("date_time");
  // A zero date-time is written as null rather than as an impossible date.
  if (rec.DateTime.IsZero()) {
    Out() += "null";
  } else {
    Out().push_back('"');
    AppendIsoDateTime(Out(), rec.DateTime, 'T');
    Out().push_back('"');
  }
  // The stored integers are used, not the converted sums, so no rounding enters.
  Exact("total_sum", rec.TotalSumStored, Decimals);
  Exact("entered_sum", rec.EnteredSumStored, Decimals);
  Exact("total_sum_additional", rec.TotalSum2Stored, Decimals);
  Exact("entered_sum_additional", rec.EnteredSum2Stored, Decimals);
  End();
}

}  // namespace talonex
