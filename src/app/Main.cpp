#include "Main.h"

#include <algorithm>
#include <csignal>
#include <optional>

#include "AtomicFile.h"
#include "CommandLine.h"
#include "DecodeJournalMainToRCP.h"
#include "JournalExport.h"
#include "JournalLineSource.h"
#include "DecodeJournalToRichText.h"
#include "Exception.h"
#include "FilePattern.h"
#include "Interrupt.h"
#include "JournalExport.h"
#include "LogFile.h"
#include "NetworkAddress.h"
#include "Platform.h"
#include "ProgramFiles.h"
#include "RegionalSettings.h"
#include "RunWithStatusWindow.h"
#include "ViewFiles.h"
#include "uFileVersion.h"

namespace talonex {

namespace {

// Room reserved for a download before its first byte; no limit.
constexpr size_t kJournalReserve = 0x8000F;

// The first `size` bytes of `stream`, rewound.
TByteStream Prefix(const TByteStream& stream, size_t size) {
  return TByteStream(std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().begin() + size));
}

constexpr char kSection[] = "CONFIG";
constexpr char kSpeedKey[] = "Speed";
constexpr char kPortKey[] = "ComPortName";
// The network ports used, the latest first, separated by blanks (no address holds one). Versions that
// know no network port leave the key alone.
constexpr char kNetworkPortsKey[] = "NetworkPorts";

// The archive's first record, its header: checked before the rest of a file is read.
constexpr size_t kHeaderSize = 32;

}  // namespace

std::string NoProgramPathMessage() {
  return "The program cannot find its own file (is /proc mounted?): its settings are not saved and "
         "no error log is written.";
}

namespace {}  // namespace

TMainLogic::TMainLogic(TRichView& view, TSettingList& cbSpeed, TSettingList& cbPort, TPortListProvider& ports,
                       TMainHost& host, const TParamList& params)
    : view_(view), cbSpeed_(cbSpeed), cbPort_(cbPort), ports_(ports), host_(host), params_(params) {}

TMainLogic::~TMainLogic() {
  FormDestroy();
}

void TMainLogic::FormCreate() {
  std::string program = ProgramFileName();
  title_ = ApplicationTitle(program);
  host_.SetTitle(title_);
  FillSettingLists();
  // Without the program's own path there is no settings file (as there is no log): the defaults serve.
  if (program.empty()) {
    IniFile.reset();
  } else {
    IniFile = std::make_unique<TIniFile>(SettingsFileName());
  }
  JournalStream = TByteStream();
  created_ = true;
  LoadSettings();
  ProcessParams();
}

void TMainLogic::FormDestroy() {
  if (!created_) return;
  created_ = false;
  JournalStream = TByteStream();
  try {
    if (!IniFile) throw Exception(NoProgramPathMessage());
    SaveSettings();
  } catch (const std::exception& e) {
    if (IniFile && batchResult_ != TBatchResult::None) {
      // A batch job's SPEED and COMPORTNAME are kept for the runs after it: a settings file that cannot
      // be written fails the job like any of its failures (the export, written before, stays).
      ReportBatchException("FormDestroy", e);
      if (batchResult_ == TBatchResult::Succeeded) batchResult_ = TBatchResult::Failed;
    } else {
      host_.ShowError(ExceptionMessage(e));
    }
  }
  IniFile.reset();
}

// ---- The journal workspace ----

void TMainLogic::ClearJournal() {
  sourceIds_.clear();
  sourceStamps_.clear();
  files_.clear();
  room_.reset();
  partViews_.clear();
  JournalStream.Clear();
  journalIncomplete_ = false;
  checkSumMismatch_ = false;
  lineLost_ = false;
}

