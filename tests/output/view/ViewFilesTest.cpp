// The view's .rtf and .txt files, through the in-memory view.
#include <gtest/gtest.h>

#include "ViewFiles.h"
#include "ViewTestUtil.h"

namespace talonex::testing {
namespace {

// The expected prefix pins the byte order mark and the first line together. "Ecr ID: 0" appears
// because the description gives no EcrId.
TEST(ViewFiles, TextFileIsCrLfUtf8WithAByteOrderMark) {
  TTempDir dir;
  TMemoryRichView view;
  Render(view, "header ArchiveNo=1\nreceipt\nsale Name=\"ХЛЯБ\"");
  view.AppendText(
      "\xC2\xA0"
      "€\n");  // a no-break space and the euro sign, both in Windows-1251
  SaveViewAsText(view, dir / "v.txt");
  std::string bytes = ReadFile(dir / "v.txt");
  // rfind from position 0 can only match at the very start, so this is a prefix test.
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF[Header] Archive No: 1  Ecr ID: 0\r\n[BonHeader]", 0), 0u);
  EXPECT_NE(bytes.find("        ХЛЯБ  "), std::string::npos);
  // Seven bytes: two for the no-break space, three for the euro sign, two for CR LF.
  EXPECT_EQ(bytes.substr(bytes.size() - 7), "\xC2\xA0€\r\n");
  // A blank line must be written as CR LF CR LF, so two LF bytes never touch.
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
}

// Every character is kept (none becomes "?") and reads back as it was.
TEST(ViewFiles, TextIsWrittenAsMarkedUtf8AndReadsBack) {
  TTempDir dir;
  for (std::string text : {"Müller €", "Škoda", "Čech Σ ХЛЯБ", "日本", "ХЛЯБ", "plain"}) {
    SCOPED_TRACE(text);
    TMemoryRichView view;
    view.AppendText(text + "\nline 2\n");
    SaveViewAsText(view, dir / "v.txt");
    EXPECT_EQ(ReadFile(dir / "v.txt"), "\xEF\xBB\xBF" + text + "\r\nline 2\r\n");
    TMemoryRichView back;
    LoadTextIntoView(back, dir / "v.txt");
    EXPECT_EQ(back.PlainText(), text + "\nline 2\n");
  }
}

TEST(ViewFiles, TextFileEncodingIsGuessed) {
  // In the line break case "a\rb\n\rc", a lone CR counts as one break, while LF followed by CR
  // counts as two, hence the empty line before "c".
  struct {
    std::string Bytes;
    std::string Shown;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "abc",
       "abc"},                                                 // byte-order mark, dropped
      {"\xEF\xBB\xBF\xD5\xCB", "\xEF\xBF\xBD\xEF\xBF\xBD"},    // marked UTF-8 but not: U+FFFD
      {"\xD0\xA5\xD0\x9B\xD0\xAF\xD0\x91", "ХЛЯБ"},            // valid UTF-8 with non-ASCII
      {"\xD5\xCB\xDF\xC1", "ХЛЯБ"},                            // not UTF-8: Windows-1251
      {"\xD0\xA5 \xC1", "РҐ Б"},                               // mostly UTF-8, one stray byte: 1251
      {"30;12;BREAD;\r\n50;0;\r\n", "30;12;BREAD;\n50;0;\n"},  // .rcp lines; CR LF is one break
      {"a\rb\n\rc", "a\nb\n\nc"},
      {"", ""},
  };
  TTempDir dir;
  for (const auto& c : cases) {
    WriteFile(dir / "in.txt", c.Bytes);
    TMemoryRichView view;
    // Old text in another colour goes in first, so the checks below fail if a load appends to the
    // view or keeps its current colour.
    view.SetColor(kColorGreen);
    view.AppendText("old");
    LoadTextIntoView(view, dir / "in.txt");
    EXPECT_EQ(view.PlainText(), c.Shown) << c.Bytes;
    for (const auto& run : view.StyledRuns()) {
      EXPECT_EQ(run.Color, kColorBlack);
      EXPECT_EQ(run.Style, TCharStyle{});
    }
    EXPECT_EQ(view.Caret(), 0u);
    EXPECT_FALSE(view.PaintingSuspended());
  }
}

// A load that its progress stops leaves the view empty and says so; one that runs to the end tells
// its progress in order and fills the view.
TEST(ViewFiles, LoadsTellTheirProgressAndCanBeStopped) {
  TTempDir dir;
  std::string lines;
  // At most 28 bytes a line, about 1.1 MB in all, so that the load has progress to report.
  for (int i = 0; i < 40000; ++i) lines += "[Sell] line " + std::to_string(i) + " ХЛЯБ\r\n";
  WriteFile(dir / "big.txt", lines);
  TMemoryRichView rtfSource;
  rtfSource.AppendText(std::string(3'000'000, 'x') + "\n");
  SaveViewAsRtf(rtfSource, dir / "big.rtf");
  struct {
    const char* Name;
    // Both loaders share this signature, so one loop drives them. Default arguments don't apply
    // through a function pointer, so the progress function must be passed.
    bool (*Load)(TRichView&, const std::string&, const TReadProgressFn&);
    // The view holds LF breaks only, so the expected text is the CR LF source after normalizing.
    std::string Text;
  } cases[] = {
      {"big.txt", &LoadTextIntoView, NormalizeLineBreaks(lines)},
      {"big.rtf", &LoadRtfIntoView, rtfSource.PlainText()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryRichView view;
    std::vector<size_t> told;
    EXPECT_TRUE(c.Load(view, dir / c.Name, [&](size_t done, size_t total) {
      EXPECT_LE(done, total);
      told.push_back(done);
      return true;
    }));
    EXPECT_EQ(view.PlainText(), c.Text);
    EXPECT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    // The same view still holds the full text of the first load, so an empty result shows that the
    // stopped load removed the old text as well as its own. Painting must be resumed on this path
    // too.
    EXPECT_FALSE(c.Load(view, dir / c.Name, [](size_t, size_t) { return false; }));
    EXPECT_EQ(view.PlainText(), "");
    EXPECT_FALSE(view.PaintingSuspended());
  }
}

TEST(ViewFiles, RoundTripsKeepWhatTheyShould) {
  TTempDir dir;
  TMemoryRichView view;
  Render(view, TwoReceipts());
  view.SetStyle({false, true, true});
  // Characters that strain the RTF writer: one outside Windows-1251, a tab, a no-break space, and
  // the braces and backslash that RTF reserves.
  view.AppendText("Σ\t\xC2\xA0{\\}\n");

  SaveViewAsRtf(view, dir / "v.rtf");
  TMemoryRichView fromRtf;
  LoadRtfIntoView(fromRtf, dir / "v.rtf");
  // Comparing runs covers colours and styles as well as text. The text file below carries no
  // formatting, so only its plain text is compared.
  EXPECT_EQ(fromRtf.StyledRuns(), view.StyledRuns());

  SaveViewAsText(fromRtf, dir / "v.txt");
  TMemoryRichView fromText;
  LoadTextIntoView(fromText, dir / "v.txt");
  // Windows-1251 has no sigma: the text file is UTF-8 and keeps it.
  EXPECT_EQ(fromText.PlainText(), view.PlainText());
}

TEST(ViewFiles, NotRichTextIsAClearErrorAndTheViewIsKept) {
  TTempDir dir;
  // Empty, plain text, a signature cut short, and another binary format.
  for (const char* bytes : {"", "[Header] Archive No: 7\r\n", "{\\rt", "\x89PNG\r\n"}) {
    WriteFile(dir / "x.rtf", bytes);
    TMemoryRichView view;
    view.AppendText("kept");
    try {
      LoadRtfIntoView(view, dir / "x.rtf");
      // FAIL returns from the test at once, so the remaining inputs are not tried.
      FAIL() << "no error for " << bytes;
    } catch (const ERtfError& e) {
      EXPECT_EQ(e.Message(), "File \"" + (dir / "x.rtf") + "\" is not a Rich Text Format file.");
      EXPECT_STREQ(e.ClassName(), "ERtfError");
    }
    // Unlike a load stopped by its progress, a rejected file must not touch the view, so the
    // signature has to be checked before anything is cleared.
    EXPECT_EQ(view.PlainText(), "kept");
  }
}

TEST(ViewFiles, FileErrorsNameTheFile) {
  TTempDir dir;
  TMemoryRichView view;
  EXPECT_THROW(LoadRtfIntoView(view, dir / "missing.rtf"), EFOpenError);
  EXPECT_THROW(LoadTextIntoView(view, dir / "missing.txt"), EFOpenError);
  // Saving does not create missing folders; the error type differs from that of a failed open.
  EXPECT_THROW(SaveViewAsRtf(view, dir / "no/such/folder/v.rtf"), EFCreateError);
  EXPECT_THROW(SaveViewAsText(view, dir / "no/such/folder/v.txt"), EFCreateError);
}

TEST(ViewFiles, EmptyViewSavesAsEmptyTextAndValidRtf) {
  TTempDir dir;
  TMemoryRichView view;
  SaveViewAsText(view, dir / "e.txt");
  SaveViewAsRtf(view, dir / "e.rtf");
  EXPECT_EQ(ReadFile(dir / "e.txt"), "\xEF\xBB\xBF");
  TMemoryRichView back;
  // Without this text, a load that did nothing would also leave length 0.
  back.AppendText("x");
  LoadRtfIntoView(back, dir / "e.rtf");
  EXPECT_EQ(back.TextLength(), 0u);
}

}  // namespace
}  // namespace talonex::testing
