// Text at the edge to Windows, for the Windows files of the platform pairs (built only there). Inside
// the program text is UTF-8; the wide-character Windows calls take and give UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace talonex {

// UTF-8 to UTF-16 and back. Bytes that are no valid UTF-8 (and lone surrogates the other way) become
// U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// The system's text for a Win32 error code (GetLastError), in UTF-8 without the trailing line end:
// "The system cannot find the file specified."; "System error 1234" when the system has none.
std::string Win32ErrorText(unsigned long code);

}  // namespace talonex
