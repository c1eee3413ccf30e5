#include "RtfReader.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "CodePages.h"
#include "Cp1251.h"

namespace talonex {

namespace {

constexpr size_t kMaxDepth = 256;      // deeper groups share the state of the deepest one
constexpr size_t kMaxWordLength = 32;  // longer control words are cut (and so not recognised)
constexpr int64_t kMaxParam = 1'000'000'000;
constexpr int kMaxUc = 16;
// Tables larger than any word processor writes: further entries are not kept (their text reads in the
// document's code page, their colour is black), so a table costs a bounded amount of memory.
constexpr size_t kMaxFonts = 1 << 16;
constexpr size_t kMaxColors = 1 << 16;
// How often the reader tells its progress, in bytes of input.
constexpr size_t kProgressStep = 256 * 1024;

// The code page of a font's \fcharset; one that is not known takes the document's.
int FontCodePage(long charset, int documentCodePage) {
  int codePage = charset >= 0 && charset <= 255 ? talonex::CharsetToCodePage(static_cast<int>(charset)) : 0;
  return codePage ? codePage : documentCodePage;
}

enum class TDest : uint8_t { Text, FontTable, ColorTable, Skip };

struct TState {
  TDest Dest = TDest::Text;
  long ColorIndex = 0;  // 0: the automatic colour
  TCharStyle Style;
  int Uc = 1;
  long Font = -1;  // -1: the default font
  int CodePage = 0;
  bool GroupStart = true;  // nothing but "{" read in this group yet (for \*)
};

struct TColorEntry {
  TColor Color;
  bool Auto;
};

class TRtfReader {
 public:
  TRtfReader(std::string_view in, const TRtfRunFn& run, const TReadProgressFn& progress)
      : in_(in), run_(run), progress_(progress) {}

  // False when the progress function stopped the reading.
  bool Read() {
    stack_.push_back(TState{});
    // The outermost group is the document; text outside it is not read.
    size_t i = 0;
    while (i < in_.size() && in_[i] != '{') ++i;
    bool started = false;
    size_t nextProgress = kProgressStep;
    while (i < in_.size()) {
      if (i >= nextProgress && progress_) {
        if (!progress_(i, in_.size())) return false;
        nextProgress = i + kProgressStep;
      }
      char c = in_[i++];
      if (c == '{') {
        if (started && depth_ == 0) break;  // a second document after the first: not read
        started = true;
        ++depth_;
        if (stack_.size() < kMaxDepth) {
          stack_.push_back(stack_.back());
        }
        stack_.back().GroupStart = true;
        continue;
      }
      if (c == '}') {
        if (depth_ == 0) break;
        EndGroup();
        if (depth_ == 0) break;  // the document is closed
        continue;
      }
      if (c == '\\') {
        i = Control(i);
        continue;
      }
      if (c == '\r' || c == '\n' || c == '\0') continue;
      Byte(static_cast<uint8_t>(c));
    }
    FlushSurrogate();
    FlushPiece();
    return true;
  }

 private:
  TState& St() { return stack_.back(); }

  void EndGroup() {
    FlushSurrogate();
    if (St().Dest == TDest::FontTable && fontNumber_ >= 0) AddFont();
    --depth_;
    if (stack_.size() > depth_ + 1) stack_.pop_back();
    pendingSkip_ = 0;
  }

  // The font being defined in the font table is complete; the first definition of a number counts.
  void AddFont() {
    if (fonts_.size() < kMaxFonts) fonts_.emplace(fontNumber_, fontCodePage_);
    fontNumber_ = -1;
  }

  // The code page of \'hh and of raw bytes in the current font: one look-up in the font table's
  // index, none while neither the font nor the table changed.
  int CodePage() {
    long f = St().Font >= 0 ? St().Font : defaultFont_;
    if (f != cachedFont_ || fonts_.size() != cachedFontCount_ || codePage_ != cachedDocumentCodePage_) {
      cachedFont_ = f;
      cachedFontCount_ = fonts_.size();
      cachedDocumentCodePage_ = codePage_;
      auto found = fonts_.find(f);
      cachedCodePage_ = found != fonts_.end() && found->second ? found->second : codePage_;
    }
    return cachedCodePage_;
  }

