// Everything the main window decides, without any toolkit: what the journal is (nothing, a journal, an
// unverified journal, a text file), the file it came from, the unsaved mark, where Save writes, the
// names and folders the dialogs offer, which commands are enabled and why not, the questions asked
// and what each answer does, recent files, zoom and the caption. A face (the Qt window, a Windows
// window) draws it: it implements TWindowFace and turns its menu items, buttons, drops and close
// requests into the commands of TWindowLogic. Every command catches its own error and shows it
// through the face: the exact message, and under it a hint in the user's language.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "FileRequest.h"
#include "Main.h"
#include "PageLayout.h"
#include "RtfReader.h"

namespace talonex {

// A text for the user in English, the key of its translation (context "TWindowLogic" of the
// program's translations), with the values of its %1, %2, ... A face shows the translation with the
// values in place; an empty Source is no text.
struct TUserText {
  TUserText() = default;
  TUserText(std::string source, std::vector<std::string> args = {})  // NOLINT: a text is given as {"..."}
      : Source(std::move(source)), Args(std::move(args)) {}
  std::string Source;
  std::vector<std::string> Args;
  bool Empty() const { return Source.empty(); }
  // The English text with the values in place.
  std::string English() const;
  friend bool operator==(const TUserText&, const TUserText&) = default;
};
// Replaces %1, %2, ... in text by the values (one pass: a value is never looked into).
std::string FillArgs(const std::string& text, const std::vector<std::string>& args);

// The window's commands (menu items and the button).
enum class TWindowCommand {
  Read,  // Read electronic journal
  New,
  Open,
  Save,
  SaveAs,
  Export,
  Print,
  PrintPdf,
  Overview,     // View > Journal overview...
  ClearRecent,  // Open Recent > Clear list
  Exit,
};
inline constexpr size_t kWindowCommandCount = static_cast<size_t>(TWindowCommand::Exit) + 1;
const char* CommandName(TWindowCommand command);

// Whether a command can be given now; a disabled one tells why (its tooltip).
struct TCommandState {
  bool Enabled = true;
  TUserText Reason;
};
using TCommandStates = std::array<TCommandState, kWindowCommandCount>;

// The questions and their answers.
enum class TQuestionKind {
  SaveJournal,       // before an unsaved journal is lost: Save, Discard (Don't Save), Cancel
  ExportUnverified,  // before the whole records of an unverified journal are exported: Export, Cancel
  Replace,           // a file of the name a save really writes exists: Yes, No
  SaveSeveral,       // before a journal of several files is saved as one .bin: Save, Cancel
};
enum class TAnswer { Save, Discard, Cancel, Yes, No, Export };
inline constexpr size_t kAnswerCount = static_cast<size_t>(TAnswer::Export) + 1;
const char* AnswerName(TAnswer answer);
// The text of the answer's button, its access key marked with "&" ("&Save", "&Don't Save"); Cancel has
// none (Esc gives it).
TUserText AnswerText(TAnswer answer);

struct TQuestion {
  TQuestionKind Kind = TQuestionKind::SaveJournal;
  TUserText Text;    // the question
  TUserText Detail;  // the line under it (may be empty)
  std::vector<TAnswer> Buttons;
  TAnswer Default = TAnswer::Cancel;  // Enter
  TAnswer Escape = TAnswer::Cancel;   // Esc, or the window's close button
};
const char* QuestionName(TQuestionKind kind);

// The questions as the window asks them.
TQuestion SaveJournalQuestion();
// Why a download's journal is unverified.
enum class TUnverifiedCause { Cancelled, WrongCheckSum, LineLost };
// The `records` whole records of a journal unverified for that cause.
TQuestion ExportUnverifiedQuestion(size_t records, TUnverifiedCause cause);
TQuestion ReplaceQuestion(const std::string& fileName);
// Saving the journal of the files (in their order) into one .bin file.
TQuestion SaveSeveralQuestion(const std::vector<std::string>& files, const std::string& target);

// Several files opened together (the Open dialog's selection, a dropped group, the names on the
// command line): in name order (the names' byte order, without regard to case on Windows; files of
// one name in several folders by their folders), each once.
std::vector<std::string> JournalFileOrder(std::vector<std::string> fileNames);
// A recent file is a file's name, or for a journal of several files their names in one entry; what
// the Open Recent menu shows of it ("/data/day1.bin (+29)"), and the files it stands for.
std::string RecentEntry(const std::vector<std::string>& fileNames);
std::vector<std::string> RecentEntryFiles(const std::string& entry);
std::string RecentEntryCaption(const std::string& entry);

// What the About window says under the application title, which carries the version: what the program
// does, its copyright, and where its settings file and its log are.
struct TAboutText {
  TUserText Description;
  TUserText Copyright;
  TUserText Files;  // "Settings: <file>\nLog: <file>"
};
TAboutText AboutText();

// A line of text the user is asked for (a network port's address): OK and Cancel.
struct TTextQuestion {
  TUserText Title;   // the caption
  TUserText Prompt;  // the label above the text box
  TUserText Detail;  // a line under the text box (may be empty)
  std::string Text;  // the text offered, selected
};

// What the window remembers between two starts, apart from the settings file.
struct TWindowMemory {
  std::vector<std::string> RecentFiles;  // the latest first
  std::string LastFolder;                // of the last file opened or saved
  std::string LastExport;                // the name the export dialog offers
  int Zoom = 0;                          // the view's zoom in steps from its normal size
};

// What the logic asks of the window that shows it.
class TWindowFace {
 public:
  virtual ~TWindowFace() = default;
  // Asks the question modally and gives the answer (the question's Escape when the user closes it).
  virtual TAnswer Ask(const TQuestion& question) = 0;
  // Asks for a line of text modally; the text given, or nothing when the user cancelled.
  virtual std::optional<std::string> AskText(const TTextQuestion& question) = 0;
  // The text in the window's language, with the values in place (for texts the logic puts into a
  // control of the face, such as the Port list's last entry).
  virtual std::string Translate(const TUserText& text) { return text.English(); }
  // Shows the file dialog; the name chosen, or nothing when the user cancelled.
  virtual std::optional<std::string> PickFile(const TFileDialogRequest& request) = 0;
  // The same for a dialog that lets the user pick several files (request.Multiple); the names picked.
  // A face without such a dialog gives the one of PickFile.
  virtual std::optional<std::vector<std::string>> PickFiles(const TFileDialogRequest& request) {
    std::optional<std::string> picked = PickFile(request);
    if (!picked) return std::nullopt;
    return std::vector<std::string>{*picked};
  }
  // The filter the user had picked in the last dialog (an index into its request's filter), -1 when
  // the face cannot tell: the Export's format follows it.
  virtual int PickedFilter() const { return -1; }
  // A failed command: the exact message as its first line, the translated hint under it (may be empty).
  virtual void ShowError(const std::string& message, const TUserText& hint) = 0;
  // The caption (application title, " - " and the file shown) and whether to show the unsaved mark.
  virtual void SetCaption(const std::string& caption, bool unsaved) = 0;
  virtual void SetCommands(const TCommandStates& states) = 0;
  // The message bar above the view: shown with the text, hidden when the text is empty.
  virtual void SetNotice(const TUserText& notice) = 0;
  virtual void SetRecentFiles(const std::vector<std::string>& files) = 0;
  virtual void SetZoom(int steps) = 0;
  // A short text in the status bar ("Saved to ...").
  virtual void ShowStatus(const TUserText& text) = 0;
  // Shows the render's progress (0..1000) while a long journal is drawn, and lets the window repaint;
  // -1 hides it.
  virtual void ShowProgress(int permille) = 0;
  // A long load of a text file shows its progress with Cancel: from BeginLoad until EndLoad the load
  // reports to the function given (bytes done, total), which gives false once the user cancelled.
  virtual TReadProgressFn BeginLoad() { return {}; }
  virtual void EndLoad() {}
  // The wait cursor from Busy(true) until Busy(false).
  virtual void Busy(bool busy) = 0;
  // Printing is drawing: the face prints the view (its own print dialog; false when cancelled) and
  // writes the view as PDF to a file the logic has chosen and checked, each page under the header
  // the logic gives.
  virtual bool PrintView(const TPrintHeaderFields& header) = 0;
  virtual void PrintViewToPdf(const std::string& fileName, const TPrintHeaderFields& header) = 0;
  // Shows the journal's overview (its table in a window of its own); its Copy puts the text form on
  // the clipboard (TJournalOverview::Text), its Save as... is TWindowLogic::SaveOverview.
  virtual void ShowOverview(const TJournalOverview& overview) = 0;
  // The memory between two starts.
  virtual TWindowMemory LoadMemory() = 0;
  virtual void SaveMemory(const TWindowMemory& memory) = 0;
  // Closes the window: Exit, once the logic has agreed (CanClose is asked again by the close itself).
  virtual void CloseWindow() = 0;
};

class TWindowLogic {
 public:
  // Both borrowed; the main logic has run FormCreate.
  TWindowLogic(TMainLogic& main, TWindowFace& face);

