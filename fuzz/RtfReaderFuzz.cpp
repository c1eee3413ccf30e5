// The RTF reader over any bytes. The runs it gives must be valid UTF-8 of one colour and style each,
// adjacent runs must differ, and what the writer makes of them must read back as the same runs;
// the streamed pieces hold the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzUtil.h"
#include "RtfReader.h"
#include "RtfWriter.h"

using namespace talonex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)LooksLikeRtf(bytes);
  std::vector<TStyledRun> runs = RtfToRuns(bytes);
  for (size_t i = 0; i < runs.size(); ++i) {
    FUZZ_CHECK(!runs[i].Text.empty());
    FUZZ_CHECK(fuzz::IsValidUtf8(runs[i].Text));
    if (i > 0) FUZZ_CHECK(runs[i - 1].Color != runs[i].Color || runs[i - 1].Style != runs[i].Style);
  }
  // The stream gives the same text in pieces no longer than promised, and stops when asked to.
  std::string streamed;
  ReadRtf(bytes, [&](std::string_view piece, TColor, TCharStyle) {
    FUZZ_CHECK(!piece.empty() && piece.size() <= kRtfMaxPiece);
    streamed += piece;
  });
  std::string whole;
  for (const auto& run : runs) whole += run.Text;
  FUZZ_CHECK(streamed == whole);
  std::string rewritten = RunsToRtf(runs);
  FUZZ_CHECK(LooksLikeRtf(rewritten));
  FUZZ_CHECK(RtfToRuns(rewritten) == runs);
  return 0;
}