  // A character of the text in the font's code page: a raw byte, or an escaped one (\'hh, \\, \{, \}).
  void Byte(uint8_t b, bool escaped = false) {
    TState& s = St();
    s.GroupStart = false;
    if (s.Dest == TDest::ColorTable) {
      if (b == ';') FlushColorEntry();
      return;
    }
    if (s.Dest == TDest::FontTable) {
      if (b == ';' && fontNumber_ >= 0) AddFont();
      return;
    }
    if (s.Dest != TDest::Text) return;
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    if (b < 0x20 && b != '\t' && !escaped) return;  // raw control bytes are no text
    Char(CodePageToUnicode(CodePage(), b));
  }

  void Char(char32_t ch) {
    if (ch == 0) return;
    if (highSurrogate_ != 0) {
      char32_t high = highSurrogate_;
      highSurrogate_ = 0;
      if (ch >= 0xDC00 && ch <= 0xDFFF) {
        ch = 0x10000 + ((high - 0xD800) << 10) + (ch - 0xDC00);
      } else {
        Put(0xFFFD);
      }
    }
    if (ch >= 0xD800 && ch <= 0xDBFF) {
      highSurrogate_ = ch;
      return;
    }
    if (ch >= 0xDC00 && ch <= 0xDFFF) ch = 0xFFFD;
    Put(ch);
  }

  void FlushSurrogate() {
    if (highSurrogate_ != 0) {
      highSurrogate_ = 0;
      Put(0xFFFD);
    }
  }

  void Put(char32_t ch) {
    const TState& s = St();
    TColor color = kColorBlack;
    if (s.ColorIndex > 0 && static_cast<size_t>(s.ColorIndex) < colors_.size() &&
        !colors_[static_cast<size_t>(s.ColorIndex)].Auto)
      color = colors_[static_cast<size_t>(s.ColorIndex)].Color;
    if (piece_.size() >= kRtfMaxPiece - 4 || pieceColor_ != color || pieceStyle_ != s.Style) {
      FlushPiece();
      pieceColor_ = color;
      pieceStyle_ = s.Style;
    }
    AppendUtf8(piece_, ch);
  }

  // The text gathered in one colour and style goes to the caller.
  void FlushPiece() {
    if (piece_.empty()) return;
    run_(piece_, pieceColor_, pieceStyle_);
    piece_.clear();
  }

  void FlushColorEntry() {
    if (colors_.size() >= kMaxColors) return;
    colors_.push_back(
        {TColor{static_cast<uint8_t>(red_), static_cast<uint8_t>(green_), static_cast<uint8_t>(blue_)},
         !colorGiven_});
    red_ = green_ = blue_ = 0;
    colorGiven_ = false;
  }

  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Reads the control word or symbol after a backslash at in_[i]; returns the index after it.
  size_t Control(size_t i) {
    if (i >= in_.size()) return i;  // a backslash at the very end
    char c = in_[i];
    if (!IsLetter(c)) {
      ++i;
      ControlSymbol(c, i);
      return i;
    }
    char word[kMaxWordLength + 1];
    size_t len = 0;
    while (i < in_.size() && IsLetter(in_[i])) {
      if (len < kMaxWordLength) word[len] = in_[i];
      ++len;
      ++i;
    }
    bool tooLong = len > kMaxWordLength;
    len = std::min(len, kMaxWordLength);
    bool hasParam = false;
    bool negative = false;
    int64_t param = 0;
    if (i < in_.size() && in_[i] == '-' && i + 1 < in_.size() && in_[i + 1] >= '0' && in_[i + 1] <= '9') {
      negative = true;
      ++i;
    }
    while (i < in_.size() && in_[i] >= '0' && in_[i] <= '9') {
      hasParam = true;
      param = std::min<int64_t>(param * 10 + (in_[i] - '0'), kMaxParam);
      ++i;
    }
    if (negative) param = -param;
    if (i < in_.size() && in_[i] == ' ') ++i;  // the delimiter belongs to the word
    if (tooLong) {
      Word({}, hasParam, param, i);
      return i;
    }
    return Word(std::string_view(word, len), hasParam, param, i);
  }