void TMainLogic::LoadJournal(const std::string& fileName, TLoadFor loadFor) {
  if (fileName.empty()) {
    ReadJournalFromEcr();
    // Nothing came: the journal is the one there was, already checked.
    if (!lastDownload_.Received) return;
  } else {
    ClearJournal();
    LoadJournalFromFile(fileName, loadFor);
  }
  // An empty result (a file of 0 bytes, a download stopped before the first byte) is no error; nor is
  // a stopped download that brought less than its header record.
  if (journalIncomplete_ && WholeRecordsSize() == 0) return;
  if (!JournalStream.Empty()) CheckJournal();
}

void TMainLogic::LoadJournalFromFile(const std::string& fileName, TLoadFor loadFor) {
  JournalStream.Clear();
  TReadFile file(fileName);
  if (file.IsTerminal()) {
    throw EFOpenError(
        Format("Cannot open file \"%s\". It is a serial port or terminal; to read the journal from the "
               "register, leave LOADFROM empty.",
               EscapeControlCharacters(fileName).c_str()));
  }
  sourceIds_.push_back(file.Id());
  if (loadFor == TLoadFor::Batch && file.IsRegular()) sourceStamps_.push_back({fileName, file.Stamp()});
  // A batch job's Ctrl-C or SIGTERM ends the wait for a silent writer.
  if (loadFor == TLoadFor::Batch) file.SetStop([] { return InterruptSignal() != 0; });
  TReadOptions options;
  options.Limit = ReadLimit;
  options.Map = loadFor == TLoadFor::Batch;
  options.RegularOnly = loadFor == TLoadFor::Window;
  // The header first: a file that is no archive is refused at once, whatever its size.
  options.HeadSize = kHeaderSize;
  options.CheckHead = [&](std::span<const uint8_t> head) {
    JournalStream = TByteStream(std::vector<uint8_t>(head.begin(), head.end()));
    CheckJournal();
  };
  JournalStream = TByteStream(ReadFileBytes(file, options));
}

void TMainLogic::LoadJournalFiles(const std::vector<std::string>& fileNames, TLoadFor loadFor,
                                  const std::function<void(const TFileId&)>& opened) {
  ClearJournal();
  // A batch job's files lie one after the other in one room, each taking whole pages (of at most
  // 64 KiB); the room goes after them.
  std::unique_ptr<TMappingRoom> room;
  if (loadFor == TLoadFor::Batch) room = std::make_unique<TMappingRoom>(ReadLimit + fileNames.size() * 65536);
  std::vector<TJournalFile> files;
  uint64_t total = 0;
  for (const std::string& fileName : fileNames) {
    const std::string inFile = Format("File \"%s\": ", EscapeControlCharacters(fileName).c_str());
    TReadFile file(fileName);
    if (opened) opened(file.Id());
    if (file.Size() > ReadLimit - total) {
      throw EFOpenError(Format("Cannot read file \"%s\". With the files before it the journal holds more than "
                               "%llu bytes; no register's journal is that large.",
                               EscapeControlCharacters(fileName).c_str(), static_cast<unsigned long long>(ReadLimit)));
    }
    sourceIds_.push_back(file.Id());
    if (loadFor == TLoadFor::Batch) sourceStamps_.push_back({fileName, file.Stamp()});
    TReadOptions options;
    options.Limit = ReadLimit - total;
    // The window copies each file at once into the journal; a batch job reads the mapping.
    options.Map = true;
    options.Room = room.get();
    // A pattern and a folder stand for regular files only, and a group is never waited for.
    options.RegularOnly = true;
    options.HeadSize = kHeaderSize;
    options.CheckHead = [&](std::span<const uint8_t> head) {
      TByteStream stream(std::vector<uint8_t>(head.begin(), head.end()));
      TDecodeJournalMainToRCP check;
      check.InStream = &stream;
      try {
        check.GetEcrId();
      } catch (const Exception& e) {
        ThrowWithPrefix(e, inFile);
      }
    };
    TFileBytes bytes = ReadFileBytes(file, options);
    // An empty file holds no journal: in a group it is a download that went wrong, not a day without sales.
    if (bytes.Size() == 0) throw Exception(inFile + "No data!");
    total += bytes.Size();
    TJournalFile& added = files.emplace_back();
    added.Name = fileName;
    added.Size = bytes.Size();
    if (loadFor == TLoadFor::Batch)
      added.Bytes = TByteStream(std::move(bytes));
    else
      JournalStream.Write(bytes.Data(), bytes.Size());
  }
  room_ = std::move(room);
  files_ = std::move(files);
  JournalStream.Seek(0);
}

