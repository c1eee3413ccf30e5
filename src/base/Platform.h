// What the program asks of the operating system: its own file and the file-name rules that the
// settings file, the error log and the workspace apply to it. Shared rules in Platform.cpp; what
// differs by system in PlatformPosix.cpp and PlatformWin32.cpp.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace talonex {

// Full path of the program's own executable file (/proc/self/exe on Linux, symbolic links resolved).
// Empty when the system cannot tell. SetProgramFileName replaces it for the rest of the run: a test
// points the settings file and the log at a folder of its own that way.
std::string ProgramFileName();
void SetProgramFileName(std::string fileName);

// The other file of the same program where the system has one: on Windows talonex.com beside
// talonex.exe and the other way round (the window's program and its console twin, one program in two
// files); empty elsewhere, and for a program of another extension.
std::string ProgramTwinFileName(const std::string& program);

// File names as the program treats them. The extension is the part of the name (never of the folder)
// from its last "." on, the dot included.
std::string ExtractFileExt(const std::string& fileName);
// The name without its folder.
std::string ExtractFileName(const std::string& fileName);
// The folder part, without the trailing separator (a root keeps it: "/", "C:\"); empty when the name
// has no folder.
std::string ExtractFileDir(const std::string& fileName);
// The extension replaced by ext (which includes its dot); a name without extension gets ext appended.
std::string ChangeFileExt(const std::string& fileName, const std::string& ext);

// How the system's users expect file names to be matched by wildcards and put in order: on Windows
// without regard to case, and a wildcard matches a leading "." as any other character; on POSIX
// systems case counts, and a name beginning with "." is matched only by a pattern that begins so (the
// shell's rule).
struct TFileNameRules {
  bool IgnoreCase = false;
  bool LeadingDotHidden = true;
};
TFileNameRules SystemFileNameRules();

// A UTF-8 file name as a path of the system's file calls (std::filesystem would read a std::string
// in the ANSI code page on Windows).
std::filesystem::path FilePath(const std::string& fileName);

// ASCII upper case; the comparisons of section, key and parameter names use it.
std::string UpperCaseAscii(std::string text);
bool SameTextAscii(const std::string& a, const std::string& b);
// Upper case by the Unicode rules of the system (its UTF-8 locale on Linux, its own table on
// Windows): letters beyond ASCII are upper-cased too. Bytes that are no valid UTF-8 are kept as they are.
std::string UpperCaseText(const std::string& text);

// Standard input, output and error that the program was started without (closed by a scheduler, or
// `talonex ... >&- 2>&-`) are opened on the null device, so that no file the program opens later (the
// log, the serial line) takes their place and gets the status lines and messages meant for them.
// Call first of all, before anything is opened. Windows never hands out a standard handle's place to a
// file the program opens: nothing to do there.
void ReserveStandardDescriptors() noexcept;

// A batch job's messages on the console it was started from. A Windows program of the window (built
// for the graphical subsystem, so that no console flashes up when it is started from the desktop) has
// no console of its own: it attaches to the console of the program that started it (a command prompt)
// and opens there the standard output and error that it was not given; what it was given (a file, a
// pipe) stays. Started without a console (the desktop, a scheduler) it writes nowhere but its log.
// POSIX systems give every program its standard streams: nothing to do there. Call before any output.
void UseParentConsole() noexcept;

// The program's arguments (without its own name) as UTF-8: argv as given on POSIX systems; on
// Windows the wide command line, since argv there is in the ANSI code page.
std::vector<std::string> SystemProgramArguments(int argc, char** argv);

// The system's part (one file per platform): the program's own path as the system tells it, and
// whether a character separates folders in a path.
std::string SystemProgramFileName();
bool IsPathDelimiter(char c);
// Appends the upper case of one non-ASCII character (cp, written as utf8Char) by the system's rules.
void AppendSystemUpperCase(std::string& out, std::string_view utf8Char, char32_t cp);

}  // namespace talonex
