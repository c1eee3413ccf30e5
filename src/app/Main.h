// The main window's logic, without the window: the journal workspace (the archive, the export
// buffer and the commands on them), the communication settings with their file, the batch job of the
// command line, and the start-up and shut-down sequences. The Qt window TfmMain owns one and gives it
// the journal view, the two setting lists and itself as host; batch mode without a display gives it
// a view and lists held in memory.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "ByteStream.h"
#include "DecodeJournalVer0.h"
#include "DecodeJournalVer0ToOverview.h"
#include "ExportFormats.h"
#include "IniFile.h"
#include "PortList.h"
#include "PrmProc.h"
#include "ReadBytes.h"
#include "RichView.h"
#include "SettingList.h"

namespace talonex {

// The communication settings: the port the download opens and its line speed.
struct TSettings {
  std::string PortName;
  int32_t Speed = 38400;
};

inline constexpr std::array<int32_t, 10> SpeedTable{1200,  2400,  4800,  9600,  14400,
                                                    19200, 28800, 38400, 57600, 115200};
inline constexpr int32_t kDefaultSpeed = 38400;
inline constexpr char kDefaultPortName[] = "COM1";

// What the logic asks of the application around it.
class TMainHost {
 public:
  virtual ~TMainHost() = default;
  // The application title, which is also the main window's caption.
  virtual void SetTitle(const std::string& title) = 0;
  // Asks the application to end; the main window is then never shown.
  virtual void Terminate() = 0;
  // An error that no command's caller takes (the settings file at the end): a message box captioned
  // with the title where a window can be shown, standard error otherwise.
  virtual void ShowError(const std::string& message) = 0;
};

// The message given once when the program cannot tell its own path: settings and log are both off.
std::string NoProgramPathMessage();

class TMainLogic {
 public:
  // All borrowed; params is the program's ParamList unless a test gives its own.
  TMainLogic(TRichView& view, TSettingList& cbSpeed, TSettingList& cbPort, TPortListProvider& ports,
             TMainHost& host, const TParamList& params = ParamList);
  ~TMainLogic();
  TMainLogic(const TMainLogic&) = delete;
  TMainLogic& operator=(const TMainLogic&) = delete;

  // Start-up: title, setting lists, settings file, an empty journal, settings, batch job.
  void FormCreate();
  // Shut-down: streams released, settings written back (an error goes to the host), settings file
  // released. Runs once; the destructor runs it if nobody did.
  void FormDestroy();

  // The journal workspace. The export needs no buffer of its own: it streams into the save routine.
  TByteStream JournalStream;
  std::string CurrentFileName;
  std::string ExportFileName;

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
  // empty, and together they are read up to ReadLimit; an error that does not name its file already
  // begins with "File \"<name>\": ". A batch job maps each file; the window holds them one after the
  // other in JournalStream, which is then the whole journal (shown, saved as one archive). The exports
  // walk the files each as an archive on its own. `opened` (if given) is shown each file's identity
  // once it is open, before anything of it is read, and may refuse it by raising.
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
  // Saves by the name's extension: .bin the journal's bytes, .rtf and .txt the view; any other is
  // "Unknown file format!" (KnowsSaveFormat tells beforehand).
  void SaveJournal(const std::string& fileName);
  static bool KnowsSaveFormat(const std::string& fileName);
  // Writes the export in the format (the receipt text format unless another is asked for).
  void ExportJournal(const std::string& fileName, TExportFormat format);
  void ExportJournal(const std::string& fileName) { ExportJournal(fileName, TExportFormat::Rcp); }
  // The overview of the journal (the records of FORMAT:OVERVIEW's report). "No data!" for an empty
  // journal; the export's errors for one it refuses.
  TJournalOverview JournalOverview();
  // Saves an overview's text as a file, byte for byte, after the checks of every save target.
  void SaveOverview(const std::string& fileName, const std::string& text);
  void NewJournal();
  // Refuses, before anything is written, a target that is the file the journal was loaded from (unless
  // the archive itself is saved: the same bytes), the program (or its twin), its settings file or its log.
  void CheckSaveTarget(const std::string& fileName, bool sameArchive) const;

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

