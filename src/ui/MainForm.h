// The main window: a panel with the read button and the port and speed lists, the journal view below
// it, a status bar, the File, Edit, View and Help menus, and the open and save dialogs. Its logic (workspace, settings, batch
// job) is TMainLogic, which runs without any window; the handlers here turn each command into calls
// of it. A handler catches nothing: its error reaches the application's error handler (Guarded).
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
#include "MainPanel.h"
#include "MainStatusBar.h"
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

// The filters of the dialogs.
inline constexpr char kOpenFilter[] =
    "Binary files (*.bin)|*.bin|Rich Text Format (*.rtf)|*.rtf|Text files (*.txt)|*.txt|Receipt format files "
    "(*.rcp)|*.rcp|All files (*.*)|*.*";
inline constexpr char kSaveAsFilter[] =
    "Binary files (*.bin)|*.bin|Rich Text Format (*.rtf)|*.rtf|Text files (*.txt)|*.txt";
// The export's formats (ExportFormats.h): receipt text first and preselected.
inline const std::string kExportFilter = ExportFilterText();
inline constexpr char kOverviewSaveFilter[] = "Text files (*.txt)|*.txt";

class TfmMain : public QMainWindow, public TMainHost {
 public:
  // Creating the window runs the start-up sequence (FormCreate), with the batch job of params;
  // destroying it runs the shut-down sequence (FormDestroy). ports defaults to the system's.
  explicit TfmMain(const TParamList& params = ParamList, TPortListProvider* ports = nullptr,
                   QWidget* parent = nullptr);
  ~TfmMain() override;

  TMainLogic& Logic() { return *logic_; }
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
  QMenu* OpenRecent1 = nullptr;  // the recently used files, the latest first
  QAction* Print1 = nullptr;
  QAction* PrintPdf1 = nullptr;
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

  // The event handlers; each raises its error.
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
  // Shows the overview of the journal in a dialog (TOverviewDialog), window-modal without blocking.
  void JournalOverview1Click();

  // Shows a prepared file dialog and gives the name the user chose, or nothing when they cancelled.
  // The program shows the real dialog (RunFileDialog); a test answers in its place.
  using TFileDialogExecutor =
      std::function<std::optional<std::string>(QFileDialog& dialog, const TFileDialogRequest& request)>;
  void SetFileDialogExecutor(TFileDialogExecutor executor) { executeDialog_ = std::move(executor); }

  // Whether the journal shown would be lost without a question: after a download, and after New on
  // a journal that was not empty. A journal opened from a file or just saved is not unsaved.
  bool Unsaved() const { return isWindowModified(); }
  // Opens the file as Open does once its name is known (a dropped file, a recent file).
  void OpenFile(const std::string& fileName);
  // The same after the question about an unsaved journal, its error shown in a box.
  void OpenAfterAsking(const std::string& fileName);

  // "Saved to <file>" in the status bar for a while.
  void ShowSavedMessage(const std::string& fileName);

  // TMainHost
  void SetTitle(const std::string& title) override;
  void Terminate() override;
  void ShowError(const std::string& message) override;

 protected:
  void showEvent(QShowEvent* e) override;
  // Asks before an unsaved journal is lost; never in the middle of a render.
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  // The caption and CurrentFileName for a file opened into the window.
  void ShowOpenedName(const std::string& fileName);
  // SaveJournal, then the saved file is what Save writes again and what the caption names.
  void SaveTo(const std::string& fileName);
  // Asks whether to export the whole records of a journal whose download was cancelled.
  bool AskExportIncomplete();
  void CreateControls();
  void CreateMenu();
  // What the view shows, in the status bar.
  void ShowCounts();
  // Reads the system's ports again (when the list opens): a port plugged in meanwhile is offered; the
  // port chosen stays chosen while it is there. Each entry tells what the port is where the system
  // knows it.
  void RefreshPortList();
  void DescribePorts();
  // Runs the dialog; a name typed without extension gets the request's default one.
  bool ExecuteFileDialog(QFileDialog& dialog, const TFileDialogRequest& request, std::string& fileName);
  // ShowJournal with the render's progress in pbRender once it takes long, the window repainting.
  void ShowJournalWithProgress();
  void RenderProgress();
  // Save and Save as; false when the user cancelled the dialog.
  bool SaveJournalCommand();
  bool SaveAsCommand();
  // Asks "Save the journal?" while the journal is unsaved. Save runs the Save command; true when the
  // command that asked may go on (saved, discarded or nothing to ask), false when it is to stop
  // (cancelled, or the save was cancelled or failed; a failed save's error has been shown).
  bool MaybeSave();
  void SetUnsaved(bool unsaved);
  // The caption, with the place where the unsaved mark shows.
  void SetCaption(const std::string& caption);
  void RememberRecentFile(const std::string& fileName);
  void FillRecentMenu();

  TSystemPortList systemPorts_;
  TPortListProvider* ports_ = nullptr;
  std::unique_ptr<TComboSettingList> speedList_;
  std::unique_ptr<TComboSettingList> portList_;
  std::unique_ptr<TMainLogic> logic_;
  TFileDialogExecutor executeDialog_;
  std::string title_;
  bool terminated_ = false;
  // CurrentFileName is the file this journal was last saved to: Save writes it again without asking.
  // Anything that replaces the journal's bytes (Open, Read electronic journal, New) clears it.
  bool saveTarget_ = false;
  // CurrentFileName is an opened file's name without folder and extension: a dot in it is no
  // extension.
  bool openedName_ = false;
  bool placed_ = false;
  bool rendering_ = false;
};

}  // namespace talonex
