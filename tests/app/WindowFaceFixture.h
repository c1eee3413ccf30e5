// The window logic over a scripted face: the answers to its questions and file dialogs are given
// beforehand, and everything it shows is kept for the test. No display is needed.
#pragma once

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "MainFixture.h"
#include "WindowLogic.h"

namespace talonex::testing {

// How the user answers a question: a button, or a key (Enter, Esc) or the box's close button, which
// give the question's Default or Escape.
struct TScriptedAnswer {
  enum TKind { Button, Enter, Escape };
  TScriptedAnswer(TAnswer answer) : Answer(answer) {}  // NOLINT: a button is given as TAnswer::...
  static TScriptedAnswer Key(TKind kind) {
    TScriptedAnswer reply(TAnswer::Cancel);
    reply.Kind = kind;
    return reply;
  }
  TKind Kind = Button;
  TAnswer Answer;
};

class TScriptedFace : public TWindowFace {
 public:
  struct TShownError {
    std::string Message;
    TUserText Hint;
  };

  // Scripted: the answers to the next questions and file dialogs (nothing: the user cancels).
  std::deque<TScriptedAnswer> Answers;
  std::deque<std::optional<std::string>> Files;
  // The files picked together in the next dialogs that let the user pick several (else Files serves).
  std::deque<std::optional<std::vector<std::string>>> FileLists;
  std::deque<std::optional<std::string>> Texts;
  // The filter the user leaves picked in each dialog (-1: the face cannot tell).
  int Picked = -1;
  // Kept: what the logic asked and showed.
  std::vector<TQuestion> Questions;
  std::vector<TFileDialogRequest> Requests;
  std::vector<TTextQuestion> TextQuestions;
  std::vector<TShownError> Errors;
  std::string Caption;
  bool Unsaved = false;
  TCommandStates Commands{};
  TUserText Notice;
  std::vector<std::string> Recent;
  int Zoom = 0;
  std::vector<std::string> Status;
  std::vector<std::string> Pdfs;
  int Prints = 0;
  std::vector<TPrintHeaderFields> PrintHeaders;
  std::vector<TJournalOverview> Overviews;
  int BusyDepth = 0;
  TWindowMemory Stored;
  bool Closed = false;
  TWindowLogic* Logic = nullptr;  // asked by the close, as a window's close asks

  TAnswer Ask(const TQuestion& question) override {
    Questions.push_back(question);
    if (Answers.empty()) {
      ADD_FAILURE() << "a question nobody expected: " << question.Text.English();
      return question.Escape;
    }
    TScriptedAnswer reply = Answers.front();
    Answers.pop_front();
    if (reply.Kind == TScriptedAnswer::Enter) return question.Default;
    if (reply.Kind == TScriptedAnswer::Escape) return question.Escape;
    EXPECT_NE(std::find(question.Buttons.begin(), question.Buttons.end(), reply.Answer),
              question.Buttons.end())
        << "no button " << AnswerName(reply.Answer) << " on: " << question.Text.English();
    return reply.Answer;
  }
  std::optional<std::string> AskText(const TTextQuestion& question) override {
    TextQuestions.push_back(question);
    if (Texts.empty()) {
      ADD_FAILURE() << "a text question nobody expected: " << question.Title.English();
      return std::nullopt;
    }
    std::optional<std::string> answer = Texts.front();
    Texts.pop_front();
    return answer;
  }
  std::optional<std::string> PickFile(const TFileDialogRequest& request) override {
    Requests.push_back(request);
    if (Files.empty()) {
      ADD_FAILURE() << "a dialog nobody expected: " << request.Title;
      return std::nullopt;
    }
    std::optional<std::string> answer = Files.front();
    Files.pop_front();
    return answer;
  }
  std::optional<std::vector<std::string>> PickFiles(const TFileDialogRequest& request) override {
    if (!request.Multiple || FileLists.empty()) return TWindowFace::PickFiles(request);
    Requests.push_back(request);
    std::optional<std::vector<std::string>> answer = FileLists.front();
    FileLists.pop_front();
    return answer;
  }
  int PickedFilter() const override { return Picked; }
  void ShowError(const std::string& message, const TUserText& hint) override {
    EXPECT_EQ(BusyDepth, 0) << "an error shown under the wait cursor: " << message;
    Errors.push_back({message, hint});
  }
  void SetCaption(const std::string& caption, bool unsaved) override {
    Caption = caption;
    Unsaved = unsaved;
  }
  void SetCommands(const TCommandStates& states) override { Commands = states; }
  void SetNotice(const TUserText& notice) override { Notice = notice; }
  void SetRecentFiles(const std::vector<std::string>& files) override { Recent = files; }
  void SetZoom(int steps) override { Zoom = steps; }
  void ShowStatus(const TUserText& text) override { Status.push_back(text.English()); }
  void ShowProgress(int) override {}
  void Busy(bool busy) override { BusyDepth += busy ? 1 : -1; }
  bool PrintView(const TPrintHeaderFields& header) override {
    ++Prints;
    PrintHeaders.push_back(header);
    return true;
  }
  void PrintViewToPdf(const std::string& fileName, const TPrintHeaderFields& header) override {
    Pdfs.push_back(fileName);
    PrintHeaders.push_back(header);
    WriteFile(fileName, "%PDF-1.4\n%%EOF\n");
  }
  void ShowOverview(const TJournalOverview& overview) override { Overviews.push_back(overview); }
  TWindowMemory LoadMemory() override { return Stored; }
  void SaveMemory(const TWindowMemory& memory) override { Stored = memory; }
  void CloseWindow() override { Closed = Logic->CanClose(); }

  // The messages of the errors shown since the last call.
  std::vector<std::string> TakeErrors() {
    std::vector<std::string> messages;
    for (const TShownError& e : Errors) messages.push_back(e.Message);
    Errors.clear();
    return messages;
  }
  // The kinds of the questions asked since the last call.
  std::vector<TQuestionKind> TakeQuestions() {
    std::vector<TQuestionKind> kinds;
    for (const TQuestion& q : Questions) kinds.push_back(q.Kind);
    Questions.clear();
    return kinds;
  }
  bool Enabled(TWindowCommand command) const { return Commands[static_cast<size_t>(command)].Enabled; }
  std::string Reason(TWindowCommand command) const {
    return Commands[static_cast<size_t>(command)].Reason.English();
  }
};

class WindowLogicTest : public MainLogicTest {
 protected:
  // The window logic over a created main logic, its download day fixed.
  TWindowLogic& Window() {
    if (!window_) {
      Create();
      window_ = std::make_unique<TWindowLogic>(*logic_, face_);
      window_->Today = [] { return std::string("2024-03-06"); };
      face_.Logic = window_.get();
      window_->Start();
    }
    return *window_;
  }
  void TearDown() override {
    window_.reset();
    MainLogicTest::TearDown();
  }

  void OpenFile(const std::string& fileName) {
    face_.Files.push_back(fileName);
    Window().Open();
  }
  std::string ViewText() { return view_.PlainText(); }
  std::string Title() { return logic_->Title(); }

  TScriptedFace face_;
  std::unique_ptr<TWindowLogic> window_;
};

}  // namespace talonex::testing