  void ControlSymbol(char c, size_t& i) {
    switch (c) {
      case '\'': {
        int hi = i < in_.size() ? HexValue(in_[i]) : -1;
        int lo = i + 1 < in_.size() ? HexValue(in_[i + 1]) : -1;
        if (hi < 0 || lo < 0) {  // a truncated or malformed escape is dropped
          if (hi >= 0) ++i;
          return;
        }
        i += 2;
        Byte(static_cast<uint8_t>(hi * 16 + lo), true);
        return;
      }
      case '\\':
      case '{':
      case '}':
        Byte(static_cast<uint8_t>(c), true);
        return;
      case '*':
        // An ignorable destination: skipped unless it is one that is read (none is).
        if (St().GroupStart) St().Dest = TDest::Skip;
        return;
      case '~':
        Special(0x00A0);
        return;
      case '_':
        Special('-');
        return;
      case '\r':
      case '\n':
        Special('\n');
        return;
      case '\t':
        Special('\t');
        return;
      default:
        Special(0);
        return;  // \- \| \: and the like show nothing
    }
  }

  // A character given by a control word or symbol; 0 shows nothing but counts as a fallback.
  void Special(char32_t ch) {
    St().GroupStart = false;
    if (St().Dest != TDest::Text) return;
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    if (ch != 0) Char(ch);
  }

  static bool IsUnderlineOn(std::string_view w) {
    static constexpr std::string_view kWords[] = {
        "ul",         "uld",       "uldash",     "uldashd", "uldashdd", "uldb",
        "ulhwave",    "ulldash",   "ulth",       "ulthd",   "ulthdash", "ulthdashd",
        "ulthdashdd", "ulthldash", "ululdbwave", "ulw",     "ulwave"};
    return std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords);
  }

  static bool IsSkippedDestination(std::string_view w) {
    static constexpr std::string_view kWords[] = {"stylesheet",
                                                  "info",
                                                  "pict",
                                                  "object",
                                                  "header",
                                                  "headerl",
                                                  "headerr",
                                                  "headerf",
                                                  "footer",
                                                  "footerl",
                                                  "footerr",
                                                  "footerf",
                                                  "footnote",
                                                  "fldinst",
                                                  "xe",
                                                  "tc",
                                                  "themedata",
                                                  "colorschememapping",
                                                  "latentstyles",
                                                  "datastore",
                                                  "xmlnstbl",
                                                  "listtable",
                                                  "listoverridetable",
                                                  "revtbl",
                                                  "rsidtbl",
                                                  "filetbl",
                                                  "generator",
                                                  "pgdsctbl",
                                                  "mmathPr",
                                                  "userprops",
                                                  "docvar",
                                                  "private",
                                                  "nonshppict",
                                                  "shppict",
                                                  "shp",
                                                  "bkmkstart",
                                                  "bkmkend",
                                                  "atnid",
                                                  "atnauthor",
                                                  "annotation",
                                                  "template",
                                                  "operator",
                                                  "comment",
                                                  "title",
                                                  "subject",
                                                  "author",
                                                  "keywords",
                                                  "doccomm",
                                                  "company",
                                                  "category",
                                                  "manager",
                                                  "hlinkbase",
                                                  "fchars",
                                                  "lchars",
                                                  "pn",
                                                  "listpicture"};
    return std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords);
  }

