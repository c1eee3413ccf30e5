// The renderer against a view that records every call.
#include <gtest/gtest.h>

#include "ViewTestUtil.h"

namespace talonex::testing {
namespace {

using Calls = std::vector<std::string>;

TEST(Renderer, ExampleReceiptShowsItsSixLines) {
  TMemoryRichView view;
  Render(view, kExampleReceipt);
  EXPECT_EQ(view.PlainText(), kExampleText);
}

TEST(Renderer, EveryRecordKindSetsColourBoldLabelThenRegularText) {
  TRecordingView view;
  Render(view, kExampleReceipt);
  // The whole sequence is compared, so an extra, missing or moved call fails. The view is cleared
  // before painting is suspended, and painting resumes before the caret, scroll and repaint calls.
  // The renderer ends lines with "\r\n", while the view's PlainText gives "\n". The empty line
  // after the last payment sets no colour or style of its own.
  Calls expected = {
      "Clear",
      "Suspend",
      "Color 128,0,0",
      "Bold",
      "Append [Header]",
      "Regular",
      "Append  Archive No: 7  Ecr ID: 123\r\n",
      "Color 0,0,255",
      "Bold",
      "Append [BonHeader]",
      "Regular",
      "Append  Ecr LogN 1; ZReport 15; PLU clearN 0; Oper.Nr 2; Bon 34; Dec.Point 2; Doc.Nr 56\r\n",
      "Color 0,0,0",
      "Bold",
      "Append [Sell]",
      "Regular",
      "Append              12         BREAD       2.000 x       1.20    Vat 2;  St 1;  Grp  1\r\n",
      "Color 128,0,128",
      "Bold",
      "Append [Item/Discount]",
      "Regular",
      "Append  Total Sum 2.40;  Discount Percent 10.00\r\n",
      "Color 0,128,0",
      "Bold",
      "Append [Last Payment]",
      "Regular",
      "Append  14.12.2005 10:15:00 Total Sum 2.16; Entered Sum 5.00; Cash\r\n",
      "Append \r\n",
      "Resume",
      "Caret",
      "Scroll",
      "Repaint",
  };
  EXPECT_EQ(view.Calls, expected);
  // Each suspension must have been matched by a resume, or the view would stay frozen on the
  // screen.
  EXPECT_FALSE(view.PaintingSuspended());
  EXPECT_EQ(view.Caret(), 0u);
}

TEST(Renderer, HeaderOnlyArchiveIsOneMaroonLineWithBoldLabel) {
  TMemoryRichView view;
  Render(view, "header ArchiveNo=3 EcrId=99999999");
  // The three flags of a style are bold, italic and underline. The line break belongs to the
  // regular run, not to the label.
  std::vector<TStyledRun> expected = {
      {"[Header]", kColorMaroon, {true, false, false}},
      {" Archive No: 3  Ecr ID: 99999999\n", kColorMaroon, {}},
  };
  EXPECT_EQ(view.StyledRuns(), expected);
}

// Flags is a piece of the archive script put into the discount record; Label is the bold part
// expected for it and Text the regular part, with its leading blank.
struct TDiscountCase {
  const char* Name;
  const char* Flags;
  const char* Label;
  const char* Text;
};

// GoogleTest finds this overload by the argument's type and shows the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const TDiscountCase& c, std::ostream* os) {
  *os << c.Name;
}

class RendererDiscountWords : public ::testing::TestWithParam<TDiscountCase> {};

TEST_P(RendererDiscountWords, WordsComeFromTheFlagBytes) {
  const TDiscountCase& c = GetParam();
  TRecordingView view;
  // The total is negative in each case, for discounts and surcharges alike, so the wording can
  // come from the flags alone and not from the sign.
  Render(view, std::string("header\nreceipt DecPoint=2\ndiscount ") + c.Flags + " TotalSum=-1.5 Value=0.25");
  std::string label = std::string("Append ") + c.Label;
  std::string text = std::string("Append ") + c.Text + "\r\n";
  // The label is followed by the call "Regular" and then by the text, so the text is two calls
  // after the label.
  auto it = std::find(view.Calls.begin(), view.Calls.end(), label);
  ASSERT_NE(it, view.Calls.end()) << c.Label;
  // A fatal check, since the next line reads that element.
  ASSERT_LT(it + 2, view.Calls.end());
  EXPECT_EQ(*(it + 2), text);
}

// OnSubtotal picks "SubTotal" or "Item", IsDiscount picks "Discount" or "Surcharge" in both the
// label and the text, and IsSum picks "Sum" or "Percent".
INSTANTIATE_TEST_SUITE_P(
    Flags, RendererDiscountWords,
    ::testing::Values(TDiscountCase{"ItemSurchargePercent", "OnSubtotal=0 IsDiscount=0 IsSum=0",
                                    "[Item/Surcharge]", " Total Sum -1.50;  Surcharge Percent 0.25"},
                      TDiscountCase{"SubTotalDiscountSum", "OnSubtotal=1 IsDiscount=1 IsSum=1",
                                    "[SubTotal/Discount]", " Total Sum -1.50;  Discount Sum 0.25"},
                      // Any byte other than zero counts as set.
                      TDiscountCase{"SubTotalSurchargeSumFromBytes255And2",
                                    "OnSubtotal=255 IsDiscount=0 IsSum=2", "[SubTotal/Surcharge]",
                                    " Total Sum -1.50;  Surcharge Sum 0.25"},
                      TDiscountCase{"ItemDiscountPercentFromByte7", "OnSubtotal=0 IsDiscount=7 IsSum=0",
                                    "[Item/Discount]", " Total Sum -1.50;  Discount Percent 0.25"}),
    [](const auto& p) { return std::string(p.param.Name); });

// NotLast is a byte of the record: 0 marks the receipt's last payment, and another value, such as
// the 200 below, an earlier one.
struct TPaymentCase {
  int PayType;
  int NotLast;
  const char* Label;
  const char* Text;  // after the date-time text
};

// "Kind8Last", "Kind1NotLast".
std::string CaseName(const TPaymentCase& c) {
  return "Kind" + std::to_string(c.PayType) + (c.NotLast ? "NotLast" : "Last");
}

void PrintTo(const TPaymentCase& c, std::ostream* os) {
  *os << CaseName(c);
}

class RendererPayments : public ::testing::TestWithParam<TPaymentCase> {};

TEST_P(RendererPayments, KindNameSumsAndClosingEmptyLine) {
  const TPaymentCase& c = GetParam();
  TRecordingView view;
  // The receipt's DecPoint=3 does not reach these sums, which are expected with two decimals. The
  // time is given without seconds and shown with ":00".
  Render(view, "header\nreceipt DecPoint=3\npayment NotLast=" + std::to_string(c.NotLast) +
                   " PayType=" + std::to_string(c.PayType) +
                   " Date=01.03.2007 Time=09:05 TotalSum=1 EnteredSum=2 TotalSum2=3 EnteredSum2=4.005");
  std::string label = std::string("Append ") + c.Label;
  auto it = std::find(view.Calls.begin(), view.Calls.end(), label);
  ASSERT_NE(it, view.Calls.end()) << c.Label;
  EXPECT_EQ(*(it + 2), std::string("Append  01.03.2007 09:05:00") + c.Text + "\r\n");
  // Only the last payment of a receipt is followed by an empty line, in regular green.
  bool emptyLine = *(it + 3) == "Append \r\n";
  // After a payment that is not the last, the third call from the label is the closing "Resume",
  // so the element read above exists in both cases.
  EXPECT_EQ(emptyLine, c.NotLast == 0);
}

// Kinds 4 and 7 have no name: their text ends right after the second sum's "; ". The second pair
// of sums is written to the record in each case but shown for kinds 8 and 9 only.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RendererPayments,
    ::testing::Values(TPaymentCase{0, 0, "[Last Payment]", " Total Sum 1.00; Entered Sum 2.00; Cash"},
                      TPaymentCase{1, 1, "[Payment]", " Total Sum 1.00; Entered Sum 2.00; Cheque"},
                      TPaymentCase{2, 0, "[Last Payment]", " Total Sum 1.00; Entered Sum 2.00; Card"},
                      TPaymentCase{3, 0, "[Last Payment]", " Total Sum 1.00; Entered Sum 2.00; Coupon"},
                      TPaymentCase{4, 0, "[Last Payment]", " Total Sum 1.00; Entered Sum 2.00; "},
                      TPaymentCase{7, 1, "[Payment]", " Total Sum 1.00; Entered Sum 2.00; "},
                      // Kinds 8 and 9 show the four sums; 4.005 rounds to the even 4.00.
                      TPaymentCase{8, 0, "[Last Payment]",
                                   " Total Sum 1.00; Entered Sum 2.00; Total sum2 3.00; Entered sum2 4.00; "
                                   "Cash in additional currency, Change in main currency"},
                      TPaymentCase{9, 200, "[Payment]",
                                   " Total Sum 1.00; Entered Sum 2.00; Total sum2 3.00; Entered sum2 4.00; "
                                   "Cash and change in additional currency"}),
    [](const auto& p) { return CaseName(p.param); });

