// The file layer's errors: "Cannot create file ..." and "Cannot open file ..." with the system's
// reason, the file names in them with their control characters escaped, and the names that Windows
// takes for its ports, which no save writes to.
#pragma once

#include <string>

namespace talonex {

// The text with its control characters shown escaped (\r, \n, \t, \x1b; C1 characters in UTF-8 as
// \xc2\x9b); with keepLineBreaks, CR LF pairs stay. The file layer's messages show file names so: a
// name with line breaks or terminal escapes cannot forge a line of the log nor act on a terminal.
std::string EscapeControlCharacters(const std::string& text, bool keepLineBreaks = false);

// Whether Windows takes the name for one of its ports, as it reads names: COM0 to COM9, LPT0 to LPT9 (also
// with the superscript digits 1, 2 and 3), AUX and PRN as the last part of the name, in any case, in any
// folder, with any extension and spaces before it (COM1.rcp, aux .csv, C:\data\lpt1.txt.bak, C:COM2);
// and in the device namespace (\\.\ or \\?\) every device of its own but NUL and the console:
// \\.\COM12, \\.\CNCA0. Pure: the Windows save routine asks it, the tests of both systems too.
bool IsReservedPortName(const std::string& fileName);
// The refusal of a port as a target.
[[noreturn]] void ThrowDeviceError(const std::string& fileName);

// "Cannot create file \"<name>\". <reason>" (EFCreateError) and "Cannot open file \"<name>\". <reason>"
// (EFOpenError), the reason as text or as an errno value; for the platform files.
[[noreturn]] void ThrowCreateError(const std::string& fileName, const std::string& reason);
[[noreturn]] void ThrowOpenError(const std::string& fileName, const std::string& reason);
[[noreturn]] void ThrowCreateError(const std::string& fileName, int err);
[[noreturn]] void ThrowOpenError(const std::string& fileName, int err);

}  // namespace talonex