std::vector<std::string> TMainLogic::JournalFileNames() const {
  std::vector<std::string> names;
  if (files_.size() > 1)
    for (const TJournalFile& file : files_) names.push_back(file.Name);
  return names;
}

std::vector<TArchivePart> TMainLogic::Parts() {
  std::vector<TArchivePart> parts;
  partViews_.clear();
  if (files_.empty()) return parts;
  bool own = !files_.front().Bytes.Empty();
  if (!own) {
    // The window's: views into JournalStream, while it still holds them.
    size_t total = 0;
    for (const TJournalFile& file : files_) total += file.Size;
    if (total != JournalStream.Size()) return parts;
    partViews_.reserve(files_.size());
    size_t at = 0;
    for (const TJournalFile& file : files_) {
      partViews_.push_back(TByteStream::Borrowing(JournalStream.Bytes().subspan(at, file.Size)));
      at += file.Size;
    }
  }
  for (size_t i = 0; i < files_.size(); ++i) {
    parts.push_back({files_[i].Name, own ? &files_[i].Bytes : &partViews_[i]});
    // The front end reads the first one's header where it stands.
    parts.back().Stream->Seek(0);
  }
  return parts;
}

void TMainLogic::ReadJournalFromEcr() {
  lastDownload_ = {};
  TByteStream received;
  received.Reserve(kJournalReserve);
  TReadBytes worker(DownloadTimings);
  worker.SetStream(received);
  worker.SetPortName(Settings.PortName);
  worker.SetSpeed(Settings.Speed);
  worker.SetCheckSumSize(4);
  // From the first byte on, the journal is what came: the one before is replaced, with what was
  // known of it.
  auto replace = [&](bool incomplete, bool mismatch, bool lost) {
    lastDownload_.Received = true;
    ClearJournal();
    JournalStream = std::move(received);
    JournalStream.Seek(0);
    journalIncomplete_ = incomplete;
    checkSumMismatch_ = mismatch;
    lineLost_ = lost;
  };
  try {
    RunWithStatusWindow(worker, "Read receipt archive");
  } catch (...) {
    // A wrong check sum or a line lost half-way: every byte that came stays, unverified, as after a
    // cancelled download (the window shows them and keeps them for a technician; a batch job fails
    // all the same). Bytes that came before any other failure replace the journal all the same,
    // unshown.
    if (!received.Empty())
      replace(worker.CheckSumMismatch() || worker.LineLost(), worker.CheckSumMismatch(), worker.LineLost());
    throw;
  }
  // No error and yet not verified: the user stopped it. Verified, it received at least its check
  // sum, even for an empty archive.
  lastDownload_.Cancelled = !worker.Verified();
  if (!received.Empty() || worker.Verified()) replace(!worker.Verified(), false, false);
}

size_t TMainLogic::WholeRecordsSize() const {
  return JournalStream.Size() / kRecordSize * kRecordSize;
}

void TMainLogic::CheckJournal() {
  if (JournalStream.Empty()) throw Exception("No data!");
  JournalStream.Seek(0);
  TDecodeJournalMainToRCP check;
  check.InStream = &JournalStream;
  check.GetEcrId();
}

void TMainLogic::ShowJournal() {
  // The view reads the journal's lines from the archive as it shows them (of an unverified download
  // its whole records); the index's pass meets the render's error, raised after the lines before it
  // are shown.
  auto source = std::make_shared<TJournalLineSource>(
      JournalStream, journalIncomplete_ ? WholeRecordsSize() : JournalStream.Size(), TRegionalSettings::User());
  view_.ShowLines(source);
  if (std::exception_ptr error = source->Error()) std::rethrow_exception(error);
}