  // Shows the first state: caption, commands, recent files and zoom from the memory.
  void Start();

  // The commands. Each asks first where the journal would be lost, shows its error through the face,
  // and leaves the window usable.
  void Run(TWindowCommand command);
  void Read();
  void New();
  void Open();
  void Save();
  void SaveAs();
  void Export();
  void Print();
  void PrintPdf();
  void Overview();
  // The overview window's Save as...: its text form, as FORMAT:OVERVIEW writes it, into a file the
  // user names (a .txt added where the name has no extension, asked before one is replaced).
  void SaveOverview(const TJournalOverview& overview);
  void ClearRecent();
  void Exit();
  // The user picked an entry of the Port list: a port is used from now on; the last entry,
  // "Network port...", asks for an address first (and leaves the port as it was when cancelled).
  void PortPicked();
  // Opens a file after the question about an unsaved journal: a recent file (also one that stands for
  // several, RecentEntry), a dropped file, the file named on the command line.
  void OpenFile(const std::string& fileName);
  // Several files (a dropped group, the names on the command line) as one journal, in name order
  // (JournalFileOrder): each file an archive of its own, shown one after the other; one file is opened
  // as OpenFile opens it. Text files (.rtf, .txt, .rcp) are shown one at a time.
  void OpenFiles(const std::vector<std::string>& fileNames);
  // Leaves out of the recent files those that are gone (when the menu opens).
  void RefreshRecent();
  // Whether the window may close now (its close button, Exit, the end of the session): asks about an
  // unsaved journal; never in the middle of a render.
  bool CanClose();
  // The zoom the user set in the view (Ctrl+wheel, the menu's items): remembered.
  void ZoomIn();
  void ZoomOut();
  void ZoomReset();
  void ZoomChanged(int steps);
  // The view's render asks this while it runs (the face's progress and repaint).
  void RenderBusy();

