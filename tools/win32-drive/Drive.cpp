// Drives the real Windows window of talonex.exe as a user would, from another process: it starts the
// program, finds its windows and controls (FindWindow, EnumChildWindows, window texts), sends the menu
// commands, fills in the system's file dialogs and answers the message boxes. Nothing in the program
// serves the test: the menu items' and controls' identifiers (CommandIds.h) are the window's contract.
//
//   win32-drive SCENARIO PROGRAM [ARGS...]
//
// PROGRAM is talonex.exe in a folder of the scenario's own (its settings and log go there; the user's
// folders %APPDATA% and %LOCALAPPDATA% of the run go to PROGRAM's folder too). Relative file names are
// taken in the current folder. An argument "@FILE" stands for the lines of the UTF-8 file FILE (texts
// a command line under Wine cannot carry whatever the locale). Exit status 0: the scenario passed;
// 1: it failed, and why (with the steps done before) is on standard error; 2: a wrong command line.
//
// Scenarios:
//   window PROGRAM TITLE MENU...   one main window titled TITLE whose menu bar reads MENU... (the '&'
//                                  of an access key left out on both sides), with the read button, the
//                                  Port and Speed lists and its icons; it closes without a question
//   files PROGRAM ARCHIVE TXT RTF RCP
//                                  File > Open of ARCHIVE, File > Save As .txt and .rtf, File > Export
//   download PROGRAM PORT SPEED TXT QUESTION
//                                  Read electronic journal on PORT at SPEED (the register sends), then Save
//                                  As TXT; File > Exit asks QUESTION, answered Don't Save: the program ends
//   cancel PROGRAM PORT SPEED ARCHIVE
//                                  File > Open of ARCHIVE, then Read, and Cancel in the status window while
//                                  nothing arrives: the window shows ARCHIVE as before (caption, status
//                                  bar), is usable (File > Open shows its dialog) and closes without a
//                                  question
//   error PROGRAM PORT SPEED MESSAGE HINT
//                                  Read fails: the message box says MESSAGE on its first line and HINT below
//   notice PROGRAM PORT SPEED      Read fails on a wrong check sum: the notice bar above the view shows on
//                                  the screen (its colour, its text) once the error is closed, after the
//                                  File menu and the About window covered it, and maximized
//   keys PROGRAM                   the Latin access keys in a window of any language: Alt+P and Alt+S put
//                                  the focus on the Port and Speed lists; Alt+F O, Alt+E F and Alt+H A
//                                  show the Open, Find and About windows; Alt+V opens the View menu
//   placement PROGRAM              a place remembered at another scale starts as big on the screen as it
//                                  was; one of an older version (no scale kept) counts as 96 dpi
//   network PROGRAM ADDRESS SPEED TXT
//                                  Port > "Network port...": a malformed address is refused with a
//                                  message and asked for again, then ADDRESS is taken and selected;
//                                  Read at SPEED (the register sends through the server), Save As TXT
//   screenshot PROGRAM ARCHIVE PNG [ABOUT_PNG]
//                                  the window with ARCHIVE opened, as a PNG picture; and its About window
//   overview PROGRAM ARCHIVE PNG   the overview window of ARCHIVE, as a PNG picture
//   several PROGRAM CAPTION EXPORT PNG ARCHIVE...
//                                  PROGRAM started with the ARCHIVEs on its command line shows them as one
//                                  journal, its caption ending in CAPTION; then File > Open picks them
//                                  together (in the order given) in the dialog, the same caption; Export
//                                  to EXPORT; the overview window as the picture PNG
//   desktop                        (no program) holds on to Wine's desktop until ended; says "ready"
//                                  on standard output once it does
//   link LNK                       (no program) reads the shortcut LNK as the shell does and prints its
//                                  target, arguments, working folder and icon, one a line
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "About.h"
#include "CommandIds.h"
#include "Win32Text.h"

