// What the program says on the terminal: its help and version, its exit statuses, and the one-line
// echo of a batch job's failures on standard error.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "ProgramFiles.h"

namespace talonex {

// The program's exit statuses.
inline constexpr int kExitSucceeded = 0;      // the export was written (or the window was closed)
inline constexpr int kExitJobFailed = 1;      // the batch job failed; the reason is in the log
inline constexpr int kExitUsageError = 2;     // no SAVETO, or no job where no window can be shown
inline constexpr int kExitInterrupted = 130;  // SIGINT (Ctrl-C) or Cancel: 128 + the signal's number
inline constexpr int kExitTerminated = 143;   // SIGTERM

// A command line that asks for the help or the version instead of a job: exactly one argument,
// "--help", "-h" or "-?", or "--version" or "-V". Any other command line is a job (or, empty, the
// window), so "-h" next to other arguments stays the batch parameter named H.
// A lone argument that looks like a try at one of them ("-help", "/?", "--Version", "help") is a
// NearMiss: the program points to --help instead of taking it for a batch job without SAVETO.
enum class TInfoRequest { None, Help, Version, NearMiss };
TInfoRequest InfoRequest(const std::vector<std::string>& args);
// The files a command line names, to be opened in the window (the file manager's "Open with", which
// may give several: they are one journal): arguments that each name an existing file. Empty for any
// other command line.
std::vector<std::string> FilesToOpen(const std::vector<std::string>& args);

// "Talonex 1.0.5": the product name and the first three numbers of the version.
std::string VersionText(uint16_t major, uint16_t minor, uint16_t release);
// The help: parameters, examples, exit statuses and where the settings file and the log are. With
// `translate`, its texts are given in the user's language where it has them (the window's build
// reads its translations); the English texts are the sources.
using TTranslate = std::string (*)(const char* sourceText);
std::string UsageText(const TProgramFiles& files, TTranslate translate = nullptr);

// A log entry as one line for the terminal: line breaks inside become "; ", those at either end go.
std::string OneLine(const std::string& text);

// A failure of a batch job: written to the log and, as one line after "talonex: ", to standard error.
void ReportBatchFailure(const std::string& text) noexcept;
// The class and the message an error is told by: an error that the download's worker composed
// ("Exception: ECommError" CR LF "Not enough bytes !") by the class and message it carries.
struct TFailure {
  std::string ClassName;
  std::string Message;
};
TFailure FailureOf(const std::exception& error);
// An error as one line for the terminal: "<class>: <message>". An error that the download's worker
// composed ("Exception: ECommError" CR LF "Not enough bytes !") is told by its own class:
// "ECommError: Not enough bytes !".
std::string FailureLine(const std::exception& error);

// The same for an error: the log entry "EXCEPTION in <context> - <class>:..." and on standard error
// "talonex: " and its FailureLine.
void ReportBatchException(const std::string& context, const std::exception& error) noexcept;

}  // namespace talonex
