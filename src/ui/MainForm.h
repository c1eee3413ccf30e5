// The main window: a panel with the read button and the port and speed lists, the journal view below
// it with a message bar above it, a status bar, the File, Edit, View and Help menus, and the open and
// save dialogs. It only draws: its logic (workspace, settings, batch job) is TMainLogic and everything
// the window decides (states, questions, names offered, enabled commands, recent files, caption) is
// TWindowLogic, both without any window; the handlers here hand each command to it, and the window
// is its face (TWindowFace).
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ComboSettingList.h"
#include "ExportFormats.h"
#include "FileDialogs.h"
#include "FindBar.h"
#include "Main.h"
#include "WindowLogic.h"
#include "MainPanel.h"
#include "MainStatusBar.h"
#include "PageLayout.h"
#include "PanelProgress.h"
#include "Printing.h"
#include "PortList.h"
#include "PrmProc.h"
#include "QtRichView.h"

class QAction;
class QComboBox;
class QFileDialog;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace talonex {

class TfmMain : public QMainWindow, public TMainHost, public TWindowFace {
 public:
  // Creating the window runs the start-up sequence (FormCreate), with the batch job of params;
  // destroying it runs the shut-down sequence (FormDestroy). ports defaults to the system's.
  explicit TfmMain(const TParamList& params = ParamList, TPortListProvider* ports = nullptr,
                   QWidget* parent = nullptr);
  ~TfmMain() override;

  TMainLogic& Logic() { return *logic_; }
  TWindowLogic& Window() { return *window_; }
  // Set once the application was asked to end (after a batch job): the window is not to be shown.
  bool Terminated() const { return terminated_; }

  // The controls.
  TMainPanel* Panel1 = nullptr;
  QPushButton* btnReadElectronicJournal = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* cbPort = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* cbSpeed = nullptr;
  TQtRichView* RichEdit = nullptr;
  // Shown in the panel while a long render runs.
  QProgressBar* pbRender = nullptr;
  QFileDialog* dlgOpen = nullptr;
  QFileDialog* dlgSave = nullptr;
  TMainStatusBar* StatusBar = nullptr;

  // The menu.
  QMenu* File1 = nullptr;
  QAction* ReadJournal1 = nullptr;  // the read button's command, F5
  QAction* New1 = nullptr;
  QAction* Open1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* SaveAs1 = nullptr;
  QAction* Exportresult1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* OpenRecent1 = nullptr;  // the recently used files, the latest first, then "Clear list"
  QAction* ClearRecent1 = nullptr;
  // The message bar above the view: an icon and the whole text of a notice, wrapped.
  QWidget* NoticeBar = nullptr;
  QLabel* NoticeIcon = nullptr;
  QLabel* NoticeText = nullptr;
  QAction* Print1 = nullptr;
  QAction* PrintPdf1 = nullptr;
  QAction* PrintPreview1 = nullptr;
  QMenu* Edit1 = nullptr;
  QAction* Copy1 = nullptr;
  QAction* SelectAll1 = nullptr;
  QAction* Find1 = nullptr;
  QAction* FindNext1 = nullptr;
  QAction* FindPrevious1 = nullptr;
  QMenu* View1 = nullptr;
  QAction* ZoomIn1 = nullptr;
  QAction* ZoomOut1 = nullptr;
  QAction* ZoomReset1 = nullptr;
  QAction* JournalOverview1 = nullptr;
  TFindBar* FindBar = nullptr;
  QMenu* Help1 = nullptr;
  QAction* UserGuide1 = nullptr;
  QAction* About1 = nullptr;

  // The event handlers; each shows its own error.
  void btnReadElectronicJournalClick();
  void cbPortChange();
  void cbSpeedChange();
  void New1Click();
  void Open1Click();
  void Save1Click();
  void SaveAs1Click();
  void Exportresult1Click();
  void Exit1Click();
  void About1Click();
  void UserGuide1Click();
  void Print1Click();
  void PrintPdf1Click();
  void PrintPreview1Click();
  // Shows the overview of the journal in a dialog (TOverviewDialog), window-modal without blocking.
  void JournalOverview1Click();

