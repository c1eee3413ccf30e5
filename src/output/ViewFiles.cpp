#include "ViewFiles.h"

#include "AtomicFile.h"
#include "Cp1251.h"
#include "Rtf.h"

namespace talonex {

namespace {

std::string_view AsText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Valid UTF-8 that holds at least one non-ASCII character.
bool IsUtf8WithNonAscii(std::string_view text) {
  bool nonAscii = false;
  size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<uint8_t>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    bool valid = false;
    DecodeUtf8(text, pos, &valid);
    if (!valid) return false;
    nonAscii = true;
  }
  return nonAscii;
}

// Empties the view and runs fill(append) with painting off, append(text, colour, style) putting
// text at the view's end; then shows the start of the text. A fill that gives false (stopped) leaves
// the view empty.
template <class Fill>
bool FillView(TRichView& view, Fill&& fill) {
  view.Clear();
  TViewFill resume(view);
  bool done = false;
  try {
    done = fill([&view](std::string_view text, TColor color, TCharStyle style) {
      view.SetColor(color);
      view.SetStyle(style);
      view.AppendText(text);
    });
  } catch (...) {
    view.Clear();
    throw;
  }
  if (!done) view.Clear();
  return done;
}

}  // namespace

// The view's files are written piece by piece through the save routine, in parts of about this size:
// a large view is never copied whole.
constexpr size_t kWriteChunk = 256 * 1024;
// A text file goes into the view in parts of about this size.
constexpr size_t kTextPart = 1024 * 1024;

void SaveViewAsRtf(const TRichView& view, const std::string& fileName) {
  TSaveFile file(fileName);
  TRtfWriter rtf(view.Colors());
  view.ForEachPiece([&](std::string_view text, TColor color, TCharStyle style) {
    rtf.Run(text, color, style);
    if (rtf.Text().size() >= kWriteChunk) {
      file.Write(rtf.Text());
      rtf.Text().clear();
    }
  });
  rtf.End();
  file.Write(rtf.Text());
  file.Commit();
}

void SaveViewAsText(const TRichView& view, const std::string& fileName) {
  // UTF-8 marked as such: every editor on every system reads it, and no character becomes "?".
  TSaveFile file(fileName);
  std::string out = "\xEF\xBB\xBF";
  out.reserve(kWriteChunk + 1024);
  view.ForEachPiece([&](std::string_view utf8, TColor, TCharStyle) {
    // Lines end CR LF.
    for (char c : utf8) {
      if (c == '\n') out.push_back('\r');
      out.push_back(c);
    }
    if (out.size() >= kWriteChunk) {
      file.Write(out);
      out.clear();
    }
  });
  file.Write(out);
  file.Commit();
}

namespace {

// The window opens these: a FIFO whose writer stays silent would freeze it, so what is no regular
// file is refused.
std::vector<uint8_t> ReadViewFile(const std::string& fileName) {
  TReadOptions options;
  options.RegularOnly = true;
  return ReadWholeFile(fileName, options);
}

}  // namespace

bool LoadRtfIntoView(TRichView& view, const std::string& fileName, const TReadProgressFn& progress) {
  std::vector<uint8_t> bytes = ReadViewFile(fileName);
  std::string_view text = AsText(bytes);
  if (!LooksLikeRtf(text))
    throw ERtfError(Format("File \"%s\" is not a Rich Text Format file.", fileName.c_str()));
  return FillView(view, [&](const TRtfRunFn& append) { return ReadRtf(text, append, progress); });
}

bool LoadTextIntoView(TRichView& view, const std::string& fileName, const TReadProgressFn& progress) {
  std::vector<uint8_t> bytes = ReadViewFile(fileName);
  std::string_view text = AsText(bytes);
  std::string utf8;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    // Invalid sequences in a file marked UTF-8 show as U+FFFD.
    text.remove_prefix(3);
    utf8.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) AppendUtf8(utf8, DecodeUtf8(text, pos));
  } else if (IsUtf8WithNonAscii(text)) {
    utf8.assign(text);
  } else {
    utf8 = Cp1251ToUtf8(text);
  }
  // In parts that end at a line break, so that a "\r\n" is never torn in two, telling the progress.
  std::string_view rest = utf8;
  return FillView(view, [&](const TRtfRunFn& append) {
    while (!rest.empty()) {
      size_t cut = rest.size();
      if (cut > kTextPart) {
        size_t nl = rest.rfind('\n', kTextPart);
        cut = nl == std::string_view::npos ? kTextPart : nl + 1;
        // A part without a line break ends at the start of a character.
        while (cut < rest.size() && (static_cast<uint8_t>(rest[cut]) & 0xC0) == 0x80) ++cut;
      }
      append(rest.substr(0, cut), kColorBlack, TCharStyle{});
      rest.remove_prefix(cut);
      if (progress && !rest.empty() && !progress(utf8.size() - rest.size(), utf8.size())) return false;
    }
    return true;
  });
}

}  // namespace talonex
