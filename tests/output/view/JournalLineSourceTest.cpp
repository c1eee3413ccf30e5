// The journal's lines made from its archive block by block against a render of the whole archive:
// the same lines, pieces, colours, text and error, for seeded journals of every record kind (names
// with line breaks, several archive headers, decimal points out of range, unknown record types,
// a record cut short), across the index's blocks and in any order of reading.
#include <gtest/gtest.h>

#include <random>

#include "Exception.h"
#include "JournalLineSource.h"
#include "PageLayout.h"
#include "ViewTestUtil.h"

namespace talonex::testing {
namespace {

struct TWhole {
  TTextLineSource Lines;
  std::string Error;  // class and message of the render's error
};

std::string ErrorOf(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return ExceptionClassName(e) + ": " + ExceptionMessage(e);
  }
}

// The render of the whole archive, as the window made it before lines were made on demand.
void RenderWhole(const TByteStream& archive, size_t size, TWhole& whole) {
  TByteStream stream(std::vector<uint8_t>(archive.Bytes().begin(), archive.Bytes().begin() + size));
  TDecodeJournalVer0ToRichText renderer;
  renderer.InStream = &stream;
  renderer.OutEdit = &whole.Lines;
  renderer.Regional = TestSettings();
  try {
    renderer.Decode();
  } catch (...) {
    whole.Error = ErrorOf(std::current_exception());
  }
}

std::vector<std::pair<std::string, TTextStyle>> PiecesOf(const TLineSource& source, size_t line) {
  std::vector<std::pair<std::string, TTextStyle>> pieces;
  source.ForEachPieceOfLine(line, [&](std::string_view text, const TTextStyle& style) {
    // Pieces that follow each other in one style are one piece.
    if (!pieces.empty() && pieces.back().second == style)
      pieces.back().first += text;
    else if (!text.empty() || pieces.empty())
      pieces.emplace_back(std::string(text), style);
  });
  return pieces;
}

void ExpectSameAsWholeRender(const TByteStream& archive, size_t size) {
  TWhole whole;
  RenderWhole(archive, size, whole);
  TJournalLineSource source(archive, size, TestSettings());
  EXPECT_EQ(ErrorOf(source.Error()), whole.Error);
  ASSERT_EQ(source.LineCount(), whole.Lines.LineCount());
  EXPECT_EQ(source.Colors(), whole.Lines.Colors());
  EXPECT_EQ(StyledRunsOf(source), StyledRunsOf(whole.Lines));
  // Lines read backwards from the end, so that blocks are made out of order and again.
  for (size_t i = source.LineCount(); i-- > 0;) {
    ASSERT_EQ(source.Line(i), whole.Lines.Line(i)) << "line " << i;
    ASSERT_EQ(PiecesOf(source, i), PiecesOf(whole.Lines, i)) << "line " << i;
  }
  EXPECT_EQ(source.LongestLine(), whole.Lines.LongestLine());
  EXPECT_EQ(source.Empty(), whole.Lines.Empty());
}

// A seeded journal of `records` records: mostly well-formed receipts, with random bytes in every
// field; `faults` lets a few records go wrong (an unknown type, a decimal point out of range, a
// name with line breaks, a money record before any receipt header, a second archive header).
std::vector<uint8_t> SeededJournal(uint32_t seed, size_t records, bool faults) {
  std::mt19937 random(seed);  // 32-bit results
  auto byte = [&random] { return static_cast<uint8_t>(random() & 0xFF); };
  std::vector<uint8_t> out;
  auto record = [&](uint8_t type) {
    size_t at = out.size();
    out.push_back(type);
    for (size_t i = 1; i < kRecordSize; ++i) out.push_back(byte());
    return out.data() + at;
  };
  uint8_t* header = record(kCmdHeader);
  header[4] = header[5] = header[6] = header[7] = 0;
  bool receipt = false;
  while (out.size() < records * kRecordSize) {
    auto pick = static_cast<unsigned>(random() % 100);
    if (faults && pick == 0) {
      record(static_cast<uint8_t>(0x20 + random() % 8));  // unknown
    } else if (!receipt || pick < 12) {
      uint8_t* r = record(kCmdBonHeader);
      // Decimal points 0-9; with faults now and then one out of range (the BCD byte 0x0A or more).
      r[8] = faults && pick == 1 ? static_cast<uint8_t>(0x0A + random() % 0x90) : static_cast<uint8_t>(random() % 10);
      receipt = true;
    } else if (pick < 60) {
      uint8_t* r = record(kCmdItemSell);
      // Names of any length, with line breaks, control bytes and high bytes among the letters.
      size_t length = random() % 13;
      for (size_t i = 0; i < 12; ++i) {
        static const uint8_t kSome[] = {'A', 'b', ' ', '\r', '\n', 0xC0, 0xFF, '\t', 0x7F};
        r[8 + i] = i < length ? (random() % 3 ? kSome[random() % sizeof kSome] : byte()) : 0;
        if (i < length && r[8 + i] == 0) r[8 + i] = 'z';
      }
    } else if (pick < 70) {
      record(kCmdDiscountSurcharge);
    } else if (pick < 97) {
      uint8_t* r = record(kCmdPayment);
      r[1] = random() % 3 == 0 ? 1 : 0;  // not last, or last
      r[2] = static_cast<uint8_t>(random() % 10);
    } else {
      uint8_t* r = record(kCmdHeader);
      r[4] = r[5] = r[6] = r[7] = 0;
    }
  }
  out.resize(records * kRecordSize);
  return out;
}

struct TJournalCase {
  const char* Name;
  uint32_t Seed;
  size_t Records;
  bool Faults;
  size_t CutBytes;  // bytes cut off the end (a record cut short)
};

void PrintTo(const TJournalCase& c, std::ostream* os) {
  *os << c.Name;
}

class JournalLineSourceTest : public ::testing::TestWithParam<TJournalCase> {};

TEST_P(JournalLineSourceTest, SameAsAWholeRender) {
  const TJournalCase& c = GetParam();
  TByteStream archive(SeededJournal(c.Seed, c.Records, c.Faults));
  ExpectSameAsWholeRender(archive, archive.Size() - c.CutBytes);
}

// Block edges (a block holds 1024 records) and several blocks, clean and with faults.
INSTANTIATE_TEST_SUITE_P(
    Journals, JournalLineSourceTest,
    ::testing::Values(TJournalCase{"OneRecord", 1, 1, false, 0}, TJournalCase{"BlockLessOne", 2, 1023, false, 0},
                      TJournalCase{"OneBlock", 3, 1024, false, 0}, TJournalCase{"BlockAndOne", 4, 1025, false, 0},
                      TJournalCase{"ThreeBlocks", 5, 3100, false, 0},
                      TJournalCase{"FaultsEarly", 6, 3100, true, 0}, TJournalCase{"FaultsLater", 77, 3100, true, 0},
                      TJournalCase{"FaultsSeed9", 9, 5000, true, 0}, TJournalCase{"CutShort", 10, 2100, false, 7},
                      TJournalCase{"CutAtBlockEdge", 11, 1025, false, 31}),
    [](const ::testing::TestParamInfo<TJournalCase>& p) { return std::string(p.param.Name); });

// Printing reads a journal's lines as they are made, block by block: the plan and every page's rows
// are those of the whole render, on an A4 page and on one so narrow that most of them wrap.
TEST(JournalLineSource, PrintedPagesAreThoseOfTheWholeRender) {
  TByteStream archive(SeededJournal(13, 5000, false));
  TWhole whole;
  RenderWhole(archive, archive.Size(), whole);
  TJournalLineSource source(archive, archive.Size(), TestSettings());
  for (double paperWidth : {595.0, 200.0}) {
    SCOPED_TRACE(paperWidth);
    TPageGeometry g;
    g.PaperWidth = paperWidth;
    g.PaperHeight = 842;
    g.UnitsPerMm = 72 / 25.4;
    g.AdvancePerPoint = 0.6;
    g.LineSpacingPerPoint = 1.2;
    g.MayTurn = false;
    const TPageLayout printed(source, g), expected(whole.Lines, g);
    ASSERT_EQ(printed.PageCount(), expected.PageCount());
    EXPECT_GT(printed.PageCount(), 10u);
    EXPECT_EQ(printed.LongestLine(), expected.LongestLine());
    EXPECT_EQ(printed.CommonLine(), expected.CommonLine());
    EXPECT_EQ(printed.PointSize(), expected.PointSize());
    EXPECT_EQ(printed.WrapColumns(), expected.WrapColumns());
    if (paperWidth < 300) {
      EXPECT_GT(printed.WrapColumns(), 0u);
    }
    for (size_t page = 0; page < printed.PageCount(); ++page) {
      const std::vector<TPrintRow> rows = printed.PageRows(page);
      ASSERT_EQ(rows, expected.PageRows(page)) << "page " << page;
      for (const TPrintRow& row : rows)
        ASSERT_EQ(source.Line(row.Line).substr(row.Begin, row.End - row.Begin),
                  whole.Lines.Line(row.Line).substr(row.Begin, row.End - row.Begin))
            << "line " << row.Line;
    }
  }
}

// Journals of the descriptions that the renderer's own tests show: the same as the whole render.
TEST(JournalLineSource, DescribedJournalsAsTheirRender) {
  const std::vector<std::string> journals = {
      kExampleReceipt,
      TwoReceipts(),
      // A money record before any receipt header: no line of it.
      "header ArchiveNo=1 EcrId=5\nsale Code=1 Name=X Price=1 Quantity=1\n",
      // Archive headers inside a receipt, and a receipt header's decimal point of 9.
      std::string(kExampleReceipt) + "header ArchiveNo=8 EcrId=124\nreceipt DecPoint=9\nsale Code=2 Price=0.000000001 "
                                     "Quantity=1\nheader ArchiveNo=9 EcrId=125\n",
      // Nothing but the archive header.
      "header ArchiveNo=7 EcrId=123\n",
  };
  for (const std::string& d : journals) {
    SCOPED_TRACE(d);
    TByteStream archive(BuildArchive(d));
    ExpectSameAsWholeRender(archive, archive.Size());
  }
}

// The index costs a few bytes per record beside the archive, and only the blocks used are made.
TEST(JournalLineSource, IndexHoldsNoText) {
  TByteStream archive(SeededJournal(12, 100'000, false));
  TJournalLineSource source(archive, archive.Size(), TestSettings());
  EXPECT_LE(source.IndexBytes(), 100'000u);
  EXPECT_EQ(source.Records(), 100'000u);
  EXPECT_FALSE(source.Line(source.LineCount() / 2).empty() && source.Line(source.LineCount() / 2 + 1).empty());
}

// Whole records and receipt headers are counted over the whole archive, also after an error.
TEST(JournalLineSource, CountsEveryWholeRecord) {
  TByteStream archive(BuildArchive(std::string(kExampleReceipt) + TwoReceipts()));
  std::vector<uint8_t> bytes(archive.Bytes().begin(), archive.Bytes().end());
  bytes[6 * kRecordSize] = 0x42;  // an unknown record after the first receipt
  bytes.push_back(0x11);          // and a piece of a record at the end
  TByteStream broken(bytes);
  TJournalLineSource source(broken, broken.Size(), TestSettings());
  EXPECT_EQ(ErrorOf(source.Error()), "Exception: Unknown command type ! CommandType: 66");
  EXPECT_EQ(source.Records(), 15u);
  EXPECT_EQ(source.Receipts(), 2u);
  // The first receipt's six lines, the second archive header's and the last, empty one.
  EXPECT_EQ(source.LineCount(), 8u);
}

// A receipt header that is itself the error (its decimal point out of range) is counted with those
// before and after it.
TEST(JournalLineSource, CountsTheReceiptHeaderAtTheError) {
  TByteStream archive(BuildArchive(
      "header ArchiveNo=1 EcrId=5\nreceipt DocNo=1\nreceipt DecPoint=10 DocNo=2\nreceipt DocNo=3\nreceipt DocNo=4\n"));
  TJournalLineSource source(archive, archive.Size(), TestSettings());
  EXPECT_EQ(ErrorOf(source.Error()), "Exception: Decimal point out of range ! DecPoint: 10");
  EXPECT_EQ(source.Records(), 5u);
  EXPECT_EQ(source.Receipts(), 4u);
}

}  // namespace
}  // namespace talonex::testing
