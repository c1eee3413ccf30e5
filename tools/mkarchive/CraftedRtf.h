// Rich text made to cost a reader as much as a file of its size can: for the reader's tests, its
// fuzz corpus and its benchmark.
#pragma once

#include <cstddef>
#include <string>

namespace talonex {

// A font table of `fonts` fonts (the last one Cyrillic, \fcharset204), then `chars` letters written
// as \'e0 in that last font: a reader that looks the font up by walking its table pays fonts x chars.
// The text reads as `chars` times "а" (U+0430), with a line break after every 64.
inline std::string RtfManyFonts(size_t fonts, size_t chars) {
  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  for (size_t f = 0; f < fonts; ++f)
    rtf += "{\\f" + std::to_string(f) + (f + 1 == fonts ? "\\fcharset204" : "\\fcharset0") + " F;}";
  rtf += "}\n\\f" + std::to_string(fonts == 0 ? 0 : fonts - 1) + " ";
  for (size_t c = 0; c < chars; ++c) {
    rtf += "\\'e0";
    if (c % 64 == 63) rtf += "\\par\n";
  }
  rtf += "}";
  return rtf;
}

// A colour table of `colors` colours and `changes` characters each in the next colour (round the
// table), bold on every other one: a run of one character per change. The text is "x" for every
// change, with a line break after every 64.
inline std::string RtfManyColorChanges(size_t changes, size_t colors) {
  std::string rtf = "{\\rtf1\\ansi{\\colortbl ;";
  for (size_t c = 0; c < colors; ++c)
    rtf += "\\red" + std::to_string(c % 256) + "\\green" + std::to_string(c / 256 % 256) + "\\blue" +
           std::to_string(c / 65536 % 256) + ";";
  rtf += "}\n";
  for (size_t i = 0; i < changes; ++i) {
    rtf += "\\cf" + std::to_string(colors == 0 ? 0 : 1 + i % colors) + (i % 2 ? "\\b0 x" : "\\b x");
    if (i % 64 == 63) rtf += "\\par\n";
  }
  rtf += "}";
  return rtf;
}

}  // namespace talonex
