// A .txt or .rcp file of any bytes loaded into the view, with its encoding guessed (UTF-8 with a
// byte-order mark, UTF-8 holding non-ASCII text, Windows-1251 otherwise). The view must hold valid
// UTF-8, black and regular, with "\n" line breaks only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Exception.h"
#include "FuzzUtil.h"
#include "MemoryRichView.h"
#include "ViewFiles.h"

using namespace talonex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::WriteScratchFile("journal.txt", data, size);
  TMemoryRichView view;
  view.SetColor(kColorBlue);
  view.AppendText("old text");
  LoadTextIntoView(view, path);
  FUZZ_CHECK(!view.PaintingSuspended());
  std::string text = view.PlainText();
  FUZZ_CHECK(fuzz::IsValidUtf8(text));
  FUZZ_CHECK(text.find('\r') == std::string::npos);
  for (const TStyledRun& run : view.StyledRuns()) {
    FUZZ_CHECK(run.Color == kColorBlack);
    FUZZ_CHECK(run.Style == TCharStyle{});
  }
  return 0;
}
