/*
 * Renders the records of a journal as coloured text lines in a rich-text view. Decode prepares the
 * view and hands the walk to the base decoder, which calls one handler per record. The handlers
 * build their text in the shared buffer line_ and pass it to WriteLine, which sets colour and
 * weight before each append. Since line_ is reused, each handler must start it with assign and
 * write it out before it returns.
 */
#include "DecodeJournalToRichText.h"

#include "Cp1251.h"
#include "Exception.h"
#include "Money.h"

namespace talonex {

namespace {

// A signed decimal right-aligned in `width` characters (a longer number is not cut).
void AppendInt(std::string& out, int64_t value, int width = 0) {
  // Room for the 20 digits of the largest 64-bit magnitude and a sign.
  char buf[24];
  int len = 0;
  bool negative = value < 0;
  // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive value does
  // not fit the signed type.
  uint64_t mag = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    buf[len++] = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag != 0);
  if (negative) buf[len++] = '-';
  // The digits lie in reverse order, with the sign last, and len counts them all. For -42 in width
  // 5, buf holds "24-", so two spaces go out and then "-42".
  for (int i = len; i < width; ++i) out.push_back(' ');
  for (int i = len - 1; i >= 0; --i) out.push_back(buf[i]);
}

}  // namespace

void TDecodeJournalVer0ToRichText::Decode() {
  if (!OutEdit) throw Exception(Format("%s: View not assigned !", ClassName()));
  OutEdit->Clear();
  // Must live until the walk ends: its destructor restores the view, also when Decode throws. It
  // dereferences OutEdit, so it comes after the null check.
  TViewFill fill(*OutEdit);
  TDecodeJournalVer0::Decode();
}

void TDecodeJournalVer0ToRichText::AppendText(std::string_view utf8) {
  OutEdit->AppendText(utf8);
}

// Colour and weight apply to the text appended next, so each is set before its part; the colour
// holds for both label and text.
void TDecodeJournalVer0ToRichText::WriteLine(TColor color, std::string_view label, std::string_view text) {
  OutEdit->SetColor(color);
  OutEdit->SetBold(true);
  AppendText(label);
  OutEdit->SetBold(false);
  AppendText(text);
}

void TDecodeJournalVer0ToRichText::DoHeader(const RJHeader& rec) {
  line_.assign(" Archive No: ");
  AppendInt(line_, rec.ArchiveNo);
  line_ += "  Ecr ID: ";
  AppendInt(line_, rec.EcrId);
  line_ += "\r\n";
  WriteLine(kColorMaroon, "[Header]", line_);
}

void TDecodeJournalVer0ToRichText::DoBonHeader(const RJBonHeader& rec) {
  line_.assign(" Ecr LogN ");
  AppendInt(line_, rec.EcrLogNo);
  line_ += "; ZReport ";
  AppendInt(line_, rec.ZReportNo);
  line_ += "; PLU clearN ";
  AppendInt(line_, rec.PluClearNo);
  line_ += "; Oper.Nr ";
  AppendInt(line_, rec.OperatorNo);
  line_ += "; Bon ";
  AppendInt(line_, rec.BonNo);
  line_ += "; Dec.Point ";
  AppendInt(line_, rec.DecPoint);
  line_ += "; Doc.Nr ";
  AppendInt(line_, rec.DocNo);
  line_ += "\r\n";
  WriteLine(kColorBlue, "[BonHeader]", line_);
}

void TDecodeJournalVer0ToRichText::DoItemSell(const RJItemSell& rec) {
  const char sep = Regional.DecimalSeparator;
  line_.assign(" ");
  AppendInt(line_, rec.Code, 14);
  line_ += "  ";
  // The name is right-aligned in twelve characters; each Windows-1251 byte is one character.
  for (size_t i = rec.Name.size(); i < 12; ++i) line_.push_back(' ');
  // The padding above counts the bytes before conversion: a five-letter Cyrillic name gets seven
  // spaces, though it takes ten bytes in UTF-8.
  AppendCp1251AsUtf8(line_, rec.Name);
  line_ += "  ";
  AppendFixedWidth(line_, rec.Quantity, 3, sep, 10);
  line_ += " x ";
  AppendFixedWidth(line_, rec.Price, 2, sep, 10);
  line_ += "    Vat ";
  AppendInt(line_, rec.Vat);
  line_ += ";  St ";
  AppendInt(line_, rec.St);
  line_ += ";  Grp ";
  AppendInt(line_, rec.Group, 2);
  line_ += "\r\n";
  WriteLine(kColorBlack, "[Sell]", line_);
}

void TDecodeJournalVer0ToRichText::DoDiscountSurcharge(const RJDiscountSurcharge& rec) {
  const char sep = Regional.DecimalSeparator;
  // The label needs its own string because line_ holds the text of the same line. A discount on
  // the subtotal gives "[SubTotal/Discount]".
  std::string label = "[";
  label += rec.OnSubtotal ? "SubTotal" : "Item";
  label += "/";
  label += rec.IsDiscount ? "Discount" : "Surcharge";
  label += "]";
  line_.assign(" Total Sum ");
  AppendFixed(line_, rec.TotalSum, 2, sep);
  line_ += ";  ";
  line_ += rec.IsDiscount ? "Discount" : "Surcharge";
  line_ += " ";
  line_ += rec.IsSum ? "Sum" : "Percent";
  line_ += " ";
  AppendFixed(line_, rec.Value, 2, sep);
  line_ += "\r\n";
  WriteLine(kColorPurple, label, line_);
}

void TDecodeJournalVer0ToRichText::DoPayment(const RJPayment& rec) {
  const char sep = Regional.DecimalSeparator;
  line_.assign(" ");
  AppendShortDateLongTime(line_, rec.DateTime, Regional);
  line_ += " Total Sum ";
  AppendFixed(line_, rec.TotalSum, 2, sep);
  line_ += "; Entered Sum ";
  AppendFixed(line_, rec.EnteredSum, 2, sep);
  // Only these two payment types show the second pair of sums; for others the fields are left out
  // even if they are filled.
  if (rec.PayType == 8 || rec.PayType == 9) {
    line_ += "; Total sum2 ";
    AppendFixed(line_, rec.TotalSum2, 2, sep);
    line_ += "; Entered sum2 ";
    AppendFixed(line_, rec.EnteredSum2, 2, sep);
  }
  line_ += "; ";
  // A type without a name yields null, which must not be appended to a string; the line then ends
  // after the separator.
  if (const char* name = PaymentTypeName(rec.PayType)) line_ += name;
  line_ += "\r\n";
  WriteLine(kColorGreen, rec.NotLast ? "[Payment]" : "[Last Payment]", line_);
  // After the last payment of a receipt an empty line parts it from the next one.
  if (!rec.NotLast) AppendText("\r\n");
}

}  // namespace talonex
