// The view road over any bytes: the rich-text renderer into the in-memory view, with the default
// regional settings or with a comma, month names and a 12-hour clock. Every failure must be one of
// our errors, and whatever happens the view ends with painting back on, the caret at the start and
// valid UTF-8 text. The journal's lines made block by block from the archive (as the window shows
// them) are the same runs, and meet the same error.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ByteStream.h"
#include "DecodeJournalToRichText.h"
#include "Exception.h"
#include "FuzzUtil.h"
#include "JournalLineSource.h"
#include "MemoryRichView.h"

using namespace talonex;

namespace {

TRegionalSettings CommaSettings() {
  TRegionalSettings s;
  s.DecimalSeparator = ',';
  s.ShortDateFormat = "%e %B %Y (%a)";
  s.LongTimeFormat = "%r";
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TRegionalSettings kPlain;
  static const TRegionalSettings kComma = CommaSettings();

  TByteStream in(std::vector<uint8_t>(data, data + size));
  TMemoryRichView view;
  view.AppendText("old text");
  TDecodeJournalVer0ToRichText renderer;
  renderer.InStream = &in;
  renderer.OutEdit = &view;
  // An odd length picks the other settings (its last record is cut short anyway).
  renderer.Regional = size % 2 ? kComma : kPlain;
  std::string error;
  try {
    renderer.Decode();
  } catch (const Exception& e) {
    error = e.what();
  }
  TJournalLineSource lines(in, size, renderer.Regional);
  std::string linesError;
  try {
    if (lines.Error()) std::rethrow_exception(lines.Error());
  } catch (const Exception& e) {
    linesError = e.what();
  }
  FUZZ_CHECK(linesError == error);
  FUZZ_CHECK(StyledRunsOf(lines) == view.StyledRuns());
  FUZZ_CHECK(!view.PaintingSuspended());
  FUZZ_CHECK(view.Caret() == 0);
  FUZZ_CHECK(view.ScrollRenewals() >= 1);
  std::string text = view.PlainText();
  FUZZ_CHECK(text.find("old text") == std::string::npos);
  FUZZ_CHECK(fuzz::IsValidUtf8(text));
  size_t runLength = 0;
  for (const TStyledRun& run : view.StyledRuns()) {
    FUZZ_CHECK(fuzz::IsValidUtf8(run.Text));
    runLength += run.Text.size();
  }
  FUZZ_CHECK(runLength == text.size());
  return 0;
}
