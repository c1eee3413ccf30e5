// The journal workspace: the one receipt archive the program holds (loaded from a file or downloaded
// from the register) with what is known of it (unverified or not, the file it came from), the journal
// view it is shown in, and the commands on them: load, check, show, save, export, new. It shows no
// dialog and asks nothing of the user: the window logic and the batch job drive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ByteStream.h"
#include "CommunicationSettings.h"
#include "DecodeJournalVer0.h"
#include "DecodeJournalVer0ToOverview.h"
#include "ExportFormats.h"
#include "ReadBytes.h"
#include "ReadFile.h"
#include "RichView.h"
#include "RtfReader.h"

namespace talonex {

// What the workspace holds, and so what the window shows.
enum class TJournalState {
  Nothing,     // an empty view: after start, after New, after a download that failed after its first bytes
  Journal,     // a journal read from the register or opened from a .bin file
  Unverified,  // what came of a download cancelled or with a wrong check sum: whole records shown
  Text,        // an .rtf, .txt or .rcp file shown as text: no journal behind it
};
const char* StateName(TJournalState state);

class TJournalWorkspace {
 public:
  // Both borrowed: the view the journal is shown in, and the settings a download reads (whose file no
  // save may write over).
  TJournalWorkspace(TRichView& view, const TCommunicationSettings& communication);
  TJournalWorkspace(const TJournalWorkspace&) = delete;
  TJournalWorkspace& operator=(const TJournalWorkspace&) = delete;

  // Who loads an archive file, and so how it is read. A batch job maps a regular file (nothing is
  // copied; the job is done with it within moments) and waits for a FIFO or pipe until its writer
  // ends, Ctrl-C or SIGTERM stop the wait. The window takes a copy of a regular file (it may change
  // on disk while it is shown) and refuses what is no regular file: a writer that stays silent would
  // freeze the window.
  enum class TLoadFor { Window, Batch };
  // An empty name reads the journal from the register (ReadJournalFromEcr).
  void LoadJournal(const std::string& fileName, TLoadFor loadFor = TLoadFor::Window);
  void LoadJournalFromFile(const std::string& fileName, TLoadFor loadFor = TLoadFor::Window);
  // Several files as one journal, in the order given (a batch job's pattern or folder, also when it
  // gives one file; the window's selection): each must be an archive, a regular file that is not
  // empty, and together they are read up to the read limit; an error that does not name its file
  // already begins with "File \"<name>\": ". A batch job maps each file; the window holds them one
  // after the other in the archive, which is then the whole journal (shown, saved as one archive). The
  // exports walk the files each as an archive on its own. `opened` (if given) is shown each file's
  // identity once it is open, before anything of it is read, and may refuse it by raising.
  void LoadJournalFiles(const std::vector<std::string>& fileNames, TLoadFor loadFor = TLoadFor::Window,
                        const std::function<void(const TFileId&)>& opened = nullptr);
  // The files of a journal that LoadJournalFiles loaded, in their order; empty for a journal of one
  // file or a download.
  std::vector<std::string> JournalFileNames() const;
  // Downloads into a stream of its own: only a download that received bytes replaces the journal
  // (and what is known of it: unverified or not, the file it came from). One that could not start,
  // was cancelled before its first byte or brought nothing leaves the journal as it was; its error,
  // if any, is raised all the same.
  void ReadJournalFromEcr();
  // What the last download did.
  struct TDownloadOutcome {
    bool Received = false;   // bytes arrived: the journal is what came of them
    bool Cancelled = false;  // the user stopped it (with bytes or without)
  };
  const TDownloadOutcome& LastDownload() const { return lastDownload_; }
  void CheckJournal();
  void ShowJournal();
  // Shows a text file in the view, with no journal behind it: an .rtf as rich text, anything else
  // (.txt, .rcp) as plain black text. The archive is emptied first. False when the progress cancelled
  // the load: the view is then empty.
  bool LoadText(const std::string& fileName, const TReadProgressFn& progress = {});
  // Saves by the name's extension: .bin the journal's bytes, .rtf and .txt the view; any other is
  // "Unknown file format!" (KnowsSaveFormat tells beforehand).
  void SaveJournal(const std::string& fileName);
  static bool KnowsSaveFormat(const std::string& fileName);
  // Writes the export in the format (the receipt text format unless another is asked for). The export
  // needs no buffer of its own: it streams into the save routine.
  void ExportJournal(const std::string& fileName, TExportFormat format);
  void ExportJournal(const std::string& fileName) { ExportJournal(fileName, TExportFormat::Rcp); }
  // The overview of the journal (the records of FORMAT:OVERVIEW's report). "No data!" for an empty
  // journal; the export's errors for one it refuses.
  TJournalOverview JournalOverview();
  // Saves an overview's text as a file, byte for byte, after the checks of every save target.
  void SaveOverview(const std::string& fileName, const std::string& text);
  void NewJournal();
  // Refuses, before anything is written, a target that is a file the journal was loaded from (unless
  // the archive itself is saved over the one file it came from: the same bytes), the program (or its
  // twin), its settings file or its log.
  void CheckSaveTarget(const std::string& fileName, bool sameArchive) const;
  // Gives back the archive's memory (a batch job's mapped files are let go); at the start and the end.
  void Release();