namespace talonex::win32 {
namespace {

// How long a step may take under Wine on a busy machine before it counts as failed.
constexpr DWORD kStartTimeout = 60000;
constexpr DWORD kStepTimeout = 30000;
constexpr DWORD kDownloadTimeout = 90000;

// The control identifiers of the system's file dialogs (dlgs.h) and the message box's text.
constexpr int kFileNameCombo = 0x47c;  // cmb13
constexpr int kFileNameEdit = 0x480;   // edt1
constexpr int kFindWhatEdit = 0x480;   // edt1 of the Find dialog
constexpr int kMessageText = 0xFFFF;

constexpr wchar_t kDialogClass[] = L"#32770";

struct TFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string U8(const std::wstring& text) {
  return Utf8FromWide(text);
}
std::wstring W(const std::string& text) {
  return WideFromUtf8(text);
}

// The steps done so far: told when the scenario fails.
std::vector<std::string> g_steps;
void Step(const std::wstring& what) {
  g_steps.push_back(U8(what));
}

[[noreturn]] void Fail(const std::wstring& why) {
  throw TFailed(U8(why));
}

void WriteError(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Waits until `ready` gives something (a window, true) and gives it; fails after `timeout` ms saying
// what was awaited. The condition is looked at every 50 ms.
template <typename F>
auto WaitFor(const std::wstring& what, DWORD timeout, F ready) -> decltype(ready()) {
  ULONGLONG end = GetTickCount64() + timeout;
  for (;;) {
    if (auto result = ready()) return result;
    if (GetTickCount64() >= end)
      Fail(L"timed out after " + std::to_wstring(timeout / 1000) + L" s waiting for " + what);
    Sleep(50);
  }
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[256] = {};
  GetClassNameW(hwnd, name, 256);
  return name;
}

// A window's text, asked of the window itself (an edit control keeps its text to itself).
std::wstring TextOf(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kStepTimeout, &length)) {
    if (!IsWindow(hwnd)) return L"";  // closed meanwhile
    Fail(L"the window " + ClassOf(hwnd) + L" does not answer");
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                      kStepTimeout, &got);
  text.resize(got);
  return text;
}

// A menu or button text as read: without the '&' of its access key and the tab before a shortcut.
std::wstring Plain(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\t') break;
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

std::vector<HWND> TopWindows(DWORD process, const wchar_t* className) {
  struct TSearch {
    DWORD Process;
    const wchar_t* ClassName;
    std::vector<HWND> Found;
  } search{process, className, {}};
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        auto& s = *reinterpret_cast<TSearch*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner == s.Process && IsWindowVisible(hwnd) && (!s.ClassName || ClassOf(hwnd) == s.ClassName))
          s.Found.push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

std::vector<HWND> Children(HWND parent, const wchar_t* className) {
  struct TSearch {
    const wchar_t* ClassName;
    std::vector<HWND> Found;
  } search{className, {}};
  EnumChildWindows(
      parent,
      [](HWND hwnd, LPARAM lp) -> BOOL {
        auto& s = *reinterpret_cast<TSearch*>(lp);
        if (!s.ClassName || ClassOf(hwnd) == s.ClassName) s.Found.push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

std::wstring FullPath(const std::wstring& name) {
  wchar_t full[MAX_PATH * 4] = {};
  if (!GetFullPathNameW(name.c_str(), MAX_PATH * 4, full, nullptr)) Fail(L"no full name for " + name);
  return full;
}

std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring FileNameOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes(static_cast<size_t>(GetFileSize(file, nullptr)), '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail(L"cannot write " + path);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// The window's memory of the user the program runs as (%APPDATA%\Talonex\window.ini). The program
// finds the folder as the user's profile names it, which the environment does not change (Wine's as
// Windows'): a scenario starts with the memory it gives (none: a first start), and the user's own is
// put back once the program has gone.
class TWindowMemory {
 public:
  explicit TWindowMemory(const std::string& content) {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, folder)))
      Fail(L"no application data folder");
    std::wstring talonex = std::wstring(folder) + L"\\Talonex";
    CreateDirectoryW(talonex.c_str(), nullptr);
    file_ = talonex + L"\\window.ini";
    had_ = FileExists(file_);
    if (had_) own_ = ReadBytes(file_);
    DeleteFileW(file_.c_str());
    if (!content.empty()) WriteBytes(file_, content);
  }
  ~TWindowMemory() {
    DeleteFileW(file_.c_str());
    if (had_) WriteBytes(file_, own_);
  }
  TWindowMemory(const TWindowMemory&) = delete;
  TWindowMemory& operator=(const TWindowMemory&) = delete;
  const std::wstring& File() const { return file_; }

 private:
  std::wstring file_;
  bool had_ = false;
  std::string own_;
};

// The program under test, started in its own folder with the user's folders there too, so that no
// settings, recent files or window place of another run come in. Ended by force if a scenario fails
// while it runs.
class TProgram {
 public:
  // `args`: the program's command line after its name, each argument quoted.
  explicit TProgram(const std::wstring& exe, const std::string& windowMemory = "",
                    const std::vector<std::wstring>& args = {})
      : memory_(windowMemory), exe_(FullPath(exe)), folder_(FolderOf(exe_)) {
    std::wstring user = folder_ + L"\\user";
    CreateDirectoryW(user.c_str(), nullptr);
    std::vector<wchar_t> environment = Environment({{L"APPDATA", user}, {L"LOCALAPPDATA", user}});
    std::wstring commandLine = L"\"" + exe_ + L"\"";
    for (const std::wstring& arg : args) commandLine += L" \"" + arg + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (!CreateProcessW(exe_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        environment.data(), folder_.c_str(), &si, &pi_))
      Fail(L"cannot start " + exe_ + L": " + W(Win32ErrorText(GetLastError())));
    Step(L"started " + exe_);
  }
  ~TProgram() {
    if (Running()) {
      TerminateProcess(pi_.hProcess, 99);
      WaitForSingleObject(pi_.hProcess, kStepTimeout);
    }
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  DWORD Id() const { return pi_.dwProcessId; }
  HANDLE Process() const { return pi_.hProcess; }
  bool Running() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }
  const std::wstring& Folder() const { return folder_; }
  // What the program keeps of its window between two starts.
  std::string WindowMemory() const { return ReadBytes(memory_.File()); }

  // Waits for the program to end by itself and checks its exit status.
  void WaitForEnd(DWORD expectedStatus) {
    if (WaitForSingleObject(pi_.hProcess, kStepTimeout) != WAIT_OBJECT_0) Fail(L"the program did not end");
    DWORD status = 0;
    GetExitCodeProcess(pi_.hProcess, &status);
    if (status != expectedStatus)
      Fail(L"the program ended with status " + std::to_wstring(status) + L", not " +
           std::to_wstring(expectedStatus));
    Step(L"the program ended, status " + std::to_wstring(status));
  }

 private:
  // This process's environment with the given variables replaced.
  static std::vector<wchar_t> Environment(const std::vector<std::pair<std::wstring, std::wstring>>& replace) {
    std::vector<wchar_t> block;
    wchar_t* all = GetEnvironmentStringsW();
    for (const wchar_t* p = all; *p; p += wcslen(p) + 1) {
      std::wstring entry = p;
      bool replaced = false;
      for (const auto& [name, value] : replace)
        if (entry.size() > name.size() && entry[name.size()] == L'=' &&
            CompareStringOrdinal(entry.c_str(), static_cast<int>(name.size()), name.c_str(),
                                 static_cast<int>(name.size()), TRUE) == CSTR_EQUAL)
          replaced = true;
      if (!replaced) block.insert(block.end(), entry.c_str(), entry.c_str() + entry.size() + 1);
    }
    FreeEnvironmentStringsW(all);
    for (const auto& [name, value] : replace) {
      std::wstring entry = name + L"=" + value;
      block.insert(block.end(), entry.c_str(), entry.c_str() + entry.size() + 1);
    }
    block.push_back(L'\0');
    return block;
  }

  TWindowMemory memory_;
  std::wstring exe_, folder_;
  PROCESS_INFORMATION pi_{};
};

// The program's dialogs ("#32770": the file dialogs and the message boxes) on screen.
std::vector<HWND> Dialogs(const TProgram& program) {
  return TopWindows(program.Id(), kDialogClass);
}

// A message box or a task dialog: a dialog of the program with no file name (no file dialog, no Find).
bool IsMessageBox(HWND dialog) {
  return !GetDlgItem(dialog, kFileNameCombo) && !GetDlgItem(dialog, kFileNameEdit);
}

// What a message box says: its text control, or (a task dialog) all its static texts one per line.
std::wstring BoxText(HWND box) {
  if (HWND text = GetDlgItem(box, kMessageText)) return TextOf(text);
  std::wstring all;
  for (HWND s : Children(box, L"Static")) {
    std::wstring t = TextOf(s);
    if (t.empty()) continue;
    if (!all.empty()) all += L"\n";
    all += t;
  }
  return all;
}

// Fails if a message box is up: its text tells why the program stopped where it did.
void NoMessageBox(const TProgram& program, const std::wstring& during) {
  for (HWND box : Dialogs(program))
    if (Children(box, L"Edit").empty())  // no file dialog
      Fail(L"a message box \"" + TextOf(box) + L"\" came up " + during + L": " + BoxText(box));
}

// Clicks the button as a user does (BM_CLICK, posted: it may open a modal window).
void Click(HWND button) {
  if (!IsWindowEnabled(button)) Fail(L"the button \"" + Plain(TextOf(button)) + L"\" is disabled");
  PostMessageW(button, BM_CLICK, 0, 0);
}

// The button of a dialog by identifier, or else by its text (without '&').
HWND Button(HWND dialog, int id, const std::vector<std::wstring>& texts) {
  for (HWND b : Children(dialog, L"Button")) {
    if (!IsWindowVisible(b)) continue;
    if (GetDlgCtrlID(b) == id) return b;
  }
  for (HWND b : Children(dialog, L"Button")) {
    if (!IsWindowVisible(b)) continue;
    std::wstring text = Plain(TextOf(b));
    for (const auto& t : texts)
      if (CompareStringOrdinal(text.c_str(), -1, t.c_str(), -1, TRUE) == CSTR_EQUAL) return b;
  }
  std::wstring seen;
  for (HWND b : Children(dialog, L"Button")) seen += L" \"" + Plain(TextOf(b)) + L"\"";
  Fail(L"no button " + (texts.empty() ? std::to_wstring(id) : texts.front()) + L" in \"" + TextOf(dialog) +
       L"\"; its buttons:" + seen);
}

void WaitGone(HWND hwnd, const std::wstring& what) {
  WaitFor(what + L" to close", kStepTimeout, [&] { return !IsWindow(hwnd) || !IsWindowVisible(hwnd); });
}

class TMainWindowDriver {
 public:
  explicit TMainWindowDriver(TProgram& program) : program_(program) {
    hwnd_ = WaitFor(L"the main window", kStartTimeout, [&]() -> HWND {
      if (!program_.Running()) Fail(L"the program ended before its window showed");
      auto found = TopWindows(program_.Id(), kMainWindowClass);
      return found.empty() ? nullptr : found.front();
    });
    Step(L"the main window is up: \"" + TextOf(hwnd_) + L"\"");
  }

  HWND Handle() const { return hwnd_; }
  TProgram& Program() { return program_; }

  HWND Control(int id) const {
    HWND control = GetDlgItem(hwnd_, id);
    if (!control) Fail(L"the main window has no control " + std::to_wstring(id));
    return control;
  }

  // The menu command as its menu item sends it (posted: many open a modal window).
  void Command(int id, const std::wstring& name) {
    Step(L"menu " + name);
    PostMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  }

  // The window handled everything sent to it before (it is not stuck in a long step).
  void Settle() {
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(hwnd_, WM_NULL, 0, 0, SMTO_NORMAL, kDownloadTimeout, &ignored))
      Fail(L"the main window does not answer");
  }

  // The file dialog on the screen now, if one is.
  HWND FileDialog() const {
    for (HWND d : Dialogs(program_))
      if (GetDlgItem(d, kFileNameCombo)) return d;
    return nullptr;
  }

  // The dialog titled `title`; with no title, the file dialog (its title is the system's, in the
  // system's language).
  HWND WaitDialog(const std::wstring& title) {
    return WaitFor(title.empty() ? L"a file dialog" : L"the dialog \"" + title + L"\"", kStepTimeout,
                   [&]() -> HWND {
                     for (HWND d : Dialogs(program_))
                       if (title.empty() ? GetDlgItem(d, kFileNameCombo) || GetDlgItem(d, kFileNameEdit)
                                         : TextOf(d) == title)
                         return d;
                     return nullptr;
                   });
  }

  // Any message box or task dialog.
  HWND WaitMessageBox(DWORD timeout) {
    return WaitFor(L"a message box", timeout, [&]() -> HWND {
      for (HWND d : Dialogs(program_))
        if (IsMessageBox(d)) return d;
      return nullptr;
    });
  }

  // Fills in the file dialog titled `title` with the full name of `file` and clicks its OK button.
  void AnswerFileDialog(const std::wstring& title, const std::wstring& file) {
    HWND dialog = WaitDialog(title);
    HWND field = GetDlgItem(dialog, kFileNameCombo);
    if (!field) field = GetDlgItem(dialog, kFileNameEdit);
    if (!field) Fail(L"the dialog \"" + title + L"\" has no file name field");
    if (ClassOf(field) != L"Edit") {
      auto edits = Children(field, L"Edit");
      if (!edits.empty()) field = edits.front();
    }
    std::wstring name = FullPath(file);
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    Click(Button(dialog, IDOK, {}));
    WaitFor(L"the dialog \"" + title + L"\" to take the name", kStepTimeout, [&] {
      if (!IsWindow(dialog) || !IsWindowVisible(dialog)) return true;
      for (HWND d : Dialogs(program_))
        if (d != dialog && IsMessageBox(d))
          Fail(L"the dialog \"" + title + L"\" answered " + name + L" with \"" + BoxText(d) + L"\"");
      return false;
    });
    Step(L"\"" + (title.empty() ? TextOf(dialog) : title) + L"\": " + name);
  }

  // File > Open of several files picked together: the dialog is taken to their folder, then given
  // their names as it writes a selection ("a.bin" "b.bin"); the caption ends in `caption` once they
  // are shown.
  void OpenTogether(const std::vector<std::wstring>& files, const std::wstring& caption) {
    Command(kIdOpen, L"File > Open");
    HWND dialog = WaitDialog(L"");
    HWND field = GetDlgItem(dialog, kFileNameCombo);
    if (!field) field = GetDlgItem(dialog, kFileNameEdit);
    if (!field) Fail(L"the Open dialog has no file name field");
    if (ClassOf(field) != L"Edit") {
      auto edits = Children(field, L"Edit");
      if (!edits.empty()) field = edits.front();
    }
    std::wstring folder = FolderOf(FullPath(files.front()));
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    Click(Button(dialog, IDOK, {}));
    Settle();
    std::wstring selection;
    for (const std::wstring& file : files) selection += (selection.empty() ? L"\"" : L" \"") + FileNameOf(file) + L"\"";
    WaitFor(L"the Open dialog to show " + folder, kStepTimeout, [&] {
      SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(selection.c_str()));
      return IsWindow(dialog);
    });
    Click(Button(dialog, IDOK, {}));
    Step(L"the Open dialog: " + selection + L" in " + folder);
    WaitCaption(caption);
  }

  // The caption ends in `caption` once the window shows what it opened.
  void WaitCaption(const std::wstring& caption) {
    WaitFor(L"the caption to end in " + caption, kDownloadTimeout, [&] {
      NoMessageBox(program_, L"opening " + caption);
      std::wstring text = TextOf(hwnd_);
      return text.size() >= caption.size() && text.compare(text.size() - caption.size(), caption.size(), caption) == 0;
    });
    Step(L"the caption is \"" + TextOf(hwnd_) + L"\"");
    Settle();
  }

  // File > Open of the file; the caption names it once it is shown.
  void Open(const std::wstring& file) {
    Command(kIdOpen, L"File > Open");
    AnswerFileDialog(L"", file);
    std::wstring name = FileNameOf(file);
    WaitFor(L"the caption to name " + name, kDownloadTimeout, [&] {
      NoMessageBox(program_, L"opening " + name);
      return TextOf(hwnd_).find(name) != std::wstring::npos;
    });
    Settle();
  }

  // Writes the file through the dialog of a menu command and waits for it.
  void SaveThrough(int command, const std::wstring& menu, const std::wstring& title,
                   const std::wstring& file) {
    std::wstring full = FullPath(file);
    DeleteFileW(full.c_str());
    Command(command, menu);
    AnswerFileDialog(title, full);
    WaitFor(full + L" to be written", kDownloadTimeout, [&] {
      NoMessageBox(program_, L"saving " + full);
      return FileExists(full);
    });
    Settle();
  }

  // Picks the item of the drop-down list as a user does (the window hears of the change).
  void Pick(int id, const std::wstring& item) {
    HWND combo = Control(id);
    auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    std::wstring items;
    for (int i = 0; i < count; ++i) {
      auto length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
      std::wstring text(static_cast<size_t>(length) + 1, L'\0');
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<size_t>(length));
      if (text == item) {
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        PostMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        Step(L"picked " + item);
        return;
      }
      items += L" \"" + text + L"\"";
    }
    Fail(L"the list " + std::to_wstring(id) + L" has no \"" + item + L"\"; it has" + items);
  }

