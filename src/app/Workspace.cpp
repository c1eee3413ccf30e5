#include "Workspace.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "DecodeJournalMainToRCP.h"
#include "Exception.h"
#include "Interrupt.h"
#include "JournalExport.h"
#include "JournalLineSource.h"
#include "LogFile.h"
#include "Platform.h"
#include "ProgramFiles.h"
#include "RegionalSettings.h"
#include "RunWithStatusWindow.h"
#include "SaveFile.h"
#include "ViewFiles.h"

namespace talonex {

namespace {

// Room reserved for a download before its first byte; no limit.
constexpr size_t kJournalReserve = 0x8000F;

// The first `size` bytes of `stream`, rewound.
TByteStream Prefix(const TByteStream& stream, size_t size) {
  return TByteStream(std::vector<uint8_t>(stream.Bytes().begin(), stream.Bytes().begin() + size));
}

// The archive's first record, its header: checked before the rest of a file is read.
constexpr size_t kHeaderSize = 32;

}  // namespace

const char* StateName(TJournalState state) {
  static const char* const names[] = {"Nothing", "Journal", "Unverified", "Text"};
  return names[static_cast<size_t>(state)];
}

TJournalWorkspace::TJournalWorkspace(TRichView& view, const TCommunicationSettings& communication)
    : view_(view), communication_(communication) {}

void TJournalWorkspace::LoadJournal(const std::string& fileName, TLoadFor loadFor) {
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
  if (!journalStream_.Empty()) CheckJournal();
  // Checked: a journal. What came of a download that was not verified is one from its first byte on.
  if (!journalIncomplete_ && !journalStream_.Empty()) held_ = TJournalState::Journal;
}

void TJournalWorkspace::LoadJournalFromFile(const std::string& fileName, TLoadFor loadFor) {
  journalStream_.Clear();
  held_ = TJournalState::Nothing;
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
  options.Limit = readLimit_;
  options.Map = loadFor == TLoadFor::Batch;
  options.RegularOnly = loadFor == TLoadFor::Window;
  // The header first: a file that is no archive is refused at once, whatever its size.
  options.HeadSize = kHeaderSize;
  options.CheckHead = [&](std::span<const uint8_t> head) {
    journalStream_ = TByteStream(std::vector<uint8_t>(head.begin(), head.end()));
    CheckJournal();
  };
  journalStream_ = TByteStream(ReadFileBytes(file, options));
}

void TJournalWorkspace::LoadJournalFiles(const std::vector<std::string>& fileNames, TLoadFor loadFor,
                                         const std::function<void(const TFileId&)>& opened) {
  ClearJournal();
  // A batch job's files lie one after the other in one room, each taking whole pages (of at most
  // 64 KiB); the room goes after them.
  std::unique_ptr<TMappingRoom> room;
  if (loadFor == TLoadFor::Batch) room = std::make_unique<TMappingRoom>(readLimit_ + fileNames.size() * 65536);
  std::vector<TJournalFile> files;
  uint64_t total = 0;
  for (const std::string& fileName : fileNames) {
    const std::string inFile = Format("File \"%s\": ", EscapeControlCharacters(fileName).c_str());
    TReadFile file(fileName);
    if (opened) opened(file.Id());
    if (file.Size() > readLimit_ - total) {
      throw EFOpenError(Format("Cannot read file \"%s\". With the files before it the journal holds more than "
                               "%llu bytes; no register's journal is that large.",
                               EscapeControlCharacters(fileName).c_str(), static_cast<unsigned long long>(readLimit_)));
    }
    sourceIds_.push_back(file.Id());
    if (loadFor == TLoadFor::Batch) sourceStamps_.push_back({fileName, file.Stamp()});
    TReadOptions options;
    options.Limit = readLimit_ - total;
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
      journalStream_.Write(bytes.Data(), bytes.Size());
  }
  room_ = std::move(room);
  files_ = std::move(files);
  journalStream_.Seek(0);
  // Each file's header was checked as it was read.
  held_ = TJournalState::Journal;
}

std::vector<std::string> TJournalWorkspace::JournalFileNames() const {
  std::vector<std::string> names;
  if (files_.size() > 1)
    for (const TJournalFile& file : files_) names.push_back(file.Name);
  return names;
}

std::vector<TArchivePart> TJournalWorkspace::Parts() {
  std::vector<TArchivePart> parts;
  partViews_.clear();
  if (files_.empty()) return parts;
  bool own = !files_.front().Bytes.Empty();
  if (!own) {
    // The window's: views into the archive, while it still holds them.
    size_t total = 0;
    for (const TJournalFile& file : files_) total += file.Size;
    if (total != journalStream_.Size()) return parts;
    partViews_.reserve(files_.size());
    size_t at = 0;
    for (const TJournalFile& file : files_) {
      partViews_.push_back(TByteStream::Borrowing(journalStream_.Bytes().subspan(at, file.Size)));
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

void TJournalWorkspace::ReadJournalFromEcr() {
  lastDownload_ = {};
  TByteStream received;
  received.Reserve(kJournalReserve);
  TReadBytes worker(downloadTimings_);
  worker.SetStream(received);
  worker.SetPortName(communication_.Settings().PortName);
  worker.SetSpeed(communication_.Settings().Speed);
  worker.SetCheckSumSize(4);
  // From the first byte on, the journal is what came: the one before is replaced, with what was
  // known of it.
  auto replace = [&](bool incomplete, bool mismatch, bool lost) {
    lastDownload_.Received = true;
    ClearJournal();
    journalStream_ = std::move(received);
    journalStream_.Seek(0);
    journalIncomplete_ = incomplete;
    checkSumMismatch_ = mismatch;
    lineLost_ = lost;
    held_ = incomplete ? TJournalState::Unverified : TJournalState::Nothing;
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

size_t TJournalWorkspace::WholeRecordsSize() const {
  return journalStream_.Size() / kRecordSize * kRecordSize;
}

void TJournalWorkspace::CheckJournal() {
  if (journalStream_.Empty()) throw Exception("No data!");
  journalStream_.Seek(0);
  TDecodeJournalMainToRCP check;
  check.InStream = &journalStream_;
  check.GetEcrId();
}

void TJournalWorkspace::ShowJournal() {
  // The view reads the journal's lines from the archive as it shows them (of an unverified download
  // its whole records); the index's pass meets the render's error, raised after the lines before it
  // are shown.
  auto source = std::make_shared<TJournalLineSource>(
      journalStream_, journalIncomplete_ ? WholeRecordsSize() : journalStream_.Size(),
      TRegionalSettings::User());
  view_.ShowLines(source);
  if (std::exception_ptr error = source->Error()) std::rethrow_exception(error);
}

void TJournalWorkspace::CheckSaveTarget(const std::string& fileName, bool sameArchive) const {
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
  if (communication_.IniFile() && target == FileIdOf(communication_.IniFile()->FileName()))
    refuse("the program's settings file");
  if (target == FileIdOf(LogFileName())) refuse("the program's error log");
}

bool TJournalWorkspace::KnowsSaveFormat(const std::string& fileName) {
  std::string ext = UpperCaseAscii(ExtractFileExt(fileName));
  return ext == ".BIN" || ext == ".RTF" || ext == ".TXT";
}

void TJournalWorkspace::SaveJournal(const std::string& fileName) {
  std::string ext = UpperCaseAscii(ExtractFileExt(fileName));
  if (KnowsSaveFormat(fileName)) CheckSaveTarget(fileName, ext == ".BIN");
  if (ext == ".BIN") {
    // What arrived of a stopped download is kept whole, even less than its header record.
    if (journalIncomplete_ && journalStream_.Empty()) throw Exception("No data!");
    if (!journalIncomplete_) CheckJournal();
    journalStream_.SaveToFile(fileName);
  } else if (ext == ".RTF") {
    SaveViewAsRtf(view_, fileName);
  } else if (ext == ".TXT") {
    SaveViewAsText(view_, fileName);
  } else {
    throw Exception("Unknown file format!");
  }
  currentFileName_ = fileName;
}

TByteStream TJournalWorkspace::WholeRecords() {
  if (journalStream_.Empty()) throw Exception("No data!");
  journalStream_.Seek(0);
  TByteStream whole;
  if (journalIncomplete_) {
    whole = Prefix(journalStream_, WholeRecordsSize());
    if (whole.Empty()) throw Exception("No data!");
  }
  return whole;
}

void TJournalWorkspace::SetExportInput(TDecodeJournalMainExport& converter, TByteStream& whole) {
  std::vector<TArchivePart> parts = Parts();
  // Of a stopped download, the whole records only.
  if (parts.empty()) whole = WholeRecords();
  converter.InStream = !parts.empty() ? parts.front().Stream : journalIncomplete_ ? &whole : &journalStream_;
  converter.Parts = std::move(parts);
}

TJournalOverview TJournalWorkspace::JournalOverview() {
  TByteStream whole;
  TDecodeJournalMainExport converter(TExportFormat::Overview);
  SetExportInput(converter, whole);
  TByteStream out;
  TJournalOverview overview;
  TOverviewCollector collector(overview);
  converter.OutStream = &out;
  converter.OverviewSink = &collector;
  converter.Convert();
  return overview;
}

void TJournalWorkspace::SaveOverview(const std::string& fileName, const std::string& text) {
  CheckSaveTarget(fileName, false);
  WriteFileAtomic(fileName, text);
}

void TJournalWorkspace::ExportJournal(const std::string& fileName, TExportFormat format) {
  if (!HasJournal()) throw Exception("No data!");
  CheckSaveTarget(fileName, false);
  TByteStream whole;
  TDecodeJournalMainExport converter(format);
  SetExportInput(converter, whole);
  // The export streams straight into the save routine's temporary file: a large export is never held
  // in memory. The target is replaced only by the Commit after the whole conversion succeeded; a
  // failing conversion leaves it as it was and no file behind.
  TSaveFile file(fileName);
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

void TJournalWorkspace::CheckSourceUnchanged() const {
  for (const TSourceStamp& source : sourceStamps_) {
    if (FileStampOf(source.Name) == source.Stamp) continue;
    throw EFOpenError(
        Format("Cannot read file \"%s\". It changed while it was read (another program wrote to it, "
               "cut it short or replaced it): nothing was exported.",
               EscapeControlCharacters(source.Name).c_str()));
  }
}

void TJournalWorkspace::NewJournal() {
  ClearJournal();
  view_.Clear();
}

void TJournalWorkspace::ClearJournal() {
  sourceIds_.clear();
  sourceStamps_.clear();
  partViews_.clear();
  files_.clear();
  room_.reset();
  journalStream_.Clear();
  journalIncomplete_ = false;
  checkSumMismatch_ = false;
  lineLost_ = false;
  held_ = TJournalState::Nothing;
}

void TJournalWorkspace::Release() {
  partViews_.clear();
  files_.clear();
  room_.reset();
  journalStream_ = TByteStream();
}

bool TJournalWorkspace::LoadText(const std::string& fileName, const TReadProgressFn& progress) {
  // The journal goes; the files it came from stay ones no save writes over.
  Release();
  held_ = TJournalState::Nothing;
  view_.Clear();
  bool loaded;
  if (UpperCaseAscii(ExtractFileExt(fileName)) == ".RTF") {
    loaded = LoadRtfIntoView(view_, fileName, progress);
  } else {
    view_.SetColor(kColorBlack);
    view_.SetBold(false);
    loaded = LoadTextIntoView(view_, fileName, progress);
  }
  if (loaded) held_ = TJournalState::Text;
  return loaded;
}

void TJournalWorkspace::SetOpenedFile(const std::string& fileName) {
  currentFileName_ = ChangeFileExt(ExtractFileName(fileName), "");
}

TJournalState TJournalWorkspace::State() const {
  if (held_ != TJournalState::Nothing) return held_;
  return view_.TextLength() > 0 ? TJournalState::Text : TJournalState::Nothing;
}

std::optional<int32_t> TJournalWorkspace::EcrId() {
  if (journalStream_.Empty()) return std::nullopt;
  size_t position = journalStream_.Position();
  std::optional<int32_t> id;
  try {
    TDecodeJournalMainToRCP reader;
    reader.InStream = &journalStream_;
    journalStream_.Seek(0);
    id = reader.GetEcrId();
  } catch (const std::exception&) {
    // No header to read it from (an incomplete download).
  }
  journalStream_.Seek(static_cast<int64_t>(position));
  return id;
}

}  // namespace talonex