  // The communication settings. SaveSettings writes what differs from the settings file as
  // LoadSettings read it (a key it lacked, a value this run changed or made valid), and the file is
  // rewritten only where that changes it.
  TSettings Settings;
  std::unique_ptr<TIniFile> IniFile;

  // The network ports used (rfc2217:// and socket:// addresses), the latest first: the Port list shows
  // them after the serial ports. Kept in the settings file beside the serial port.
  std::vector<std::string> NetworkPorts;
  static constexpr size_t kMaxNetworkPorts = 8;
  // The Port list's last entry, which asks for a network port's address (the window's text in its
  // language); empty: no such entry (batch mode).
  std::string NetworkPortEntry;
  bool IsNetworkPortEntry(const std::string& text) const {
    return !NetworkPortEntry.empty() && text == NetworkPortEntry;
  }
  // Puts a network port's address first among those used and selects it as the port.
  void UseNetworkPort(const std::string& address);

  void FillSettingLists();
  void FillPortList();
  static int SpeedIndex(int32_t speed);
  void LoadSettings();
  void ShowSettings();
  void SaveSettings();
  void cbPortChange();
  void cbSpeedChange();

  // Batch mode: runs the job of the command line, if there is one, and asks the application to end.
  void ProcessParams();
  // Interrupted: Ctrl-C, SIGTERM or Cancel stopped the job's download; nothing was exported.
  // UsageError: the command line lacked SAVETO or named an unknown FORMAT; nothing was loaded.
  enum class TBatchResult { None, Succeeded, Failed, UsageError, Interrupted };
  TBatchResult BatchResult() const { return batchResult_; }
  // The program's exit status (CommandLine.h): 1 after a failed batch job, 2 when its command line
  // lacked SAVETO or named an unknown FORMAT; after an interrupted one 128 plus the signal (130 for SIGINT and for Cancel in the
  // status window, 143 for SIGTERM); 0 otherwise.
  int ExitCode() const;

  const std::string& Title() const { return title_; }
  TRichView& View() { return view_; }
  TSettingList& cbPort() { return cbPort_; }

  // The protocol's waits of a download; only tests shorten them.
  TReadBytesTimings DownloadTimings;
  // An archive file (a regular file, a FIFO, a pipe, a device) is read up to this many bytes; no
  // register holds that much. Only tests lower it.
  uint64_t ReadLimit = kStreamReadLimit;

 private:
  // The archive's whole records where it is what arrived of a stopped download (empty otherwise, when
  // JournalStream itself serves); "No data!" when there are none. JournalStream is rewound.
  TByteStream WholeRecords();

  TRichView& view_;
  TSettingList& cbSpeed_;
  TSettingList& cbPort_;
  TPortListProvider& ports_;
  TMainHost& host_;
  const TParamList& params_;
  std::string title_;
  // The settings file's values as LoadSettings read them (nullopt: not there).
  std::optional<std::string> loadedSpeed_, loadedPort_, loadedNetworkPorts_;
  // Forgets the journal and where it came from.
  void ClearJournal();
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
  void CheckSourceUnchanged() const;
  // The files of LoadJournalFiles: a batch job's each with its own bytes (JournalStream stays empty),
  // the window's with their sizes, their bytes one after the other in JournalStream.
  struct TJournalFile {
    std::string Name;
    size_t Size = 0;
    TByteStream Bytes;
  };
  // A batch job's files are mapped into one room, given back at once (before files_ goes: declared
  // before it).
  std::unique_ptr<TMappingRoom> room_;
  std::vector<TJournalFile> files_;
  // The files as the exports walk them (none where the journal is JournalStream alone, or where
  // JournalStream no longer holds the files); the window's are views into JournalStream, kept in
  // partViews_ meanwhile.
  std::vector<TArchivePart> Parts();
  std::vector<TByteStream> partViews_;
  bool HasJournal() const { return !JournalStream.Empty() || !files_.empty(); }
  bool created_ = false;
  bool journalIncomplete_ = false;
  bool checkSumMismatch_ = false;
  bool lineLost_ = false;
  TDownloadOutcome lastDownload_;
  TBatchResult batchResult_ = TBatchResult::None;
  int interruptSignal_ = 0;
};

}  // namespace talonex