  // Read electronic journal with the button.
  void StartRead(const std::wstring& port, const std::wstring& speed) {
    Pick(kIdPortList, port);
    Pick(kIdSpeedList, speed);
    Settle();
    Step(L"the read button");
    Click(Control(kIdReadButton));
  }

  HWND WaitStatusWindow() {
    HWND status = WaitFor(L"the status window", kStepTimeout, [&]() -> HWND {
      NoMessageBox(program_, L"starting the download");
      auto found = TopWindows(program_.Id(), kStatusWindowClass);
      return found.empty() ? nullptr : found.front();
    });
    Step(L"the status window shows \"" + TextOf(status) + L"\"");
    return status;
  }

  // Closes the window with its close button; it must end without a question.
  void Close() {
    Step(L"close the window");
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    WaitFor(L"the program to end", kStepTimeout, [&] {
      NoMessageBox(program_, L"while closing");
      return !program_.Running();
    });
    program_.WaitForEnd(0);
  }

  // Closes the window; the question of an unsaved journal, if it comes, is answered Don't Save.
  void CloseDiscarding() {
    Step(L"close the window");
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    WaitFor(L"the program to end", kStepTimeout, [&] {
      for (HWND box : Dialogs(program_))
        if (IsMessageBox(box)) {
          Step(L"closing asks \"" + BoxText(box) + L"\": Don't Save");
          Click(Button(box, kIdAnswerDiscard, {}));
          WaitGone(box, L"the question");
        }
      return !program_.Running();
    });
    program_.WaitForEnd(0);
  }

