// The main window of the Windows program: the menu, a panel with the read button and the Port and
// Speed lists, the message bar, the journal view filling the rest and a status bar. It only draws:
// the workspace and the settings are TMainLogic's, everything the window decides (states, questions,
// the names the dialogs offer, enabled commands, recent files, caption) is TWindowLogic's; this face
// turns menu items, keys, the button, drops and the close button into the logic's commands.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AccessKeys.h"
#include "JournalView.h"
#include "Main.h"
#include "PortList.h"
#include "SettingList.h"
#include "WindowLogic.h"

namespace talonex::win32 {

// A pick-only drop-down list (a combo box) as the settings see it.
class TComboList : public TSettingList {
 public:
  void Attach(HWND combo) { hwnd_ = combo; }
  HWND Handle() const { return hwnd_; }
  void Clear() override;
  void Add(const std::string& text) override;
  size_t Count() const override;
  std::string Item(size_t index) const override;
  void SetItemIndex(int index) override;
  int ItemIndex() const override;
  void SetSorted(bool sorted) override { sorted_ = sorted; }
  void SetDropDownCount(int rows) override { rows_ = rows; }
  int DropDownCount() const { return rows_; }

 private:
  HWND hwnd_ = nullptr;
  bool sorted_ = false;
  int rows_ = 8;
};

class TMainWindow : public TMainHost, public TWindowFace {
 public:
  // Creates the window (not yet shown) and runs the start-up sequence.
  TMainWindow();
  ~TMainWindow() override;
  TMainWindow(const TMainWindow&) = delete;
  TMainWindow& operator=(const TMainWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  TMainLogic& Logic() { return *logic_; }
  TWindowLogic& Window() { return *window_; }
  TJournalView& View() { return *view_; }
  bool Terminated() const { return terminated_; }
  // Shows the window at its remembered place, then opens the file when one is given.
  void Show(int showCommand, const std::vector<std::string>& filesToOpen);
  // Whether the message belongs to one of the window's modeless dialogs or accelerators (the loop
  // then does not dispatch it again).
  bool PreTranslate(MSG& msg);

  // TMainHost
  void SetTitle(const std::string& title) override;
  void Terminate() override { terminated_ = true; }
  void ShowError(const std::string& message) override;

  // TWindowFace
  TAnswer Ask(const TQuestion& question) override;
  std::optional<std::string> AskText(const TTextQuestion& question) override;
  std::string Translate(const TUserText& text) override;
  std::optional<std::string> PickFile(const TFileDialogRequest& request) override;
  std::optional<std::vector<std::string>> PickFiles(const TFileDialogRequest& request) override;
  int PickedFilter() const override { return pickedFilter_; }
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
  TWindowMemory LoadMemory() override;
  void SaveMemory(const TWindowMemory& memory) override;
  void CloseWindow() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  [[noreturn]] static void RaiseWin32Error(const char* call);
  static int CommandId(TWindowCommand command);
  void MakeUiFont();
  HWND Child(const wchar_t* className, const std::wstring& text, DWORD style, int id);
  void CreateControls();
  void CreateMenus();
  void Layout();
  void Command(int id, int notifyCode);
  // The status bar's parts: what the view shows (records and receipts, lines of text) and the zoom.
  void ShowCounts();
  void ShowZoom();
  void LayoutStatusParts();
  // Find... (ask: the system's Find dialog), Find Next and Find Previous with the text last sought.
  void FindCommand(bool backward, bool ask);
  void SavePlacement();
  // The texts that Alt and a letter choose among, shown and in English: a menu's items; the menu
  // bar's menus followed by the panel's button and labels.
  std::vector<TAccessText> MenuAccessTexts(HMENU menu) const;
  std::vector<TAccessText> MainAccessTexts() const;

  HWND hwnd_ = nullptr;
  HWND button_ = nullptr, portLabel_ = nullptr, speedLabel_ = nullptr, notice_ = nullptr, status_ = nullptr;
  HWND tooltip_ = nullptr, progress_ = nullptr, findDialog_ = nullptr;
  HMENU menu_ = nullptr, fileMenu_ = nullptr, recentMenu_ = nullptr, editMenu_ = nullptr, viewMenu_ = nullptr;
  HACCEL accelerators_ = nullptr;
  HFONT uiFont_ = nullptr;
  int fontHeight_ = 16, fontWidth_ = 7;
  HBRUSH noticeBrush_ = nullptr;
  std::vector<std::wstring> tipTexts_;
  // The English texts of the menu items (by id), the menus and the panel's controls.
  std::map<UINT, std::string> itemEnglish_;
  std::map<HMENU, std::string> menuEnglish_;
  std::vector<std::pair<HWND, std::string>> panelEnglish_;
  HWND lastFocus_ = nullptr;
  // The system's Open or Save dialog for the request; the names picked (one, unless it let the user
  // pick several), nothing when cancelled.
  std::optional<std::vector<std::string>> RunFileDialog(const TFileDialogRequest& request);
  std::vector<std::string> pendingOpen_;
  UINT findMessage_ = 0;
  std::wstring findBuffer_;
  FINDREPLACEW findReplace_{};
  std::unique_ptr<TJournalView> view_;
  TComboList cbPort_, cbSpeed_;
  TSystemPortList ports_;
  std::unique_ptr<TMainLogic> logic_;
  std::unique_ptr<TWindowLogic> window_;
  std::string title_;
  std::vector<std::string> recent_;
  std::wstring noticeText_;
  std::wstring countsText_, zoomText_;
  std::wstring findText_;
  int pickedFilter_ = -1;
  int busy_ = 0;
  bool terminated_ = false;
  bool closing_ = false;
};

}  // namespace talonex::win32
