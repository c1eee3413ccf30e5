// The main window offscreen, as a user drives it: its menu items triggered, its button clicked, its
// lists picked from. The file dialogs are answered by the test (the requests are kept); every error
// box is read and closed with OK; the question "Save the journal?" is answered as the test said
// beforehand; the status window is the real one. Qt's user settings go to the test's folder.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QTranslator>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Application.h"
#include "MainFixture.h"
#include "MainForm.h"
#include "QtTestApplication.h"
#include "SmallProgressForm.h"

namespace talonex::testing {

// A journal of another day than the sample: one receipt.
inline constexpr char kOtherDay[] =
    "header  ArchiveNo=8 EcrId=123\n"
    "receipt ZReportNo=16 EcrLogNo=1 OperatorNo=2 DecPoint=2 BonNo=1 DocNo=57\n"
    "sale    Code=7 Name=MILK St=1 Vat=2 Group=1 Price=2.00 Quantity=1\n"
    "payment NotLast=0 PayType=1 Date=15.12.2005 Time=09:00 TotalSum=2.00 EnteredSum=2.00\n";

// Qt's user settings of the window (recent files, geometry, zoom) in `folder`, not the user's own.
inline void PointUserSettingsAt(const std::string& folder) {
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder));
}

// An error box as the user saw it.
struct TShownBox {
  std::string Title;
  std::string Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons Buttons;
  bool UnderWaitCursor = false;
  std::string Hint;  // the line under the message, where the error has a usual cause
};

// The window's Bulgarian translation in use for as long as it lives (windows made meanwhile speak it).
class TBulgarianUi {
 public:
  TBulgarianUi() : loaded_(translator_.load(QStringLiteral(":/i18n/talonex_bg.qm"))) {
    if (loaded_) QApplication::installTranslator(&translator_);
  }
  ~TBulgarianUi() { QApplication::removeTranslator(&translator_); }
  TBulgarianUi(const TBulgarianUi&) = delete;
  TBulgarianUi& operator=(const TBulgarianUi&) = delete;
  bool Loaded() const { return loaded_; }

 private:
  QTranslator translator_;
  bool loaded_;
};

class MainWindowTest : public MainLogicTest {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApplication<TApplication>("talonex_app_window_tests");
    InstallQtStatusWindowRunner();
  }

  void SetUp() override {
    MainLogicTest::SetUp();
    PointUserSettingsAt(dir_ / "config");
    watcher_ = std::make_unique<QTimer>();
    QObject::connect(watcher_.get(), &QTimer::timeout, [this] { AnswerErrorBox(); });
    watcher_->start(10);
  }
  void TearDown() override {
    form_.reset();
    watcher_.reset();
    MainLogicTest::TearDown();
  }

  // The window, created without a command line over the fake port list, its dialogs answered here.
  TfmMain& Form() {
    if (!form_) {
      form_ = std::make_unique<TfmMain>(params_, &ports_);
      form_->SetFileDialogExecutor([this](QFileDialog& dialog, const TFileDialogRequest& request) {
        requests_.push_back(request);
        dialogs_.push_back(dialog.objectName().toStdString());
        if (answers_.empty()) {
          ADD_FAILURE() << "a dialog nobody expected: " << request.Title;
          return std::optional<std::string>();
        }
        std::optional<std::string> answer = answers_.front();
        answers_.pop_front();
        return answer;
      });
    }
    return *form_;
  }

  // The next file dialog is answered with this name (nothing: the user cancels).
  void Answer(std::optional<std::string> fileName) { answers_.push_back(std::move(fileName)); }

  // The caption as shown, without the place of the unsaved mark ("[*]").
  std::string Caption() {
    QString title = Form().windowTitle();
    if (title.endsWith(QStringLiteral("[*]"))) title.chop(3);
    return title.replace(QStringLiteral("[*][*]"), QStringLiteral("[*]")).toStdString();
  }
  std::string ViewText() { return Form().RichEdit->PlainText(); }
  std::string Title() { return Form().Logic().Title(); }

  // The user picks the entry of the list that reads `text`.
  static void Pick(QComboBox* box, const std::string& text) {
    int index = box->findText(QString::fromStdString(text));
    ASSERT_GE(index, 0) << text;
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

  // The messages of the error boxes shown since the last call.
  std::vector<std::string> TakeErrors() {
    std::vector<std::string> texts;
    for (const TShownBox& box : boxes_) texts.push_back(box.Text);
    boxes_.clear();
    return texts;
  }

  // The next question is answered with this button.
  void AnswerQuestion(QMessageBox::StandardButton button) { questionAnswers_.push_back(button); }
  // How many times "Save the journal?" was asked since the last call.
  int TakeQuestions() {
    auto asked = std::erase(questions_, std::string("Save the journal?"));
    return static_cast<int>(asked);
  }

  // From here on the test answers every box itself.
  void StopAnsweringBoxes() { watcher_->stop(); }

  std::unique_ptr<TfmMain> form_;
  std::vector<TFileDialogRequest> requests_;
  std::vector<std::string> dialogs_;
  std::deque<std::optional<std::string>> answers_;
  std::vector<TShownBox> boxes_;
  // The questions the window asked (their texts), and the buttons the user answers them with.
  std::vector<std::string> questions_;
  std::vector<std::string> questionDetails_;  // the line under each question
  std::deque<QMessageBox::StandardButton> questionAnswers_;

 private:
  void AnswerErrorBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    if (box->icon() == QMessageBox::Question) {
      questions_.push_back(box->text().toStdString());
      questionDetails_.push_back(box->informativeText().toStdString());
      if (questionAnswers_.empty()) {
        ADD_FAILURE() << "a question nobody expected: " << questions_.back();
        box->button(box->button(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No)->click();
        return;
      }
      QMessageBox::StandardButton answer = questionAnswers_.front();
      questionAnswers_.pop_front();
      box->button(answer)->click();
      return;
    }
    if (box->objectName() != QStringLiteral("ErrorBox")) return;
    boxes_.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->icon(),
                      box->standardButtons(), QApplication::overrideCursor() != nullptr,
                      box->informativeText().toStdString()});
    box->button(QMessageBox::Ok)->click();
  }

  std::unique_ptr<QTimer> watcher_;
};

}  // namespace talonex::testing