  // The menu bar's item texts and the window's icons, read from inside the program (MenuProbe.cpp).
  std::vector<std::wstring> MenuBar();
  int Icons() const { return icons_; }

 private:
  TProgram& program_;
  HWND hwnd_ = nullptr;
  int icons_ = 0;
};

// Runs a routine of the probe library inside the program and waits for it.
DWORD RunRemote(HANDLE process, LPTHREAD_START_ROUTINE routine, void* argument) {
  HANDLE thread = CreateRemoteThread(process, nullptr, 0, routine, argument, 0, nullptr);
  if (!thread) Fail(L"cannot run the menu probe in the program: " + W(Win32ErrorText(GetLastError())));
  DWORD result = 0;
  bool ended =
      WaitForSingleObject(thread, kStepTimeout) == WAIT_OBJECT_0 && GetExitCodeThread(thread, &result);
  CloseHandle(thread);
  if (!ended) Fail(L"the menu probe did not end in the program");
  return result;
}

std::vector<std::wstring> TMainWindowDriver::MenuBar() {
  wchar_t self[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  const std::wstring probeName = L"win32-drive-probe.dll";
  std::wstring probePath = FolderOf(self) + L"\\" + probeName;
  HMODULE local = LoadLibraryW(probePath.c_str());
  if (!local) Fail(L"cannot load " + probePath);
  auto localRoutine = reinterpret_cast<const char*>(GetProcAddress(local, "TalonexMenuProbe"));
  if (!localRoutine) Fail(probePath + L" has no TalonexMenuProbe");
  const ptrdiff_t offset = localRoutine - reinterpret_cast<const char*>(local);

  HANDLE process = program_.Process();
  struct TMenuProbe {
    HWND Window;
    int Count;
    wchar_t Names[4096];
    int Icons;
  } probe{hwnd_, -1, {}, 0};
  const size_t pathBytes = (probePath.size() + 1) * sizeof(wchar_t);
  void* block =
      VirtualAllocEx(process, nullptr, sizeof probe + pathBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!block) Fail(L"cannot reach the program's memory");
  auto* remotePath = static_cast<char*>(block) + sizeof probe;
  WriteProcessMemory(process, remotePath, probePath.c_str(), pathBytes, nullptr);
  // The system's libraries lie at the same address in every process.
  auto load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
  RunRemote(process, load, remotePath);
  const char* remoteBase = nullptr;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, program_.Id());
  MODULEENTRY32W module{};
  module.dwSize = sizeof module;
  for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module))
    if (CompareStringOrdinal(module.szModule, -1, probeName.c_str(), -1, TRUE) == CSTR_EQUAL)
      remoteBase = reinterpret_cast<const char*>(module.modBaseAddr);
  CloseHandle(snapshot);
  if (!remoteBase) Fail(L"the program did not load " + probePath);
  WriteProcessMemory(process, block, &probe, sizeof probe, nullptr);
  auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(const_cast<char*>(remoteBase + offset)));
  RunRemote(process, routine, block);
  ReadProcessMemory(process, block, &probe, sizeof probe, nullptr);
  VirtualFreeEx(process, block, 0, MEM_RELEASE);
  FreeLibrary(local);
  icons_ = probe.Icons;
  if (probe.Count < 0) Fail(L"the main window has no menu");
  std::vector<std::wstring> names;
  std::wstring all(probe.Names, wcsnlen(probe.Names, 4096));
  for (size_t start = 0, end; (end = all.find(L'\n', start)) != std::wstring::npos; start = end + 1)
    names.push_back(Plain(all.substr(start, end - start)));
  return names;
}

std::wstring Joined(const std::vector<std::wstring>& texts) {
  std::wstring out;
  for (const auto& t : texts) out += (out.empty() ? L"\"" : L", \"") + t + L"\"";
  return out;
}

// --- the scenarios -------------------------------------------------------------------------------

void WindowScenario(const std::vector<std::wstring>& args) {
  if (args.size() < 2) throw std::invalid_argument("window PROGRAM TITLE MENU...");
  TProgram program(args[0]);
  TMainWindowDriver window(program);
  // One window, and it settles showing its title.
  window.Settle();
  auto mains = TopWindows(program.Id(), kMainWindowClass);
  if (mains.size() != 1) Fail(std::to_wstring(mains.size()) + L" main windows");
  if (TextOf(window.Handle()) != args[1])
    Fail(L"the title is \"" + TextOf(window.Handle()) + L"\", not \"" + args[1] + L"\"");
  std::vector<std::wstring> expected;
  for (auto i = args.begin() + 2; i != args.end(); ++i) expected.push_back(Plain(*i));
  std::vector<std::wstring> menus = window.MenuBar();
  if (menus != expected) Fail(L"the menu bar reads " + Joined(menus) + L", not " + Joined(expected));
  Step(L"the menu bar reads " + Joined(menus));
  for (auto [id, name] : {std::pair{kIdReadButton, L"read button"},
                          {kIdPortList, L"Port list"},
                          {kIdSpeedList, L"Speed list"}}) {
    HWND control = window.Control(id);
    if (!IsWindowVisible(control)) Fail(L"the " + std::wstring(name) + L" is hidden");
  }
  if (ClassOf(window.Control(kIdPortList)) != L"ComboBox" ||
      ClassOf(window.Control(kIdSpeedList)) != L"ComboBox")
    Fail(L"the Port and Speed lists are no drop-down lists");
  if (SendMessageW(window.Control(kIdSpeedList), CB_GETCOUNT, 0, 0) <= 0) Fail(L"the Speed list is empty");
  if (TextOf(window.Control(kIdReadButton)).empty()) Fail(L"the read button has no text");
  // The program's icon, as the taskbar and Alt+Tab ask for it, and its window class's.
  if (window.Icons() != 15)
    Fail(L"the main window lacks icons (found: " + std::to_wstring(window.Icons()) +
         L" of 1 large, 2 small, 4 class large, 8 class small)");
  Step(L"the main window has its icons");
  Step(L"the read button says \"" + Plain(TextOf(window.Control(kIdReadButton))) + L"\"");
  window.Close();
}

const std::wstring kSaveTitle = L"Save receipt archive to file";
const std::wstring kExportTitle = L"Export receipt archive to file";

void FilesScenario(const std::vector<std::wstring>& args) {
  if (args.size() != 5) throw std::invalid_argument("files PROGRAM ARCHIVE TXT RTF RCP");
  TProgram program(args[0]);
  TMainWindowDriver window(program);
  window.Open(args[1]);
  window.SaveThrough(kIdSaveAs, L"File > Save As", kSaveTitle, args[2]);
  window.SaveThrough(kIdSaveAs, L"File > Save As", kSaveTitle, args[3]);
  window.SaveThrough(kIdExport, L"File > Export", kExportTitle, args[4]);
  window.Close();
}