TEST(Renderer, PaymentDates) {
  // Shown runs on to the word "Total", so a time printed where none belongs would fail the
  // comparison.
  struct {
    const char* DateTime;
    const char* Shown;
  } cases[] = {
      {"Date=31.04.2024 Time=10:00", " 30.12.1899 Total"},  // no such day: date-time 0, no time
      {"Date=01.13.2024 Time=10:00", " 30.12.1899 Total"},
      {"Date=29.02.2024 Time=23:59", " 29.02.2024 23:59:00 Total"},
      {"Date=01.01.2000 Time=00:00", " 01.01.2000 Total"},  // midnight: the date alone
  };
  for (const auto& c : cases) {
    TMemoryRichView view;
    Render(view, std::string("header\nreceipt\npayment PayType=0 ") + c.DateTime);
    EXPECT_EQ(Line(view.PlainText(), 2).substr(14, std::string(c.Shown).size()), c.Shown) << c.DateTime;
  }
}

TEST(Renderer, RegionalSeparatorAndFormatsReachEveryNumberAndDate) {
  // The comma must appear in quantity, price, sums and percent, and the two formats in the
  // payment's date and time. 14.12.2005 10:15 becomes "2005-12-14 10:15:00 AM".
  TRegionalSettings settings = TestSettings(',');
  settings.ShortDateFormat = "%Y-%m-%d";
  settings.LongTimeFormat = "%I:%M:%S %p";
  TMemoryRichView view;
  Render(view, kExampleReceipt, settings);
  std::string text = view.PlainText();
  EXPECT_EQ(Line(text, 2),
            "[Sell]             12         BREAD       2,000 x       1,20    Vat 2;  St 1;  Grp  1");
  EXPECT_EQ(Line(text, 3), "[Item/Discount] Total Sum 2,40;  Discount Percent 10,00");
  EXPECT_EQ(Line(text, 4), "[Last Payment] 2005-12-14 10:15:00 AM Total Sum 2,16; Entered Sum 5,00; Cash");
}