  // Shows a prepared file dialog and gives the name the user chose, or nothing when they cancelled.
  // The program shows the real dialog (RunFileDialog); a test answers in its place.
  using TFileDialogExecutor =
      std::function<std::optional<std::string>(QFileDialog& dialog, const TFileDialogRequest& request)>;
  // A test that answers one name at a time answers the Open dialog's several files too, one name.
  void SetFileDialogExecutor(TFileDialogExecutor executor) {
    executeDialog_ = std::move(executor);
    executeFilesDialog_ = nullptr;
  }
  // The same for a dialog in which several files may be picked (RunFilesDialog).
  using TFilesDialogExecutor = std::function<std::optional<std::vector<std::string>>(
      QFileDialog& dialog, const TFileDialogRequest& request)>;
  void SetFilesDialogExecutor(TFilesDialogExecutor executor) { executeFilesDialog_ = std::move(executor); }

  // Whether the journal shown would be lost without a question: after a download, until it is
  // saved as a .bin file.
  bool Unsaved() const { return window_->Unsaved(); }
  // Opens the file after the question about an unsaved journal (a dropped file, a recent file, the
  // file named on the command line), its error shown in a box.
  void OpenAfterAsking(const std::string& fileName);
  // Several files as one journal (a dropped group, the names on the command line).
  void OpenAfterAsking(const std::vector<std::string>& fileNames);

  // "Saved to <file>" in the status bar for a while.
  void ShowSavedMessage(const std::string& fileName);

  // TMainHost
  void SetTitle(const std::string& title) override;
  void Terminate() override;
  void ShowError(const std::string& message) override;

  // TWindowFace
  TAnswer Ask(const TQuestion& question) override;
  std::optional<std::string> AskText(const TTextQuestion& question) override;
  std::string Translate(const TUserText& text) override;
  std::optional<std::string> PickFile(const TFileDialogRequest& request) override;
  std::optional<std::vector<std::string>> PickFiles(const TFileDialogRequest& request) override;
  int PickedFilter() const override;
  void ShowError(const std::string& message, const TUserText& hint) override;
  void SetCaption(const std::string& caption, bool unsaved) override;
  void SetCommands(const TCommandStates& states) override;
  void SetNotice(const TUserText& notice) override;
  void SetRecentFiles(const std::vector<std::string>& files) override;
  void SetZoom(int steps) override;
  void ShowStatus(const TUserText& text) override;
  void ShowProgress(int permille) override;
  void Busy(bool busy) override;
  bool PrintView(const TPrintHeaderFields& header) override;
  void PrintViewToPdf(const std::string& fileName, const TPrintHeaderFields& header) override;
  void ShowOverview(const TJournalOverview& overview) override;
  TReadProgressFn BeginLoad() override;
  void EndLoad() override;
  TWindowMemory LoadMemory() override;
  void SaveMemory(const TWindowMemory& memory) override;
  void CloseWindow() override;

 protected:
  void showEvent(QShowEvent* e) override;
  // Asks before an unsaved journal is lost; never in the middle of a render.
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void CreateControls();
  void CreateMenu();
  // What the view shows, in the status bar.
  void ShowCounts();
  // Reads the system's ports again (when the list opens): a port plugged in meanwhile is offered; the
  // port chosen stays chosen while it is there. Each entry tells what the port is where the system
  // knows it.
  void RefreshPortList();
  void DescribePorts();
  // The action of a command.
  QAction* CommandAction(TWindowCommand command) const;
  // Runs `print` with what the view prints: its lines (a journal's made from its archive as the pages
  // go; kept alive until the job ends), at its zoom's size, under the header.
  void WithPrintJob(const TPrintHeaderFields& header, const std::function<void(const TPrintJob&)>& print);

  TSystemPortList systemPorts_;
  TPortListProvider* ports_ = nullptr;
  std::unique_ptr<TComboSettingList> speedList_;
  std::unique_ptr<TComboSettingList> portList_;
  std::unique_ptr<TMainLogic> logic_;
  std::unique_ptr<TWindowLogic> window_;
  TFileDialogExecutor executeDialog_;
  TFilesDialogExecutor executeFilesDialog_;
  std::string title_;
  std::vector<std::string> recentFiles_;
  std::string pickedFilter_;  // the filter of the last dialog's request
  // The progress with Cancel of a long load of a text file, from BeginLoad to EndLoad.
  std::unique_ptr<TPanelProgress> loadProgress_;
  bool loading_ = false;
  bool terminated_ = false;
  bool placed_ = false;
  int busy_ = 0;
};

}  // namespace talonex
