// The window under any desktop palette, and the hints under errors with a usual cause: the journal
// view keeps its own light paper, the labels follow the palette, and "Not enough bytes !" or a port
// the user may not open get a hint line under the exact message.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <QMenu>
#include <QTranslator>
#include <chrono>

#include "About.h"
#include "ChildProcess.h"
#include "EcrSim.h"
#include "DownloadWords.h"
#include "SmallProgressForm.h"
#include "WindowFixture.h"

namespace talonex::testing {
namespace {

using namespace std::chrono_literals;

class LookTest : public MainWindowTest {
 protected:
  void TearDown() override {
    MainWindowTest::TearDown();
    QApplication::setPalette(QPalette());
  }

  static QPalette Dark() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    return dark;
  }
};

TEST_F(LookTest, UnderADarkPaletteTheViewKeepsItsPaperAndTheLabelsFollowThePalette) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    QApplication::setPalette(dark ? Dark() : QPalette());
    form_.reset();
    TfmMain& form = Form();
    QColor text = QApplication::palette().color(QPalette::WindowText);
    EXPECT_EQ(form.Label2->palette().color(QPalette::WindowText), text);
    EXPECT_EQ(form.Label1->palette().color(QPalette::WindowText), text);
    if (!dark) {
      EXPECT_EQ(text, QColor(Qt::black));
    }
    // The journal's colours are drawn on white whatever the palette.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      EXPECT_EQ(form.RichEdit->palette().color(group, QPalette::Base), QColor(Qt::white));
      EXPECT_EQ(form.RichEdit->viewport()->palette().color(group, QPalette::Base), QColor(Qt::white));
      EXPECT_EQ(form.RichEdit->palette().color(group, QPalette::Text), QColor(Qt::black));
    }
    TAboutBox about(&form);
    EXPECT_EQ(about.ProdName->palette().color(QPalette::WindowText), text);
  }
}

