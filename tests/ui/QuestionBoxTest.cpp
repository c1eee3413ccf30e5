// Every question as the Qt window asks it, driven through the real box: its buttons carry the texts
// and access keys the window logic names, in English and in Bulgarian; Enter gives the question's
// Default, Esc and the box's close button its Escape, Alt and a button's letter that button (with a
// Bulgarian window also the English letter, for a Latin keyboard layout).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QTranslator>
#include <functional>

#include "WindowFixture.h"

// Qt's own road for a key through the shortcuts (what its test library uses; exported by Qt GUI).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace talonex::testing {
namespace {

// What the user does in the box.
struct TAction {
  std::string Name;
  std::function<void(QMessageBox&)> Act;
};

TAction Key(const char* name, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return {name, [key, modifiers](QMessageBox& box) {
            if (modifiers & Qt::AltModifier) {
              // An access key goes through the shortcuts, as a key from the window system does.
              QApplication::setActiveWindow(&box);
              qt_sendShortcutOverrideEvent(box.focusWidget() ? box.focusWidget() : &box, 0, key, modifiers);
              return;
            }
            QKeyEvent press(QEvent::KeyPress, key, modifiers);
            QApplication::sendEvent(box.focusWidget() ? box.focusWidget() : &box, &press);
          }};
}

const TAction kEnter = Key("Enter", Qt::Key_Return);
const TAction kEscape = Key("Esc", Qt::Key_Escape);
const TAction kCloseButton{"CloseButton", [](QMessageBox& box) { box.close(); }};

class QuestionBoxTest : public MainWindowTest {
 protected:
  // Asks the question through the window while `action` is done in its box; the answer, the buttons'
  // texts seen.
  TAnswer AskAndDo(const TQuestion& question, const TAction& action, QStringList* texts = nullptr) {
    StopAnsweringBoxes();
    bool done = false, stuck = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || done) return;
      done = true;
      if (texts)
        for (QAbstractButton* button : box->buttons()) *texts << button->text();
      action.Act(*box);
      // What did nothing leaves the box up: the test fails, the box goes.
      QTimer::singleShot(2000, box, [box, &stuck] {
        stuck = true;
        box->done(-1);
      });
    });
    timer.start(5);
    TAnswer answer = Form().Ask(question);
    EXPECT_TRUE(done) << "the box never showed";
    EXPECT_FALSE(stuck) << action.Name << " left the box up";
    return answer;
  }
};

struct TQuestionCase {
  const char* Name;
  TQuestion Question;
};

std::vector<TQuestionCase> Questions() {
  return {{"SaveJournal", SaveJournalQuestion()},
          {"ExportUnverified", ExportUnverifiedQuestion(81, TUnverifiedCause::Cancelled)},
          {"Replace", ReplaceQuestion("/x/old.bin")},
          {"SaveSeveral", SaveSeveralQuestion({"/x/day1.bin", "/x/day2.bin"}, "/x/june.bin")}};
}

TEST_F(QuestionBoxTest, EnterGivesTheDefaultEscAndTheCloseButtonTheEscapeAndEachAccessKeyItsButton) {
  Form();
  for (const TQuestionCase& q : Questions()) {
    SCOPED_TRACE(q.Name);
    for (const auto& [action, expected] :
         {std::pair{kEnter, q.Question.Default}, std::pair{kEscape, q.Question.Escape},
          std::pair{kCloseButton, q.Question.Escape}}) {
      SCOPED_TRACE(action.Name);
      QStringList texts;
      EXPECT_EQ(AnswerName(AskAndDo(q.Question, action, &texts)), std::string(AnswerName(expected)));
      // The buttons the logic names, with its texts, and no others.
      QStringList named;
      for (TAnswer answer : q.Question.Buttons) named << QString::fromStdString(AnswerText(answer).Source);
      named.sort();
      texts.sort();
      EXPECT_EQ(texts, named);
    }
    for (TAnswer answer : q.Question.Buttons) {
      QKeySequence mnemonic = QKeySequence::mnemonic(QString::fromStdString(AnswerText(answer).Source));
      if (mnemonic.isEmpty()) continue;
      SCOPED_TRACE(mnemonic.toString().toStdString());
      EXPECT_EQ(AnswerName(AskAndDo(q.Question, Key("AccessKey", mnemonic[0].key(), Qt::AltModifier))),
                std::string(AnswerName(answer)));
    }
  }
  // The question about an unsaved journal: Alt+S saves, Alt+D does not; Cancel goes by Esc.
  EXPECT_EQ(AnswerText(TAnswer::Save).Source, "&Save");
  EXPECT_EQ(AnswerText(TAnswer::Discard).Source, "&Don't Save");
  EXPECT_EQ(AnswerText(TAnswer::Cancel).Source, "Cancel");
}

TEST_F(QuestionBoxTest, InBulgarianTheButtonsHaveTheirOwnAccessKeysAndTheEnglishOnesToo) {
  QTranslator bulgarian;
  ASSERT_TRUE(bulgarian.load(QStringLiteral(":/i18n/talonex_bg.qm")));
  QApplication::installTranslator(&bulgarian);
  Form();
  QStringList texts;
  EXPECT_EQ(AskAndDo(SaveJournalQuestion(), kEscape, &texts), TAnswer::Cancel);
  texts.sort();
  EXPECT_EQ(texts, (QStringList{"&Запиши", "&Не записвай", "Отказ"}));
  struct TCase {
    const char* name;
    int key;
    TAnswer answer;
  } cases[] = {{"Alt+З", 0x0417, TAnswer::Save},
               {"Alt+Н", 0x041D, TAnswer::Discard},
               {"Alt+S", Qt::Key_S, TAnswer::Save},
               {"Alt+D", Qt::Key_D, TAnswer::Discard}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(AnswerName(AskAndDo(SaveJournalQuestion(), Key(c.name, c.key, Qt::AltModifier)))),
              AnswerName(c.answer));
  }
  QApplication::removeTranslator(&bulgarian);
}

}  // namespace
}  // namespace talonex::testing