void TMainLogic::CheckSaveTarget(const std::string& fileName, bool sameArchive) const {
  std::optional<TFileId> target = FileIdOf(fileName);
  if (!target) return;
  auto refuse = [&](const char* what) {
    throw EFCreateError(Format("Cannot create file \"%s\". It is %s; choose another name.",
                               EscapeControlCharacters(fileName).c_str(), what));
  };
  // The archive itself may be saved again over the file it came from: the bytes are the same (not
  // over one of several files, which holds a part of them).
  if (std::find(sourceIds_.begin(), sourceIds_.end(), *target) != sourceIds_.end()) {
    if (sourceIds_.size() > 1)
      refuse("one of the files the journal was loaded from");
    else if (!sameArchive)
      refuse("the file the journal was loaded from");
  }
  std::string program = ProgramFileName();
  if (program.empty()) return;
  // Its twin is the program too (talonex.com beside talonex.exe).
  std::string twin = ProgramTwinFileName(program);
  if (target == FileIdOf(program) || (!twin.empty() && target == FileIdOf(twin)))
    refuse("the program itself");
  // The files this run uses, where start-up found them (beside the program, or in the user's folders
  // for an installed copy): a save does not look for them again.
  if (IniFile && target == FileIdOf(IniFile->FileName())) refuse("the program's settings file");
  if (target == FileIdOf(LogFileName())) refuse("the program's error log");
}

bool TMainLogic::KnowsSaveFormat(const std::string& fileName) {
  std::string ext = UpperCaseAscii(ExtractFileExt(fileName));
  return ext == ".BIN" || ext == ".RTF" || ext == ".TXT";
}

void TMainLogic::SaveJournal(const std::string& fileName) {
  std::string ext = UpperCaseAscii(ExtractFileExt(fileName));
  if (KnowsSaveFormat(fileName)) CheckSaveTarget(fileName, ext == ".BIN");
  if (ext == ".BIN") {
    // What arrived of a stopped download is kept whole, even less than its header record.
    if (journalIncomplete_ && JournalStream.Empty()) throw Exception("No data!");
    if (!journalIncomplete_) CheckJournal();
    JournalStream.SaveToFile(fileName);
  } else if (ext == ".RTF") {
    SaveViewAsRtf(view_, fileName);
  } else if (ext == ".TXT") {
    SaveViewAsText(view_, fileName);
  } else {
    throw Exception("Unknown file format!");
  }
  CurrentFileName = fileName;
}

TByteStream TMainLogic::WholeRecords() {
  if (JournalStream.Empty()) throw Exception("No data!");
  JournalStream.Seek(0);
  TByteStream whole;
  if (journalIncomplete_) {
    whole = Prefix(JournalStream, WholeRecordsSize());
    if (whole.Empty()) throw Exception("No data!");
  }
  return whole;
}

TJournalOverview TMainLogic::JournalOverview() {
  std::vector<TArchivePart> parts = Parts();
  TByteStream whole = parts.empty() ? WholeRecords() : TByteStream();
  TByteStream out;
  TJournalOverview overview;
  TOverviewCollector collector(overview);
  TDecodeJournalMainExport converter(TExportFormat::Overview);
  converter.InStream = !parts.empty() ? parts.front().Stream : journalIncomplete_ ? &whole : &JournalStream;
  converter.Parts = std::move(parts);
  converter.OutStream = &out;
  converter.OverviewSink = &collector;
  converter.Convert();
  return overview;
}

void TMainLogic::SaveOverview(const std::string& fileName, const std::string& text) {
  CheckSaveTarget(fileName, false);
  WriteFileAtomic(fileName, text);
}