void DownloadScenario(const std::vector<std::wstring>& args) {
  if (args.size() != 5) throw std::invalid_argument("download PROGRAM PORT SPEED TXT QUESTION");
  TProgram program(args[0]);
  TMainWindowDriver window(program);
  HWND statusBar = window.Control(kIdStatusBar);
  std::wstring caption = TextOf(window.Handle()), counts = TextOf(statusBar);
  window.StartRead(args[1], args[2]);
  // Done when the status window (if it was seen at all: a short download may end before a look) is
  // gone and the window shows something new in its caption or status bar.
  bool seen = false;
  WaitFor(L"the download to end", kDownloadTimeout, [&] {
    NoMessageBox(program, L"during the download");
    if (!TopWindows(program.Id(), kStatusWindowClass).empty()) {
      seen = true;
      return false;
    }
    return TextOf(window.Handle()) != caption || TextOf(statusBar) != counts;
  });
  window.Settle();
  NoMessageBox(program, L"after the download");
  Step(std::wstring(seen ? L"the status window showed; " : L"") +
       L"the download ended: the caption reads \"" + TextOf(window.Handle()) + L"\", the status bar \"" +
       TextOf(statusBar) + L"\"");
  window.SaveThrough(kIdSaveAs, L"File > Save As", kSaveTitle, args[3]);
  window.Command(kIdExit, L"File > Exit");
  HWND box = window.WaitMessageBox(kStepTimeout);
  std::wstring text = BoxText(box);
  Step(L"the question \"" + text + L"\"");
  if (text.find(args[4]) != 0) Fail(L"File > Exit asked \"" + text + L"\", not \"" + args[4] + L"\"");
  Click(Button(box, kIdAnswerDiscard, {}));
  window.Program().WaitForEnd(0);
}

void CancelScenario(const std::vector<std::wstring>& args) {
  if (args.size() != 4) throw std::invalid_argument("cancel PROGRAM PORT SPEED ARCHIVE");
  TProgram program(args[0]);
  TMainWindowDriver window(program);
  window.Open(args[3]);
  HWND statusBar = window.Control(kIdStatusBar);
  const std::wstring caption = TextOf(window.Handle()), counts = TextOf(statusBar);
  window.StartRead(args[1], args[2]);
  HWND status = window.WaitStatusWindow();
  HWND cancel = Button(status, IDCANCEL, {L"Cancel"});
  Step(L"Cancel in the status window");
  Click(cancel);
  WaitGone(status, L"the status window");
  // What the window says of the stopped download (a message box, if any, is read and closed).
  window.Settle();
  for (HWND box : window.Program().Running() ? Dialogs(program) : std::vector<HWND>{}) {
    Step(L"after Cancel: \"" + BoxText(box) + L"\"");
    Click(Button(box, IDOK, {L"OK"}));
    WaitGone(box, L"the message box");
  }
  if (!program.Running()) Fail(L"the program ended after Cancel");
  if (!IsWindowEnabled(window.Handle())) Fail(L"the main window stays disabled after Cancel");
  if (!IsWindowEnabled(window.Control(kIdReadButton))) Fail(L"the read button stays disabled after Cancel");
  // Nothing came: the journal opened before is still what the window shows.
  if (TextOf(window.Handle()) != caption)
    Fail(L"the caption reads \"" + TextOf(window.Handle()) + L"\" after Cancel, not \"" + caption + L"\"");
  if (TextOf(statusBar) != counts)
    Fail(L"the status bar reads \"" + TextOf(statusBar) + L"\" after Cancel, not \"" + counts + L"\"");
  Step(L"the window still shows \"" + caption + L"\", \"" + counts + L"\"");
  // Usable: a command opens its dialog, which cancels as ever.
  window.Command(kIdOpen, L"File > Open");
  HWND open = window.WaitDialog(L"");
  Click(Button(open, IDCANCEL, {L"Cancel"}));
  WaitGone(open, L"the Open dialog");
  window.Settle();
  Step(L"File > Open showed its dialog and took Cancel");
  // Nothing of the opened journal was lost, so nothing asks.
  window.Close();
}

// Types the text into the text question and clicks OK.
void AnswerTextQuestion(TProgram& program, const std::wstring& text) {
  HWND question = WaitFor(L"the network port's question", kStepTimeout, [&]() -> HWND {
    auto found = TopWindows(program.Id(), kTextQuestionClass);
    return found.empty() || !IsWindowVisible(found.front()) ? nullptr : found.front();
  });
  HWND edit = GetDlgItem(question, kIdTextEdit);
  if (!edit) Fail(L"the question \"" + TextOf(question) + L"\" has no text box");
  Step(L"the question \"" + TextOf(question) + L"\" offers \"" + TextOf(edit) + L"\"; typed " + text);
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  Click(Button(question, IDOK, {L"OK"}));
  WaitGone(question, L"the network port's question");
}