TEST_F(LookTest, ThePortListTellsWhatEachPortIsAndIsReadAgainWhenItOpens) {
  ports_.List = {"/dev/ttyS0", "/dev/ttyUSB0"};
  ports_.Descriptions = {{"/dev/ttyUSB0", "FT232R USB UART, FTDI"}};
  Pick(Form().cbPort, "/dev/ttyUSB0");
  QComboBox* box = Form().cbPort;
  // The entry's text stays the device name (stored, opened, matched by COMPORTNAME); the
  // description is shown beside it.
  EXPECT_EQ(box->currentText().toStdString(), "/dev/ttyUSB0");
  EXPECT_EQ(box->itemData(1, Qt::ToolTipRole).toString().toStdString(), "FT232R USB UART, FTDI");
  EXPECT_FALSE(box->itemData(0, Qt::ToolTipRole).isValid());

  // An adapter plugged in while the window is open: the list has it once it is opened again.
  ports_.List = {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyACM0"};
  ports_.Descriptions["/dev/ttyACM0"] = "Fiscal Printer Port";
  box->showPopup();
  box->hidePopup();
  // The serial ports, then the entry that asks for a network port.
  ASSERT_EQ(box->count(), 4);
  EXPECT_EQ(box->itemText(0).toStdString(), "/dev/ttyACM0");
  EXPECT_EQ(box->itemText(3).toStdString(), "Network port...");
  EXPECT_EQ(box->itemData(0, Qt::ToolTipRole).toString().toStdString(), "Fiscal Printer Port");
  EXPECT_EQ(box->currentText().toStdString(), "/dev/ttyUSB0");
  EXPECT_EQ(Form().Logic().Settings.PortName, "/dev/ttyUSB0");
  EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(LookTest, InBulgarianTheWindowIsTranslatedAndTheJournalsMessagesStayAsTheyAre) {
  TBulgarianUi bulgarian;
  ASSERT_TRUE(bulgarian.Loaded());
  EXPECT_EQ(Form().File1->title().toStdString(), "&Файл");
  EXPECT_EQ(Form().Open1->text().toStdString(), "&Отваряне...");
  EXPECT_EQ(Form().btnReadElectronicJournal->text().toStdString(), "&Четене на лентата");
  EXPECT_EQ(Form().Label2->text().toStdString(), "П&орт:");
  // The port list's hint as the register's makers wrote it.
  EXPECT_EQ(Form().cbPort->toolTip().toStdString(), "Избор на порт за четене на ФП");
  EXPECT_EQ(Form().StatusBar->lblShown->text().toStdString(), "Няма лента");
  EXPECT_EQ(Form().Find1->text().toStdString(), "&Търсене...");
  EXPECT_EQ(QtNameFilters(kSaveAsFilter)[1].toStdString(), "Форматиран текст (*.rtf)");
  TSmallProgressForm status;
  EXPECT_EQ(status.Label1->text().toStdString(), "Състояние:");
  EXPECT_EQ(status.btnCancel->text().toStdString(), "Отказ");
  EXPECT_EQ(status.lblInstruction->text().toStdString(), "Пуснете сега предаването на лентата от касовия апарат.");
  // The download's words, its seconds Cyrillic too.
  auto inBulgarian = [](const char* english) {
    return QCoreApplication::translate("TSmallProgressForm", english).toStdString();
  };
  TDownloadProgress progress;
  TDownloadWords waiting = DownloadWords(progress, inBulgarian, ',');
  EXPECT_EQ(waiting.Status, "Чакане на предаването на лентата");
  EXPECT_EQ(waiting.Wait, "Чакане 0 с; касовият апарат има 10 с, за да започне предаването.");
  progress.State = TDownloadProgress::TState::Receiving;
  progress.Bytes = 486;
  TDownloadWords receiving = DownloadWords(progress, inBulgarian, ',');
  EXPECT_EQ(receiving.Status, "Получени 486 байта");
  EXPECT_EQ(receiving.Wait, "0 с; четенето приключва 1 с след последния байт.");
  TAboutBox about(&Form());
  EXPECT_EQ(about.FileLocations->text().left(11).toStdString(), "Настройки: ");
  // The names the program is driven by, and the journal's own texts, are not translated.
  EXPECT_EQ(Form().Open1->objectName().toStdString(), "Open1");
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  Answer(dir_ / "day1.bin");
  Form().Open1->trigger();
  EXPECT_NE(ViewText().find("[Sell]"), std::string::npos);
  Form().New1->trigger();
  // A command with nothing to act on says why, in Bulgarian.
  EXPECT_FALSE(Form().Exportresult1->isEnabled());
  EXPECT_EQ(Form().Exportresult1->toolTip().toStdString(),
            "Няма контролна лента: прочетете я от касовия апарат или отворете нейния .bin файл.");
  EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(LookTest, APortTheUserMayNotOpenGetsTheDialoutHint) {
  WriteFile(dir_ / "ttyLocked0", "");
  ASSERT_EQ(::chmod((dir_ / "ttyLocked0").c_str(), 0), 0);
  // Root may open every device: the check runs as nobody then, who may reach the file but not open it.
  ASSERT_EQ(::chmod(dir_.Path().c_str(), 0711), 0);
  std::string hint = InChild([&] {
    if (::geteuid() == 0 && !BecomeNobody()) return std::string("cannot become nobody");
    return ErrorHint("ECommError", "Unable to open port " + (dir_ / "ttyLocked0") + "!").English();
  });
  EXPECT_EQ(hint, "Your user needs to be in the dialout group.");
}

TEST_F(LookTest, TheBoxAddsTheHintUnderTheExactMessage) {
  ecrsim::TPseudoTerminal pty;
  ports_.List = {pty.SlaveName()};
  Form().Logic().DownloadTimings = TReadBytesTimings{300ms, 100ms};
  Form().btnReadElectronicJournal->click();
  ASSERT_EQ(boxes_.size(), 1u);
  // The class prefix stays in the log.
  EXPECT_EQ(boxes_[0].Text, "Not enough bytes !");
  EXPECT_EQ(boxes_[0].Hint,
            "Nothing arrived: start the transmission on the register and check the cable and the speed.");
  // The log keeps the message alone.
  EXPECT_EQ(Log().find("Nothing arrived"), std::string::npos);
}

}  // namespace
}  // namespace talonex::testing