  // What the workspace holds: a journal (verified or not), a text file shown, or nothing. A view that
  // keeps what it showed while the journal behind it is gone (an open that failed) shows a text.
  TJournalState State() const;
  // The receipt archive, rewound by every command that reads it.
  const TByteStream& JournalStream() const { return journalStream_; }
  // The register's ECR ID in the archive's header; nothing when the archive is empty or its header
  // cannot be read (an incomplete download). The archive's position stays.
  std::optional<int32_t> EcrId();

  // Whether the archive is what arrived of a download stopped by the user: it may end inside a
  // record and its check sum was never verified. The view then shows its whole records and says so;
  // a .bin save keeps every byte; an export writes the whole records only (the window asks first).
  bool JournalIncomplete() const { return journalIncomplete_; }
  // Whether the archive is what came of a download whose check sum did not match: unverified too
  // (JournalIncomplete), every byte kept, the check sum's own included.
  bool CheckSumMismatch() const { return checkSumMismatch_; }
  // Whether the archive is what came before the line was lost (a cable or adapter pulled, a network
  // connection closed or reset): unverified too (JournalIncomplete), every byte kept.
  bool LineLost() const { return lineLost_; }
  // The length of the archive's whole records.
  size_t WholeRecordsSize() const;

  // The file the journal was last opened from (its bare name: no folder, no extension) or saved to
  // (the name as given); empty at the start. SetOpenedFile names a file the window opened.
  const std::string& CurrentFileName() const { return currentFileName_; }
  void SetOpenedFile(const std::string& fileName);
  // The name the export dialog offers; empty at the start. No command of the workspace changes it.
  const std::string& ExportFileName() const { return exportFileName_; }
  void SetExportFileName(std::string fileName) { exportFileName_ = std::move(fileName); }

  TRichView& View() const { return view_; }

  // The protocol's waits of a download; only tests shorten them.
  void SetDownloadTimings(const TReadBytesTimings& timings) { downloadTimings_ = timings; }
  // An archive file (a regular file, a FIFO, a pipe, a device) is read up to this many bytes; no
  // register holds that much. Only tests lower it.
  void SetReadLimit(uint64_t limit) { readLimit_ = limit; }

 private:
  // The archive's whole records where it is what arrived of a stopped download (empty otherwise, when
  // the archive itself serves); "No data!" when there are none. The archive is rewound.
  TByteStream WholeRecords();
  // Gives the export what it reads: the journal's files (Parts), else the archive, or of a stopped
  // download its whole records, put into `whole`, which must live as long as the converter reads.
  void SetExportInput(TDecodeJournalMainExport& converter, TByteStream& whole);
  // The files as the exports walk them (none where the journal is the archive alone, or where the
  // archive no longer holds the files); the window's are views into the archive, kept in partViews_
  // meanwhile.
  std::vector<TArchivePart> Parts();
  bool HasJournal() const { return !journalStream_.Empty() || !files_.empty(); }
  void CheckSourceUnchanged() const;
  // Forgets the journal and what was known of it: where it came from, whether it is verified.
  void ClearJournal();

  TRichView& view_;
  const TCommunicationSettings& communication_;
  TByteStream journalStream_;
  std::string currentFileName_;
  std::string exportFileName_;
  // What the archive is: Journal once a load's check passed, Unverified from a download's first
  // bytes when they were not verified, Text while a text file is shown; Nothing otherwise (empty, or
  // bytes a check refused).
  TJournalState held_ = TJournalState::Nothing;
  // The files the journal was loaded from: no save may write over them.
  std::vector<TFileId> sourceIds_;
  // A batch job's archive files, which the journal maps (or, on Windows, read whole), as they were when
  // they were opened: an export that another program's change of one may have mixed, cut or replaced
  // fails (CheckSourceUnchanged).
  struct TSourceStamp {
    std::string Name;
    TFileStamp Stamp;
  };
  std::vector<TSourceStamp> sourceStamps_;
  // The files of LoadJournalFiles: a batch job's each with its own bytes (the archive stays empty),
  // the window's with their sizes, their bytes one after the other in the archive.
  struct TJournalFile {
    std::string Name;
    size_t Size = 0;
    TByteStream Bytes;
  };
  // A batch job's files are mapped into one room, given back at once (before files_ goes: declared
  // before it).
  std::unique_ptr<TMappingRoom> room_;
  std::vector<TJournalFile> files_;
  std::vector<TByteStream> partViews_;
  bool journalIncomplete_ = false;
  bool checkSumMismatch_ = false;
  bool lineLost_ = false;
  TDownloadOutcome lastDownload_;
  TReadBytesTimings downloadTimings_;
  uint64_t readLimit_ = kStreamReadLimit;
};

}  // namespace talonex
