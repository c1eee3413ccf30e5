// Rich Text Format as the view reads it: RTF written by word processors in any code page of
// CodePages.h (\ansicpg, \fcharset, \cpg): text, colours, bold, italic and underline; everything else
// is skipped. It reads any input in one pass without recursion, so a malformed or hostile file gives
// its readable text, never a crash or a hang. Its writer: RtfWriter.h.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "RichView.h"

namespace talonex {

// Whether the bytes begin like rich text ("{\rtf", after blanks or a UTF-8 byte-order mark).
bool LooksLikeRtf(std::string_view bytes);
// The text of the document as runs of one colour and style (adjacent runs differ; "\n" line breaks).
// Text that is not rich text at all is read as best it can be; check LooksLikeRtf first.
std::vector<TStyledRun> RtfToRuns(std::string_view bytes);

// The reader as a stream: the document's text goes to `run` piece by piece, in order, each piece of
// one colour and style ("\n" line breaks); pieces that follow each other differ in colour or style
// unless a long piece was split (every piece is at most kRtfMaxPiece bytes). The reader keeps no
// copy of the text: its memory is the font and colour tables and one piece, whatever the file.
// Every byte of the input costs the same, whatever the tables hold. `progress`, when given, is
// called about every 256 KiB of input with the bytes read so far and the total; when it gives false
// the reading stops there, and ReadRtf gives false.
using TRtfRunFn = std::function<void(std::string_view utf8, TColor color, TCharStyle style)>;
using TReadProgressFn = std::function<bool(size_t done, size_t total)>;
inline constexpr size_t kRtfMaxPiece = 64 * 1024;
bool ReadRtf(std::string_view bytes, const TRtfRunFn& run, const TReadProgressFn& progress = {});

}  // namespace talonex
