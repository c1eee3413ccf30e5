/*
 * Checks the sales table, the JSON Lines and the overview on journals built from descriptions, and
 * the failures that these share with the receipt text. The format cases go through Export, which
 * runs TDecodeJournalMainExport for one format and returns the text with any error message.
 * Expected tables and overviews are written out in full, while JSON is read back by a small strict
 * parser so that keys, kinds and values can be compared one by one. The sales table is also
 * compared, over seeded random journals, with a second renderer that holds its rows in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <variant>

#include "ArchiveBuilder.h"
#include "DecodeJournalVer0ToCsv.h"
#include "DecodeJournalVer0ToJsonl.h"
#include "DecodeJournalVer0ToOverview.h"
#include "ExportRun.h"
#include "JournalExport.h"
#include "LangTbl.h"
#include "Money.h"
#include "ReadFile.h"
#include "SaveFile.h"
#include "TestFiles.h"

namespace talonex {
namespace {

// Every kind of record, negative money, decimal points 2, 0, 3 and 9, a name with a quote and a
// comma, an invalid date (31 April), a document-number gap (57-58) and a repeat (59), a receipt without
// a last payment (the second 59, cut by the next archive header) and two archive headers.
constexpr char kEvery[] = R"(
header ArchiveNo=7 EcrId=123
receipt ZReportNo=15 PluClearNo=4 EcrLogNo=1 OperatorNo=2 DecPoint=2 BonNo=34 DocNo=56
sale Code=12 Name="ХЛЯБ, \"Б\"" St=1 Vat=2 Group=1 Price=1.20 Quantity=2
discount OnSubtotal=0 IsDiscount=1 IsSum=0 TotalSum=2.40 Value=10.00
payment NotLast=1 PayType=0 Date=14.12.2005 Time=10:15 TotalSum=2.16 EnteredSum=1.00
payment NotLast=0 PayType=2 Date=14.12.2005 Time=10:16 TotalSum=1.16 EnteredSum=1.16
receipt ZReportNo=15 DecPoint=0 BonNo=35 DocNo=59
sale Code=5 Name=A Price=-3 Quantity=-1
surcharge OnSubtotal=1 IsSum=1 TotalSum=-3 Value=1
payment NotLast=0 PayType=5 Date=31.04.2024 Time=10:00 TotalSum=-2 EnteredSum=0
receipt ZReportNo=15 DecPoint=3 BonNo=36 DocNo=59
sale Code=6 Name=B Price=1.005 Quantity=0.5
payment NotLast=1 PayType=9 Date=01.03.2007 Time=09:05 TotalSum2=1.5 EnteredSum2=2 TotalSum=0.503 EnteredSum=1
header ArchiveNo=8 EcrId=124
receipt ZReportNo=16 DecPoint=9 BonNo=1 DocNo=60
sale Code=7 Name=C Price=-0.000000001 Quantity=1
payment NotLast=0 PayType=1 Date=02.03.2007 Time=00:00 TotalSum=0.123456789 EnteredSum=0.123456789
)";

// The export of one format as the workspace runs it: through the front end, into a memory stream.
TExported Export(TExportFormat format, std::string_view description, char decimalSeparator = '.',
                 std::function<std::string(const char*)> translate = nullptr) {
  // The converter only gets a pointer to the stream, so the stream is declared first and outlives
  // it. RunExport catches the failure, which means a caller has to look at Error: partial text
  // alone does not show that the walk stopped.
  TByteStream in(BuildArchive(description));
  TDecodeJournalMainExport converter(format);
  converter.InStream = &in;
  converter.DecimalSeparator = decimalSeparator;
  converter.Translate = std::move(translate);
  return RunExport(converter);
}

std::string Lines(std::initializer_list<std::string> lines, const char* end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Names of parameterised cases: the case's own name (PrintTo gives ctest the same, not the bytes).
template <class T>
std::string CaseName(const ::testing::TestParamInfo<T>& info) {
  // The test framework accepts only letters, digits and underscores here and wants each name once
  // per suite, so Name must hold no spaces.
  return info.param.Name;
}

TEST(ExactDecimal, WritesTheStoredNumberWithItsDecimalPoint) {
  // The units are the number without its point: 1250 with 2 decimals is 12.50, and -5 with 3 is
  // padded to -0.005, keeping its sign although the whole part is zero. Zero decimals write no
  // separator. INT64_MIN is here because its positive counterpart does not fit into int64_t, so a
  // plain negation would overflow.
  struct {
    int64_t Units;
    int Decimals;
    char Separator;
    const char* Text;
  } cases[] = {{1250, 2, '.', "12.50"},         {-5, 3, '.', "-0.005"},
               {7, 0, ',', "7"},                {-1, 9, ',', "-0,000000001"},
               {0, 2, '.', "0.00"},             {9999999999, 9, '.', "9.999999999"},
               {-9999999999, 0, '.', "-9999999999"}, {INT64_MIN, 18, '.', "-9.223372036854775808"}};
  for (const auto& c : cases) {
    std::string text;
    AppendDecimal(text, c.Units, c.Decimals, c.Separator);
    EXPECT_EQ(text, c.Text) << c.Units << " " << c.Decimals;
  }
}

// ---- The sales table ----

struct TCsvCase {
  std::string Name;
  std::string Description;
  // A comma here also changes the column separator to a semicolon, since the comma is then taken
  // by the numbers.
  char DecimalSeparator;
  std::string Expected;  // after the byte-order mark
};

void PrintTo(const TCsvCase& c, std::ostream* os) {
  *os << c.Name;
}

class SalesTable : public ::testing::TestWithParam<TCsvCase> {};

TEST_P(SalesTable, RowsAsSpreadsheetsReadThem) {
  const TCsvCase& c = GetParam();
  TExported csv = Export(TExportFormat::Csv, c.Description, c.DecimalSeparator);
  EXPECT_EQ(csv.Error, "");
  ASSERT_EQ(csv.Text.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(csv.Text.substr(3), c.Expected);
}

// The names are written out here rather than taken from kCsvColumns, so a renamed or moved column
// fails these cases.
const std::string kPointHeader =
    "archive_no,ecr_id,z_report,receipt_no,document_no,operator,ecr_logical_no,date_time,article_code,name,"
    "quantity,unit_price,vat_group,st,group";
const std::string kCommaHeader =
    "archive_no;ecr_id;z_report;receipt_no;document_no;operator;ecr_logical_no;date_time;article_code;name;"
    "quantity;unit_price;vat_group;st;group";

// In the first receipt the row takes 10:16 from the last payment, not 10:15 from the one before.
// Prices keep the receipt's own decimals, -3 with none and 1.005 with three, while quantities have
// three. A quote in a name is doubled and the field quoted; a semicolon needs quoting only where
// it separates columns, so with a decimal comma A;B is quoted and A,B is not. In the waiting case
// both sales of document 1 get 08:01, and documents 2 and 3 stay without a date because no payment
// closes them.
INSTANTIATE_TEST_SUITE_P(
    Formats, SalesTable,
    ::testing::Values(
        TCsvCase{"EveryKindWithPoint", kEvery, '.',
                 Lines({kPointHeader, "7,123,15,34,56,2,1,2005-12-14 10:16,12,\"ХЛЯБ, \"\"Б\"\"\",2.000,1.20,2,1,1",
                        // invalid date: empty date_time
                        "7,123,15,35,59,0,0,,5,A,-1.000,-3,0,0,0",
                        // no last payment before the next archive header: empty date_time
                        "7,123,15,36,59,0,0,,6,B,0.500,1.005,0,0,0",
                        "8,124,16,1,60,0,0,2007-03-02 00:00,7,C,1.000,-0.000000001,0,0,0"},
                       "\r\n")},
        TCsvCase{"EveryKindWithComma", kEvery, ',',
                 Lines({kCommaHeader, "7;123;15;34;56;2;1;2005-12-14 10:16;12;\"ХЛЯБ, \"\"Б\"\"\";2,000;1,20;2;1;1",
                        "7;123;15;35;59;0;0;;5;A;-1,000;-3;0;0;0", "7;123;15;36;59;0;0;;6;B;0,500;1,005;0;0;0",
                        "8;124;16;1;60;0;0;2007-03-02 00:00;7;C;1,000;-0,000000001;0;0;0"},
                       "\r\n")},
        TCsvCase{"SeparatorInANameIsQuotedOnlyWhereItSeparates",
                 "header\nreceipt DecPoint=2\nsale Name=\"A;B\"\nsale Name=\"A,B\"\npayment Date=01.01.2024 "
                 "Time=12:00",
                 ',',
                 Lines({kCommaHeader, "0;0;0;0;0;0;0;2024-01-01 12:00;0;\"A;B\";0,000;0,00;0;0;0",
                        "0;0;0;0;0;0;0;2024-01-01 12:00;0;A,B;0,000;0,00;0;0;0"},
                       "\r\n")},
        TCsvCase{"RowsWaitForTheLastPaymentAndANewReceiptEndsTheWait",
                 "header\nreceipt DocNo=1\nsale Code=1\npayment NotLast=1 Date=01.01.2024 Time=08:00\nsale "
                 "Code=2\npayment NotLast=0 Date=01.01.2024 Time=08:01\nreceipt DocNo=2\nsale Code=3\nreceipt "
                 "DocNo=3\nsale Code=4",
                 '.',
                 Lines({kPointHeader, "0,0,0,0,1,0,0,2024-01-01 08:01,1,,0.000,0.00,0,0,0",
                        "0,0,0,0,1,0,0,2024-01-01 08:01,2,,0.000,0.00,0,0,0", "0,0,0,0,2,0,0,,3,,0.000,0.00,0,0,0",
                        "0,0,0,0,3,0,0,,4,,0.000,0.00,0,0,0"},
                       "\r\n")},
        TCsvCase{"HeaderOnly", "header ArchiveNo=1 EcrId=2", '.', kPointHeader + "\r\n"}),
    CaseName<TCsvCase>);

// The sales table as it was first made, holding a receipt's rows in memory until its last payment
// came. The renderer reads the waiting sales again from the archive instead; on every journal both
// give the same bytes, also what a walk that fails half-way leaves in the stream.
class TCsvHoldingRows : public TDecodeJournalVer0ToFile {
 public:
  static constexpr const char* StaticClassName = "TCsvHoldingRows";
  const char* ClassName() const noexcept override { return StaticClassName; }
  char DecimalSeparator = '.';

 protected:
  void BeginOutput() override {
    Out() += "\xEF\xBB\xBF";
    for (size_t i = 0; i < std::size(kCsvColumns); ++i) {
      if (i > 0) Out().push_back(Separator());
      Out() += kCsvColumns[i];
    }
    Out() += "\r\n";
  }
  // Sales still waiting when the journal ends belong to a receipt without a last payment and get
  // no date.
  void EndOutput() override { WriteRows(nullptr); }
  // The waiting rows go out before header_ is replaced. WriteRows adds the archive and receipt
  // columns only at that moment, so the other order would put the new archive's number on the old
  // receipt's sales. DoBonHeader keeps the same order for the receipt's own columns.
  void DoHeader(const RJHeader& rec) override {
    WriteRows(nullptr);
    header_ = rec;
  }
  void DoBonHeader(const RJBonHeader& rec) override {
    WriteRows(nullptr);
    bonHeader_ = rec;
  }
  void DoItemSell(const RJItemSell& rec) override {
    // The sale's columns are formatted at once, with the Decimals of the receipt it belongs to; a
    // later receipt may have another decimal point. The text begins with a column separator and
    // ends with the line end, as WriteRows adds neither.
    rows_.emplace_back();
    AppendCsvSaleColumns(rows_.back(), rec, Decimals, DecimalSeparator);
  }
  void DoDiscountSurcharge(const RJDiscountSurcharge&) override {}
  void DoPayment(const RJPayment& rec) override {
    // Payments with NotLast set leave the rows waiting. The pointer to rec.DateTime is used only
    // during this call, so it need not outlive the record.
    if (rec.NotLast == 0) WriteRows(&rec.DateTime);
  }

 private:
  char Separator() const { return DecimalSeparator == ',' ? ';' : ','; }
  // A null dateTime means that no last payment came, a zero one that the payment had no valid
  // date. Both leave the date_time column empty but in place, so the later columns do not shift.
  // Clearing rows_ keeps a second call from writing the same sales again, as when the journal ends
  // right after a last payment.
  void WriteRows(const TDateTime* dateTime) {
    for (const std::string& row : rows_) {
      AppendCsvReceiptColumns(Out(), header_, bonHeader_, Separator());
      if (dateTime && !dateTime->IsZero()) AppendIsoDateTime(Out(), *dateTime, ' ');
      Out() += row;
    }
    rows_.clear();
    Written();
  }
  // Copies of the latest headers, shared by every waiting row: a row holds only its sale's part.
  RJHeader header_;
  RJBonHeader bonHeader_;
  std::vector<std::string> rows_;
};

// A journal of random records after an archive header: mostly sales, with receipt headers, payments
// last and not, discounts and now and then an archive header; one journal in six has a record the walk
// refuses somewhere (a record of no kind, a decimal point past 9) and one in twenty a cut record at its
// end. Every other byte is random.
std::vector<uint8_t> RandomJournal(uint32_t seed) {
  // The same seed gives the same journal with every standard library, so a reported seed can be
  // run again. The standard fixes the numbers of mt19937 but leaves the results of its
  // distribution classes to the library; the plain remainder in below does without them. Its n
  // must not be zero.
  std::mt19937 random(seed);
  auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  // About one journal in ten has no receipt header at the start. If a sale comes first in it, the
  // walk fails there, in addition to the faults placed below.
  std::vector<uint8_t> archive = BuildArchive(below(10) ? "header ArchiveNo=1 EcrId=2\nreceipt" : "header");
  uint32_t records = below(400);
  // The fault position can equal records, which no index reaches, so slightly fewer than one
  // journal in six gets it. UINT32_MAX stands for no fault.
  uint32_t fault = below(6) == 0 ? below(records + 1) : UINT32_MAX;
  for (uint32_t i = 0; i < records; ++i) {
    uint8_t record[kRecordSize];
    for (uint8_t& b : record) b = static_cast<uint8_t>(random());
    uint32_t kind = below(100);
    if (i == fault) {
      // Half of the faults take a type from 0x20 to 0xFF. The others become a receipt header whose
      // byte 8, its decimal point, is 0x10 to 0xFF and so above 9.
      record[0] = kind < 50 ? static_cast<uint8_t>(0x20 + below(0xE0)) : uint8_t{kCmdBonHeader};
      record[8] = static_cast<uint8_t>(0x10 + below(0xF0));
    } else if (kind < 50) {
      record[0] = kCmdItemSell;
    } else if (kind < 70) {
      record[0] = kCmdPayment;
      // About half of the payments become a last one. The rest keep their random byte, which is
      // non-zero in 255 of 256 cases and so means that this is not the last payment.
      record[1] = below(2) ? 0 : record[1];
      if (below(2)) {  // a date the calendar has
        // Each byte holds two decimal digits: these give 10 to 18, 1 to 9 and 20 to 29, so no half
        // of a byte exceeds 9. Fully random bytes would seldom make a date.
        record[3] = static_cast<uint8_t>(0x10 + below(9));
        record[4] = static_cast<uint8_t>(below(9) + 1);
        record[5] = static_cast<uint8_t>(0x20 + below(10));
      }
    } else if (kind < 80) {
      record[0] = kCmdDiscountSurcharge;
    } else if (kind < 97) {
      record[0] = kCmdBonHeader;
      record[8] = static_cast<uint8_t>(below(10));
    } else {
      record[0] = kCmdHeader;
      std::fill(record + 4, record + 8, 0);  // version 0
    }
    archive.insert(archive.end(), record, record + kRecordSize);
  }
  // Adds 1 to kRecordSize - 1 bytes, so the tail is neither empty nor a whole record.
  if (below(20) == 0) archive.resize(archive.size() + 1 + below(kRecordSize - 1), 0x01);
  return archive;
}

template <class TRenderer>
TExported RenderCsv(const std::vector<uint8_t>& archive, char decimalSeparator) {
  // Calls Decode on the renderer itself, not the front end, because the renderer that holds its
  // rows is no export format. TRenderer needs InStream, OutStream and DecimalSeparator as public
  // members. Text written before a failure is kept, as both renderers must agree on that too.
  TByteStream in(archive);
  TByteStream out;
  TRenderer renderer;
  renderer.InStream = &in;
  renderer.OutStream = &out;
  renderer.DecimalSeparator = decimalSeparator;
  TExported result;
  try {
    renderer.Decode();
  } catch (const Exception& e) {
    result.Error = e.Message();
  }
  result.Text.assign(reinterpret_cast<const char*>(out.Data()), out.Size());
  return result;
}

TEST(SalesTableRows, AreThoseOfTheRowsHeldInMemoryForEveryJournal) {
  int failed = 0, rows = 0;
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    std::vector<uint8_t> archive = RandomJournal(seed);
    char separator = seed % 2 ? '.' : ',';
    TExported held = RenderCsv<TCsvHoldingRows>(archive, separator);
    TExported read = RenderCsv<TDecodeJournalVer0ToCsv>(archive, separator);
    ASSERT_EQ(read.Text, held.Text) << "seed " << seed;
    ASSERT_EQ(read.Error, held.Error) << "seed " << seed;
    failed += !held.Error.empty();
    // Counts line feeds less the column row. A line feed inside a random name may count too, so
    // this is an estimate, enough for the lower limit below.
    rows += static_cast<int>(std::count(held.Text.begin(), held.Text.end(), '\n')) - 1;
  }
  // The journals reach both ends: walks that fail and many rows.
  EXPECT_GT(failed, 300) << rows;
  // With 0 to 399 records and about half of them sales, 3000 journals hold near 300000 sales
  // before failing walks cut some off, which leaves room above the limit.
  EXPECT_GT(rows, 100000) << failed;
}

// ---- JSON Lines, read back with a JSON parser of the test's own ----

using TJsonValue = std::variant<std::nullptr_t, bool, int64_t, std::string>;
// Keys keeps the order in which the record wrote them, which the sorted map loses.
struct TJsonObject {
  std::vector<std::string> Keys;  // in order
  std::map<std::string, TJsonValue> Values;
};

// A strict parser of one flat JSON object (the records have no nested values); fails the test on
// anything else.
class TJsonReader {
 public:
  explicit TJsonReader(std::string_view text) : s_(text) {}

  // White space is not skipped, so a space between the parts fails. The checks record a failure
  // and go on, as the fatal ones need a void function; a wrong line can therefore give several
  // messages.
  TJsonObject Object() {
    TJsonObject object;
    Expect('{');
    if (Peek() != '}') {
      do {
        std::string key = String();
        Expect(':');
        EXPECT_EQ(object.Values.count(key), 0u) << "repeated key " << key;
        object.Keys.push_back(key);
        object.Values[key] = Value();
      } while (Take(','));
    }
    Expect('}');
    EXPECT_EQ(pos_, s_.size()) << "text after the object: " << s_;
    return object;
  }

 private:
  char Peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  void Expect(char c) { EXPECT_TRUE(Take(c)) << "expected " << c << " at " << pos_ << " of " << s_; }

  TJsonValue Value() {
    char c = Peek();
    if (c == '"') return String();
    if (s_.substr(pos_, 4) == "null") return pos_ += 4, nullptr;
    if (s_.substr(pos_, 4) == "true") return pos_ += 4, true;
    if (s_.substr(pos_, 5) == "false") return pos_ += 5, false;
    size_t start = pos_;
    Take('-');
    while (Peek() >= '0' && Peek() <= '9') ++pos_;
    EXPECT_GT(pos_, start) << "no value at " << start << " of " << s_;
    // An amount written as a JSON number with a fraction or an exponent fails here: the records
    // give amounts as strings, which a reader cannot round to binary floating point by accident.
    EXPECT_TRUE(Peek() != '.' && Peek() != 'e' && Peek() != 'E') << "not an integer: " << s_;
    return std::stoll(std::string(s_.substr(start, pos_ - start)));
  }

  std::string String() {
    std::string out;
    Expect('"');
    while (pos_ < s_.size() && s_[pos_] != '"') {
      char c = s_[pos_++];
      EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "raw control character in " << s_;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      char e = s_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out.push_back(e);
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          unsigned code = static_cast<unsigned>(std::stoul(std::string(s_.substr(pos_, 4)), nullptr, 16));
          pos_ += 4;
          EXPECT_LT(code, 0x80u) << "the records escape only control characters";
          out.push_back(static_cast<char>(code));
          break;
        }
        default:
          ADD_FAILURE() << "bad escape in " << s_;
      }
    }
    Expect('"');
    return out;
  }

  std::string_view s_;
  size_t pos_ = 0;
};

std::vector<TJsonObject> ReadJsonLines(const std::string& text) {
  std::vector<TJsonObject> objects;
  // Text after the last line feed would be dropped by the loop below, so this check is what
  // notices an unfinished line. Empty text is accepted and gives no objects.
  EXPECT_TRUE(text.empty() || text.back() == '\n');
  EXPECT_EQ(text.find('\r'), std::string::npos) << "LF line ends only";
  EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    objects.push_back(TJsonReader(std::string_view(text).substr(start, end - start)).Object());
  return objects;
}

// The order counts, since each list is compared with Keys: a missing, extra or moved key fails.
const std::map<std::string, std::vector<std::string>> kKeys{
    {"header", {"kind", "offset", "archive_no", "format_version", "ecr_id"}},
    {"receipt_header",
     {"kind", "offset", "z_report", "plu_clear", "ecr_logical_no", "operator", "decimal_point", "receipt_no",
      "document_no"}},
    {"sale",
     {"kind", "offset", "document_no", "article_code", "name", "vat_group", "st", "group", "unit_price",
      "quantity"}},
    {"discount_surcharge",
     {"kind", "offset", "document_no", "on_subtotal", "is_discount", "is_percentage", "total_sum", "value"}},
    {"payment",
     {"kind", "offset", "document_no", "last", "payment_type", "payment_name", "date_time", "total_sum",
      "entered_sum", "total_sum_additional", "entered_sum_additional"}},
};

TEST(JsonLines, EveryRecordReadsBackWithItsKeysKindsAndExactValues) {
  TExported jsonl = Export(TExportFormat::Jsonl, kEvery);
  ASSERT_EQ(jsonl.Error, "");
  std::vector<TJsonObject> records = ReadJsonLines(jsonl.Text);
  ASSERT_EQ(records.size(), 17u);
  std::vector<std::string> kinds;
  for (size_t i = 0; i < records.size(); ++i) {
    const TJsonObject& r = records[i];
    std::string kind = std::get<std::string>(r.Values.at("kind"));
    kinds.push_back(kind);
    ASSERT_TRUE(kKeys.count(kind)) << kind;
    EXPECT_EQ(r.Keys, kKeys.at(kind)) << i;
    // Each record takes 32 bytes, so the second archive header, record 13, stands at offset 416.
    EXPECT_EQ(std::get<int64_t>(r.Values.at("offset")), static_cast<int64_t>(32 * i));
    // The kinds of the values: money and quantities strings, flags booleans, the rest integers.
    for (const std::string& key : r.Keys) {
      const TJsonValue& v = r.Values.at(key);
      if (key == "kind" || key == "name" || key == "unit_price" || key == "quantity" ||
          key.find("sum") != std::string::npos || key == "value") {
        EXPECT_TRUE(std::holds_alternative<std::string>(v)) << key;
      } else if (key.rfind("is_", 0) == 0 || key == "on_subtotal" || key == "last") {
        EXPECT_TRUE(std::holds_alternative<bool>(v)) << key;
      } else if (key != "payment_name" && key != "date_time") {
        EXPECT_TRUE(std::holds_alternative<int64_t>(v)) << key;
      }
    }
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"header", "receipt_header", "sale", "discount_surcharge", "payment",
                                             "payment", "receipt_header", "sale", "discount_surcharge", "payment",
                                             "receipt_header", "sale", "payment", "header", "receipt_header",
                                             "sale", "payment"}));
  auto at = [&](size_t i, const char* key) { return records[i].Values.at(key); };
  using S = std::string;
  // The alternative has to match as well as the value: the string "7" would not equal the integer
  // 7.
  EXPECT_EQ(at(0, "archive_no"), TJsonValue(int64_t{7}));
  EXPECT_EQ(at(0, "format_version"), TJsonValue(int64_t{0}));
  EXPECT_EQ(at(0, "ecr_id"), TJsonValue(int64_t{123}));
  EXPECT_EQ(at(1, "plu_clear"), TJsonValue(int64_t{4}));
  EXPECT_EQ(at(1, "decimal_point"), TJsonValue(int64_t{2}));
  // S makes a std::string first. A bare literal is a pointer, and older standard libraries turn
  // that into the bool alternative of the variant.
  EXPECT_EQ(at(2, "name"), TJsonValue(S("ХЛЯБ, \"Б\"")));
  EXPECT_EQ(at(2, "unit_price"), TJsonValue(S("1.20")));
  EXPECT_EQ(at(2, "quantity"), TJsonValue(S("2.000")));
  EXPECT_EQ(at(3, "on_subtotal"), TJsonValue(false));
  EXPECT_EQ(at(3, "is_discount"), TJsonValue(true));
  // The key is the reverse of the record's IsSum: 0 gives true here, and 1 gives false in record
  // 8. In the same way last is the reverse of NotLast.
  EXPECT_EQ(at(3, "is_percentage"), TJsonValue(true));
  EXPECT_EQ(at(3, "value"), TJsonValue(S("10.00")));
  EXPECT_EQ(at(4, "last"), TJsonValue(false));
  EXPECT_EQ(at(4, "payment_name"), TJsonValue(S("Cash")));
  EXPECT_EQ(at(4, "date_time"), TJsonValue(S("2005-12-14T10:15")));
  EXPECT_EQ(at(5, "last"), TJsonValue(true));
  EXPECT_EQ(at(5, "document_no"), TJsonValue(int64_t{56}));
  // Decimal point 0: no decimals; a negative quantity.
  EXPECT_EQ(at(7, "unit_price"), TJsonValue(S("-3")));
  EXPECT_EQ(at(7, "quantity"), TJsonValue(S("-1.000")));
  EXPECT_EQ(at(8, "is_discount"), TJsonValue(false));
  EXPECT_EQ(at(8, "is_percentage"), TJsonValue(false));
  EXPECT_EQ(at(8, "on_subtotal"), TJsonValue(true));
  EXPECT_EQ(at(8, "total_sum"), TJsonValue(S("-3")));
  // A type without a name and a date the calendar lacks.
  EXPECT_EQ(at(9, "payment_name"), TJsonValue(nullptr));
  EXPECT_EQ(at(9, "date_time"), TJsonValue(nullptr));
  EXPECT_EQ(at(9, "document_no"), TJsonValue(int64_t{59}));
  // Decimal point 3, the additional currency.
  EXPECT_EQ(at(11, "unit_price"), TJsonValue(S("1.005")));
  EXPECT_EQ(at(12, "payment_name"), TJsonValue(S("Cash and change in additional currency")));
  EXPECT_EQ(at(12, "total_sum"), TJsonValue(S("0.503")));
  EXPECT_EQ(at(12, "entered_sum"), TJsonValue(S("1.000")));
  EXPECT_EQ(at(12, "total_sum_additional"), TJsonValue(S("1.500")));
  EXPECT_EQ(at(12, "entered_sum_additional"), TJsonValue(S("2.000")));
  // Decimal point 9: nothing rounded.
  EXPECT_EQ(at(13, "archive_no"), TJsonValue(int64_t{8}));
  EXPECT_EQ(at(15, "unit_price"), TJsonValue(S("-0.000000001")));
  EXPECT_EQ(at(16, "total_sum"), TJsonValue(S("0.123456789")));
  EXPECT_EQ(at(16, "date_time"), TJsonValue(S("2007-03-02T00:00")));
  EXPECT_EQ(at(16, "document_no"), TJsonValue(int64_t{60}));
}

TEST(JsonLines, ControlCharactersAndOddBytesReadBack) {
  // Register byte 0x80 is a zero byte in the name; a flag byte of 7 is true; a version read as bytes.
  TExported jsonl = Export(TExportFormat::Jsonl,
                           "header\nreceipt\nsale @8=41801B42\ndiscount @1=07 @2=00 @3=07\npayment @1=07");
  ASSERT_EQ(jsonl.Error, "");
  std::vector<TJsonObject> records = ReadJsonLines(jsonl.Text);
  ASSERT_EQ(records.size(), 5u);
  // The literal is split because a B directly after \x1B would be read as a further hex digit, and
  // its length is given because of the zero in it.
  EXPECT_EQ(records[2].Values.at("name"), TJsonValue(std::string("A\0\x1B" "B", 4)));
  // The parser accepts more than one spelling of a character, so the written form is compared once
  // as text.
  EXPECT_NE(jsonl.Text.find(R"("name":"A\u0000\u001bB")"), std::string::npos) << jsonl.Text;
  EXPECT_EQ(records[3].Values.at("on_subtotal"), TJsonValue(true));
  EXPECT_EQ(records[3].Values.at("is_discount"), TJsonValue(false));
  EXPECT_EQ(records[3].Values.at("is_percentage"), TJsonValue(false));
  EXPECT_EQ(records[4].Values.at("last"), TJsonValue(false));
}

// Every character of a name that JSON must escape reads back as it was: a backslash and a quote, also
// before what would make an escape of them, and every control character, which the register's bytes
// 0x01-0x1F and 0x80-0x9F give (0x80 is a zero in the name; DEL comes from no byte of the register's
// set). A backslash or a quote written as it is would end the string or make another character of it.
struct TNameCase {
  std::string Name;
  std::string Bytes;     // the register's bytes of the name, in hex (at most 12)
  std::string Decoded;   // the name as read back
};

void PrintTo(const TNameCase& c, std::ostream* os) {
  *os << c.Name;
}

class JsonLinesNames : public ::testing::TestWithParam<TNameCase> {};

TEST_P(JsonLinesNames, ReadBackAsTheyWere) {
  const TNameCase& c = GetParam();
  // The bytes go in at offset 8, where the name starts, instead of through the description's Name.
  // The second sale shows that the reader is still in step on the next line.
  TExported jsonl = Export(TExportFormat::Jsonl, "header\nreceipt\nsale @8=" + c.Bytes + "\nsale Name=NEXT");
  ASSERT_EQ(jsonl.Error, "");
  std::vector<TJsonObject> records = ReadJsonLines(jsonl.Text);
  ASSERT_EQ(records.size(), 4u) << jsonl.Text;
  EXPECT_EQ(records[2].Values.at("name"), TJsonValue(c.Decoded)) << jsonl.Text;
  // The string ended where it should: the keys after it are read as keys.
  EXPECT_EQ(records[2].Values.at("vat_group"), TJsonValue(int64_t{0}));
  EXPECT_EQ(records[3].Values.at("name"), TJsonValue(std::string("NEXT")));
}

std::string Characters(int first, int last) {
  std::string text;
  for (int c = first; c <= last; ++c) text.push_back(static_cast<char>(c));
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, JsonLinesNames,
    ::testing::Values(TNameCase{"Backslash", "5C", "\\"}, TNameCase{"BackslashLast", "415C", "A\\"},
                      TNameCase{"BackslashBeforeQuote", "5C22", "\\\""},
                      TNameCase{"BackslashBeforeSlash", "5C2F", "\\/"},
                      TNameCase{"BackslashesTwice", "5C5C4E", "\\\\N"}, TNameCase{"Quote", "22", "\""},
                      TNameCase{"QuotesAround", "224122", "\"A\""},
                      TNameCase{"Controls01To0C", "0102030405060708090A0B0C", Characters(0x01, 0x0C)},
                      TNameCase{"Controls0DTo18", "0D0E0F101112131415161718", Characters(0x0D, 0x18)},
                      TNameCase{"Controls19To1FAndZero", "191A1B1C1D1E1F80", Characters(0x19, 0x1F) + '\0'},
                      TNameCase{"ControlsOfTheUpperHalf", "81898A8D9B9F", "\x01\x09\x0A\x0D\x1B\x1F"},
                      TNameCase{"ZeroFirst", "8041", std::string("\0A", 2)}),
    CaseName<TNameCase>);

TEST(JsonLinesNames, NoByteOfTheRegistersSetIsDel) {
  uint16_t bulgarian = kLangIdBulgarian;
  const TCharTable& table = CharTableOf(FindLanguage(bulgarian));
  // JSON lets DEL stand unescaped; the loop shows that the question does not arise, as none of the
  // 256 entries may yield it.
  for (int b = 0; b < 256; ++b) EXPECT_NE(table[static_cast<size_t>(b)], 0x7F) << b;
}

// ---- The overview ----

struct TOverviewCase {
  std::string Name;
  std::string Description;
  // The whole text, so a line too many fails as well. The closing note is expected only where a
  // missing document number was found.
  std::string Expected;
};

void PrintTo(const TOverviewCase& c, std::ostream* os) {
  *os << c.Name;
}

class Overview : public ::testing::TestWithParam<TOverviewCase> {};

TEST_P(Overview, StatesWhatTheRecordsHold) {
  TExported overview = Export(TExportFormat::Overview, GetParam().Description);
  EXPECT_EQ(overview.Error, "");
  EXPECT_EQ(overview.Text, GetParam().Expected);
}

const std::string kGapNote =
    "Note: the register gives document numbers to other documents too (reports, service receipts), so a "
    "missing document number is information, not an error.\n";

// EveryKind adds the first payment of each receipt: 2.16 - 2 + 0.503 = 0.663, shown as 0.66; the
// invalid date is left out of the date range. Document numbers are compared only within a run of
// receipts with one Z number, so the step from 20 to 30 is no gap. In the rounding case the exact
// sum 0.005 + 0.0100 - 0.000000001 = 0.014999999 gives 0.01, while rounding to three decimals
// first would make 0.015 and then 0.02. The second payment's 5 is not added, but its time 09:00
// starts the range.
INSTANTIATE_TEST_SUITE_P(
    Formats, Overview,
    ::testing::Values(
        TOverviewCase{"EveryKind", kEvery,
                      "Archive 7: ECR id 123, records 13\n"
                      "Z report 15: receipts 3 (documents 56-59), sales 3, discounts/surcharges 2, payments 4; "
                      "2005-12-14 10:15 - 2007-03-01 09:05; total 0.66\n"
                      "  missing document numbers: 57-58\n"
                      "  document numbers going backwards or repeated: 59 after 59\n"
                      "  receipts without a last payment: document 59\n"
                      "Archive 8: ECR id 124, records 4\n"
                      "Z report 16: receipts 1 (documents 60-60), sales 1, discounts/surcharges 0, payments 1; "
                      "2007-03-02 00:00 - 2007-03-02 00:00; total 0.12\n" +
                          kGapNote},
        TOverviewCase{"HeaderOnly", "header ArchiveNo=1 EcrId=2", "Archive 1: ECR id 2, records 1\n"},
        TOverviewCase{
            "AZNumberMetAgainStartsANewGroupAndGapsAreOnlyWithinOne",
            "header\nreceipt ZReportNo=1 DocNo=10\nreceipt ZReportNo=1 DocNo=12\nreceipt ZReportNo=1 DocNo=15\n"
            "receipt ZReportNo=1 DocNo=20\nreceipt ZReportNo=2 DocNo=30\nreceipt ZReportNo=1 DocNo=29\n"
            "receipt ZReportNo=1 DocNo=28",
            "Archive 0: ECR id 0, records 8\n"
            "Z report 1: receipts 4 (documents 10-20), sales 0, discounts/surcharges 0, payments 0; no payment "
            "dates; total 0.00\n"
            "  missing document numbers: 11, 13-14, 16-19\n"
            "  receipts without a last payment: document 10, document 12, document 15, document 20\n"
            "Z report 2: receipts 1 (documents 30-30), sales 0, discounts/surcharges 0, payments 0; no payment "
            "dates; total 0.00\n"
            "  receipts without a last payment: document 30\n"
            "Z report 1: receipts 2 (documents 29-28), sales 0, discounts/surcharges 0, payments 0; no payment "
            "dates; total 0.00\n"
            "  document numbers going backwards or repeated: 28 after 29\n"
            "  receipts without a last payment: document 29, document 28\n" +
                kGapNote},
        TOverviewCase{
            "TotalIsTheFirstPaymentsExactSumRoundedHalfToEven",
            // 0.005 + 0.0100 + 0.000000001 * 0 ... : 0.015 rounds to 0.02; a later payment adds nothing.
            "header\nreceipt DecPoint=3 DocNo=1\npayment NotLast=1 TotalSum=0.005 Date=01.01.2024 Time=10:00\n"
            "payment TotalSum=5 Date=01.01.2024 Time=09:00\nreceipt DecPoint=4 DocNo=2\npayment TotalSum=0.0100 "
            "Date=01.01.2024 Time=11:00\nreceipt DecPoint=9 DocNo=3\npayment TotalSum=-0.000000001 Date=31.02.2024 "
            "Time=11:00",
            "Archive 0: ECR id 0, records 8\n"
            "Z report 0: receipts 3 (documents 1-3), sales 0, discounts/surcharges 0, payments 4; 2024-01-01 "
            "09:00 - 2024-01-01 11:00; total 0.01\n"},
        TOverviewCase{"NegativeTotalAndTieToEven",
                      "header\nreceipt DecPoint=3 DocNo=1\npayment TotalSum=-0.025 Date=01.01.2024 Time=10:00",
                      "Archive 0: ECR id 0, records 3\n"
                      "Z report 0: receipts 1 (documents 1-1), sales 0, discounts/surcharges 0, payments 1; "
                      "2024-01-01 10:00 - 2024-01-01 10:00; total -0.02\n"}),
    CaseName<TOverviewCase>);

// Findings of one kind list the first hundred, then how many more: a journal of falling document
// numbers takes one line of bounded length, not one entry per receipt.
TEST(OverviewText, AFindingsLineListsAHundredEntriesAndCountsTheRest) {
  std::string description = "header\n";
  // 150 receipts from 400 down to 251 give 149 backward steps: the hundred from 399 to 300 are
  // listed, the 49 from 299 to 251 are counted.
  for (int doc = 400; doc > 250; --doc)
    description += "receipt DocNo=" + std::to_string(doc) + "\npayment TotalSum=1\n";
  // 252 follows 251 without a gap, 254 leaves out 253, and neither receipt has a payment.
  description += "receipt DocNo=252\nreceipt DocNo=254\n";
  TExported overview = Export(TExportFormat::Overview, description);
  EXPECT_EQ(overview.Error, "");
  std::string backwards = "  document numbers going backwards or repeated: ";
  for (int doc = 399; doc >= 300; --doc)
    backwards += std::to_string(doc) + " after " + std::to_string(doc + 1) + ", ";
  backwards += "... and 49 more\n";
  EXPECT_NE(overview.Text.find(backwards), std::string::npos) << overview.Text.substr(0, 400);
  // Few findings stay as they were: listed whole.
  EXPECT_NE(overview.Text.find("  missing document numbers: 253\n"), std::string::npos);
  EXPECT_NE(overview.Text.find("  receipts without a last payment: document 252, document 254\n"), std::string::npos);
}

TEST(OverviewText, LabelsAreTranslatedAndNumbersAndDatesStay) {
  // Angle brackets mark each piece that went through Translate, and the capitals show that its
  // words did. A document entry is translated on its own and then put inside the line that lists
  // it, which gives the nested brackets.
  TExported overview =
      Export(TExportFormat::Overview, "header ArchiveNo=3 EcrId=4\nreceipt ZReportNo=9 DocNo=5\nreceipt "
                                      "ZReportNo=9 DocNo=7\npayment Date=01.02.2024 Time=03:04 TotalSum=1",
             '.', [](const char* english) {
               std::string s = english;
               for (char& c : s)
                 if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
               return "<" + s + ">";
             });
  EXPECT_EQ(overview.Text,
            "<ARCHIVE 3: ECR ID 4, RECORDS 4>\n"
            "<Z REPORT 9: RECEIPTS 2 (DOCUMENTS 5-7), SALES 0, DISCOUNTS/SURCHARGES 0, PAYMENTS 1><; "
            "2024-02-01 03:04 - 2024-02-01 03:04><; TOTAL 1.00>\n"
            "<  MISSING DOCUMENT NUMBERS: 6>\n"
            "<  RECEIPTS WITHOUT A LAST PAYMENT: <DOCUMENT 5>>\n"
            "<NOTE: THE REGISTER GIVES DOCUMENT NUMBERS TO OTHER DOCUMENTS TOO (REPORTS, SERVICE RECEIPTS), SO A "
            "MISSING DOCUMENT NUMBER IS INFORMATION, NOT AN ERROR.>\n");
}

// ---- What every format shares with the receipt text export ----

struct TFailureCase {
  std::string Name;
  std::string Description;
  std::string Message;
};

void PrintTo(const TFailureCase& c, std::ostream* os) {
  *os << c.Name;
}

// Every format runs with every failure, 4 times 3 tests; all must give the same message whatever
// text they write.
class FormatFailures : public ::testing::TestWithParam<std::tuple<TExportFormat, TFailureCase>> {};

TEST_P(FormatFailures, AreTheExportsAndWriteNothingIntoAFile) {
  auto [format, c] = GetParam();
  EXPECT_EQ(Export(format, c.Description).Error, c.Message);
  // Into a file, as the workspace writes: the target keeps what it had.
  testing::TTempDir dir;
  std::string target = dir / "old.out";
  WriteFileAtomic(target, std::string_view("old"));
  {
    TByteStream in(BuildArchive(c.Description));
    // Convert throws before any Commit, and the block ends the file object's life before the
    // target is read, so what its destruction does to the target is covered as well.
    TSaveFile file(target);
    TDecodeJournalMainExport converter(format);
    converter.InStream = &in;
    converter.OutFile = &file;
    EXPECT_THROW(converter.Convert(), Exception);
  }
  std::vector<uint8_t> kept = ReadWholeFile(target);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old");
}

const char* FormatName(TExportFormat f) {
  switch (f) {
    case TExportFormat::Rcp:
      return "Rcp";
    case TExportFormat::Csv:
      return "Csv";
    case TExportFormat::Jsonl:
      return "Jsonl";
    case TExportFormat::Overview:
      return "Overview";
  }
  // Reached only with a value outside the four cases. Without a default case, compilers can warn
  // when a new format is missing above.
  return "";
}

}  // namespace

// ctest names the format, not its bytes.
void PrintTo(TExportFormat format, std::ostream* os) {
  *os << FormatName(format);
}

namespace {

// PrintTo for the format stands outside the unnamed namespace because argument-dependent lookup
// searches the namespace of TExportFormat and does not look into an unnamed one within it.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatFailures,
    ::testing::Combine(::testing::Values(TExportFormat::Rcp, TExportFormat::Csv, TExportFormat::Jsonl,
                                         TExportFormat::Overview),
                       ::testing::Values(TFailureCase{"UnknownRecordKind", "header\nreceipt\nrecord Type=4",
                                                      "Unknown command type ! CommandType: 4"},
                                         TFailureCase{"OtherVersion", "header Version=1",
                                                      "No such decoder! Version: 1"},
                                         TFailureCase{"NoHeader", "receipt", "Invalid header sign!"})),
    [](const auto& param) {
      // Gives names such as Csv_NoHeader.
      return std::string(FormatName(std::get<0>(param.param))) + "_" + std::get<1>(param.param).Name;
    });

}  // namespace
}  // namespace talonex