  // What the window shows and decides, for the face and the tests. What the window holds is what
  // the workspace holds.
  TJournalState State() const { return workspace_.State(); }
  bool Unsaved() const { return unsaved_; }
  // The file Save writes without asking; empty: Save asks.
  const std::string& SaveTarget() const { return saveTarget_; }
  std::string Caption() const;
  // The file the caption names (opened or last saved); empty after a download or New.
  const std::string& ShownFile() const { return shownFile_; }
  // The files of a journal opened from several, in their order (the first is ShownFile); empty
  // otherwise, and once the journal was saved as one file.
  const std::vector<std::string>& ShownFiles() const { return shownFiles_; }
  // The register's ECR ID of the journal shown, for the printed pages' header; empty when no journal
  // is shown or its header cannot be read (an incomplete download).
  std::string ShownEcrId();
  // The printed pages' header: the name of the file shown (empty for a download), its ECR ID, today
  // in the user's short date format. Print, Print to PDF and the face's preview print under it.
  TPrintHeaderFields PrintHeader();
  const TCommandStates& Commands() const { return commands_; }
  const TCommandState& Command(TWindowCommand command) const {
    return commands_[static_cast<size_t>(command)];
  }
  const TUserText& Notice() const { return notice_; }
  const TWindowMemory& Memory() const { return memory_; }
  bool Rendering() const { return rendering_; }
  TMainLogic& Main() { return main_; }

