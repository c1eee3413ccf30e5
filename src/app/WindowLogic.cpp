/*
 * Runs the window's commands without any toolkit: a command asks its questions through the face,
 * does its work in the workspace and hands the face the new caption, notice and command states.
 * Most commands run inside Guarded, which turns an exception into an error box and ends with
 * Update. They share unsaved_ (a download no .bin file holds yet), saveTarget_ (the file Save
 * writes again without asking), shownFile_ and shownFiles_ (what the caption names), and whatever
 * replaces the journal must call MaybeSave first and then reset these. Start loads the memory
 * (zoom, recent files, last folder) that later commands read and save back, so it has to run
 * before them. The free functions build the questions, the recent entries and the hints for
 * errors.
 */
#include "WindowLogic.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "CommandLine.h"
#include "DecodeJournalVer0.h"
#include "Exception.h"
#include "FilePattern.h"
#include "LogFile.h"
#include "NetworkAddress.h"
#include "Platform.h"
#include "PortList.h"
#include "ProgramFiles.h"
#include "ReadFile.h"
#include "RegionalSettings.h"
#include "ViewModel.h"

namespace talonex {

namespace {

// A file system error goes into ec instead of being thrown and counts as "does not exist"; the
// empty name is turned away before the file system is asked.
bool Exists(const std::string& fileName) {
  std::error_code ec;
  return !fileName.empty() && std::filesystem::exists(FilePath(fileName), ec);
}

// Stricter than Exists: a folder or a device is there but is no regular file, so a recent entry
// that leads to one is dropped by RefreshRecent.
bool IsFile(const std::string& fileName) {
  std::error_code ec;
  return !fileName.empty() && std::filesystem::is_regular_file(FilePath(fileName), ec);
}

// The same file whatever way its name was written: absolute, without "." and "..".
std::string Canonical(const std::string& fileName) {
  // Works on the name alone, so the file need not exist, and symbolic links are not followed: two
  // links to one file stay two names. With /data as the current folder, "x/../a.bin" becomes
  // "/data/a.bin". A relative name depends on the current folder at the moment of the call; if it
  // cannot be made absolute, it comes back as it was given.
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(FilePath(fileName), ec);
  if (ec) return fileName;
  std::u8string text = path.lexically_normal().make_preferred().u8string();
  return std::string(text.begin(), text.end());
}

// The local date, not UTC, in ten characters and the closing zero, which fit the buffer of 16. It
// is what Today calls unless another function is put there; DownloadName and PrintHeader build on
// this form.
std::string TodayIso() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// A file the window shows as text, with no journal behind it.
bool IsTextFile(const std::string& fileName) {
  // The extension is compared in upper case, so "a.Rtf" and "a.RTF" are text files alike.
  std::string ext = UpperCaseAscii(ExtractFileExt(fileName));
  return ext == ".RTF" || ext == ".TXT" || ext == ".RCP";
}

// A name a save keeps the journal itself in (its archive), not the view's text.
bool IsArchiveName(const std::string& fileName) {
  return UpperCaseAscii(ExtractFileExt(fileName)) == ".BIN";
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

std::string FillArgs(const std::string& text, const std::vector<std::string>& args) {
  return FillPlaceholders(text, args);
}

std::string TUserText::English() const {
  return FillArgs(Source, Args);
}

const char* CommandName(TWindowCommand command) {
  // Indexed by the enumerator's value: the names must stand in the order of the enum, and a new
  // enumerator needs its entry at the same place, or the lookup gives a wrong name or reads past
  // the end. The same holds for the tables of answers and questions below.
  static const char* const names[] = {"Read",  "New",      "Open",     "Save",        "SaveAs", "Export",
                                      "Print", "PrintPdf", "Overview", "ClearRecent", "Exit"};
  return names[static_cast<size_t>(command)];
}

const char* AnswerName(TAnswer answer) {
  static const char* const names[] = {"Save", "Discard", "Cancel", "Yes", "No", "Export"};
  return names[static_cast<size_t>(answer)];
}

TUserText AnswerText(TAnswer answer) {
  static const char* const texts[] = {"&Save", "&Don't Save", "Cancel", "&Yes", "&No", "&Export"};
  return {texts[static_cast<size_t>(answer)]};
}

const char* QuestionName(TQuestionKind kind) {
  static const char* const names[] = {"SaveJournal", "ExportUnverified", "Replace", "SaveSeveral"};
  return names[static_cast<size_t>(kind)];
}

// ---- Questions ----

TQuestion SaveJournalQuestion() {
  TQuestion question;
  question.Kind = TQuestionKind::SaveJournal;
  question.Text = {"Save the journal?"};
  question.Detail = {"The journal has not been saved as a .bin file."};
  question.Buttons = {TAnswer::Save, TAnswer::Discard, TAnswer::Cancel};
  question.Default = TAnswer::Save;
  // Escape means Cancel, not Discard: MaybeSave then answers false, and the command that would
  // have replaced the journal stops.
  question.Escape = TAnswer::Cancel;
  return question;
}

TQuestion ExportUnverifiedQuestion(size_t records, TUnverifiedCause cause) {
  TQuestion question;
  question.Kind = TQuestionKind::ExportUnverified;
  // One record has a sentence of its own without a placeholder, so each form can be translated as
  // a whole. Zero does not get here from Export, which throws "No data!" first.
  question.Text = records == 1 ? TUserText{"Export the one whole record of this unverified download?"}
                               : TUserText{"Export the %1 whole records of this unverified download?",
                                           {std::to_string(records)}};
  switch (cause) {
    case TUnverifiedCause::Cancelled:
      question.Detail = {
          "The journal is incomplete: its download was cancelled, and its check sum was not "
          "verified."};
      break;
    case TUnverifiedCause::WrongCheckSum:
      question.Detail = {"The check sum of the download did not match: the journal may hold wrong bytes."};
      break;
    case TUnverifiedCause::LineLost:
      question.Detail = {
          "The journal is incomplete: the line was lost during its download, and its check sum "
          "was not verified."};
      break;
  }
  question.Buttons = {TAnswer::Export, TAnswer::Cancel};
  // What might be wrong is not exported by a mere Enter.
  question.Default = TAnswer::Cancel;
  question.Escape = TAnswer::Cancel;
  return question;
}

TQuestion ReplaceQuestion(const std::string& fileName) {
  TQuestion question;
  question.Kind = TQuestionKind::Replace;
  question.Text = {"%1 already exists.\nDo you want to replace it?", {ExtractFileName(fileName)}};
  question.Buttons = {TAnswer::Yes, TAnswer::No};
  // Neither Enter nor Escape replaces a file: AskReplace goes on only for an explicit Yes.
  question.Default = TAnswer::No;
  question.Escape = TAnswer::No;
  return question;
}

// ConfirmSave asks this only for two files or more; the checks for an empty list merely keep
// front() and back() valid for another caller.
TQuestion SaveSeveralQuestion(const std::vector<std::string>& files, const std::string& target) {
  TQuestion question;
  question.Kind = TQuestionKind::SaveSeveral;
  question.Text = {"Save the journals of the %1 files as one file?", {std::to_string(files.size())}};
  question.Detail = {
      "%1 will hold the journals of %2 to %3 one after the other, each under its archive header; those "
      "files stay as they are. Opened again, it is one journal: receipts that two of them both hold are "
      "in it twice.",
      {ExtractFileName(target), ExtractFileName(files.empty() ? "" : files.front()),
       ExtractFileName(files.empty() ? "" : files.back())}};
  question.Buttons = {TAnswer::Save, TAnswer::Cancel};
  question.Default = TAnswer::Save;
  question.Escape = TAnswer::Cancel;
  return question;
}

namespace {

// Between the files of one recent entry: no file name holds it.
constexpr char kRecentSeparator = '\x1F';

}  // namespace

// Leaves out empty names and later spellings of a file already taken, then sorts. "a.bin" and
// "./a.bin" have the same canonical form, so only the first one given stays, in the spelling it
// was given. The result can be empty, which callers must check before opening.
std::vector<std::string> JournalFileOrder(std::vector<std::string> fileNames) {
  const TFileNameRules rules = SystemFileNameRules();
  std::vector<std::string> ordered;
  for (std::string& name : fileNames) {
    if (name.empty()) continue;
    std::string same = Canonical(name);
    if (std::none_of(ordered.begin(), ordered.end(), [&](const std::string& kept) { return Canonical(kept) == same; }))
      ordered.push_back(std::move(name));
  }
  // File names are compared without their folders first, so files of one series picked from
  // several folders come in the order of their names; the full path decides only between equal
  // names. The order matters, since the journals are joined in it.
  std::stable_sort(ordered.begin(), ordered.end(), [&](const std::string& a, const std::string& b) {
    std::string nameA = ExtractFileName(a), nameB = ExtractFileName(b);
    if (nameA != nameB) return NameBefore(nameA, nameB, rules);
    return NameBefore(a, b, rules);
  });
  return ordered;
}

// A single name is its own entry, without a separator; "a.bin" and "b.bin" become one string with
// kRecentSeparator between them. RecentEntryFiles takes it apart again, in the same order.
std::string RecentEntry(const std::vector<std::string>& fileNames) {
  std::string entry;
  for (const std::string& name : fileNames) {
    if (!entry.empty()) entry.push_back(kRecentSeparator);
    entry += name;
  }
  return entry;
}

// Gives at least one name: an entry without a separator comes back whole, and an empty entry gives
// one empty name, which IsFile then refuses. Callers may therefore use front() without a check.
std::vector<std::string> RecentEntryFiles(const std::string& entry) {
  std::vector<std::string> files;
  size_t at = 0;
  for (;;) {
    size_t end = entry.find(kRecentSeparator, at);
    files.push_back(entry.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return files;
}

// An entry of three files with "/j/a.bin" first reads "/j/a.bin (+2)"; an entry of one file is
// shown as it is stored.
std::string RecentEntryCaption(const std::string& entry) {
  std::vector<std::string> files = RecentEntryFiles(entry);
  return files.size() > 1 ? files.front() + " (+" + std::to_string(files.size() - 1) + ")" : entry;
}

TAboutText AboutText() {
  TProgramFiles files = ProgramFiles();
  return {
      {"Reads the electronic journal of a fiscal cash register over a serial line and shows its receipts; "
       "keeps it as an archive (.bin) or text (.rtf, .txt), and exports it as receipt text (.rcp), a sales "
       "table (.csv), JSON Lines (.jsonl) or an overview."},
      {"Copyright © 2026 the Talonex developers. Released under the MIT License."},
      {"Settings: %1\nLog: %2", {files.Settings, files.Log}}};
}

// ---- Messages ----

std::string UserMessage(const std::exception& error) {
  return FailureOf(error).Message;
}

TUserText ErrorHint(const std::exception& error) {
  TFailure failure = FailureOf(error);
  return ErrorHint(failure.ClassName, failure.Message);
}

// Picks the hint by searching the message for fixed English pieces, and the first match wins, so
// the narrower tests must stay above the wider ones: "Unable to configure port " together with
// "the server" comes before the same words alone. Changing the wording of a message where it is
// thrown loses its hint unless the piece here changes too. Pieces such as "ecoder" lack their
// first letter so that a capital and a small one both match. Without a match the hint is empty.
TUserText ErrorHint(const std::string& className, const std::string& message) {
  // The download.
  if (Contains(message, "Not enough bytes !"))
    return {"Nothing arrived: start the transmission on the register and check the cable and the speed."};
  if (Contains(message, "Invalid check sum !"))
    return {"Check that the speed set on the register is the one chosen here, and the cable; then read "
            "again."};
  if (Contains(message, "Too many bytes"))
    return {"This is no journal transmission: check the speed and that the register sends its electronic "
            "journal; then read again."};
  // A network port.
  if (Contains(message, "Unable to connect to ")) {
    // Three causes are told apart in turn: the name could not be looked up, the server refused the
    // connection, and, for whatever is left, no answer came.
    if (Contains(message, "is not known!") || Contains(message, "no name server answered") ||
        Contains(message, "was not found within") || Contains(message, "could not be looked up"))
      return {
          "Check the name of the device server (or use its IP address) and this computer's network "
          "connection."};
    if (Contains(message, "was refused!"))
      return {
          "The device server takes no connection at this port: check the port number and that the "
          "device server (or ser2net) is running."};
    return {
        "The device server does not answer: check its address, that it is switched on and that this "
        "computer reaches it (network, VPN, firewall)."};
  }
  if (Contains(message, "Unable to configure port ") && Contains(message, "the server"))
    return {
        "The device server does not set the line as asked: check its settings (RFC 2217 on, the speed "
        "allowed), or set the speed on it and use a socket:// address."};
  if (Contains(message, "Connection to ") && Contains(message, " lost after "))
    return {
        "The connection broke off during the transmission: check the network and the device server, "
        "then read again. The whole records that came are shown."};
  if (Contains(message, "already taken!"))
    return {"The port is in use: close the program that uses it, or pick another port."};
  static const std::string kOpenPort = "Unable to open port ";
  size_t at = message.find(kOpenPort);
  if (at != std::string::npos) {
    std::string rest = message.substr(at + kOpenPort.size());
    // The port's name is what stands before the last exclamation mark: "Unable to open port COM3!"
    // gives "COM3". Without a mark rfind gives npos, and the whole rest is taken.
    std::string port = rest.substr(0, rest.rfind('!'));
    // Asked now, after the open has failed, so the answer tells how the port stands at this
    // moment, which may differ from the moment of the failure.
    switch (PortAccess(port)) {
      case TPortAccess::Missing:
        return {"The port is not there: plug the cable or the adapter in, or pick another port."};
      case TPortAccess::NoPermission:
        return {"Your user needs to be in the dialout group."};
      case TPortAccess::Present:
        return {"The port is in use or not there: close the program that uses it, check the adapter, or "
                "pick another port."};
    }
  }
  if (Contains(message, "Unable to configure port"))
    return {"The port does not take these settings: pick another port or speed."};
  // Files.
  bool open = className == "EFOpenError";
  bool create = className == "EFCreateError";
  // Opening and creating share these tests, but the advice differs: the same missing path means a
  // lost file when reading and a missing folder when writing.
  if (open || create) {
    // Each text is copied as it comes: some C libraries give every strerror the same buffer.
    auto reason = [&](std::initializer_list<std::string> texts) {
      for (const std::string& text : texts)
        if (Contains(message, text)) return true;
      return false;
    };
    if (Contains(message, "It is a device, not a file"))
      return {
          "The name leads to a port of this computer, and the program never writes to a port (on Windows, "
          "COM1, LPT1, AUX, PRN and the like are ports whatever their extension): choose another name."};
    // Also matches the refusal PrintPdf throws when the target is the file shown, as that message
    // ends with these words.
    if (Contains(message, "choose another name."))
      return {"Save under another name or in another folder."};
    // strerror gives the C library's words for an errno value; the English sentences beside it,
    // here and in the next two tests, are the wording of Windows' own error messages, which
    // strerror does not use.
    if (reason({std::strerror(ENOSPC), "There is not enough space on the disk"}))
      return {"The disk is full: make room on it, or save to another disk."};
    if (reason({std::strerror(EACCES), std::strerror(EPERM), std::strerror(EROFS), "Access is denied"}))
      return open ? TUserText{"You may not read this file: ask its owner, or copy it where you may."}
                  : TUserText{"You may not write here: choose a folder of your own."};
    if (reason({std::strerror(ENOENT), std::strerror(ENOTDIR), "cannot find the file",
                "cannot find the path"}))
      return open ? TUserText{"The file is not there: it may have been moved, renamed or deleted."}
                  : TUserText{"The folder is not there: choose an existing folder."};
  }
  // Not a journal.
  if (message == "No enough data" || message == "Invalid header sign!" ||
      Contains(message, "ecoder") || Contains(message, "ersion"))
    return {"This file holds no journal of the register: open a .bin file saved by Talonex."};
  if (message == "Unknown file format!")
    return {"Give the name one of the extensions .bin, .rtf or .txt."};
  if (message == "No data!") return {"Read the journal from the register or open its .bin file first."};
  if (Contains(message, "is not a Rich Text Format file"))
    return {"Open an .rtf file saved by Talonex, or the file under its right extension."};
  return {};
}

// ---- The window ----

TWindowLogic::TWindowLogic(TMainLogic& main, TWindowFace& face)
    : Today(&TodayIso),
      main_(main),
      workspace_(main.Workspace()),
      communication_(main.Communication()),
      face_(face) {
  // Before the main logic's start fills the Port list.
  communication_.SetNetworkPortEntry(face_.Translate({"Network port..."}));
}

// The Port list is filled before ShowSettings, which selects the port in it. The memory is loaded
// before anything uses the zoom, the last export or the recent files, and RefreshRecent at the end
// also makes the first Update.
void TWindowLogic::Start() {
  // The Port list with its entry for a network port, whenever the main logic filled it.
  communication_.FillPortList();
  communication_.ShowSettings();
  memory_ = face_.LoadMemory();
  // The stored number may lie outside the range; it is brought back to between -7 and 59 steps,
  // that is 6 to 72 pixels around the normal 13.
  memory_.Zoom = ClampZoom(memory_.Zoom);
  workspace_.SetExportFileName(memory_.LastExport);
  face_.SetZoom(memory_.Zoom);
  RefreshRecent();
}

// An entry stays only while every one of its files is there: one missing file of three drops all
// three. Duplicates and whatever exceeds kMaxRecentFiles go too, the front of the list being kept.
// The shortened list is not saved here; it reaches the stored memory with the next SaveMemory.
void TWindowLogic::RefreshRecent() {
  std::vector<std::string> kept;
  for (const std::string& name : memory_.RecentFiles) {
    std::vector<std::string> files = RecentEntryFiles(name);
    if (std::all_of(files.begin(), files.end(), IsFile) && std::find(kept.begin(), kept.end(), name) == kept.end() &&
        kept.size() < kMaxRecentFiles)
      kept.push_back(name);
  }
  memory_.RecentFiles = kept;
  face_.SetRecentFiles(memory_.RecentFiles);
  Update();
}

template <class F>
void TWindowLogic::Guarded(F&& command) {
  // A return inside a command's lambda leaves only the lambda, so a cancelled command also passes
  // through the Update at the end. Only exceptions derived from std::exception are caught; others
  // go on to the caller.
  try {
    command();
  } catch (const std::exception& e) {
    // Before the error box, so that the window behind it already shows the commands and the
    // caption of the state the failed command left.
    Update();
    ReportError(e);
  }
  Update();
}

void TWindowLogic::ReportError(const std::exception& e) {
  face_.ShowError(UserMessage(e), ErrorHint(e));
}

void TWindowLogic::Run(TWindowCommand command) {
  switch (command) {
    case TWindowCommand::Read:
      return Read();
    case TWindowCommand::New:
      return New();
    case TWindowCommand::Open:
      return Open();
    case TWindowCommand::Save:
      return Save();
    case TWindowCommand::SaveAs:
      return SaveAs();
    case TWindowCommand::Export:
      return Export();
    case TWindowCommand::Print:
      return Print();
    case TWindowCommand::PrintPdf:
      return PrintPdf();
    case TWindowCommand::Overview:
      return Overview();
    case TWindowCommand::ClearRecent:
      return ClearRecent();
    case TWindowCommand::Exit:
      return Exit();
  }
}

namespace {

// The wait cursor of the face for as long as it lives.
struct TBusy {
  TWindowFace& Face;
  explicit TBusy(TWindowFace& face) : Face(face) { Face.Busy(true); }
  // Commands create this inside the lambda they give to Guarded, so when an exception leaves the
  // lambda the wait cursor is taken back before the error box opens.
  ~TBusy() { Face.Busy(false); }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;
};

}  // namespace

// True means the caller may replace or drop the journal: nothing is unsaved, it has been saved, or
// the user gave it up. False must stop the caller before it changes anything.
bool TWindowLogic::MaybeSave() {
  if (!unsaved_) return true;
  switch (face_.Ask(SaveJournalQuestion())) {
    case TAnswer::Save: {
      bool saved = false;
      // A failed save is reported here rather than left to Guarded: CanClose calls this outside of
      // Guarded, and the false returned keeps the journal and stops the command that asked.
      try {
        saved = SaveCommand(true);
      } catch (const std::exception& e) {
        Update();
        ReportError(e);
        return false;
      }
      Update();
      return saved;
    }
    case TAnswer::Discard:
      return true;
    default:
      return false;
  }
}

void TWindowLogic::Read() {
  Guarded([&] {
    if (!MaybeSave()) return;
    // A download that never starts, is cancelled before its first byte or brings nothing leaves the
    // window as it was. From its first byte on, the journal is what came: no file holds it, the
    // caption names none, Save asks.
    auto replaced = [&] {
      shownFile_.clear();
      shownFiles_.clear();
      saveTarget_.clear();
      unsaved_ = false;
      SetNotice({});
      workspace_.View().Clear();
    };
    try {
      // The empty name stands for the register at the chosen port instead of a file.
      workspace_.LoadJournal("");
    } catch (const std::exception& e) {
      // The log keeps a failed download with its port (a network port's address), as a batch job's.
      LogException("Read electronic journal from " + communication_.Settings().PortName, e);
      // Received decides whether the old journal is already gone. When it is false, the old
      // caption, notice, view and unsaved mark are still right and stay, and only the error is
      // reported.
      if (workspace_.LastDownload().Received) {
        replaced();
        // A wrong check sum or a line lost half-way: the bytes stay, as those of a cancelled download.
        if (State() == TJournalState::Unverified) {
          // The day is kept with the download because DownloadName uses it later: a journal saved
          // after midnight still bears the day it was read.
          downloadDate_ = Today();
          unsaved_ = true;
          // A failure to show the bytes is swallowed, so that the user is told of the failed
          // download, which is the cause. The throw below stands outside this inner handler and
          // passes the download's exception on to Guarded.
          try {
            ShowJournal();
          } catch (...) {
          }
        }
      }
      throw;
    }
    // No exception, yet no byte came, as after an early cancel: the journal before is untouched,
    // and so is everything that describes it.
    if (!workspace_.LastDownload().Received) return;
    replaced();
    if (workspace_.JournalStream().Empty()) return;
    downloadDate_ = Today();
    // Set before the journal is shown: if ShowJournal throws, the bytes that came still count as
    // unsaved and the next command asks about them.
    unsaved_ = true;
    TBusy busy(face_);
    ShowJournal();
  });
}

void TWindowLogic::PortPicked() {
  Guarded([&] {
    // An ordinary port is taken over at once. The extra entry of the list is no port itself and
    // first needs an address from the user; a cancelled question leaves the settings alone.
    if (!communication_.IsNetworkPortEntry(communication_.cbPort().Text())) {
      communication_.cbPortChange();
      return;
    }
    std::optional<std::string> address = AskNetworkPort();
    if (address) communication_.UseNetworkPort(*address);
    // The list with the address among those used, and the port selected (the one before when cancelled).
    communication_.FillPortList();
    communication_.ShowSettings();
  });
}

// Asks again until the address can be parsed or the user cancels, which gives nullopt. What is
// returned is the text made from the parsed address, not the one typed.
std::optional<std::string> TWindowLogic::AskNetworkPort() {
  TTextQuestion question;
  question.Title = {"Network port"};
  question.Prompt = {"Address of the serial device server (RFC 2217, or a raw TCP port):"};
  question.Detail = {
      "For example rfc2217://192.168.1.20:4001 or socket://kasse-1:4001. The connection is not "
      "encrypted: use it on the shop's own network or through a VPN or SSH tunnel."};
  // The address in use, or the first form to fill in.
  const std::string& port = communication_.Settings().PortName;
  question.Text = HasNetworkScheme(port) ? port : "rfc2217://";
  for (;;) {
    std::optional<std::string> given = face_.AskText(question);
    if (!given) return std::nullopt;
    std::string text = *given;
    // Blanks around the address are cut off. For a text of blanks alone the search gives npos, and
    // this erase empties the string; the next search then gives npos too, npos + 1 wraps to 0, and
    // erasing from 0 in an empty string does nothing.
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t") + 1);
    if (std::optional<TNetworkAddress> address = ParseNetworkAddress(text)) return address->Text();
    face_.ShowError(InvalidNetworkAddressMessage(text),
                    {"Give the scheme, the device server's name or IP address and its port, as in "
                     "rfc2217://192.168.1.20:4001."});
    // The refused text goes back into the question, so that the user corrects it instead of typing
    // it all again.
    question.Text = text;
  }
}

void TWindowLogic::ShowJournal() {
  // Its destructor ends the progress and clears rendering_ also when showing the journal throws;
  // were rendering_ left set, CanClose would refuse to close the window from then on.
  struct TDone {
    TWindowLogic& Logic;
    ~TDone() {
      Logic.rendering_ = false;
      Logic.face_.ShowProgress(-1);
    }
  } done{*this};
  rendering_ = true;
  if (workspace_.JournalIncomplete()) {
    std::string bytes = std::to_string(workspace_.JournalStream().Size());
    // A wrong check sum is looked at first, then a lost line, and a cancelled download is what
    // remains. Export ranks the causes in the same order, so its question agrees with this notice.
    if (workspace_.CheckSumMismatch())
      SetNotice(
          {"The check sum of the download did not match: the journal may hold wrong bytes. Shown are "
           "the whole records of the %1 bytes that came.",
           {bytes}});
    else if (workspace_.LineLost())
      SetNotice(
          {"The line was lost after %1 bytes: the journal is incomplete and its check sum was not "
           "verified. Shown are its whole records.",
           {bytes}});
    else
      SetNotice(
          {"Download cancelled after %1 bytes: the journal is incomplete and its check sum was not "
           "verified. Shown are its whole records.",
           {bytes}});
  } else {
    SetNotice({});
  }
  workspace_.ShowJournal();
}

void TWindowLogic::RenderBusy() {
  // Progress goes to the face in thousandths: position 1,500,000 of 6,000,000 bytes gives 250. The
  // position is widened to 64 bits before the multiplication, since 5,000,000 times 1000 no longer
  // fits in 32 bits. An empty journal gives 0 instead of a division by zero.
  const TByteStream& journal = workspace_.JournalStream();
  face_.ShowProgress(journal.Size() > 0 ? static_cast<int>(static_cast<uint64_t>(journal.Position()) * 1000 /
                                                           journal.Size())
                                        : 0);
}

void TWindowLogic::New() {
  Guarded([&] {
    if (!MaybeSave()) return;
    TBusy busy(face_);
    // Comes before the resets below: if it throws, unsaved_ is still set and the journal is still
    // asked about.
    workspace_.NewJournal();
    // Nothing is shown, nothing can be lost; CurrentFileName keeps the previous name, but neither the
    // caption nor Save uses it.
    unsaved_ = false;
    shownFile_.clear();
    shownFiles_.clear();
    saveTarget_.clear();
    SetNotice({});
  });
}

void TWindowLogic::Open() {
  Guarded([&] {
    if (!MaybeSave()) return;
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::Open;
    request.Filter = kOpenFilter;
    request.InitialDir = memory_.LastFolder;
    request.Multiple = true;
    request.SelectedFilter = InitialFilter(request);
    std::optional<std::vector<std::string>> picked = face_.PickFiles(request);
    if (!picked) return;
    // Several picks of the same file shrink to one here, so the result may go the way of a single
    // file in OpenNow.
    std::vector<std::string> fileNames = JournalFileOrder(*picked);
    if (fileNames.empty()) return;
    OpenNow(fileNames);
  });
}

void TWindowLogic::OpenFile(const std::string& fileName) {
  Guarded([&] {
    // The name may be a recent entry of several files. They are opened in the order stored, which
    // JournalFileOrder gave them when they were first opened, and are not sorted again.
    if (MaybeSave()) OpenNow(RecentEntryFiles(fileName));
  });
}

void TWindowLogic::OpenFiles(const std::vector<std::string>& fileNames) {
  Guarded([&] {
    // Put in order before MaybeSave is asked, so that a list without one usable name does not
    // trouble the user with the question about saving.
    std::vector<std::string> ordered = JournalFileOrder(fileNames);
    if (!ordered.empty() && MaybeSave()) OpenNow(ordered);
  });
}

void TWindowLogic::OpenNow(const std::vector<std::string>& fileNames) {
  if (fileNames.size() == 1) return OpenFileNow(fileNames.front());
  // Text files hold no journal: together they would be none either.
  for (const std::string& fileName : fileNames) {
    // All names are checked before any state changes: when this throws, the journal, the caption
    // and the save target are still the ones from before.
    if (IsTextFile(fileName))
      throw Exception(Format("\"%s\" is no journal: several files are opened together only as one journal "
                             "(.bin files); open a text file alone.",
                             EscapeControlCharacters(fileName).c_str()));
  }
  TBusy busy(face_);
  saveTarget_.clear();
  unsaved_ = false;
  // The load replaces the journal first; until the files are shown, the view keeps what it showed,
  // with no journal behind it.
  SetNotice({});
  workspace_.LoadJournalFiles(fileNames);
  workspace_.View().Clear();
  // The first file stands for the whole set wherever one name is needed: in the caption, for the
  // start folder and for the name Save As offers. shownFiles_ holds the full list, and its size
  // gives the "(+2)" behind that name.
  workspace_.SetOpenedFile(fileNames.front());
  shownFile_ = fileNames.front();
  shownFiles_ = fileNames;
  Remember(fileNames);
  ShowJournal();
}

void TWindowLogic::OpenFileNow(const std::string& fileName) {
  TBusy busy(face_);
  // From here on the journal's bytes are replaced: nothing is left to lose, and Save no longer
  // writes to the last saved file without asking.
  saveTarget_.clear();
  unsaved_ = false;
  shownFiles_.clear();
  // The load replaces the journal first; until the file is shown, the view keeps what it showed, with
  // no journal behind it.
  SetNotice({});
  // Called only once the load has succeeded, so a file that could not be read is neither named in
  // the caption nor put among the recent files.
  auto named = [&] {
    workspace_.SetOpenedFile(fileName);
    shownFile_ = fileName;
    Remember(fileName);
  };
  if (IsTextFile(fileName)) {
    shownFile_.clear();
    // A long load shows its progress with Cancel; the window is not closed meanwhile.
    struct TLoading {
      // Ends the load on every way out of this block: success, cancel and exception. While
      // rendering_ is set, CanClose answers false, so the window cannot go away under the running
      // load.
      TWindowLogic& Logic;
      ~TLoading() {
        Logic.rendering_ = false;
        Logic.face_.EndLoad();
      }
    } loading{*this};
    rendering_ = true;
    // A cancelled load leaves an empty window, as New does: nothing named, nothing to lose.
    if (!workspace_.LoadText(fileName, face_.BeginLoad())) return;
    named();
    return;
  }
  workspace_.LoadJournal(fileName);
  // The journal and the view are the file's now, also when showing it fails half-way: the caption
  // names it.
  workspace_.View().Clear();
  named();
  ShowJournal();
}

void TWindowLogic::Save() {
  Guarded([&] { SaveCommand(false); });
}

void TWindowLogic::SaveAs() {
  Guarded([&] { SaveAsCommand(false); });
}

// With `journal` true the call comes from the question about saving, where a text file would not
// keep the journal: a last save to "june.rtf" then leads to Save As, which offers "june.bin",
// while a plain Save writes "june.rtf" again. False means the user cancelled; a failed write
// throws.
bool TWindowLogic::SaveCommand(bool journal) {
  // Only the file this journal was last saved to is written again without asking; asked by the
  // question, only a .bin keeps the journal.
  if (saveTarget_.empty() || (journal && !IsArchiveName(saveTarget_))) return SaveAsCommand(journal);
  if (!ConfirmSave(saveTarget_)) return false;
  TBusy busy(face_);
  SaveTo(saveTarget_);
  return true;
}

// Register 1234 gives "1234-", the day of the download and ".bin"; when no register number is
// known, "journal" takes its place.
std::string TWindowLogic::DownloadName() const {
  std::optional<int32_t> id = workspace_.EcrId();
  return (id ? std::to_string(*id) : "journal") + "-" + downloadDate_ + ".bin";
}

// A name without a folder, or an empty one, falls back to the folder of the file last opened or
// saved.
std::string TWindowLogic::StartFolder(const std::string& fileName) const {
  std::string dir = ExtractFileDir(fileName);
  return dir.empty() ? memory_.LastFolder : dir;
}

bool TWindowLogic::SaveAsCommand(bool journal) {
  // Only a state with a journal offers the filter that includes the archive; a text shown without
  // one gets the text filter.
  bool hasJournal = State() == TJournalState::Journal || State() == TJournalState::Unverified;
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::SaveAs;
  request.Save = true;
  request.Title = "Save receipt archive to file";
  request.Filter = hasJournal ? kSaveAsFilter : kSaveTextFilter;
  request.ConfirmOverwrite = true;
  if (!saveTarget_.empty()) {
    // Saved before: that name, in its folder, its extension the default (the .bin when the journal
    // itself is to be kept).
    std::string ext = ExtractFileExt(saveTarget_);
    if (journal && !IsArchiveName(saveTarget_)) {
      request.FileName = ChangeFileExt(saveTarget_, ".bin");
      request.DefaultExt = "bin";
    } else {
      request.FileName = saveTarget_;
      // The default extension is passed without its dot: ".rtf" becomes "rtf". A name with no
      // extension, or with a mere dot, gets "bin".
      request.DefaultExt = ext.size() > 1 ? ext.substr(1) : "bin";
    }
    request.InitialDir = ExtractFileDir(saveTarget_);
  } else if (shownFile_.empty() && hasJournal) {
    // Read from the register: named by the register and the day.
    request.FileName = DownloadName();
    request.DefaultExt = "bin";
    request.InitialDir = memory_.LastFolder;
  } else {
    // Opened: its name without the extension (of several, the first's and how many more), in its folder.
    request.FileName = ShownStem();
    request.InitialDir = StartFolder(shownFile_);
    std::string ext = UpperCaseAscii(ExtractFileExt(shownFile_));
    // Without a journal, an .rtf file stays rtf, and any other name, an .rcp among them, is
    // offered as txt.
    request.DefaultExt = hasJournal ? "bin" : ext == ".RTF" ? "rtf" : "txt";
  }
  std::optional<std::string> fileName = PickSaveName(request);
  if (!fileName || !ConfirmSave(*fileName)) return false;
  TBusy busy(face_);
  SaveTo(*fileName);
  return true;
}

std::optional<std::string> TWindowLogic::PickFile(TFileDialogRequest request) {
  request.SelectedFilter = InitialFilter(request);
  std::optional<std::string> picked = face_.PickFile(request);
  // An empty name from the face counts as a cancelled dialog, so callers need to check only the
  // optional.
  if (!picked || picked->empty()) return std::nullopt;
  return picked;
}

std::optional<std::string> TWindowLogic::PickSaveName(const TFileDialogRequest& request) {
  std::optional<std::string> picked = PickFile(request);
  if (!picked) return std::nullopt;
  std::string name = FinalSaveName(*picked, request.DefaultExt);
  // The dialog asked about the name as it returned it; a name the extension was added to is asked
  // about here.
  if (name != *picked && Exists(name) && !AskReplace(name)) return std::nullopt;
  return name;
}

bool TWindowLogic::AskReplace(const std::string& fileName) {
  return face_.Ask(ReplaceQuestion(fileName)) == TAnswer::Yes;
}

// True means go on. The question comes only when an archive is to be made from two files or more;
// after such a save SaveTo has emptied shownFiles_, so saving again to the same file does not ask
// a second time.
bool TWindowLogic::ConfirmSave(const std::string& fileName) {
  // The journals of several files into one: said before it is done.
  return !IsArchiveName(fileName) || shownFiles_.size() < 2 ||
         face_.Ask(SaveSeveralQuestion(shownFiles_, fileName)) == TAnswer::Save;
}

void TWindowLogic::SaveTo(const std::string& fileName) {
  bool bin = IsArchiveName(fileName);
  // All state changes come after the write. If it throws, the save target, the unsaved mark, the
  // caption and the recent files remain as they were.
  workspace_.SaveJournal(fileName);
  saveTarget_ = fileName;
  shownFile_ = fileName;
  // The journal is that file's now (its exports still know the files it came from).
  if (bin) shownFiles_.clear();
  // Only the .bin keeps the journal: the view's text cannot be opened or exported as one.
  if (bin) unsaved_ = false;
  Remember(fileName);
  face_.ShowStatus({"Saved to %1", {fileName}});
}

void TWindowLogic::Export() {
  Guarded([&] {
    if (workspace_.JournalStream().Empty()) throw Exception("No data!");
    if (workspace_.JournalIncomplete()) {
      // Not one whole record came.
      if (workspace_.WholeRecordsSize() == 0) throw Exception("No data!");
      // The cause chosen here only changes the wording of the question's detail; each of the three
      // needs the answer Export to go on.
      TUnverifiedCause cause = workspace_.CheckSumMismatch() ? TUnverifiedCause::WrongCheckSum
                               : workspace_.LineLost()       ? TUnverifiedCause::LineLost
                                                             : TUnverifiedCause::Cancelled;
      // WholeRecordsSize counts bytes, so it is divided by kRecordSize to name a number of
      // records; the check above makes it at least one.
      TQuestion question = ExportUnverifiedQuestion(workspace_.WholeRecordsSize() / kRecordSize, cause);
      if (face_.Ask(question) != TAnswer::Export) return;
    }
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::Export;
    request.Save = true;
    request.Title = "Export receipt archive to file";
    request.FileName = workspace_.ExportFileName();
    request.InitialDir = StartFolder(workspace_.ExportFileName());
    request.Filter = kExportFilter;
    // The format of the name offered (the last export's) is shown first, and a name typed without
    // extension gets its extension.
    const TExportFilter* offered = ExportFilterOfName(workspace_.ExportFileName());
    // When the last export's name has no known format, or there was no export yet, the first
    // format of the list gives the extension.
    request.DefaultExt = (offered ? *offered : ExportFilters().front()).Ext;
    request.ConfirmOverwrite = true;
    std::optional<std::string> picked = PickFile(request);
    if (!picked) return;
    // The filter picked decides the format; a name typed with a format's extension picks that one.
    TExportChoice choice = ExportChoice(face_.PickedFilter(), *picked);
    std::optional<std::string> fileName = choice.FileName;
    // The dialog asked only about the name it returned; when the choice of format changed that
    // name, an existing file of the new name is asked about here.
    if (*fileName != *picked && Exists(*fileName) && !AskReplace(*fileName)) return;
    // An export leaves unsaved_, saveTarget_ and the caption alone: the exported file does not
    // keep the journal itself, so closing the window still asks about saving it.
    TBusy busy(face_);
    workspace_.ExportJournal(*fileName, choice.Format);
    // The next export offers this name again, also after the next start.
    workspace_.SetExportFileName(*fileName);
    // Reached only after the export succeeded, so a failed one does not change the name offered
    // next time.
    memory_.LastExport = *fileName;
    face_.SaveMemory(memory_);
    face_.ShowStatus({"Exported to %1", {*fileName}});
  });
}

void TWindowLogic::Print() {
  Guarded([&] {
    // The same condition by which Update disables printing, tested again here so that a call with
    // an empty view ends in a message rather than in blank pages.
    if (workspace_.View().TextLength() == 0) throw Exception("No data!");
    face_.PrintView(PrintHeader());
  });
}

void TWindowLogic::PrintPdf() {
  Guarded([&] {
    if (workspace_.View().TextLength() == 0) throw Exception("No data!");
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::PrintPdf;
    request.Save = true;
    request.Title = "Print to PDF";
    request.InitialDir = StartFolder(shownFile_);
    // A file shown gives its name without the extension, a download its register and day without
    // ".bin", and a view with neither leaves the name to the user.
    request.FileName = !shownFile_.empty() ? ShownStem()
                       : State() == TJournalState::Journal || State() == TJournalState::Unverified
                           ? ChangeFileExt(DownloadName(), "")
                           : std::string();
    request.DefaultExt = "pdf";
    request.Filter = kPdfFilter;
    request.ConfirmOverwrite = true;
    std::optional<std::string> fileName = PickSaveName(request);
    if (!fileName) return;
    // The same refusal as every save: never over the journal's file, the program or its files; nor
    // over the text file shown.
    workspace_.CheckSaveTarget(*fileName, false);
    std::optional<TFileId> target = FileIdOf(*fileName);
    // The files' identities are compared, not their names, so another spelling of the same path is
    // recognised too. The test of target comes first because two empty optionals compare equal:
    // without it, two files with no identity would pass for the same one.
    if (target && !shownFile_.empty() && target == FileIdOf(shownFile_))
      throw EFCreateError(Format("Cannot create file \"%s\". It is the file the journal was loaded from; "
                                 "choose another name.",
                                 EscapeControlCharacters(*fileName).c_str()));
    TBusy busy(face_);
    face_.PrintViewToPdf(*fileName, PrintHeader());
    face_.ShowStatus({"Saved to %1", {*fileName}});
  });
}

void TWindowLogic::Overview() {
  Guarded([&] {
    TJournalOverview overview;
    {
      // The inner block ends the wait cursor before the overview is shown; otherwise it would stay
      // for as long as ShowOverview runs.
      TBusy busy(face_);
      overview = workspace_.JournalOverview();
    }
    face_.ShowOverview(overview);
  });
}

void TWindowLogic::SaveOverview(const TJournalOverview& overview) {
  Guarded([&] {
    TFileDialogRequest request = OverviewSaveRequest();
    // Named after the journal's file, in its folder.
    std::string shown = !shownFile_.empty()                 ? shownFile_
                        : State() == TJournalState::Text ? ""
                                                         : DownloadName();
    // The extension is taken off, since PickSaveName adds that of the format chosen in the
    // request. A text with no file name behind it offers an empty name.
    request.FileName = ChangeFileExt(ExtractFileName(shown), "");
    request.InitialDir = StartFolder(shownFile_);
    std::optional<std::string> fileName = PickSaveName(request);
    if (!fileName) return;
    TBusy busy(face_);
    workspace_.SaveOverview(*fileName, overview.Text());
    face_.ShowStatus({"Saved to %1", {*fileName}});
  });
}

void TWindowLogic::ClearRecent() {
  // Not run through Guarded, so it calls Update itself, which then disables this very command
  // because the list is empty.
  memory_.RecentFiles.clear();
  face_.SaveMemory(memory_);
  face_.SetRecentFiles(memory_.RecentFiles);
  Update();
}

void TWindowLogic::Exit() {
  // The close asks CanClose.
  face_.CloseWindow();
}

bool TWindowLogic::CanClose() {
  // While a journal is being shown or a text loaded, the face may handle input through the
  // progress calls, and a close could arrive in the middle of that work. It is refused without a
  // question.
  if (rendering_) return false;
  bool may = MaybeSave();
  // MaybeSave may have saved the journal, and no Guarded follows here to bring the caption and the
  // commands up to date.
  Update();
  return may;
}

void TWindowLogic::ZoomIn() {
  // SetZoom gets the number kept in memory_, not the one asked for, so at the limit the face stays
  // at the limit.
  ZoomChanged(memory_.Zoom + 1);
  face_.SetZoom(memory_.Zoom);
}

void TWindowLogic::ZoomOut() {
  ZoomChanged(memory_.Zoom - 1);
  face_.SetZoom(memory_.Zoom);
}

void TWindowLogic::ZoomReset() {
  ZoomChanged(0);
  face_.SetZoom(memory_.Zoom);
}

// Only records the zoom; callers that need the face to change call SetZoom afterwards. At 59
// steps, one more is clamped back to 59, equals the present value, and nothing is saved.
void TWindowLogic::ZoomChanged(int steps) {
  steps = ClampZoom(steps);
  if (steps == memory_.Zoom) return;
  memory_.Zoom = steps;
  face_.SaveMemory(memory_);
}

// Needs at least one name, as front() is read. The names are made canonical first, so a file
// opened by a relative and later by an absolute path is one entry; the same files in another order
// are a different one.
void TWindowLogic::Remember(const std::vector<std::string>& fileNames) {
  std::vector<std::string> canonical;
  for (const std::string& fileName : fileNames) canonical.push_back(Canonical(fileName));
  std::string name = RecentEntry(canonical);
  memory_.LastFolder = ExtractFileDir(canonical.front());
  auto& files = memory_.RecentFiles;
  // Removing the entry before inserting it at the front moves a known one up instead of listing it
  // twice; the resize below then drops the oldest.
  files.erase(std::remove(files.begin(), files.end(), name), files.end());
  files.insert(files.begin(), name);
  if (files.size() > kMaxRecentFiles) files.resize(kMaxRecentFiles);
  face_.SaveMemory(memory_);
  face_.SetRecentFiles(files);
}

void TWindowLogic::SetNotice(TUserText notice) {
  // An unchanged notice does not reach the face, so commands may set or clear it freely without
  // making the face show it again.
  if (notice == notice_) return;
  notice_ = std::move(notice);
  face_.SetNotice(notice_);
}

std::string TWindowLogic::Caption() const {
  if (shownFile_.empty()) return main_.Title();
  // For three files with "a.bin" first, the program's title is followed by " - a.bin (+2)"; a
  // single file has no number.
  std::string caption = main_.Title() + " - " + ExtractFileName(shownFile_);
  if (shownFiles_.size() > 1) caption += " (+" + std::to_string(shownFiles_.size() - 1) + ")";
  return caption;
}

std::string TWindowLogic::ShownStem() const {
  // The extension is removed before the count is added: three files with "a.bin" first give "a
  // (+2)", where the other order would leave the count behind the extension.
  std::string stem = ChangeFileExt(ExtractFileName(shownFile_), "");
  if (shownFiles_.size() > 1) stem += " (+" + std::to_string(shownFiles_.size() - 1) + ")";
  return stem;
}

void TWindowLogic::Update() {
  bool view = workspace_.View().TextLength() > 0;
  // Bytes count only while the state calls them a journal, verified or not; the view's text is
  // judged separately, so a text file can be saved and printed but not exported.
  bool bytes = !workspace_.JournalStream().Empty() &&
               (State() == TJournalState::Journal || State() == TJournalState::Unverified);
  // Everything is worked out anew on each call, starting from the default state, which is the
  // enabled one. Commands not set below, such as Read, New, Open and Exit, therefore stay enabled.
  TCommandStates states{};
  const TUserText emptyView{"The view is empty: read the journal from the register or open a file first."};
  auto set = [&](TWindowCommand command, bool enabled, const TUserText& reason) {
    states[static_cast<size_t>(command)] = enabled ? TCommandState{} : TCommandState{false, reason};
  };
  set(TWindowCommand::Save, view || bytes, emptyView);
  set(TWindowCommand::SaveAs, view || bytes, emptyView);
  set(TWindowCommand::Print, view, emptyView);
  set(TWindowCommand::PrintPdf, view, emptyView);
  TUserText noJournal =
      State() == TJournalState::Text
          ? TUserText{"Open the journal's .bin file to export it."}
          : TUserText{"There is no journal: read it from the register or open its .bin file."};
  // Less than one whole record came. Export would throw "No data!" in this same case, so the two
  // commands are off with a reason of their own, while Save stays possible for the bytes that are
  // there.
  if (bytes && workspace_.JournalIncomplete() && workspace_.WholeRecordsSize() == 0) {
    set(TWindowCommand::Export, false, {"Not one whole record arrived: there is nothing to export."});
    set(TWindowCommand::Overview, false, {"Not one whole record arrived: there is nothing to look over."});
  } else {
    set(TWindowCommand::Export, bytes, noJournal);
    set(TWindowCommand::Overview, bytes, noJournal);
  }
  set(TWindowCommand::ClearRecent, !memory_.RecentFiles.empty(), {"No files were opened or saved yet."});
  commands_ = states;
  face_.SetCommands(commands_);
  face_.SetCaption(Caption(), unsaved_);
}

}  // namespace talonex

namespace talonex {

std::string TWindowLogic::ShownEcrId() {
  // No header to read it from (an incomplete download): the pages go without it.
  std::optional<int32_t> id = workspace_.EcrId();
  return id ? std::to_string(*id) : std::string();
}

TPrintHeaderFields TWindowLogic::PrintHeader() {
  TPrintHeaderFields fields;
  fields.Source = ExtractFileName(shownFile_);
  fields.EcrId = ShownEcrId();
  // Today ("YYYY-MM-DD") as the user writes dates.
  TDateTime today;
  // Today can be replaced by another function, so its text is checked for ten characters and three
  // numbers before use; if it does not fit, the header's date stays empty.
  const std::string iso = Today();
  if (iso.size() == 10 && std::sscanf(iso.c_str(), "%4d-%2d-%2d", &today.Year, &today.Month, &today.Day) == 3)
    AppendDateTime(fields.Date, today, TRegionalSettings::User().ShortDateFormat, TRegionalSettings::User());
  return fields;
}

TUserText EmptyViewHint() {
  return {"Read the journal from the register (F5) or open a journal file (Ctrl+O)"};
}

TJournalCounts CountJournal(std::span<const uint8_t> archive) {
  TJournalCounts counts;
  // The division drops an incomplete record at the end: 2 * kRecordSize + 5 bytes count as 2
  // records. The loop reads the first byte of each whole record and so stays within the span; a
  // record whose first byte is kCmdBonHeader counts as one receipt.
  counts.Records = archive.size() / kRecordSize;
  for (size_t i = 0; i < counts.Records; ++i)
    if (archive[i * kRecordSize] == kCmdBonHeader) ++counts.Receipts;
  return counts;
}

}  // namespace talonex