void TMainLogic::ExportJournal(const std::string& fileName, TExportFormat format) {
  if (!HasJournal()) throw Exception("No data!");
  CheckSaveTarget(fileName, false);
  std::vector<TArchivePart> parts = Parts();
  // Of a stopped download, the whole records only.
  TByteStream whole = parts.empty() ? WholeRecords() : TByteStream();
  // The export streams straight into the save routine's temporary file: a large export is never held
  // in memory. The target is replaced only by the Commit after the whole conversion succeeded; a
  // failing conversion leaves it as it was and no file behind.
  TSaveFile file(fileName);
  TDecodeJournalMainExport converter(format);
  converter.InStream = !parts.empty() ? parts.front().Stream : journalIncomplete_ ? &whole : &JournalStream;
  converter.Parts = std::move(parts);
  converter.OutFile = &file;
  converter.DecimalSeparator = TRegionalSettings::User().DecimalSeparator;
  try {
    converter.Convert();
  } catch (...) {
    // Records that a change of the file cut short or mixed are no fault of the archive's.
    CheckSourceUnchanged();
    throw;
  }
  CheckSourceUnchanged();
  file.Commit();
}

void TMainLogic::CheckSourceUnchanged() const {
  for (const TSourceStamp& source : sourceStamps_) {
    if (FileStampOf(source.Name) == source.Stamp) continue;
    throw EFOpenError(
        Format("Cannot read file \"%s\". It changed while it was read (another program wrote to it, "
               "cut it short or replaced it): nothing was exported.",
               EscapeControlCharacters(source.Name).c_str()));
  }
}

void TMainLogic::NewJournal() {
  ClearJournal();
  view_.Clear();
}

// ---- The communication settings ----

void TMainLogic::FillSettingLists() {
  cbSpeed_.SetDropDownCount(static_cast<int>(SpeedTable.size()));
  cbSpeed_.Clear();
  for (int32_t speed : SpeedTable) cbSpeed_.Add(std::to_string(speed));
  FillPortList();
}

void TMainLogic::FillPortList() {
  // The serial ports in text order, then the network ports as used, then the entry that asks for
  // another.
  std::vector<std::string> serial = ports_.Ports();
  SortPortNames(serial);
  cbPort_.SetSorted(false);
  cbPort_.Clear();
  for (const std::string& port : serial) cbPort_.Add(port);
  for (const std::string& port : NetworkPorts) cbPort_.Add(port);
  if (!NetworkPortEntry.empty()) cbPort_.Add(NetworkPortEntry);
}

void TMainLogic::UseNetworkPort(const std::string& address) {
  std::erase_if(NetworkPorts,
                [&](const std::string& used) { return UpperCaseAscii(used) == UpperCaseAscii(address); });
  NetworkPorts.insert(NetworkPorts.begin(), address);
  if (NetworkPorts.size() > kMaxNetworkPorts) NetworkPorts.resize(kMaxNetworkPorts);
  Settings.PortName = address;
}

int TMainLogic::SpeedIndex(int32_t speed) {
  for (size_t i = 0; i < SpeedTable.size(); ++i) {
    if (SpeedTable[i] == speed) return static_cast<int>(i);
  }
  return -1;
}

void TMainLogic::LoadSettings() {
  loadedSpeed_ = IniFile ? IniFile->ReadValue(kSection, kSpeedKey) : std::nullopt;
  loadedPort_ = IniFile ? IniFile->ReadValue(kSection, kPortKey) : std::nullopt;
  loadedNetworkPorts_ = IniFile ? IniFile->ReadValue(kSection, kNetworkPortsKey) : std::nullopt;
  int32_t speed = 0;
  Settings.Speed = loadedSpeed_ && TryStrToInt(*loadedSpeed_, speed) ? speed : kDefaultSpeed;
  Settings.PortName = loadedPort_.value_or(kDefaultPortName);
  NetworkPorts.clear();
  const std::string used = loadedNetworkPorts_.value_or("");
  size_t at = 0;
  while (at < used.size()) {
    size_t end = used.find(' ', at);
    if (end == std::string::npos) end = used.size();
    std::string name = used.substr(at, end - at);
    // What no version of ours wrote is left out.
    if (std::optional<TNetworkAddress> address = ParseNetworkAddress(name);
        address && NetworkPorts.size() < kMaxNetworkPorts &&
        std::find(NetworkPorts.begin(), NetworkPorts.end(), address->Text()) == NetworkPorts.end())
      NetworkPorts.push_back(address->Text());
    at = end + 1;
  }
  // A network port given by a batch job (or written by hand) is one of those used.
  if (std::optional<TNetworkAddress> address = ParseNetworkAddress(Settings.PortName)) {
    Settings.PortName = address->Text();
    if (std::find(NetworkPorts.begin(), NetworkPorts.end(), Settings.PortName) == NetworkPorts.end())
      UseNetworkPort(Settings.PortName);
  }
  FillPortList();
  ShowSettings();
}

