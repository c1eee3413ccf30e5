/*
 * Tests the walk over an archive of 32-byte records, each a type byte and 31 body bytes, and the
 * parsers that turn a body into fields. Decode starts at the stream position, parses one record
 * after another and calls a handler for each; TRecorder keeps the handler names and the parsed
 * structs for comparison. A receipt header sets the scale for the amounts after it, so record
 * order matters and many archives open with a receipt line just for that. Other tests call the
 * parsers and ScaleMoney directly or feed in pseudo-random bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <span>

#include "BcdFuncs.h"
#include "Recorder.h"

namespace talonex {
namespace {

using test::Archive;
using test::ErrorOf;
using test::TRecorder;
using Calls = std::vector<std::string>;

// One record of each of the five kinds. The raw string opens with an empty line, which yields no
// record.
const char* const kReceipt = R"(
header  ArchiveNo=7 EcrId=12345678
receipt ZReportNo=15 PluClearNo=3 EcrLogNo=1 OperatorNo=2 DecPoint=2 BonNo=34 DocNo=56
sale    Code=12345678901234 Name="ХЛЯБ" St=1 Vat=2 Group=11 Price=12.50 Quantity=2
discount OnSubtotal=0 IsDiscount=1 IsSum=0 TotalSum=25.00 Value=10.00
payment NotLast=0 PayType=8 Date=14.12.2005 Time=10:15 TotalSum2=11.53 EnteredSum2=20 TotalSum=22.50 EnteredSum=50
)";

TEST(Decode, CallsOneHandlerPerRecordInOrderWithTheDecodedFields) {
  TByteStream in = Archive(kReceipt);
  TRecorder d;
  d.InStream = &in;
  d.Decode();
  EXPECT_EQ(d.Calls, (Calls{"DoHeader", "DoBonHeader", "DoItemSell", "DoDiscountSurcharge", "DoPayment"}));
  // The archive names no language; 1026 is 0x0402, the identifier of Bulgarian, which has number 1
  // in the language table.
  EXPECT_EQ(d.LangId, 1026);
  EXPECT_EQ(d.LangIndex, 1);
  EXPECT_EQ(in.Position(), in.Size());

  EXPECT_EQ(d.Headers[0].ArchiveNo, 7);
  EXPECT_EQ(d.Headers[0].EcrId, 12345678);

  const RJBonHeader& b = d.BonHeaders[0];
  EXPECT_EQ(b.ZReportNo, 15);
  EXPECT_EQ(b.PluClearNo, 3);
  EXPECT_EQ(b.EcrLogNo, 1);
  EXPECT_EQ(b.OperatorNo, 2);
  EXPECT_EQ(b.DecPoint, 2);
  EXPECT_EQ(b.BonNo, 34);
  EXPECT_EQ(b.DocNo, 56);
  // The scale is ten to the power of DecPoint, here 10 * 10 = 100.
  EXPECT_EQ(d.ScaleSeen, (std::vector<int32_t>{100}));  // already set when DoBonHeader runs
  EXPECT_EQ(d.Decimals, 2);

  const RJItemSell& s = d.Sales[0];
  EXPECT_EQ(s.Code, 12345678901234);
  EXPECT_EQ(s.Name, "\xD5\xCB\xDF\xC1");  // ХЛЯБ in Windows-1251
  EXPECT_EQ(s.St, 1);
  EXPECT_EQ(s.Vat, 2);
  EXPECT_EQ(s.Group, 11);
  // TMoney counts ten-thousandths. At two decimals 12.50 is stored as 1250, and 1250 * 10000 / 100
  // = 125000.
  EXPECT_EQ(s.Price, TMoney{125000});
  // A quantity does not follow DecPoint: it is stored in thousandths, so 2 is 2000 in the record
  // and 2000 * 10 = 20000 here.
  EXPECT_EQ(s.Quantity, TMoney{20000});

  const RJDiscountSurcharge& ds = d.Discounts[0];
  EXPECT_EQ(ds.OnSubtotal, 0);
  EXPECT_EQ(ds.IsDiscount, 1);
  EXPECT_EQ(ds.IsSum, 0);
  EXPECT_EQ(ds.TotalSum, TMoney{250000});
  EXPECT_EQ(ds.Value, TMoney{100000});

  const RJPayment& p = d.Payments[0];
  EXPECT_EQ(p.NotLast, 0);
  EXPECT_EQ(p.PayType, 8);
  // The record carries hours and minutes; the seconds are zero.
  EXPECT_EQ(p.DateTime, (TDateTime{2005, 12, 14, 10, 15, 0}));
  EXPECT_EQ(p.TotalSum2, TMoney{115300});
  EXPECT_EQ(p.EnteredSum2, TMoney{200000});
  EXPECT_EQ(p.TotalSum, TMoney{225000});
  EXPECT_EQ(p.EnteredSum, TMoney{500000});
}

// Running out of bytes exactly at a record border is the normal end of the walk, and that includes
// a stream with no record at all.
TEST(Decode, EmptyStreamCallsNoHandler) {
  TByteStream in;
  TRecorder d;
  d.InStream = &in;
  EXPECT_NO_THROW(d.Decode());
  EXPECT_TRUE(d.Calls.empty());
}

// Position 32 skips the header record. The receipt header is still in the walk, so the sale has
// its scale.
TEST(Decode, StartsAtTheStreamPositionAndAcceptsAnArchiveWithoutHeader) {
  TByteStream in = Archive("header\nreceipt\nsale Price=1");
  in.Seek(32);
  TRecorder d;
  d.InStream = &in;
  d.Decode();
  EXPECT_EQ(d.Calls, (Calls{"DoBonHeader", "DoItemSell"}));
}

TEST(Decode, StreamNotAssignedNamesTheClass) {
  TRecorder d;
  // The prefix is the name of the concrete class, not of the base that holds the check.
  EXPECT_EQ(ErrorOf([&] { d.Decode(); }), "TRecorder: Stream not assigned !");
  EXPECT_TRUE(d.Calls.empty());
}

// Handlers run while the walk goes on, so the records before the bad one have already been
// delivered when the error comes; the payment after it is not reached.
TEST(Decode, UnknownCommandTypeAfterGoodRecords) {
  TByteStream in = Archive("header\nreceipt\nsale\nrecord Type=4\npayment");
  TRecorder d;
  d.InStream = &in;
  EXPECT_EQ(ErrorOf([&] { d.Decode(); }), "Unknown command type ! CommandType: 4");
  EXPECT_EQ(d.Calls, (Calls{"DoHeader", "DoBonHeader", "DoItemSell"}));
  EXPECT_EQ(in.Position(), 4 * 32u);  // after the offending record
}

TEST(Decode, EveryInvalidCommandTypeIsRefused) {
  for (int type = 0; type < 256; ++type) {
    // The valid types: 1 sale, 2 discount, 3 payment, 0x10 header and 0x11 receipt header. A new
    // record type has to be added here too.
    if (type == 1 || type == 2 || type == 3 || type == 0x10 || type == 0x11) continue;
    TByteStream in = Archive("record Type=" + std::to_string(type));
    TRecorder d;
    d.InStream = &in;
    EXPECT_EQ(ErrorOf([&] { d.Decode(); }), "Unknown command type ! CommandType: " + std::to_string(type));
  }
}

TEST(Decode, SecondHeaderLaterInTheArchiveIsDecodedLikeTheFirst) {
  TByteStream in = Archive("header ArchiveNo=1\nreceipt\nheader ArchiveNo=2 EcrId=5");
  TRecorder d;
  d.InStream = &in;
  d.Decode();
  EXPECT_EQ(d.Calls, (Calls{"DoHeader", "DoBonHeader", "DoHeader"}));
  EXPECT_EQ(d.Headers[1].ArchiveNo, 2);
  EXPECT_EQ(d.Headers[1].EcrId, 5);
}

class TrailingPieceTest : public ::testing::TestWithParam<int> {};

TEST_P(TrailingPieceTest, IsReportedWithItsLengthAfterTheRecordsBeforeIt) {
  int tail = GetParam();
  TByteStream in = Archive("header\nreceipt");
  // Filled with 0x01, a valid type byte, so the piece is refused for its length and not for its
  // type.
  std::vector<uint8_t> piece(static_cast<size_t>(tail), 0x01);
  in.Seek(0, TSeekOrigin::End);
  in.Write(piece.data(), piece.size());
  // Writing moved the position to the end; without going back Decode would find an empty rest and
  // report nothing.
  in.Seek(0);
  TRecorder d;
  d.InStream = &in;
  EXPECT_EQ(ErrorOf([&] { d.Decode(); }),
            "Incomplete record at the end of the archive ! Bytes: " + std::to_string(tail));
  EXPECT_EQ(d.Calls, (Calls{"DoHeader", "DoBonHeader"}));
}

// 1 and 31 are the shortest and longest incomplete records; 32 bytes would be a whole one.
INSTANTIATE_TEST_SUITE_P(Lengths, TrailingPieceTest, ::testing::Values(1, 5, 16, 31),
                         [](const auto& p) { return std::to_string(p.param) + "Bytes"; });

// The name becomes the test name, the line is the record under test, and the type is the number
// expected in the error text.
struct TMoneyRecordCase {
  const char* name;
  const char* line;
  int type;
};

void PrintTo(const TMoneyRecordCase& c, std::ostream* os) {
  *os << c.name;
}

class BeforeFirstReceiptTest : public ::testing::TestWithParam<TMoneyRecordCase> {};

// Stored amounts are bare digits that mean nothing without a decimal point. The archive header
// does not supply one, so a money record must not reach its handler before a receipt header.
TEST_P(BeforeFirstReceiptTest, MoneyRecordIsAnError) {
  const TMoneyRecordCase& c = GetParam();
  TByteStream in = Archive(std::string("header\n") + c.line);
  TRecorder d;
  d.InStream = &in;
  EXPECT_EQ(ErrorOf([&] { d.Decode(); }),
            "No receipt header before the record ! CommandType: " + std::to_string(c.type));
  EXPECT_EQ(d.Calls, (Calls{"DoHeader"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BeforeFirstReceiptTest,
                         ::testing::Values(TMoneyRecordCase{"Sale", "sale Price=1", 1},
                                           TMoneyRecordCase{"Discount", "discount Value=1", 2},
                                           TMoneyRecordCase{"Payment", "payment TotalSum=1", 3}),
                         [](const auto& p) { return std::string(p.param.name); });

// Nine is the largest usable value because the scale is an int32_t: 10^9 fits, 10^10 does not. The
// first receipt is good and gets delivered, the second fails before its handler runs, so a single
// DoBonHeader is recorded.
TEST(Decode, DecimalPointOfTenOrMoreIsAnError) {
  for (const char* dp : {"10", "99"}) {
    TByteStream in = Archive(std::string("receipt DecPoint=2\nreceipt DecPoint=") + dp + "\nsale");
    TRecorder d;
    d.InStream = &in;
    EXPECT_EQ(ErrorOf([&] { d.Decode(); }), std::string("Decimal point out of range ! DecPoint: ") + dp);
    EXPECT_EQ(d.Calls, (Calls{"DoBonHeader"}));
  }
  // Nibbles above 9 in the decimal point byte: read as 0x1F = 25.
  TByteStream in = Archive("receipt @8=1F");
  TRecorder d;
  d.InStream = &in;
  EXPECT_EQ(ErrorOf([&] { d.Decode(); }), "Decimal point out of range ! DecPoint: 25");
}

// Each receipt header replaces the scale for the sales after it. With 9 decimals 0.00015 is stored
// as 150000, and 150000 * 10000 / 10^9 = 1.5; with 3 decimals 1.235 is stored as 1235, and 1235 *
// 10000 / 1000 = 12350.
TEST(Decode, DecimalPointStaysInForceUntilTheNextReceiptHeader) {
  TByteStream in = Archive(
      "receipt DecPoint=0\nsale Price=5\nsale Price=-7\nreceipt DecPoint=9\nsale Price=0.00015\n"
      "receipt DecPoint=3\nsale Price=1.235");
  TRecorder d;
  d.InStream = &in;
  d.Decode();
  EXPECT_EQ(d.ScaleSeen, (std::vector<int32_t>{1, 1000000000, 1000}));
  // Fatal on purpose: the lines below index the vector and would run past its end if a sale were
  // missing.
  ASSERT_EQ(d.Sales.size(), 4u);
  EXPECT_EQ(d.Sales[0].Price, TMoney{50000});
  EXPECT_EQ(d.Sales[1].Price, TMoney{-70000});
  EXPECT_EQ(d.Sales[2].Price, TMoney{2});  // 1.5 ten-thousandths: the tie goes to even
  EXPECT_EQ(d.Sales[3].Price, TMoney{12350});
}

TEST(ParseItemSell, NameStopsAtTheFirstZeroByteAndIsTranslated) {
  // "@8=" overwrites bytes from record offset 8, where the 12-byte name starts. The expected text
  // is after translation with the Bulgarian table: 60 becomes C0, 26 becomes B9, E1 becomes 'A'
  // and E0 a space. The split literal keeps the 'A' after \xB9 from being read as another hex
  // digit.
  struct {
    const char* Line;
    std::string Name;
  } cases[] = {
      {"sale @8=414243000000000000000000", "ABC"},
      {"sale @8=414243004445", "ABC"},  // bytes after the first zero are not part of the name
      {"sale @8=00414243", ""},
      {"sale @8=414243444546474849505152", "ABCDEFGHIPQR"},  // 12 bytes, no terminator
      {"sale @8=60617D26E1E0C1",
       "\xC0\xC1\xDF\xB9"
       "A A"},
      {"sale Name=\"№ 1&2\"", "\xB9 1&2"},
  };
  for (const auto& c : cases) {
    TByteStream in = Archive(std::string("receipt\n") + c.Line);
    TRecorder d;
    d.InStream = &in;
    d.Decode();
    ASSERT_EQ(d.Sales.size(), 1u);
    EXPECT_EQ(d.Sales[0].Name, c.Name) << c.Line;
  }
}

TEST(ParseItemSell, NibblesOfByte20AndSignedAmounts) {
  // Byte 20 holds two fields: in 0x21 the high nibble is Vat 2 and the low nibble is St 1.
  TByteStream in = Archive("receipt DecPoint=2\nsale @20=21 Price=-1.00 Quantity=-1.5");
  TRecorder d;
  d.InStream = &in;
  d.Decode();
  const RJItemSell& s = d.Sales.at(0);
  EXPECT_EQ(s.Vat, 2);
  EXPECT_EQ(s.St, 1);
  EXPECT_EQ(s.Price, TMoney{-10000});
  EXPECT_EQ(s.Quantity, TMoney{-15000});
  // The register writes -1.00 at two decimals as 99 99 99 99 00.
  std::vector<uint8_t> bytes = BuildArchive("sale Price=-1.00");
  // The price takes bytes 22 to 26 of the record, and 10^10 - 100 = 9999999900 gives the digits
  // shown.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 22, bytes.begin() + 27),
            (std::vector<uint8_t>{0x99, 0x99, 0x99, 0x99, 0x00}));
}

// The flags are neither reduced to 0 or 1 nor read as BCD, which would turn 255 (0xFF) into 165.
TEST(ParseDiscountSurcharge, FlagsAreTheRawBytes) {
  TByteStream in = Archive("receipt\ndiscount OnSubtotal=7 IsDiscount=255 IsSum=2 TotalSum=-3 Value=0.05");
  TRecorder d;
  d.InStream = &in;
  d.Decode();
  const RJDiscountSurcharge& ds = d.Discounts.at(0);
  EXPECT_EQ(ds.OnSubtotal, 7);
  EXPECT_EQ(ds.IsDiscount, 255);
  EXPECT_EQ(ds.IsSum, 2);
  EXPECT_EQ(ds.TotalSum, TMoney{-30000});
  EXPECT_EQ(ds.Value, TMoney{500});
}

TEST(ParsePayment, DateTime) {
  // An impossible date or time gives a wholly empty TDateTime, not an error and not a half-filled
  // value. In the last case byte 3, the day, is replaced by 0x1A.
  struct {
    const char* Fields;
    TDateTime Expected;
  } cases[] = {
      {"Date=29.02.2024 Time=23:59", {2024, 2, 29, 23, 59, 0}},
      {"Date=01.03.2007 Time=09:05", {2007, 3, 1, 9, 5, 0}},
      {"Date=31.12.2099 Time=00:00", {2099, 12, 31, 0, 0, 0}},
      {"Date=01.13.2024 Time=10:00", {}},  // month 13
      {"Date=31.04.2024 Time=10:00", {}},  // 31 in a 30-day month
      {"Date=29.02.2023 Time=10:00", {}},  // common year
      {"Date=00.01.2024 Time=10:00", {}},
      {"Date=01.00.2024 Time=10:00", {}},
      {"Date=01.01.2024 Time=24:00", {}},
      {"Date=01.01.2024 Time=12:60", {}},
      {"Date=01.01.2024 @3=1A", {2024, 1, 20, 0, 0, 0}},  // a nibble above 9: 1 * 10 + 10 = day 20
  };
  for (const auto& c : cases) {
    TByteStream in = Archive(std::string("receipt\npayment NotLast=1 ") + c.Fields);
    TRecorder d;
    d.InStream = &in;
    d.Decode();
    ASSERT_EQ(d.Payments.size(), 1u) << c.Fields;  // delivered even with a bad date
    EXPECT_EQ(d.Payments[0].NotLast, 1);
    EXPECT_EQ(d.Payments[0].DateTime, c.Expected) << c.Fields;
  }
}

TEST(ScaleMoney, ConvertsToTenThousandths) {
  // S is the number as stored, Decimals the power of ten of its scale, and Raw is S * 10000 /
  // scale with ties going to the even neighbour: 12345 at 5 decimals is 1234.5 and gives 1234,
  // 12355 is 1235.5 and gives 1236, -15 is -1.5 and gives -2. 7999999999 and -2000000000 are the
  // limits of a signed five-byte field, and their results need 64 bits.
  struct {
    int64_t S;
    int Decimals;
    int64_t Raw;
  } cases[] = {
      {5, 0, 50000},
      {1250, 2, 125000},
      {-100, 2, -10000},
      {1235, 3, 12350},
      {-4, 3, -40},
      {1, 4, 1},
      {7, 1, 7000},
      {12345, 5, 1234},
      {12355, 5, 1236},
      {5, 5, 0},
      {15, 5, 2},
      {25, 5, 2},
      {-15, 5, -2},
      {-25, 5, -2},
      {-5, 5, 0},
      {1234567, 6, 12346},
      {150, 6, 2},
      {250, 6, 2},
      {251, 6, 3},
      {50000, 9, 0},
      {150000, 9, 2},
      {-150000, 9, -2},
      {7999999999, 9, 80000},
      {-2000000000, 0, -20000000000000},
      {7999999999, 0, 79999999990000},
  };
  for (const auto& c : cases) {
    int32_t scale = 1;
    // Stays within int32_t because no case has more than 9 decimals.
    for (int i = 0; i < c.Decimals; ++i) scale *= 10;
    EXPECT_EQ(ScaleMoney(c.S, scale).Raw, c.Raw) << c.S << " at d=" << c.Decimals;
  }
  // The scale is a divisor, so zero must be refused before any arithmetic.
  EXPECT_EQ(ErrorOf([] { ScaleMoney(1, 0); }), "Invalid money scale ! Scale: 0");
}

TEST(Parsers, ReadTheirFieldsFromTheRecordBody) {
  std::vector<uint8_t> bytes = BuildArchive(
      "header ArchiveNo=9999 EcrId=99999999 Version=5\n"
      "receipt ZReportNo=1234 PluClearNo=5678 EcrLogNo=99 OperatorNo=4321 DecPoint=3 BonNo=8765 "
      "DocNo=999999");
  RJHeader h;
  // The parsers take the 31 bytes after the type byte, hence offset 1 for the first record and 32
  // + 1 = 33 for the second.
  ParseHeader(TRecordBody(bytes.data() + 1, 31), h);
  EXPECT_EQ(h.ArchiveNo, 9999);
  EXPECT_EQ(h.EcrId, 99999999);
  RJBonHeader b;
  ParseBonHeader(TRecordBody(bytes.data() + 33, 31), b);
  EXPECT_EQ(b.ZReportNo, 1234);
  EXPECT_EQ(b.PluClearNo, 5678);
  EXPECT_EQ(b.EcrLogNo, 99);
  EXPECT_EQ(b.OperatorNo, 4321);
  EXPECT_EQ(b.DecPoint, 3);
  EXPECT_EQ(b.BonNo, 8765);
  EXPECT_EQ(b.DocNo, 999999);
}

// The parsers read their fixed fields through a byte table, combined in halves; on any bytes
// (nibbles above 9 and sign bytes included) they must give what the checked BCD readers give.
TEST(Parsers, AgreeWithTheCheckedBcdReadersOnAnyBytes) {
  // The seed is fixed and the output of mt19937 is set by the C++ standard, so each run of the
  // test sees the same bytes.
  std::mt19937 random(1216);
  std::array<uint8_t, 31> body{};
  // Offsets are counted from the type byte, which body lacks, hence the -1: EcrId at 28 is
  // body[27] to body[30], the last four bytes. The lambda views body by reference, so it sees the
  // bytes of the current run.
  auto field = [&body](size_t recordOffset, int size) {
    return std::span<const uint8_t>(body).subspan(recordOffset - 1, static_cast<size_t>(size));
  };
  // 100 is 10000 / 100, the step from two decimals to ten-thousandths, so it fits only calls that
  // pass a scale of 100.
  auto money = [&field](size_t recordOffset) {
    return TMoney{SignedBcdToInt64(field(recordOffset, 5), 5) * 100};
  };
  for (int run = 0; run < 5000; ++run) {
    SCOPED_TRACE(run);
    for (uint8_t& b : body) b = static_cast<uint8_t>(random());
    RJBonHeader bon;
    ParseBonHeader(TRecordBody(body), bon);
    // Two bytes give at most 165 * 101 = 16665, so the cast to uint16_t loses nothing.
    EXPECT_EQ(bon.ZReportNo, static_cast<uint16_t>(BcdToInt(field(1, 2), 2)));
    EXPECT_EQ(bon.OperatorNo, static_cast<uint16_t>(BcdToInt(field(6, 2), 2)));
    EXPECT_EQ(bon.DocNo, BcdToInt(field(29, 3), 3));
    RJHeader header;
    ParseHeader(TRecordBody(body), header);
    EXPECT_EQ(header.EcrId, BcdToInt(field(28, 4), 4));
    RJItemSell sale;
    ParseItemSell(TRecordBody(body), 1, 100, sale);
    // The code goes through the unsigned reader: a leading 8 or 9 is an ordinary digit here,
    // unlike in the amounts below.
    EXPECT_EQ(sale.Code, BcdToInt64(field(1, 7), 7));
    EXPECT_EQ(sale.Price, money(22));
    EXPECT_EQ(sale.Quantity, TMoney{SignedBcdToInt64(field(27, 5), 5) * 10});
    RJDiscountSurcharge ds;
    ParseDiscountSurcharge(TRecordBody(body), 100, ds);
    EXPECT_EQ(ds.TotalSum, money(22));
    EXPECT_EQ(ds.Value, money(27));
    RJPayment pay;
    ParsePayment(TRecordBody(body), 100, pay);
    EXPECT_EQ(pay.TotalSum2, money(12));
    EXPECT_EQ(pay.EnteredSum2, money(17));
    EXPECT_EQ(pay.TotalSum, money(22));
    EXPECT_EQ(pay.EnteredSum, money(27));
  }
}

}  // namespace
}  // namespace talonex

namespace talonex {
namespace {

// Any bytes end in records or in one of the decoder's errors: no crash, no read past the end (the
// sanitizer build watches), no endless loop. Records are mostly of valid kinds so that the walk
// gets deep into the archives.
TEST(Decode, ArbitraryBytesEndInRecordsOrAnError) {
  // A shift-and-xor generator stays at zero once its state is zero, so the seed must not be zero.
  uint64_t seed = 0x9E3779B97F4A7C15u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  // 0x11 is listed twice so that more archives have a receipt header and their money records get
  // past the scale check. 0x00 and 0xFF are the invalid types.
  const uint8_t kinds[] = {0x01, 0x02, 0x03, 0x10, 0x11, 0x11, 0x00, 0xFF};
  for (int run = 0; run < 3000; ++run) {
    // 0 to 399 bytes: at most 12 whole records, usually followed by an incomplete one.
    std::vector<uint8_t> bytes(next() % 400);
    for (auto& b : bytes) b = static_cast<uint8_t>(next());
    // Puts a chosen type byte at the start of each record and leaves the rest random.
    for (size_t i = 0; i < bytes.size(); i += 32) bytes[i] = kinds[next() % 8];
    TByteStream in(bytes);
    test::TRecorder d;
    d.InStream = &in;
    try {
      d.Decode();
      // Decode may return normally only when no incomplete record is left over.
      EXPECT_EQ(bytes.size() % 32, 0u);
    } catch (const Exception& e) {
      EXPECT_FALSE(e.Message().empty());
    }
    // A record leads to at most one handler call, and an incomplete tail to none, so whole records
    // are the upper limit.
    EXPECT_LE(d.Calls.size(), bytes.size() / 32);
  }
}

}  // namespace
}  // namespace talonex
