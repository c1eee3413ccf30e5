// Shared by the view's tests: archives from descriptions, explicit regional settings, a temporary
// folder, and a view that records every call the renderer makes.
#pragma once

#include <string>
#include <vector>

#include "ArchiveBuilder.h"
#include "ByteStream.h"
#include "DecodeJournalToRichText.h"
#include "MemoryRichView.h"
#include "TestFiles.h"

namespace talonex::testing {

// The receipt of the example: header, receipt header, one sale, a discount, the last payment.
inline constexpr const char* kExampleReceipt = R"(
header  ArchiveNo=7 EcrId=123
receipt ZReportNo=15 EcrLogNo=1 OperatorNo=2 DecPoint=2 BonNo=34 DocNo=56
sale    Code=12 Name=BREAD St=1 Vat=2 Group=1 Price=1.20 Quantity=2
discount OnSubtotal=0 IsDiscount=1 IsSum=0 TotalSum=2.40 Value=10.00
payment NotLast=0 PayType=0 Date=14.12.2005 Time=10:15 TotalSum=2.16 EnteredSum=5.00
)";

// The example receipt and a second one: a Cyrillic name, a surcharge on the subtotal, a card payment
// and a last payment of kind 9 (the fixture lo_resaved_example.rtf holds these, saved by LibreOffice).
inline std::string TwoReceipts() {
  return std::string(kExampleReceipt) + R"(
receipt ZReportNo=15 BonNo=35 DecPoint=2
sale Code=777 Name="ХЛЯБ №1" Price=0.85 Quantity=1.5 Vat=1 St=0 Group=3
surcharge OnSubtotal=1 IsSum=1 TotalSum=1.28 Value=0.10
payment NotLast=1 PayType=2 Date=15.12.2005 Time=18:00 TotalSum=1.00 EnteredSum=1.00
payment NotLast=0 PayType=9 Date=15.12.2005 Time=18:00 TotalSum=0.38 EnteredSum=0.50 TotalSum2=0.19 EnteredSum2=0.25
)";
}

// The six lines the example shows ("." separator, day.month.year dates, 24-hour time).
inline constexpr const char* kExampleText =
    "[Header] Archive No: 7  Ecr ID: 123\n"
    "[BonHeader] Ecr LogN 1; ZReport 15; PLU clearN 0; Oper.Nr 2; Bon 34; Dec.Point 2; Doc.Nr 56\n"
    "[Sell]             12         BREAD       2.000 x       1.20    Vat 2;  St 1;  Grp  1\n"
    "[Item/Discount] Total Sum 2.40;  Discount Percent 10.00\n"
    "[Last Payment] 14.12.2005 10:15:00 Total Sum 2.16; Entered Sum 5.00; Cash\n"
    "\n";

inline TRegionalSettings TestSettings(char separator = '.') {
  TRegionalSettings s;
  s.DecimalSeparator = separator;
  s.ShortDateFormat = "%d.%m.%Y";
  s.LongTimeFormat = "%H:%M:%S";
  return s;
}

// Renders the archive of the description into the view; errors of the walk pass on.
inline void Render(TRichView& view, std::string_view description,
                   const TRegionalSettings& settings = TestSettings()) {
  TByteStream stream(BuildArchive(description));
  TDecodeJournalVer0ToRichText renderer;
  renderer.InStream = &stream;
  renderer.OutEdit = &view;
  renderer.Regional = settings;
  renderer.Decode();
}

// The text of the given line (0-based) of a text with "\n" line breaks.
inline std::string Line(const std::string& text, size_t index) {
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    start = text.find('\n', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  return text.substr(start, text.find('\n', start) - start);
}

// Every call as a short text: "Clear", "Suspend", "Resume", "Color 128,0,0", "Bold", "Regular",
// "Style b/i/u", "Append <text>", "Caret", "Scroll", "Repaint".
class TRecordingView : public TMemoryRichView {
 public:
  std::vector<std::string> Calls;

  void Clear() override {
    Calls.push_back("Clear");
    TMemoryRichView::Clear();
  }
  void SuspendPainting() override {
    Calls.push_back("Suspend");
    TMemoryRichView::SuspendPainting();
  }
  void ResumePainting() override {
    Calls.push_back("Resume");
    TMemoryRichView::ResumePainting();
  }
  void SetColor(TColor c) override {
    Calls.push_back("Color " + std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B));
    TMemoryRichView::SetColor(c);
  }
  void SetStyle(TCharStyle s) override {
    if (s == TCharStyle{true, false, false})
      Calls.push_back("Bold");
    else if (s == TCharStyle{})
      Calls.push_back("Regular");
    else
      Calls.push_back(std::string("Style ") + (s.Bold ? "b" : "") + (s.Italic ? "i" : "") +
                      (s.Underline ? "u" : ""));
    TMemoryRichView::SetStyle(s);
  }
  void AppendText(std::string_view text) override {
    Calls.push_back("Append " + std::string(text));
    TMemoryRichView::AppendText(text);
  }
  void CaretToStart() override {
    Calls.push_back("Caret");
    TMemoryRichView::CaretToStart();
  }
  void RenewScrollBars() override {
    Calls.push_back("Scroll");
    TMemoryRichView::RenewScrollBars();
  }
  void Repaint() override {
    Calls.push_back("Repaint");
    TMemoryRichView::Repaint();
  }
};

inline std::string FixturePath(const std::string& name) {
  return std::string(TALONEX_SOURCE_DIR) + "/tests/output/fixtures/" + name;
}

}  // namespace talonex::testing
