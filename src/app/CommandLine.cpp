/*
 * Sorts the arguments into information requests, files to open or neither, and builds the texts
 * printed on the terminal. A batch failure goes to the log first, in full, and then through
 * OneLine and Echo to standard error as a single line. For an exception, FailureOf first splits
 * the error into class and message, and FailureLine joins them again for the echo. The two
 * reporting functions and Echo are noexcept and swallow what building the line throws, so a failed
 * echo does not end the program.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Exception.h"
#include "LogFile.h"
#include "Platform.h"
#include "WindowLogic.h"
#include "uFileVersion.h"

namespace talonex {

TInfoRequest InfoRequest(const std::vector<std::string>& args) {
  if (args.size() != 1) return TInfoRequest::None;
  const std::string& arg = args.front();
  // These spellings are compared exactly, case included: "-V" asks for the version, while "-v"
  // falls through to the near misses.
  if (arg == "--help" || arg == "-h" || arg == "-?") return TInfoRequest::Help;
  if (arg == "--version" || arg == "-V") return TInfoRequest::Version;
  // Near misses: the same words with other dashes or slashes, in any case, or "usage".
  if (arg.find(':') != std::string::npos) return TInfoRequest::None;
  // An argument of dashes and slashes alone has no other character to find; the clamp to its size
  // then gives an empty word, where substr would throw on npos. "/?" becomes "?" and "--Version"
  // becomes "Version", lowered in the next step.
  std::string word = arg.substr(std::min(arg.find_first_not_of("-/"), arg.size()));
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of non-ASCII text can be where char is signed.
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* known : {"help", "h", "?", "usage", "version", "v"})
    if (word == known) return TInfoRequest::NearMiss;
  return TInfoRequest::None;
}

std::vector<std::string> FilesToOpen(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    std::error_code ec;
    // One argument that is not a regular file empties the whole result, so a folder or a mix of
    // files and parameters opens nothing. The overload with an error code reports a failed lookup
    // as false instead of throwing.
    if (arg.empty() || !std::filesystem::is_regular_file(FilePath(arg), ec)) return {};
  }
  return args;
}

std::string VersionText(uint16_t major, uint16_t minor, uint16_t release) {
  return std::string(kProductName) + " " + std::to_string(major) + "." + std::to_string(minor) + "." +
         std::to_string(release);
}

namespace {

// The whole text is a single translation source, handed to the translate function as it stands, so
// any edit here also changes the string that a translation is looked up by. It ends with the
// "Files:" heading because UsageText appends kUsageFiles directly after it.
constexpr const char* kUsage =
    "Usage: talonex                    show the window\n"
    "       talonex [LOADFROM:archive.bin] SAVETO:file [FORMAT:format] [SPEED:n] [COMPORTNAME:port]\n"
    "       talonex --help | --version\n"
    "\n"
    "Talonex reads the electronic journal of a fiscal cash register. With parameters it runs one job\n"
    "without its window: it loads the receipt archive from a file or from the register, writes its\n"
    "export (the receipt text format .rcp unless FORMAT says otherwise) and ends.\n"
    "\n"
    "Parameters (NAME:value; the name in any case, with one optional leading \"-\" or \"/\"):\n"
    "  LOADFROM:file     the receipt archive (.bin) to convert; without it, or empty, the journal is\n"
    "                    read from the register over the serial line. A folder (every .bin in it)\n"
    "                    or a name with * and ? in its last part reads several archives as one\n"
    "                    journal, in the order of their names (quoted: \"LOADFROM:june/*.bin\");\n"
    "                    the sales table then names each row's file and counts a receipt that two\n"
    "                    files hold once, the overview checks what lies between the files\n"
    "  SAVETO:file       the export to write; required (its extension never changes the format)\n"
    "  FORMAT:format     RCP       the receipt text format (the default)\n"
    "                    CSV       the sales table for spreadsheets, one row per sale\n"
    "                    JSONL     every record as JSON Lines\n"
    "                    OVERVIEW  a report of the archives, Z reports and gaps in the journal\n"
    "  SPEED:n           the line speed of the download: 1200, 2400, 4800, 9600, 14400, 19200,\n"
    "                    28800, 38400, 57600 or 115200\n"
    "  COMPORTNAME:port  the serial port of the download, as the system lists it (/dev/ttyS0,\n"
    "                    /dev/ttyUSB0; COM1 on Windows), or a serial device server on the network:\n"
    "                    rfc2217://host:port (RFC 2217: the speed is set through the server) or\n"
    "                    socket://host:port (a raw TCP port: the speed is set on the server); the\n"
    "                    host a name, an IPv4 address or an [IPv6] address. The connection is not\n"
    "                    encrypted: use it on the shop's own network or through a VPN or SSH tunnel\n"
    "  SPEED and COMPORTNAME are used for this job and written to the settings file, so later runs\n"
    "  and the window use them too; a value that is not offered is ignored. A value with blanks goes\n"
    "  in double quotes: SAVETO:\"my journal.rcp\".\n"
    "\n"
    "Options (alone on the command line):\n"
    "  -h, -?, --help    show this help\n"
    "  -V, --version     show the version\n"
    "\n"
    "Examples:\n"
    "  talonex LOADFROM:journal.bin SAVETO:journal.rcp\n"
    "  talonex LOADFROM:journal.bin SAVETO:sales.csv FORMAT:CSV\n"
    "  talonex \"LOADFROM:june/40117723-2024-06-*.bin\" SAVETO:june.csv FORMAT:CSV\n"
    "  talonex LOADFROM:june SAVETO:june.txt FORMAT:OVERVIEW\n"
    "  talonex SAVETO:/data/today.rcp COMPORTNAME:/dev/ttyUSB0 SPEED:115200\n"
    "  talonex SAVETO:/data/today.rcp COMPORTNAME:rfc2217://10.0.0.5:4001 SPEED:115200\n"
    "\n"
    "Exit status:\n"
    "  0    the export was written\n"
    "  1    the job failed (the reason is in the log and on standard error)\n"
    "  2    usage error: no SAVETO parameter, an unknown FORMAT, a malformed network address, or no\n"
    "       job where no window can be shown\n"
    "  130  interrupted by Ctrl-C or Cancel in the status window; nothing is exported\n"
    "  143  ended by SIGTERM; nothing is exported\n"
    "\n"
    "Files:\n";

// Kept apart from kUsage so that placeholders are filled in this text alone. The numbers follow
// the order of the list in UsageText: settings file, log, previous log.
constexpr const char* kUsageFiles =
    "  settings  %1\n"
    "  log       %2 (the previous one: %3)\n";

}  // namespace

std::string UsageText(const TProgramFiles& files, TTranslate translate) {
  auto text = [translate](const char* source) { return translate ? translate(source) : std::string(source); };
  // The previous log is given by name without its folder: a log named talonex.log yields
  // talonex.LO0.
  return text(kUsage) + FillPlaceholders(text(kUsageFiles),
                             {files.Settings, files.Log, ExtractFileName(ChangeFileExt(files.Log, ".LO0"))});
}

// Leading and trailing breaks must go because batch messages start each error with CR LF. For
// example, CR LF "A" CR LF CR LF "B" CR LF becomes "A; B". Text that is empty or holds nothing but
// breaks gives an empty string.
std::string OneLine(const std::string& text) {
  std::string out;
  size_t begin = text.find_first_not_of("\r\n");
  size_t end = text.find_last_not_of("\r\n");
  if (begin == std::string::npos) return out;
  // The index `end` is that of the last character kept, hence the inclusive comparison. It is
  // valid whenever `begin` is, since both searches look for the same kind of character.
  for (size_t i = begin; i <= end;) {
    if (text[i] == '\r' || text[i] == '\n') {
      // One break, CR LF or a lone CR or LF, or a run of them, becomes one separator.
      while (i <= end && (text[i] == '\r' || text[i] == '\n')) ++i;
      out += "; ";
    } else {
      out += text[i++];
    }
  }
  return out;
}

namespace {

void Echo(const std::string& line) noexcept {
  try {
    // The line is put together first and written with one call, so its prefix, text and line break
    // are not separate writes.
    std::string out = "talonex: " + line + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
  } catch (...) {
  }
}

}  // namespace

// Unwraps an error whose own class is plain "Exception" but whose message names another class on
// its first line. Any other error keeps the class and message it came with.
TFailure FailureOf(const std::exception& error) {
  TFailure failure{ExceptionClassName(error), ExceptionMessage(error)};
  static const std::string kComposed = "Exception: ";
  std::string& message = failure.Message;
  size_t lineEnd = message.find("\r\n");
  // The first line must be the prefix and one word: a blank before the line end means ordinary
  // prose, which is left alone. With "Exception: ECommError" CR LF "Not enough bytes !", the
  // prefix takes 11 characters, the line ends at 21 and the next blank is at 26, so it is
  // unwrapped. A message without a further blank also passes, as npos is greater than any
  // position.
  if (failure.ClassName == "Exception" && message.compare(0, kComposed.size(), kComposed) == 0 &&
      lineEnd != std::string::npos && message.find(' ', kComposed.size()) > lineEnd) {
    // The name is copied before the erase, which shifts the text it is read from. In the example
    // it is the 10 characters from 11 on, and erasing 23 leaves "Not enough bytes !". `message`
    // refers to the field of `failure`, so the result itself is shortened.
    failure.ClassName = message.substr(kComposed.size(), lineEnd - kComposed.size());
    message.erase(0, lineEnd + 2);
  }
  return failure;
}

std::string FailureLine(const std::exception& error) {
  TFailure failure = FailureOf(error);
  return failure.ClassName + ": " + OneLine(failure.Message);
}

// The log receives the text with its line breaks; only the terminal gets the flattened form.
// OneLine runs before Echo's own try block is entered, so it needs this one: an exception leaving
// a noexcept function would end the program.
void ReportBatchFailure(const std::string& text) noexcept {
  WriteLog(text);
  try {
    Echo(OneLine(text));
  } catch (...) {
  }
}

// The log is handed the error itself with its context, while the terminal line carries the
// unwrapped class and no context.
void ReportBatchException(const std::string& context, const std::exception& error) noexcept {
  LogException(context, error);
  try {
    Echo(FailureLine(error));
  } catch (...) {
  }
}

}  // namespace talonex