void TMainLogic::ShowSettings() {
  int speedIndex = SpeedIndex(Settings.Speed);
  if (speedIndex < 0) {
    cbSpeed_.SetItemIndex(SpeedIndex(kDefaultSpeed));
    Settings.Speed = kDefaultSpeed;
  } else {
    cbSpeed_.SetItemIndex(speedIndex);
  }
  int portIndex = IsNetworkPortEntry(Settings.PortName) ? -1 : cbPort_.IndexOfText(Settings.PortName);
  if (portIndex < 0) {
    // The first port listed; the entry that asks for an address is none.
    cbPort_.SetItemIndex(cbPort_.Count() > 0 && !IsNetworkPortEntry(cbPort_.Item(0)) ? 0 : -1);
    Settings.PortName = cbPort_.Text();
  } else {
    cbPort_.SetItemIndex(portIndex);
    Settings.PortName = KeptPortName(Settings.PortName, cbPort_.Item(static_cast<size_t>(portIndex)));
  }
}

void TMainLogic::SaveSettings() {
  if (!IniFile) return;
  // What this run changed, or the file lacks: a value another program wrote meanwhile (a batch job
  // while the window was open, a job beside this one) stays where this run kept what it read.
  std::vector<std::pair<std::string, std::string>> changed;
  std::string speed = std::to_string(Settings.Speed);
  if (loadedSpeed_ != speed) changed.emplace_back(kSpeedKey, speed);
  if (loadedPort_ != Settings.PortName) changed.emplace_back(kPortKey, Settings.PortName);
  std::string used;
  for (const std::string& port : NetworkPorts) used += (used.empty() ? "" : " ") + port;
  // A file that never had a network port gets no key for them.
  if (used != loadedNetworkPorts_.value_or("")) changed.emplace_back(kNetworkPortsKey, used);
  if (!changed.empty()) IniFile->WriteValues(kSection, changed);
  IniFile->UpdateFile();
}

void TMainLogic::cbPortChange() {
  if (IsNetworkPortEntry(cbPort_.Text())) return;
  Settings.PortName = cbPort_.Text();
}

void TMainLogic::cbSpeedChange() {
  int32_t speed = 0;
  if (TryStrToInt(cbSpeed_.Text(), speed)) Settings.Speed = speed;
}

// ---- Batch mode ----

