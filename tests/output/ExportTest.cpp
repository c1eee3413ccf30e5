/*
 * Checks the receipt text export from end to end: a journal description becomes archive bytes,
 * TDecodeJournalMainToRCP walks them, and the lines are compared byte for byte with text written
 * out by hand. The two Export helpers share that path, and a caller that passes an error string
 * gets the message together with the lines written before the failure. Some tests set up the
 * converter themselves to reach a missing output stream, a stream that already holds text, or a
 * file that appears only on commit. The sample tests compare with checked-in files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ArchiveBuilder.h"
#include "DecodeJournalMainToRCP.h"
#include "DecodeJournalVer0ToRCP.h"
#include "ReadFile.h"
#include "SaveFile.h"
#include "TestFiles.h"

namespace talonex {
namespace {

std::string AsText(const TByteStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Data()), s.Size());
}

// Runs the export as the workspace does: rewound archive, empty output, one converter.
std::string Export(const std::vector<uint8_t>& archive, std::string* error = nullptr) {
  TByteStream in(archive);
  TByteStream out;
  TDecodeJournalMainToRCP converter;
  converter.InStream = &in;
  converter.OutStream = &out;
  try {
    converter.Convert();
  } catch (const Exception& e) {
    // Without an error string the exception goes on to the test framework and fails the test, so
    // an unexpected failure cannot pass as short output.
    if (!error) throw;
    *error = e.Message();
  }
  return AsText(out);
}

std::string Export(std::string_view description, std::string* error = nullptr) {
  return Export(BuildArchive(description), error);
}

TEST(Export, TheIllustratedReceiptComesOutByteForByte) {
  // Quantity=2 comes out with three decimals as 2.000, money with two. The payment's date and time
  // run together as day, month, two-digit year, hour and minute: 14.12.2005 10:15 gives
  // 1412051015. The two 0.00 fields after it are TotalSum2 and EnteredSum2, which the description
  // leaves at zero.
  std::string rcp = Export(
      "header ArchiveNo=7 EcrId=123\n"
      "receipt ZReportNo=15 PluClearNo=0 EcrLogNo=1 OperatorNo=2 DecPoint=2 BonNo=34 DocNo=56\n"
      "sale Code=12 Name=BREAD St=1 Vat=2 Group=1 Price=1.20 Quantity=2\n"
      "discount OnSubtotal=0 IsDiscount=1 IsSum=0 TotalSum=2.40 Value=10.00\n"
      "payment NotLast=0 PayType=0 Date=14.12.2005 Time=10:15 TotalSum=2.16 EnteredSum=5.00\n");
  EXPECT_EQ(rcp,
            "10;0;7;123;\r\n"
            "20;15;0;1;2;2;34;56;\r\n"
            "30;12;BREAD;1;2;1;1.20;2.000;\r\n"
            "40;0;1;0;2.40;10.00;\r\n"
            "50;0;0;1412051015;0.00;0.00;2.16;5.00;\r\n");
}

TEST(Export, HeaderOnlyArchiveGivesOneLine) {
  EXPECT_EQ(Export("header ArchiveNo=9999 EcrId=99999999"), "10;0;9999;99999999;\r\n");
}

TEST(Export, Lines) {
  // Expected names are in the single-byte code page 1251, so ХЛЯБ is the four bytes D5 CB DF C1.
  // Byte 20 of a sale packs two columns: 0x21 gives 1 from its low half and 2 from its high half.
  // 31 April does not exist, and the whole field becomes 3012990000, with the time 10:00 lost too.
  struct {
    const char* Record;  // after "header" and a receipt header with DecPoint 2
    const char* Line;
  } cases[] = {
      {"sale Price=-1.2 Quantity=-1", "30;0;;0;0;0;-1.20;-1.000;"},
      {"sale Code=99999999999999 Name=\"ХЛЯБ;1\" St=15 Vat=15 Group=99 Price=0.5 Quantity=0.001",
       "30;99999999999999;\xD5\xCB\xDF\xC1;1;15;15;99;0.50;0.001;"},
      {"sale @20=21", "30;0;;1;2;0;0.00;0.000;"},
      {"discount OnSubtotal=7 IsDiscount=255 IsSum=2 TotalSum=-3 Value=0.01", "40;7;255;2;-3.00;0.01;"},
      {"surcharge OnSubtotal=1 IsSum=1 TotalSum=100 Value=5", "40;1;0;1;100.00;5.00;"},
      {"payment Date=01.03.2007 Time=09:05", "50;0;0;0103070905;0.00;0.00;0.00;0.00;"},
      {"payment NotLast=1 PayType=5 Date=31.04.2024 Time=10:00", "50;1;5;3012990000;0.00;0.00;0.00;0.00;"},
      {"payment PayType=9 Date=29.02.2024 Time=23:59 TotalSum2=-1 EnteredSum2=2 TotalSum=3 "
       "EnteredSum=79999999.99",
       "50;0;9;2902242359;-1.00;2.00;3.00;79999999.99;"},
      {"payment Date=01.01.2000 Time=00:00 TotalSum=-20000000",
       "50;0;0;0101000000;0.00;0.00;-20000000.00;0.00;"},
      {"receipt ZReportNo=9999 PluClearNo=1 EcrLogNo=99 OperatorNo=12 DecPoint=9 BonNo=1 DocNo=999999",
       "20;9999;1;99;12;9;1;999999;"},
  };
  for (const auto& c : cases) {
    std::string rcp = Export(std::string("header\nreceipt DecPoint=2\n") + c.Record);
    std::string prefix = "10;0;0;0;\r\n20;0;0;0;0;2;0;0;\r\n";
    // Fatal, since the substr below throws when the text is shorter than the prefix.
    ASSERT_EQ(rcp.substr(0, prefix.size()), prefix);
    std::string line = rcp.substr(prefix.size());
    EXPECT_EQ(line, std::string(c.Line) + "\r\n") << c.Record;
  }
}

TEST(Export, ItemNameIsWrittenByteForByte) {
  // A ";" stays, so the line has one field more; a zero byte (register byte 0x80) stays too.
  std::string rcp = Export("header\nreceipt\nsale Name=\"A;B\" Price=1\nsale @8=418042");
  EXPECT_NE(rcp.find("\r\n30;0;A;B;0;0;0;1.00;0.000;\r\n"), std::string::npos);
  // The length 30 is given because a string built from the literal alone would end at its zero
  // byte.
  EXPECT_NE(rcp.find(std::string("\r\n30;0;A\0B;0;0;0;0.00;0.000;\r\n", 30)), std::string::npos);
}

// Money columns show two decimals by the money rule (its table: SharedTypesTest.cpp): a tie goes to
// the even digit, neither up nor cut off.
TEST(Export, MoneyShowsTwoDecimalsRoundedHalfToEven) {
  // DecPoint=3 keeps the third decimal until the output rounds it. 1.235 goes up to 1.24 because 3
  // is odd, 1.245 goes down to 1.24 because 4 is even; rounding ties up would give 1.25 for the
  // second, cutting off 1.23 for the first.
  for (const auto& [price, text] :
       {std::pair{"1.235", ";1.24;0.000;\r\n"}, std::pair{"1.245", ";1.24;0.000;\r\n"}}) {
    std::string rcp = Export(std::string("header\nreceipt DecPoint=3\nsale Price=") + price);
    EXPECT_NE(rcp.find(text), std::string::npos) << price << "\n" << rcp;
  }
}

TEST(Export, SecondHeaderGivesASecondHeaderLineInPlace) {
  EXPECT_EQ(Export("header ArchiveNo=1 EcrId=2\nreceipt\nheader ArchiveNo=3 EcrId=4"),
            "10;0;1;2;\r\n20;0;0;0;0;2;0;0;\r\n10;0;3;4;\r\n");
}

TEST(Export, FailuresPassOutAndKeepTheLinesBefore) {
  // Written shows how far each walk came. A wrong version or a missing header fails before a byte
  // is written, while an unknown record, a sale without a receipt header, a cut record and
  // DecPoint=10 fail after the earlier lines are out. The sale after Type=4 is not reached.
  struct {
    const char* Description;
    const char* Message;
    const char* Written;
  } cases[] = {
      {"header\nreceipt\nrecord Type=4\nsale", "Unknown command type ! CommandType: 4",
       "10;0;0;0;\r\n20;0;0;0;0;2;0;0;\r\n"},
      {"header Version=1\nreceipt", "No such decoder! Version: 1", ""},
      {"receipt\nheader", "Invalid header sign!", ""},
      {"raw 10 00", "No enough data", ""},
      {"header\nsale", "No receipt header before the record ! CommandType: 1", "10;0;0;0;\r\n"},
      {"header\nraw 11 00 00", "Incomplete record at the end of the archive ! Bytes: 3", "10;0;0;0;\r\n"},
      {"header\nreceipt DecPoint=10", "Decimal point out of range ! DecPoint: 10", "10;0;0;0;\r\n"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Export(c.Description, &error), c.Written) << c.Description;
    EXPECT_EQ(error, c.Message) << c.Description;
  }
}

TEST(Export, MissingOutputStreamIsAnErrorNotACrash) {
  TByteStream in(BuildArchive("header EcrId=5\nreceipt"));
  TDecodeJournalMainToRCP converter;
  converter.InStream = &in;
  try {
    converter.Convert();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TDecodeJouralVer0ToRCP: Stream not assigned !");
  }
  // The header check needs no output stream.
  EXPECT_EQ(converter.GetEcrId(), 5);
  // The input stands at its start, although the header has been read for the id.
  EXPECT_EQ(in.Position(), 0u);
}

TEST(Export, AppendsAtTheOutputPosition) {
  TByteStream in(BuildArchive("header EcrId=1"));
  TByteStream out;
  // Write leaves the position behind these four bytes, and the converter goes on from there
  // without rewinding or clearing the stream.
  out.Write("KEEP");
  TDecodeJournalMainToRCP converter;
  converter.InStream = &in;
  converter.OutStream = &out;
  converter.Convert();
  EXPECT_EQ(AsText(out), "KEEP10;0;0;1;\r\n");
}

// Into a file, the lines pass through the renderer's buffer many times over; the file holds exactly
// what the stream gets, and only once the owner commits it.
TEST(Export, IntoAFileTheSameBytesAsIntoAStream) {
  std::string description = "header ArchiveNo=3 EcrId=77\n";
  for (int i = 0; i < 5000; ++i)
    description += "receipt DecPoint=2 BonNo=" + std::to_string(i) + "\nsale Code=" + std::to_string(i) +
                   " Name=\"ХЛЯБ;" + std::to_string(i % 10) +
                   "\" Price=1.20 Quantity=2\ndiscount TotalSum=2.40 Value=0.10\n"
                   "payment PayType=9 Date=14.12.2005 Time=10:15 TotalSum=2.30 EnteredSum=5\n";
  std::vector<uint8_t> archive = BuildArchive(description);
  std::string expected = Export(archive);
  ASSERT_GT(expected.size(), size_t{512} * 1024);

  testing::TTempDir dir;
  TByteStream in(archive);
  {
    // The inner block destroys the file object before the target is read back. Until Commit the
    // target name does not exist, even though Convert has already produced all lines.
    TSaveFile file(dir / "out.rcp");
    TDecodeJournalMainToRCP converter;
    converter.InStream = &in;
    converter.OutFile = &file;
    converter.Convert();
    EXPECT_FALSE(testing::FileExists(dir / "out.rcp"));
    file.Commit();
  }
  EXPECT_EQ(testing::ReadFile(dir / "out.rcp"), expected);
}

// The sample of examples/: its description rebuilds the archive byte for byte, and its export
// matches the checked-in .rcp. With TALONEX_UPDATE_GOLDEN=1 the two files are rewritten instead.
TEST(Sample, ArchiveIsRebuiltFromItsDescription) {
  std::string dir = std::string(TALONEX_SOURCE_DIR) + "/examples/";
  std::vector<uint8_t> text = ReadWholeFile(dir + "sample.txt");
  std::vector<uint8_t> built =
      BuildArchive(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  // With the variable set, the file is written before the comparison reads it, so the test then
  // passes on whatever was built.
  if (std::getenv("TALONEX_UPDATE_GOLDEN")) WriteFileAtomic(dir + "sample.bin", built);
  EXPECT_EQ(built, ReadWholeFile(dir + "sample.bin"));
}

TEST(Sample, ExportMatchesTheGoldenFile) {
  std::string dir = std::string(TALONEX_SOURCE_DIR) + "/examples/";
  // The input is sample.bin, not the description. When both files are rewritten, the archive test
  // has to run first, as it does in the order of definition, or the new .rcp is made from the old
  // archive.
  std::string rcp = Export(ReadWholeFile(dir + "sample.bin"));
  if (std::getenv("TALONEX_UPDATE_GOLDEN")) WriteFileAtomic(dir + "sample.rcp", std::string_view(rcp));
  std::vector<uint8_t> golden = ReadWholeFile(dir + "sample.rcp");
  EXPECT_EQ(rcp, std::string(golden.begin(), golden.end()));
}

}  // namespace
}  // namespace talonex