TEST(Renderer, SaleColumnsAndNames) {
  // Numbers and names are right-aligned: 14 columns for the code, 12 for the name, 10 each for
  // quantity and price, 2 for the group. The first case fills the code's column, the second those
  // of the name, quantity and price. A missing name leaves its column blank, so the numbers after
  // it stay in place.
  struct {
    const char* Sale;
    const char* Line;
  } cases[] = {
      // A Cyrillic name is right-aligned by its letters, not by its UTF-8 bytes.
      {"Code=12345678901234 Name=\"ХЛЯБ\" Vat=15 St=15 Group=99 Price=-1.2 Quantity=-1",
       "[Sell] 12345678901234          ХЛЯБ      -1.000 x      -1.20    Vat 15;  St 15;  Grp 99"},
      {"Code=0 Name=ABCDEFGHIJKL Price=9999999.99 Quantity=999999.999",
       "[Sell]              0  ABCDEFGHIJKL  999999.999 x 9999999.99    Vat 0;  St 0;  Grp  0"},
      {"Code=1 Price=0 Quantity=0",
       "[Sell]              1                     0.000 x       0.00    Vat 0;  St 0;  Grp  0"},
  };
  for (const auto& c : cases) {
    TMemoryRichView view;
    Render(view, std::string("header\nreceipt DecPoint=2\nsale ") + c.Sale);
    EXPECT_EQ(Line(view.PlainText(), 2), c.Line);
  }
}