void TMainLogic::ProcessParams() {
  if (params_.Count() == 0) return;
  batchResult_ = TBatchResult::Failed;
  std::string error;
  std::string loadFrom, saveTo;
  params_.FindParam("LOADFROM", loadFrom);
  if (!params_.FindParam("SAVETO", saveTo)) {
    error += "\r\n" + Format("\"%s\" parameter not found!", "SAVETO");
  }
  // The format is the FORMAT value's alone, whatever SAVETO's extension.
  TExportFormat format = TExportFormat::Rcp;
  std::string formatName;
  if (params_.FindParam("FORMAT", formatName)) {
    if (std::optional<TExportFormat> named = ExportFormatOfParam(formatName))
      format = *named;
    else
      error += "\r\n" + UnknownFormatMessage(formatName);
  }
  // A network port is taken as given, once it is a well-formed address; any other port must be one
  // the system lists.
  std::string portValue;
  std::optional<TNetworkAddress> networkPort;
  if (params_.FindParam("COMPORTNAME", portValue) && HasNetworkScheme(portValue)) {
    networkPort = ParseNetworkAddress(portValue);
    if (!networkPort) error += "\r\n" + InvalidNetworkAddressMessage(portValue);
  }
  if (!error.empty()) {
    batchResult_ = TBatchResult::UsageError;
    ReportBatchFailure(error);
    host_.Terminate();
    return;
  }
  std::string value;
  if (params_.FindParam("SPEED", value)) {
    int32_t speed = 0;
    if (!TryStrToInt(value, speed)) speed = 0;
    if (SpeedIndex(speed) >= 0) Settings.Speed = speed;
  }
  if (networkPort) {
    UseNetworkPort(networkPort->Text());
  } else if (params_.FindParam("COMPORTNAME", value)) {
    std::string port = UpperCaseText(value);
    int index = cbPort_.IndexOfText(port);
    if (index >= 0 && !IsNetworkPortEntry(cbPort_.Item(static_cast<size_t>(index))))
      Settings.PortName = KeptPortName(port, cbPort_.Item(static_cast<size_t>(index)));
  }
  // Ctrl-C or SIGTERM during the load stops it, and so does Cancel in the status window. An
  // interrupted job exports nothing: what arrived of a download is cut inside a receipt and
  // unverified.
  int stopSignal = 0;
  const char* by = "in the status window";
  auto stopped = [&](std::optional<TInterruptGuard>& guard) {
    stopSignal = InterruptSignal();
    if (stopSignal == SIGINT) by = "by SIGINT (Ctrl-C)";
    if (stopSignal == SIGTERM) by = "by SIGTERM";
    guard.reset();
    return stopSignal != 0;
  };
  std::optional<TInterruptGuard> interrupt(std::in_place);
  try {
    // A name that exists is read as it is (a file, a FIFO, standard input); a folder or a pattern
    // stands for the archives it names, read as one journal.
    std::vector<std::string> sources;
    if (!loadFrom.empty()) sources = ExpandFileNames(loadFrom, ".bin");
    if (sources.empty() || (sources.size() == 1 && sources.front() == loadFrom)) {
      LoadJournal(loadFrom, TLoadFor::Batch);
    } else {
      // Refused once it is opened, before the export is written: it would be one of the archives of the
      // next job.
      std::optional<TFileId> target = FileIdOf(saveTo);
      LoadJournalFiles(sources, TLoadFor::Batch, [&](const TFileId& source) {
        if (source == target)
          throw EFCreateError(Format("Cannot create file \"%s\". It is one of the files the journal is "
                                     "loaded from (%s); choose another name.",
                                     EscapeControlCharacters(saveTo).c_str(),
                                     EscapeControlCharacters("LOADFROM:" + loadFrom).c_str()));
      });
    }
    // Cancel counts as Ctrl-C, also before the first byte.
    if (!stopped(interrupt) && loadFrom.empty() && lastDownload_.Cancelled) stopSignal = SIGINT;
    if (stopSignal == 0) {
      ExportJournal(saveTo, format);
      batchResult_ = TBatchResult::Succeeded;
    }
  } catch (const std::exception& e) {
    if (!interrupt || !stopped(interrupt)) ReportBatchException("ProcessParams", e);
  }
  if (stopSignal != 0) {
    batchResult_ = TBatchResult::Interrupted;
    interruptSignal_ = stopSignal;
    ReportBatchFailure(Format("Cancelled %s: nothing exported.", by));
  }
  host_.Terminate();
}

int TMainLogic::ExitCode() const {
  switch (batchResult_) {
    case TBatchResult::Failed:
      return kExitJobFailed;
    case TBatchResult::UsageError:
      return kExitUsageError;
    case TBatchResult::Interrupted:
      return 128 + interruptSignal_;
    default:
      return kExitSucceeded;
  }
}

}  // namespace talonex