  // The date of a download ("2024-03-06") that Save as names the journal by; a test sets its own.
  std::function<std::string()> Today;

  // At most this many recent files are kept.
  static constexpr size_t kMaxRecentFiles = 8;

 private:
  template <class F>
  void Guarded(F&& command);
  void ReportError(const std::exception& e);
  // Asks "Save the journal?" while the journal is unsaved; true when the command that asked may go
  // on (saved, discarded, nothing to ask).
  bool MaybeSave();
  void OpenFileNow(const std::string& fileName);
  // Several names, in order, or one.
  void OpenNow(const std::vector<std::string>& fileNames);
  // The name of the journal shown without extension, as the dialogs offer it ("day1 (+29)" for several).
  std::string ShownStem() const;
  void ShowJournal();
  // Save as; `journal`: asked by the question, so the .bin is offered. False when cancelled.
  bool SaveAsCommand(bool journal);
  bool SaveCommand(bool journal);
  // Asks before a journal of several files is saved as one .bin; false when the user cancelled.
  bool ConfirmSave(const std::string& fileName);
  void SaveTo(const std::string& fileName);
  // Shows the file dialog under the filter that matches the name offered; the name picked, nothing when
  // the user cancelled.
  std::optional<std::string> PickFile(TFileDialogRequest request);
  // The name the user picked, decided and confirmed: nothing when cancelled.
  std::optional<std::string> PickSaveName(const TFileDialogRequest& request);
  // "Replace it?" about a name the dialog did not ask about.
  bool AskReplace(const std::string& fileName);
  std::string DownloadName() const;
  std::string StartFolder(const std::string& fileName) const;
  void Remember(const std::string& fileName) { Remember(std::vector<std::string>{fileName}); }
  void Remember(const std::vector<std::string>& fileNames);
  void SetNotice(TUserText notice);
  // Asks for a network port's address until it is well formed; nothing when cancelled.
  std::optional<std::string> AskNetworkPort();
  // Caption and commands after a change.
  void Update();

  TMainLogic& main_;
  TJournalWorkspace& workspace_;
  TCommunicationSettings& communication_;
  TWindowFace& face_;
  bool unsaved_ = false;
  // The file the caption names (full name as opened or saved); empty: none.
  std::string shownFile_;
  std::vector<std::string> shownFiles_;
  std::string saveTarget_;
  // The date of the download shown, for the name Save as offers.
  std::string downloadDate_;
  TUserText notice_;
  TCommandStates commands_{};
  TWindowMemory memory_;
  bool rendering_ = false;
};

// The whole records of an archive and the receipts (receipt headers) among them: what the status
// bar says the view shows.
struct TJournalCounts {
  size_t Records = 0;
  size_t Receipts = 0;
};
TJournalCounts CountJournal(std::span<const uint8_t> archive);

// What an empty view says until anything is shown.
TUserText EmptyViewHint();

// The hint under an error's message where the error has a usual cause (empty when none): the likely
// cause and the next step.
TUserText ErrorHint(const std::exception& error);
TUserText ErrorHint(const std::string& className, const std::string& message);
// The message a user sees: the error's own text, without the class prefix that a worker's error
// carries ("Exception: ECommError" CR LF); the log keeps the whole.
std::string UserMessage(const std::exception& error);

}  // namespace talonex