TEST(Renderer, ReceiptWithoutLastPaymentRunsIntoTheNextHeader) {
  TMemoryRichView view;
  Render(view, "header\nreceipt BonNo=1\npayment NotLast=1\nreceipt BonNo=2\npayment NotLast=0\n");
  std::string text = view.PlainText();
  EXPECT_EQ(Line(text, 3).substr(0, 11), "[BonHeader]");
  EXPECT_EQ(Line(text, 5), "");
  // The last visible character is followed by two line breaks, the payment's own and that of the
  // empty line, which puts the size 3 past its index.
  EXPECT_EQ(text.size(), text.find_last_not_of('\n') + 3);  // one empty line at the very end
}

TEST(Renderer, ArchiveOfAnotherVersionIsShownAsVersionZero) {
  TMemoryRichView view;
  // The header's version does not stop the rendering: the line looks as it would for a header
  // without one.
  Render(view, "header ArchiveNo=1 EcrId=2 Version=5\nreceipt\n");
  EXPECT_EQ(Line(view.PlainText(), 0), "[Header] Archive No: 1  Ecr ID: 2");
}

TEST(Renderer, ErrorInTheWalkKeepsEarlierLinesAndRestoresTheView) {
  TRecordingView view;
  try {
    // The fourth record has a type the walk does not know. The sale before it must stay in the
    // view, and the one after it must never be reached.
    Render(view, "header\nreceipt\nsale Name=A\nrecord Type=4\nsale Name=B\n");
    // Without this the test would pass when nothing is thrown.
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unknown command type ! CommandType: 4");
  }
  EXPECT_EQ(Line(view.PlainText(), 2).substr(0, 6), "[Sell]");
  // Nothing follows the first sale: neither the second one nor a part of the bad record.
  EXPECT_EQ(Line(view.PlainText(), 3), "");
  // These are the same four closing calls as in a successful run, so the view is handed back in
  // the same state on both paths.
  Calls tail(view.Calls.end() - 4, view.Calls.end());
  EXPECT_EQ(tail, (Calls{"Resume", "Caret", "Scroll", "Repaint"}));
  EXPECT_FALSE(view.PaintingSuspended());
  EXPECT_EQ(view.Caret(), 0u);
}

TEST(Renderer, UnsetStreamLeavesTheViewEmpty) {
  TRecordingView view;
  view.AppendText("old text");
  TDecodeJournalVer0ToRichText renderer;
  // InStream is left unset. The view is cleared all the same, so the old text is gone when the
  // error arrives and cannot be taken for the new archive's.
  renderer.OutEdit = &view;
  try {
    renderer.Decode();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TDecodeJournalVer0ToRichText: Stream not assigned !");
  }
  EXPECT_EQ(view.TextLength(), 0u);
  EXPECT_FALSE(view.PaintingSuspended());
}

TEST(Renderer, UnsetViewIsAnErrorNotACrash) {
  TByteStream stream(BuildArchive("header"));
  TDecodeJournalVer0ToRichText renderer;
  // With the stream set, the missing view is the one thing to complain about; it must be found
  // before the first call on it.
  renderer.InStream = &stream;
  try {
    renderer.Decode();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TDecodeJournalVer0ToRichText: View not assigned !");
  }
}

TEST(Renderer, ASecondRenderReplacesTheFirst) {
  TMemoryRichView view;
  Render(view, kExampleReceipt);
  // The shorter second archive leaves nothing of the six lines before it, because each rendering
  // starts by clearing the view.
  Render(view, "header ArchiveNo=1");
  EXPECT_EQ(view.PlainText(), "[Header] Archive No: 1  Ecr ID: 0\n");
  EXPECT_FALSE(view.Modified() && view.TextLength() == 0);
}

TEST(Renderer, EmptyArchiveGivesAnEmptyView) {
  TMemoryRichView view;
  // An archive without any record, not even a header, is no error.
  Render(view, "");
  EXPECT_EQ(view.TextLength(), 0u);
}

}  // namespace
}  // namespace talonex::testing