void NetworkScenario(const std::vector<std::wstring>& args) {
  if (args.size() != 4) throw std::invalid_argument("network PROGRAM ADDRESS SPEED TXT");
  TProgram program(args[0]);
  TMainWindowDriver window(program);
  HWND ports = window.Control(kIdPortList);
  auto count = static_cast<int>(SendMessageW(ports, CB_GETCOUNT, 0, 0));
  if (count <= 0) Fail(L"the Port list is empty");
  auto length = SendMessageW(ports, CB_GETLBTEXTLEN, static_cast<WPARAM>(count - 1), 0);
  std::wstring last(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(ports, CB_GETLBTEXT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(last.data()));
  last.resize(static_cast<size_t>(length));
  window.Pick(kIdPortList, last);
  AnswerTextQuestion(program, L"rfc2217://nowhere");
  HWND box = window.WaitMessageBox(kStepTimeout);
  std::wstring text = BoxText(box);
  Step(L"the message box: " + text);
  if (text.find(L"is no network port") == std::wstring::npos) Fail(L"the malformed address was not refused");
  Click(Button(box, IDOK, {L"OK"}));
  WaitGone(box, L"the message box");
  AnswerTextQuestion(program, args[1]);
  window.Settle();
  if (TextOf(ports) != args[1]) Fail(L"the Port list shows \"" + TextOf(ports) + L"\", not " + args[1]);
  Step(L"the Port list shows " + args[1]);
  HWND statusBar = window.Control(kIdStatusBar);
  std::wstring caption = TextOf(window.Handle()), counts = TextOf(statusBar);
  window.Pick(kIdSpeedList, args[2]);
  window.Settle();
  Click(window.Control(kIdReadButton));
  WaitFor(L"the download to end", kDownloadTimeout, [&] {
    NoMessageBox(program, L"during the download");
    if (!TopWindows(program.Id(), kStatusWindowClass).empty()) return false;
    return TextOf(window.Handle()) != caption || TextOf(statusBar) != counts;
  });
  window.Settle();
  NoMessageBox(program, L"after the download");
  Step(L"the download ended: the status bar reads \"" + TextOf(statusBar) + L"\"");
  window.SaveThrough(kIdSaveAs, L"File > Save As", kSaveTitle, args[3]);
  window.CloseDiscarding();
}

void ErrorScenario(const std::vector<std::wstring>& args) {
  if (args.size() != 5) throw std::invalid_argument("error PROGRAM PORT SPEED MESSAGE HINT");
  TProgram program(args[0]);
  TMainWindowDriver window(program);
  window.StartRead(args[1], args[2]);
  HWND box = window.WaitMessageBox(kDownloadTimeout);
  std::wstring text = BoxText(box);
  Step(L"the message box \"" + TextOf(box) + L"\": " + text);
  // The message first, the hint on a line of its own below.
  size_t message = text.find(args[3]);
  if (message == std::wstring::npos) Fail(L"the message box lacks the message \"" + args[3] + L"\"");
  size_t hint = text.find(args[4], message + args[3].size());
  if (hint == std::wstring::npos)
    Fail(L"the message box lacks the hint \"" + args[4] + L"\" below the message");
  if (text.find(L'\n', message) > hint) Fail(L"the hint is not on a line below the message");
  Click(Button(box, IDOK, {L"OK"}));
  WaitGone(box, L"the message box");
  if (!TopWindows(program.Id(), kStatusWindowClass).empty()) Fail(L"the status window stays up");
  // What arrived is kept (unverified): the window asks before it goes.
  window.CloseDiscarding();
}

// Writes the window as it is on the screen as a PNG picture (GDI+).
struct TGdiplusStartupInput {
  UINT32 GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
extern "C" {
int WINAPI GdiplusStartup(ULONG_PTR* token, const TGdiplusStartupInput* input, void* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);
int WINAPI GdipCreateBitmapFromHBITMAP(HBITMAP bitmap, HPALETTE palette, void** image);
int WINAPI GdipSaveImageToFile(void* image, const WCHAR* file, const CLSID* encoder, const void* parameters);
int WINAPI GdipDisposeImage(void* image);
}

// A part of the screen as it shows now, as 32-bit pixels of a bitmap (blue, green, red, unused).
struct TPicture {
  HBITMAP Bitmap = nullptr;
  int Width = 0, Height = 0;
  std::vector<unsigned char> Pixels;
  TPicture() = default;
  TPicture(TPicture&& other) noexcept { *this = std::move(other); }
  TPicture& operator=(TPicture&& other) noexcept {
    std::swap(Bitmap, other.Bitmap);
    Width = other.Width;
    Height = other.Height;
    Pixels = std::move(other.Pixels);
    return *this;
  }
  ~TPicture() {
    if (Bitmap) DeleteObject(Bitmap);
  }
  COLORREF At(int x, int y) const {
    const unsigned char* p = &Pixels[(static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 4];
    return RGB(p[2], p[1], p[0]);
  }
};
TPicture CaptureScreen(RECT r) {
  // What lies off the screen (a maximized window's frame) is no picture.
  RECT desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
  desktop.right = desktop.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  desktop.bottom = desktop.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  IntersectRect(&r, &r, &desktop);
  TPicture picture;
  picture.Width = r.right - r.left;
  picture.Height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  picture.Bitmap = CreateCompatibleBitmap(screen, picture.Width, picture.Height);
  HGDIOBJ old = SelectObject(memory, picture.Bitmap);
  BitBlt(memory, 0, 0, picture.Width, picture.Height, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
  SelectObject(memory, old);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.Width;
  info.bmiHeader.biHeight = -picture.Height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  picture.Pixels.resize(static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height) * 4);
  GetDIBits(memory, picture.Bitmap, 0, static_cast<UINT>(picture.Height), picture.Pixels.data(), &info,
            DIB_RGB_COLORS);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return picture;
}
TPicture CaptureWindow(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return CaptureScreen(r);
}

// Writes the picture as a PNG file (GDI+).
void SavePicture(const TPicture& picture, const std::wstring& file) {
  ULONG_PTR token = 0;
  TGdiplusStartupInput input;
  if (GdiplusStartup(&token, &input, nullptr) != 0) Fail(L"GDI+ does not start");
  void* image = nullptr;
  // The PNG encoder of GDI+.
  const CLSID png{0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
  int status = GdipCreateBitmapFromHBITMAP(picture.Bitmap, nullptr, &image);
  if (status == 0) status = GdipSaveImageToFile(image, FullPath(file).c_str(), &png, nullptr);
  if (image) GdipDisposeImage(image);
  GdiplusShutdown(token);
  if (status != 0) Fail(L"cannot write " + file + L" (GDI+ status " + std::to_wstring(status) + L")");
  Step(L"wrote " + file);
}

// Writes the window as the screen shows it once it has settled (two looks a moment apart agree) as a
// PNG picture.
void SaveWindowPicture(HWND hwnd, const std::wstring& file) {
  TPicture picture = CaptureWindow(hwnd);
  WaitFor(L"the window to be painted", kStepTimeout, [&] {
    Sleep(200);
    TPicture next = CaptureWindow(hwnd);
    bool same = next.Pixels == picture.Pixels;
    picture = std::move(next);
    return same;
  });
  SavePicture(picture, file);
}

void ScreenshotScenario(const std::vector<std::wstring>& args) {
  if (args.size() != 3 && args.size() != 4)
    throw std::invalid_argument("screenshot PROGRAM ARCHIVE PNG [ABOUT_PNG]");
  TProgram program(args[0]);
  TMainWindowDriver window(program);
  window.Open(args[1]);
  // In the screen's corner, on top, painted.
  SetWindowPos(window.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  window.Settle();
  RedrawWindow(window.Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  window.Settle();
  SaveWindowPicture(window.Handle(), args[2]);
  if (args.size() == 4) {
    window.Command(kIdAbout, L"Help > About");
    HWND about = WaitFor(L"the About window", kStepTimeout, [&]() -> HWND {
      auto found = TopWindows(program.Id(), kAboutWindowClass);
      return found.empty() ? nullptr : found.front();
    });
    SaveWindowPicture(about, args[3]);
    PostMessageW(about, WM_CLOSE, 0, 0);
    WaitGone(about, L"the About window");
  }
  window.Close();
}

// The notice bar as the screen shows it: mostly its own colour, with dark text in it. Looked at again
// until it holds (the program paints in its own time). The window as the screen showed it then is
// written to `picture`.
void ExpectNoticePainted(TMainWindowDriver& window, const std::wstring& when, const std::wstring& picture) {
  HWND bar = window.Control(kIdNoticeBar);
  window.Settle();
  if (!IsWindowVisible(bar)) Fail(L"the notice bar is hidden " + when);
  const ULONGLONG end = GetTickCount64() + 10000;
  for (;;) {
    RECT r{};
    GetWindowRect(bar, &r);
    TPicture shown = CaptureScreen(r);
    size_t background = 0, dark = 0;
    const size_t total = static_cast<size_t>(shown.Width) * static_cast<size_t>(shown.Height);
    for (int y = 0; y < shown.Height; ++y)
      for (int x = 0; x < shown.Width; ++x) {
        COLORREF c = shown.At(x, y);
        if (c == kNoticeBarColour)
          ++background;
        else if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300)
          ++dark;
      }
    std::wstring seen = std::to_wstring(shown.Width) + L"x" + std::to_wstring(shown.Height) + L" pixels, " +
                        std::to_wstring(background) + L" of its colour, " + std::to_wstring(dark) + L" dark";
    if (total > 0 && background * 2 > total && dark >= 200) {
      SavePicture(CaptureWindow(window.Handle()), picture);
      Step(L"the notice bar is painted " + when + L": " + seen);
      return;
    }
    if (GetTickCount64() > end) {
      SavePicture(CaptureWindow(window.Handle()), picture);
      Fail(L"the notice bar is not painted " + when + L": " + seen + L" (the window: " + picture + L")");
    }
    Sleep(100);
  }
}

// A popup menu of the program on the screen.
HWND OpenMenu(const TProgram& program) {
  auto menus = TopWindows(program.Id(), L"#32768");
  return menus.empty() ? nullptr : menus.front();
}

// The window of the program that has the keyboard focus, as the system tells.
HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

// Types the key as a user does, with Alt held where asked (the input goes to the active window).
void Press(WORD key, bool alt) {
  std::vector<INPUT> keys;
  auto add = [&keys](WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    keys.push_back(input);
  };
  if (alt) add(VK_MENU, false);
  add(key, false);
  add(key, true);
  if (alt) add(VK_MENU, true);
  SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

std::wstring KeyName(WORD key, bool alt) { return (alt ? L"Alt+" : L"") + std::wstring(1, static_cast<wchar_t>(key)); }

// What the program's window thread is doing with the keyboard, for a failure's report.
std::wstring KeyboardState(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  auto name = [](HWND w) { return w ? L"\"" + ClassOf(w) + L"\"" : std::wstring(L"none"); };
  return L"flags " + std::to_wstring(info.flags) + L", active " + name(info.hwndActive) + L", focus " +
         name(info.hwndFocus) + L", capture " + name(info.hwndCapture) + L", foreground " +
         name(GetForegroundWindow());
}

// Alt and the menu's key, until a menu is open. Typed once more when nothing opened within five
// seconds (Wine's input on a machine under heavy load may come too late for a key state): a menu that
// never opens fails, with what the window did with the keys.
void PressForMenu(TMainWindowDriver& window, WORD key) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    Press(key, true);
    const ULONGLONG end = GetTickCount64() + 5000;
    while (GetTickCount64() < end) {
      if (OpenMenu(window.Program())) return;
      Sleep(50);
    }
    Step(KeyName(key, true) + L" opened no menu (" + KeyboardState(window.Handle()) + L")");
  }
  Fail(L"no menu opens after " + KeyName(key, true));
}

// The Latin access keys, whatever the language of the window: Alt+P and Alt+S reach the lists, Alt+F,
// Alt+E, Alt+V and Alt+H open their menus, and the letter of an item in an open menu gives its command.
void KeysScenario(const std::vector<std::wstring>& args) {
  if (args.size() != 1) throw std::invalid_argument("keys PROGRAM");
  TProgram program(args[0]);
  TMainWindowDriver window(program);
  // Keys go to the active window: the main window, once what was over it has gone.
  auto activate = [&] {
    window.Settle();
    SetForegroundWindow(window.Handle());
    WaitFor(L"the main window to be active with the keyboard's focus", kStepTimeout, [&] {
      GUITHREADINFO info{};
      info.cbSize = sizeof info;
      return GetForegroundWindow() == window.Handle() &&
             GetGUIThreadInfo(GetWindowThreadProcessId(window.Handle(), nullptr), &info) &&
             info.hwndActive == window.Handle() && info.hwndFocus != nullptr;
    });
  };
  activate();
  for (auto [key, id, name] : {std::tuple{WORD{'P'}, kIdPortList, L"the Port list"},
                               {WORD{'S'}, kIdSpeedList, L"the Speed list"},
                               {WORD{'P'}, kIdPortList, L"the Port list"}}) {
    Step(KeyName(key, true));
    Press(key, true);
    HWND list = window.Control(id);
    WaitFor(std::wstring(name) + L" to have the focus after " + KeyName(key, true), kStepTimeout,
            [&] { return FocusOf(window.Handle()) == list; });
    Step(std::wstring(name) + L" has the focus");
  }
  // A menu opened by its key, then one of its items by its letter: the window that item shows.
  auto item = [&](WORD menuKey, WORD itemKey, const std::wstring& what, auto&& shown) {
    activate();
    Step(KeyName(menuKey, true));
    PressForMenu(window, menuKey);
    Step(L"a menu opened; " + KeyName(itemKey, false));
    Press(itemKey, false);
    HWND opened = WaitFor(what + L" after " + KeyName(itemKey, false), kStepTimeout, shown);
    Step(what + L" shows");
    PostMessageW(opened, WM_CLOSE, 0, 0);
    WaitGone(opened, what);
    window.Settle();
  };
  item('F', 'O', L"the Open dialog", [&] { return window.FileDialog(); });
  item('E', 'F', L"the Find dialog", [&]() -> HWND {
    for (HWND d : Dialogs(program))
      if (GetDlgItem(d, kFindWhatEdit)) return d;
    return nullptr;
  });
  item('H', 'A', L"the About window", [&]() -> HWND {
    auto found = TopWindows(program.Id(), kAboutWindowClass);
    return found.empty() ? nullptr : found.front();
  });
  // The View menu opens, and Esc closes it again.
  activate();
  Step(KeyName('V', true));
  PressForMenu(window, 'V');
  Press(VK_ESCAPE, false);
  Press(VK_ESCAPE, false);
  WaitFor(L"the View menu to close", kStepTimeout, [&] { return !OpenMenu(program); });
  window.Close();
}

// A place remembered in the pixels of a screen of some dots per inch comes back as big on this screen
// as it was on that one; a file of a version that kept no dots per inch counts as 96; the program keeps
// the dots per inch of now with the place.
void PlacementScenario(const std::vector<std::wstring>& args) {
  if (args.size() != 1) throw std::invalid_argument("placement PROGRAM");
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  struct TCase {
    const wchar_t* What;
    std::string Memory;
    RECT Expected;
  } cases[] = {
      {L"kept at half this screen's dots per inch: twice the pixels",
       "[Window]\r\nLeft=100\r\nTop=50\r\nRight=500\r\nBottom=350\r\nMaximized=0\r\nDpi=" +
           std::to_string(dpi / 2) + "\r\n",
       RECT{100, 50, 100 + 800, 50 + 600}},
      {L"kept by a version without dots per inch: pixels at 96",
       "[Window]\r\nLeft=100\r\nTop=50\r\nRight=600\r\nBottom=400\r\nMaximized=0\r\n",
       RECT{100, 50, 100 + MulDiv(500, dpi, 96), 50 + MulDiv(350, dpi, 96)}},
  };
  for (const TCase& c : cases) {
    TProgram program(args[0], c.Memory);
    TMainWindowDriver window(program);
    window.Settle();
    RECT r{};
    GetWindowRect(window.Handle(), &r);
    auto text = [](const RECT& x) {
      return std::to_wstring(x.left) + L"," + std::to_wstring(x.top) + L" " + std::to_wstring(x.right - x.left) +
             L"x" + std::to_wstring(x.bottom - x.top);
    };
    if (!EqualRect(&r, &c.Expected))
      Fail(L"a place " + std::wstring(c.What) + L" shows at " + text(r) + L", not " + text(c.Expected));
    Step(L"a place " + std::wstring(c.What) + L": " + text(r));
    window.Close();
    std::string kept = program.WindowMemory();
    if (kept.find("Dpi=" + std::to_string(dpi)) == std::string::npos)
      Fail(L"the program kept its place without the dots per inch " + std::to_wstring(dpi) + L": " + W(kept));
  }
}

void NoticeScenario(const std::vector<std::wstring>& args) {
  if (args.size() != 3) throw std::invalid_argument("notice PROGRAM PORT SPEED");
  TProgram program(args[0]);
  TMainWindowDriver window(program);
  window.StartRead(args[1], args[2]);
  HWND box = window.WaitMessageBox(kDownloadTimeout);
  Step(L"the message box: " + BoxText(box));
  Click(Button(box, IDOK, {L"OK"}));
  WaitGone(box, L"the message box");
  ExpectNoticePainted(window, L"once the error is closed", L"notice-shown.png");

  // The File menu drops over it, and goes.
  Step(L"Alt+F");
  PostMessageW(window.Handle(), WM_SYSCOMMAND, SC_KEYMENU, 'f');
  HWND menu = WaitFor(L"the File menu", kStepTimeout, [&] { return OpenMenu(program); });
  RECT menuRect{}, barRect{};
  GetWindowRect(menu, &menuRect);
  GetWindowRect(window.Control(kIdNoticeBar), &barRect);
  RECT common{};
  if (!IntersectRect(&common, &menuRect, &barRect)) Fail(L"the File menu does not cover the notice bar");
  SendMessageTimeoutW(window.Handle(), WM_CANCELMODE, 0, 0, SMTO_NORMAL, kStepTimeout, nullptr);
  WaitFor(L"the File menu to close", kStepTimeout, [&] { return !OpenMenu(program); });
  ExpectNoticePainted(window, L"after the File menu covered it", L"notice-menu.png");

  // A window over it (About, moved onto the bar), and gone.
  window.Command(kIdAbout, L"Help > About");
  HWND about = WaitFor(L"the About window", kStepTimeout, [&]() -> HWND {
    for (HWND w : TopWindows(program.Id(), nullptr))
      if (w != window.Handle()) return w;
    return nullptr;
  });
  SetWindowPos(about, nullptr, barRect.left + 20, barRect.top - 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  window.Settle();
  Sleep(300);
  PostMessageW(about, WM_CLOSE, 0, 0);
  WaitGone(about, L"the About window");
  ExpectNoticePainted(window, L"after the About window covered it", L"notice-dialog.png");

  // Maximized: the bar is as wide as the window.
  Step(L"maximize");
  PostMessageW(window.Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  WaitFor(L"the window to be maximized", kStepTimeout, [&] { return IsZoomed(window.Handle()) != FALSE; });
  ExpectNoticePainted(window, L"after maximizing", L"notice-maximized.png");
  window.CloseDiscarding();
}

// View > Journal overview... of the archive: the overview window, as the screen shows it, as a PNG
// picture; then Close.
// View > Journal overview... of the journal shown: its window as a PNG picture, checked to be painted.
void OverviewPicture(TProgram& program, TMainWindowDriver& window, const std::wstring& png) {
  window.Command(kIdOverview, L"View > Journal overview...");
  HWND overview = WaitFor(L"the overview window", kStepTimeout, [&]() -> HWND {
    auto found = TopWindows(program.Id(), kOverviewWindowClass);
    return found.empty() || !IsWindowVisible(found.front()) ? nullptr : found.front();
  });
  SetWindowPos(overview, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  window.Settle();
  SaveWindowPicture(overview, png);
  // Painted: the window is not one colour (a window the screen never got is black).
  TPicture picture = CaptureWindow(overview);
  size_t differing = 0;
  for (size_t i = 4; i + 4 <= picture.Pixels.size(); i += 4)
    if (std::memcmp(&picture.Pixels[i], &picture.Pixels[0], 3) != 0) ++differing;
  if (differing * 20 < picture.Pixels.size() / 4) Fail(L"the overview window is not painted");
  Step(L"the overview window is painted");
  PostMessageW(overview, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  WaitGone(overview, L"the overview window");
}

void OverviewScenario(const std::vector<std::wstring>& args) {
  if (args.size() != 3) throw std::invalid_argument("overview PROGRAM ARCHIVE PNG");
  TProgram program(args[0]);
  TMainWindowDriver window(program);
  window.Open(args[1]);
  OverviewPicture(program, window, args[2]);
  window.Close();
}

void SeveralScenario(const std::vector<std::wstring>& args) {
  if (args.size() < 6) throw std::invalid_argument("several PROGRAM CAPTION EXPORT PNG ARCHIVE...");
  std::vector<std::wstring> files(args.begin() + 4, args.end());
  {
    TProgram program(args[0], "", files);
    TMainWindowDriver window(program);
    window.WaitCaption(args[1]);
    window.Close();
  }
  TProgram program(args[0]);
  TMainWindowDriver window(program);
  window.OpenTogether(files, args[1]);
  window.SaveThrough(kIdExport, L"File > Export", kExportTitle, args[2]);
  OverviewPicture(program, window, args[3]);
  window.Close();
}

// Holds on to Wine's desktop until ended. The desktop draws on the display of the process that made
// it, and Wine closes it a moment after its last process: held by a process of the display's, it is
// never made afresh by a process without one (a batch job), whose windows would have nowhere to show.
int HoldDesktop() {
  if (!GetDesktopWindow() || !IsWindowVisible(GetDesktopWindow())) {
    WriteError("win32-drive desktop: no desktop\n");
    return 1;
  }
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "ready\n", 6, &written, nullptr);
  for (;;) Sleep(INFINITE);
}

// Prints what the shortcut file says, read through the shell's own IShellLink.
int ReadLink(const std::wstring& file) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  int status = 1;
  IShellLinkW* link = nullptr;
  IPersistFile* persist = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
      SUCCEEDED(persist->Load(FullPath(file).c_str(), STGM_READ))) {
    wchar_t target[MAX_PATH * 4] = {}, arguments[4096] = {};
    wchar_t folder[MAX_PATH * 4] = {}, icon[MAX_PATH * 4] = {};
    int iconIndex = 0;
    link->GetPath(target, MAX_PATH * 4, nullptr, SLGP_RAWPATH);
    link->GetArguments(arguments, 4096);
    link->GetWorkingDirectory(folder, MAX_PATH * 4);
    link->GetIconLocation(icon, MAX_PATH * 4, &iconIndex);
    std::string out = "target " + U8(target) + "\narguments " + U8(arguments) + "\nfolder " + U8(folder) +
                      "\nicon " + U8(icon) + "," + std::to_string(iconIndex) + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
    status = 0;
  } else {
    WriteError("win32-drive link: cannot read " + U8(file) + "\n");
  }
  if (persist) persist->Release();
  if (link) link->Release();
  CoUninitialize();
  return status;
}

// The arguments, with "@FILE" replaced by the lines of the UTF-8 file.
std::vector<std::wstring> Expand(int argc, wchar_t** argv) {
  std::vector<std::wstring> args;
  for (int i = 0; i < argc; ++i) {
    std::wstring arg = argv[i];
    if (arg.size() < 2 || arg[0] != L'@') {
      args.push_back(arg);
      continue;
    }
    HANDLE file =
        CreateFileW(arg.c_str() + 1, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::invalid_argument("cannot read " + U8(arg.substr(1)));
    std::string bytes(static_cast<size_t>(GetFileSize(file, nullptr)), '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    size_t start = 0;
    while (start < bytes.size()) {
      size_t end = bytes.find('\n', start);
      if (end == std::string::npos) end = bytes.size();
      std::string line = bytes.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      args.push_back(W(line));
      start = end + 1;
    }
  }
  return args;
}

}  // namespace
}  // namespace talonex::win32

int wmain(int argc, wchar_t** argv) {
  using namespace talonex::win32;
  const std::vector<std::pair<std::wstring, void (*)(const std::vector<std::wstring>&)>> scenarios = {
      {L"window", WindowScenario}, {L"files", FilesScenario}, {L"download", DownloadScenario},
      {L"cancel", CancelScenario}, {L"error", ErrorScenario}, {L"network", NetworkScenario},
      {L"notice", NoticeScenario}, {L"keys", KeysScenario}, {L"placement", PlacementScenario},
      {L"screenshot", ScreenshotScenario}, {L"overview", OverviewScenario}, {L"several", SeveralScenario}};
  std::vector<std::wstring> args = argc > 2 ? Expand(argc - 2, argv + 2) : std::vector<std::wstring>{};
  std::wstring name = argc > 1 ? argv[1] : L"";
  if (name == L"desktop") return HoldDesktop();
  if (name == L"link" && args.size() == 1) return ReadLink(args[0]);
  for (const auto& [scenario, run] : scenarios) {
    if (scenario != name) continue;
    try {
      run(args);
      return 0;
    } catch (const std::invalid_argument& e) {
      WriteError(std::string("usage: win32-drive ") + e.what() + "\n");
      return 2;
    } catch (const std::exception& e) {
      std::string report = "win32-drive " + U8(name) + ": " + e.what() + "\n";
      for (const auto& step : g_steps) report += "  after: " + step + "\n";
      WriteError(report);
      return 1;
    }
  }
  WriteError(
      "usage: win32-drive window|files|download|cancel|error|network|notice|keys|placement|screenshot|overview "
      "PROGRAM [ARGS...] | desktop | link LNK\n");
  return 2;
}