  size_t Word(std::string_view w, bool hasParam, int64_t param, size_t i) {
    TState& s = St();
    s.GroupStart = false;
    long p = static_cast<long>(param);
    bool on = !hasParam || param != 0;

    if (w == "bin") {
      // Binary data of the given length follows; it is never text.
      size_t n = param > 0 ? static_cast<size_t>(param) : 0;
      return std::min(in_.size(), i + n);
    }

    if (s.Dest == TDest::Skip) return i;

    if (s.Dest == TDest::FontTable) {
      if (w == "f") {
        if (fontNumber_ >= 0) AddFont();
        fontNumber_ = p;
        fontCodePage_ = 0;
      } else if (w == "fcharset") {
        fontCodePage_ = FontCodePage(p, 0);
      } else if (w == "cpg" && IsKnownCodePage(static_cast<int>(p))) {
        fontCodePage_ = static_cast<int>(p);
      }
      return i;
    }

    if (s.Dest == TDest::ColorTable) {
      uint8_t v = static_cast<uint8_t>(std::clamp<long>(p, 0, 255));
      if (w == "red")
        red_ = v, colorGiven_ = true;
      else if (w == "green")
        green_ = v, colorGiven_ = true;
      else if (w == "blue")
        blue_ = v, colorGiven_ = true;
      return i;
    }

    // Destinations.
    if (w == "fonttbl") {
      s.Dest = TDest::FontTable;
      fontNumber_ = -1;
      return i;
    }
    if (w == "colortbl") {
      s.Dest = TDest::ColorTable;
      colors_.clear();
      red_ = green_ = blue_ = 0;
      colorGiven_ = false;
      return i;
    }
    if (IsSkippedDestination(w)) {
      s.Dest = TDest::Skip;
      return i;
    }

    // Document settings.
    if (w == "ansicpg") {
      if (IsKnownCodePage(static_cast<int>(p))) codePage_ = static_cast<int>(p);
      return i;
    }
    if (w == "deff") {
      defaultFont_ = p;
      return i;
    }

    // Character formatting.
    if (w == "f")
      s.Font = p;
    else if (w == "cf")
      s.ColorIndex = p;
    else if (w == "b")
      s.Style.Bold = on;
    else if (w == "i")
      s.Style.Italic = on;
    else if (w == "ulnone")
      s.Style.Underline = false;
    else if (IsUnderlineOn(w))
      s.Style.Underline = on;
    else if (w == "plain") {
      s.Style = TCharStyle{};
      s.ColorIndex = 0;
      s.Font = -1;
    } else if (w == "uc") {
      s.Uc = static_cast<int>(std::clamp<long>(p, 0, kMaxUc));
    } else if (w == "u" && hasParam) {
      // \uN: a signed 16-bit number; the next \ucN characters are the fallback for old readers.
      if (p < -32768 || p > 65535)
        Char(0xFFFD);
      else
        Char(static_cast<char32_t>(static_cast<uint16_t>(p)));
      pendingSkip_ = s.Uc;
    }
    // Text.
    else if (w == "par" || w == "line" || w == "sect" || w == "page" || w == "row")
      Special('\n');
    else if (w == "tab" || w == "cell")
      Special('\t');
    else if (w == "emdash")
      Special(0x2014);
    else if (w == "endash")
      Special(0x2013);
    else if (w == "emspace" || w == "enspace" || w == "qmspace")
      Special(' ');
    else if (w == "bullet")
      Special(0x2022);
    else if (w == "lquote")
      Special(0x2018);
    else if (w == "rquote")
      Special(0x2019);
    else if (w == "ldblquote")
      Special(0x201C);
    else if (w == "rdblquote")
      Special(0x201D);
    else if (pendingSkip_ > 0)
      --pendingSkip_;  // any other word in a fallback counts as one character
    return i;
  }

  std::string_view in_;
  const TRtfRunFn& run_;
  const TReadProgressFn& progress_;
  std::vector<TState> stack_;
  size_t depth_ = 0;
  std::string piece_;  // text of one colour and style not yet given to run_
  TColor pieceColor_ = kColorBlack;
  TCharStyle pieceStyle_;
  std::unordered_map<long, int> fonts_;  // font number -> code page (0: the document's)
  long cachedFont_ = -2;
  size_t cachedFontCount_ = 0;
  int cachedDocumentCodePage_ = 0;
  int cachedCodePage_ = 0;
  long fontNumber_ = -1;
  int fontCodePage_ = 0;
  long defaultFont_ = 0;
  int codePage_ = 1252;
  std::vector<TColorEntry> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorGiven_ = false;
  int pendingSkip_ = 0;
  char32_t highSurrogate_ = 0;
};

}  // namespace

bool LooksLikeRtf(std::string_view bytes) {
  size_t i = 0;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
    ++i;
  return bytes.substr(i, 5) == "{\\rtf";
}

bool ReadRtf(std::string_view bytes, const TRtfRunFn& run, const TReadProgressFn& progress) {
  return TRtfReader(bytes, run, progress).Read();
}

std::vector<TStyledRun> RtfToRuns(std::string_view bytes) {
  std::vector<TStyledRun> runs;
  ReadRtf(bytes, [&runs](std::string_view text, TColor color, TCharStyle style) {
    if (runs.empty() || runs.back().Color != color || runs.back().Style != style)
      runs.push_back(TStyledRun{std::string(), color, style});
    runs.back().Text += text;
  });
  return runs;
}

}  // namespace talonex
