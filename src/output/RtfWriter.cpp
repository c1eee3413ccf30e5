/*
 * Builds rich text in one growing buffer. The constructor writes the header with its font and
 * colour tables, each run then adds only the formatting words that differ from the run before,
 * followed by its escaped text, and End closes the group the header opened. The table is written
 * before any text, so colours must be known up front. The caller may empty the buffer between
 * runs, because the current colour and style are kept outside it.
 */
#include "RtfWriter.h"

#include <algorithm>
#include <cstdint>

#include "Cp1251.h"

namespace talonex {

namespace {

void AppendRtfNumber(std::string& out, long value) {
  out += std::to_string(value);
}

void AppendRtfText(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  auto hexByte = [&](int b) {
    out += "\\'";
    out.push_back(kHex[(b >> 4) & 0xF]);
    out.push_back(kHex[b & 0xF]);
  };
  auto unicode = [&](char32_t u) {
    // \uN takes a signed 16-bit number; "?" is the fallback for readers without Unicode (\uc1).
    out += "\\u";
    // Values above 32767 wrap to negative: 0xD83D (55357) is written as -10179.
    AppendRtfNumber(out, static_cast<int16_t>(static_cast<uint16_t>(u)));
    out.push_back('?');
  };
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t ch = DecodeUtf8(utf8, pos);
    switch (ch) {
      case '\n':
        out += "\\par\r\n";
        continue;
      case '\t':
        out += "\\tab ";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '{':
        out += "\\{";
        continue;
      case '}':
        out += "\\}";
        continue;
      default:
        break;
    }
    if (ch >= 0x20 && ch < 0x7F) {
      out.push_back(static_cast<char>(ch));
    } else if (ch < 0x20 || ch == 0x7F) {
      // Written as an escape because RtfReader drops most raw control bytes but accepts escaped
      // ones.
      hexByte(static_cast<int>(ch));
    } else if (int b = UnicodeToCp1251(ch); b >= 0) {
      hexByte(b);
    } else if (ch > 0xFFFF) {
      // Split into a surrogate pair: U+1F600 gives v = 0xF600, then 0xD83D and 0xDE00.
      char32_t v = ch - 0x10000;
      unicode(0xD800 + (v >> 10));
      unicode(0xDC00 + (v & 0x3FF));
    } else {
      unicode(ch);
    }
  }
}

}  // namespace

std::string RunsToRtf(const std::vector<TStyledRun>& runs) {
  std::vector<TColor> colors;
  for (const auto& run : runs)
    if (std::find(colors.begin(), colors.end(), run.Color) == colors.end()) colors.push_back(run.Color);
  TRtfWriter writer(std::move(colors));
  size_t textBytes = 0;
  for (const auto& run : runs) textBytes += run.Text.size();
  // A Cyrillic letter grows from two UTF-8 bytes to the four of \'hh, hence the doubling.
  writer.Text().reserve(writer.Text().size() + textBytes * 2);
  for (const auto& run : runs) writer.Run(run.Text, run.Color, run.Style);
  writer.End();
  return std::move(writer.Text());
}

TRtfWriter::TRtfWriter(std::vector<TColor> colors) : colors_(std::move(colors)) {
  // Run falls back to the first entry, so the table must never be empty.
  if (colors_.empty()) colors_.push_back(kColorBlack);
  out_ +=
      "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1026"
      "{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset204 Courier New;}}\r\n{\\colortbl ;";
  for (const auto& c : colors_) {
    out_ += "\\red";
    AppendRtfNumber(out_, c.R);
    out_ += "\\green";
    AppendRtfNumber(out_, c.G);
    out_ += "\\blue";
    AppendRtfNumber(out_, c.B);
    out_ += ";";
  }
  out_ += "}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20";
}

void TRtfWriter::Run(std::string_view utf8, TColor color, TCharStyle style) {
  auto found = std::find(colors_.begin(), colors_.end(), color);
  if (found == colors_.end()) {
    // A colour the table lacks (the caller's list was short): the nearest thing is the first one.
    found = colors_.begin();
  }
  // Index 0 is the automatic colour, the empty entry before the first ";" in the table, so the
  // first listed colour is \cf1.
  auto index = static_cast<long>(found - colors_.begin()) + 1;
  bool changed = false;
  if (index != color_) {
    out_ += "\\cf";
    AppendRtfNumber(out_, index);
    color_ = index;
    changed = true;
  }
  if (style.Bold != style_.Bold) {
    out_ += style.Bold ? "\\b" : "\\b0";
    changed = true;
  }
  if (style.Italic != style_.Italic) {
    out_ += style.Italic ? "\\i" : "\\i0";
    changed = true;
  }
  if (style.Underline != style_.Underline) {
    out_ += style.Underline ? "\\ul" : "\\ulnone";
    changed = true;
  }
  style_ = style;
  // Ends the last control word; without it, bold text "5" would read as \b5. Readers swallow this
  // space.
  if (changed) out_.push_back(' ');
  AppendRtfText(out_, utf8);
}

void TRtfWriter::End() {
  out_ += "}\r\n";
}

}  // namespace talonex
