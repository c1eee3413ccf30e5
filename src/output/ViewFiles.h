// The view's files: the view written as rich text (.rtf) or plain text (.txt), and .rtf, .txt and
// .rcp files loaded into it. Files are read whole and written whole (temporary file and rename).
#pragma once

#include <string>

#include "Exception.h"
#include "RichView.h"
#include "RtfReader.h"

namespace talonex {

// A file opened as rich text that is not rich text at all.
TALONEX_DECLARE_EXCEPTION(ERtfError, Exception);

// The view's text with its colours and styles, as RTF (Windows-1251 code page).
void SaveViewAsRtf(const TRichView& view, const std::string& fileName);
// The view's plain text, lines ending CR LF, in UTF-8 with a byte-order mark.
void SaveViewAsText(const TRichView& view, const std::string& fileName);

// Replaces the view's content with the rich text of the file: text, colours, bold, italic and
// underline. Raises ERtfError when the file is not rich text, EFOpenError when it cannot be read.
// The text goes into the view as it is read, with painting off. `progress` (bytes of the file done,
// total) may stop the load by giving false: the view is then left empty and the function gives
// false.
bool LoadRtfIntoView(TRichView& view, const std::string& fileName, const TReadProgressFn& progress = {});
// Replaces the view's content with the text of a .txt or .rcp file, black and regular. The file is
// UTF-8 when it starts with a UTF-8 byte-order mark or is valid UTF-8 holding non-ASCII bytes, and
// Windows-1251 otherwise. `progress` as for LoadRtfIntoView.
bool LoadTextIntoView(TRichView& view, const std::string& fileName, const TReadProgressFn& progress = {});

}  // namespace talonex
