// The identifiers of the Windows main window's menu items and controls. A menu item's identifier is
// the WM_COMMAND id its click sends; an accelerator sends the same. Whatever drives the window from
// outside (the window test under Wine) sends these too, so they are part of the window's contract.
#pragma once

namespace talonex::win32 {

enum TCommandId : unsigned short {
  // File
  kIdRead = 100,
  kIdNew,
  kIdOpen,
  kIdSave,
  kIdSaveAs,
  kIdExport,
  kIdPrint,
  kIdPrintPdf,
  kIdClearRecent,
  kIdExit,
  // File > Open Recent: kIdRecentFirst + n for the n-th file, the latest first.
  kIdRecentFirst = 120,
  kIdRecentLast = kIdRecentFirst + 15,
  // Edit
  kIdCopy = 200,
  kIdSelectAll,
  kIdFind,
  kIdFindNext,
  kIdFindPrevious,
  // View
  kIdZoomIn = 300,
  kIdZoomOut,
  kIdZoomReset,
  kIdOverview,
  // Help
  kIdUserGuide = 400,
  kIdAbout,
};

// The child controls of the main window (GetDlgItem of the main window finds them).
enum TControlId : unsigned short {
  kIdReadButton = 1000,
  kIdPortLabel,
  kIdPortList,
  kIdSpeedLabel,
  kIdSpeedList,
  kIdNoticeBar,
  kIdView,
  kIdStatusBar,
};

// The controls of the question for a line of text (a network port's address); its OK and Cancel
// buttons are IDOK and IDCANCEL.
enum TTextQuestionId : unsigned short { kIdTextPrompt = 1100, kIdTextEdit, kIdTextDetail };

// The buttons of the window's questions (task dialogs): one id for each answer, whatever its text in
// the user's language, but for the answer that Esc and the close button give: its button is IDCANCEL.
enum TAnswerId : unsigned short {
  kIdAnswerSave = 1200,
  kIdAnswerDiscard,
  kIdAnswerCancel,
  kIdAnswerYes,
  kIdAnswerNo,
  kIdAnswerExport,
};

// The notice bar's background (a pale yellow, as the Qt window's), as a COLORREF (0x00bbggrr): what
// the bar shows on the screen, whatever covered it before.
inline constexpr unsigned long kNoticeBarColour = 0x00CEF4FF;

// The window classes of the program's own windows.
inline constexpr wchar_t kMainWindowClass[] = L"TalonexMainWindow";
inline constexpr wchar_t kJournalViewClass[] = L"TalonexJournalView";
inline constexpr wchar_t kStatusWindowClass[] = L"TalonexStatusWindow";
inline constexpr wchar_t kTextQuestionClass[] = L"TalonexTextQuestion";
inline constexpr wchar_t kAboutWindowClass[] = L"TalonexAboutWindow";
inline constexpr wchar_t kOverviewWindowClass[] = L"TalonexOverviewWindow";

}  // namespace talonex::win32
