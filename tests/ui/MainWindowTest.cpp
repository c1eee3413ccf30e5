// The main window's commands as a user gives them, offscreen: open, save, save as, export, new, read
// electronic journal (through a pseudo-terminal or a port that is not there), the lists, the About
// window, and the error boxes.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "DownloadHarness.h"
#include "EcrSim.h"
#include "QtStatusEnvironment.h"
#include "WindowFixture.h"

namespace talonex::testing {
namespace {

using namespace std::chrono_literals;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(MainWindowTest, OpenOfAnArchiveShowsItAndSaveThenAsksForANameOfferingTheBareOne) {
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  Answer(dir_ / "day1.bin");
  Form().Open1->trigger();
  EXPECT_EQ(Caption(), Title() + " - day1.bin");
  EXPECT_EQ(Form().Logic().CurrentFileName, "day1");
  EXPECT_TRUE(Contains(ViewText(), "[Sell]"));
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(dialogs_[0], "dlgOpen");
  EXPECT_FALSE(requests_[0].Save);
  EXPECT_EQ(requests_[0].Filter, kOpenFilter);

  // The name opened has no extension: Save asks through the window's save dialog (what the request
  // offers is the window logic's, tested there).
  Answer(dir_ / "copy");
  Form().Save1->trigger();
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(dialogs_[1], "dlgSave");
  EXPECT_EQ(requests_[1].Title, "Save receipt archive to file");
  // The name typed without extension got the default one.
  EXPECT_EQ(ReadFile(dir_ / "copy.bin"), Archive(kIllustration));
  EXPECT_EQ(Form().Logic().CurrentFileName, dir_ / "copy.bin");
  // The caption names the file that Save now writes to.
  EXPECT_EQ(Caption(), Title() + " - copy.bin");
  EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(MainWindowTest, OpenOfReceiptTextShowsItBlackAndPlainAndExportThenHasNoData) {
  WriteFile(dir_ / "day.rcp", kIllustrationRcp);
  Answer(dir_ / "day.rcp");
  Form().Open1->trigger();
  EXPECT_EQ(Caption(), Title() + " - day.rcp");
  EXPECT_EQ(Form().Logic().CurrentFileName, "day");
  EXPECT_TRUE(Contains(ViewText(), "30;12;BREAD;1;2;1;1.20;2.000;"));
  for (const TStyledRun& run : Form().RichEdit->StyledRuns()) {
    EXPECT_EQ(run.Color, kColorBlack) << run.Text;
    EXPECT_EQ(run.Style, TCharStyle{}) << run.Text;
  }
  // No journal behind the text: Export is disabled and says why.
  EXPECT_FALSE(Form().Exportresult1->isEnabled());
  EXPECT_EQ(Form().Exportresult1->toolTip().toStdString(), "Open the journal's .bin file to export it.");
  Form().Exportresult1->trigger();
  EXPECT_EQ(requests_.size(), 1u);  // the open dialog only
  EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(MainWindowTest, AFileThatIsNoArchiveShowsTheHeaderErrorAndKeepsCaptionAndView) {
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  WriteFile(dir_ / "junk.bin", std::string(64, '\x55'));
  Answer(dir_ / "day1.bin");
  Form().Open1->trigger();
  std::string view = ViewText();
  Answer(dir_ / "junk.bin");
  Form().Open1->trigger();
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Invalid header sign!"});
  EXPECT_EQ(Caption(), Title() + " - day1.bin");
  EXPECT_EQ(Form().Logic().CurrentFileName, "day1");
  EXPECT_EQ(ViewText(), view);
  // A name typed into the open dialog that does not exist: the file layer's error.
  Answer(dir_ / "missing.bin");
  Form().Open1->trigger();
  std::vector<std::string> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(Contains(errors[0], "missing.bin")) << errors[0];
  EXPECT_EQ(Caption(), Title() + " - day1.bin");
  // The user cancels: nothing changes.
  Answer(std::nullopt);
  Form().Open1->trigger();
  EXPECT_EQ(ViewText(), view);
  EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(MainWindowTest, ErrorBoxIsCaptionedWithTheTitleHasAStopIconAndOkAndNoWaitCursor) {
  WriteFile(dir_ / "short.bin", std::string(5, '\x10'));
  Answer(dir_ / "short.bin");
  Form().Open1->trigger();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Title, "Talonex v0.0.0");  // the test program carries no version
  EXPECT_EQ(boxes_[0].Text, "No enough data");
  EXPECT_EQ(boxes_[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(boxes_[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_FALSE(boxes_[0].UnderWaitCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The window goes on working.
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  Answer(dir_ / "day1.bin");
  Form().Open1->trigger();
  EXPECT_EQ(Caption(), Title() + " - day1.bin");
}

TEST_F(MainWindowTest, ExportAsksForANameOffersThePreviousExportAndIsDisabledWithoutAJournal) {
  EXPECT_FALSE(Form().Exportresult1->isEnabled());
  Form().Exportresult1->trigger();
  EXPECT_TRUE(TakeErrors().empty());
  EXPECT_TRUE(requests_.empty());

  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  Answer(dir_ / "day1.bin");
  Form().Open1->trigger();
  Answer(dir_ / "day1");
  Form().Exportresult1->trigger();
  const TFileDialogRequest& first = requests_.back();
  EXPECT_EQ(dialogs_.back(), "dlgSave");
  EXPECT_EQ(first.Title, "Export receipt archive to file");
  EXPECT_EQ(first.FileName, "");
  EXPECT_EQ(first.InitialDir, dir_.Path());  // where the journal was opened
  EXPECT_EQ(first.DefaultExt, "rcp");
  EXPECT_EQ(first.Filter, kExportFilter);
  EXPECT_TRUE(first.ConfirmOverwrite);
  EXPECT_EQ(ReadFile(dir_ / "day1.rcp"), kIllustrationRcp);
  EXPECT_EQ(Form().Logic().ExportFileName, dir_ / "day1.rcp");

  Answer(std::nullopt);
  Form().Exportresult1->trigger();
  EXPECT_EQ(requests_.back().FileName, dir_ / "day1.rcp");
  EXPECT_EQ(requests_.back().InitialDir, dir_.Path());
  // Export changes neither caption nor the journal's file name.
  EXPECT_EQ(Caption(), Title() + " - day1.bin");
  EXPECT_EQ(Form().Logic().CurrentFileName, "day1");
  EXPECT_TRUE(TakeErrors().empty());
}

// New leaves no file named and nothing to save: Save cannot write the empty view over day1.bin.
TEST_F(MainWindowTest, NewEmptiesTheJournalAndTheViewAndNamesNoFile) {
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  Answer(dir_ / "day1.bin");
  Form().Open1->trigger();
  Form().New1->trigger();
  EXPECT_EQ(ViewText(), "");
  EXPECT_TRUE(Form().Logic().JournalStream.Empty());
  EXPECT_EQ(Caption(), Title());
  EXPECT_FALSE(Form().isWindowModified());
  for (QAction* action : {Form().Save1, Form().SaveAs1, Form().Print1, Form().PrintPdf1, Form().Exportresult1}) {
    SCOPED_TRACE(action->objectName().toStdString());
    EXPECT_FALSE(action->isEnabled());
    EXPECT_FALSE(action->toolTip().isEmpty());
  }
  Form().Save1->trigger();
  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_EQ(ReadFile(dir_ / "day1.bin"), Archive(kIllustration));
}

// A read that never starts (a port that is not there) or is cancelled in the status window before its
// first byte leaves the window as it was: the journal shown, the caption naming its file, the status
// bar's counts, what Save and Export do.
TEST_F(MainWindowTest, AReadThatBringsNoByteLeavesTheWindowAsItWas) {
  ecrsim::TPseudoTerminal pty;
  ports_.List = {dir_ / "ttyGone0", pty.SlaveName()};
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  Answer(dir_ / "day1.bin");
  Form().Open1->trigger();
  ASSERT_FALSE(ViewText().empty());
  auto shown = [this] {
    return std::vector<std::string>{ViewText(),
                                    Caption(),
                                    Form().StatusBar->lblShown->text().toStdString(),
                                    Form().isWindowModified() ? "modified" : "",
                                    Form().Exportresult1->isEnabled() ? "exportable" : "",
                                    Form().Logic().CurrentFileName};
  };
  const std::vector<std::string> before = shown();

  Pick(Form().cbPort, dir_ / "ttyGone0");
  Form().btnReadElectronicJournal->click();
  ASSERT_EQ(boxes_.size(), 1u);
  // The exact message first, the hint under it; the class prefix stays in the log.
  EXPECT_EQ(boxes_[0].Text, "Unable to open port " + (dir_ / "ttyGone0") + "!");
  EXPECT_EQ(boxes_[0].Hint, "The port is not there: plug the cable or the adapter in, or pick another port.");
  boxes_.clear();
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // The register stays silent; the user presses Esc in the status window.
  Pick(Form().cbPort, pty.SlaveName());
  bool cancelled = false;
  QTimer::singleShot(0, [&] {
    auto* status = qobject_cast<TSmallProgressForm*>(QApplication::activeModalWidget());
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return status->LastStatus() == "Wait for electronic journal transmission"; }));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(status, &esc);
    cancelled = true;
  });
  Form().btnReadElectronicJournal->click();
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(TakeErrors().empty());
  EXPECT_EQ(shown(), before);
  EXPECT_FALSE(Form().NoticeBar->isVisibleTo(&Form()));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The journal read from the register is not what the file saved before holds: Save asks, offering a
// name made of the register's id and the day, in the folder saved to last.
TEST_F(MainWindowTest, ReadElectronicJournalThenSaveAsksOfferingTheRegistersIdAndTheDay) {
  ecrsim::TPseudoTerminal pty;
  ports_.List = {"/dev/ttyS0", pty.SlaveName()};
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  Answer(dir_ / "day1.bin");
  Form().Open1->trigger();
  Answer(dir_ / "x" + "/a.bin");
  std::filesystem::create_directory(dir_ / "x");
  Form().SaveAs1->trigger();
  ASSERT_EQ(ReadFile(dir_ / "x/a.bin"), Archive(kIllustration));

  Pick(Form().cbPort, pty.SlaveName());
  Pick(Form().cbSpeed, "9600");
  EXPECT_EQ(Form().Logic().Settings.PortName, pty.SlaveName());
  EXPECT_EQ(Form().Logic().Settings.Speed, 9600);
  Form().Logic().DownloadTimings = TReadBytesTimings{10s, 300ms};
  std::string other = Archive(kOtherDay);
  std::vector<uint8_t> bytes(other.begin(), other.end());
  std::thread ecr([&] {
    if (pty.WaitForReceiver(10s)) ecrsim::Send(pty.MasterFd(), ecrsim::MakeTransmission(bytes, 4), {});
  });
  Form().btnReadElectronicJournal->click();
  ecr.join();
  EXPECT_TRUE(TakeErrors().empty());
  EXPECT_EQ(pty.ReceiverSpeed(), 9600u);
  EXPECT_EQ(Caption(), Title());
  EXPECT_TRUE(Contains(ViewText(), "MILK"));
  EXPECT_FALSE(Contains(ViewText(), "BREAD"));

  size_t asked = requests_.size();
  Answer(dir_ / "x/a.bin");
  Form().Save1->trigger();
  ASSERT_EQ(requests_.size(), asked + 1);
  EXPECT_EQ(requests_.back().FileName, "123-" + Form().Window().Today() + ".bin");
  EXPECT_EQ(requests_.back().InitialDir, dir_ / "x");
  EXPECT_EQ(requests_.back().DefaultExt, "bin");
  EXPECT_EQ(ReadFile(dir_ / "x/a.bin"), other);
  EXPECT_FALSE(Form().isWindowModified());
  EXPECT_EQ(Caption(), Title() + " - a.bin");
}

// The controls under their names with the captions and entries users know; where they go and that
// they fit is WindowLayoutTest's.
TEST_F(MainWindowTest, ControlsCarryTheirNamesCaptionsAndEntries) {
  ports_.List = {"COM2", "COM10", "COM1"};
  TfmMain& form = Form();
  EXPECT_EQ(Caption(), "Talonex v0.0.0");
  EXPECT_EQ(form.findChild<QWidget*>("Panel1"), form.Panel1);
  EXPECT_EQ(form.findChild<QPushButton*>("btnReadElectronicJournal")->text(), "&Read electronic journal");
  EXPECT_EQ(form.findChild<QLabel*>("Label2")->text(), "&Port:");
  EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), "&Speed:");
  QComboBox* port = form.findChild<QComboBox*>("cbPort");
  // The hint in the window's language (the Bulgarian window shows it as the register's makers wrote it).
  EXPECT_EQ(port->toolTip().toStdString(), "Choose the port for reading the fiscal printer");
  EXPECT_FALSE(port->isEditable());
  std::vector<std::string> ports;
  for (int i = 0; i < port->count(); ++i) ports.push_back(port->itemText(i).toStdString());
  EXPECT_EQ(ports, (std::vector<std::string>{"COM1", "COM10", "COM2", "Network port..."}));
  EXPECT_EQ(port->currentText(), "COM1");
  QComboBox* speed = form.findChild<QComboBox*>("cbSpeed");
  EXPECT_FALSE(speed->isEditable());
  EXPECT_EQ(speed->count(), 10);
  EXPECT_EQ(speed->maxVisibleItems(), 10);
  EXPECT_EQ(speed->itemText(0), "1200");
  EXPECT_EQ(speed->itemText(9), "115200");
  EXPECT_EQ(speed->currentText(), "38400");
  EXPECT_EQ(form.findChild<TQtRichView*>("RichEdit"), form.RichEdit);
  EXPECT_TRUE(form.RichEdit->isReadOnly());
  EXPECT_EQ(form.findChild<QFileDialog*>("dlgOpen"), form.dlgOpen);
  EXPECT_EQ(form.findChild<QFileDialog*>("dlgSave"), form.dlgSave);
  EXPECT_FALSE(form.windowIcon().isNull());

  // The menu with its access keys.
  std::vector<std::string> items;
  for (QMenu* menu : {form.File1, form.Edit1, form.Help1}) {
    items.push_back(menu->title().toStdString() + ":");
    for (QAction* action : menu->actions())
      items.push_back(action->isSeparator()
                          ? "-"
                          : action->objectName().toStdString() + "=" + action->text().toStdString());
  }
  EXPECT_EQ(items, (std::vector<std::string>{
                       "&File:", "ReadJournal1=Read electronic &journal", "-", "New1=&New", "Open1=&Open...",
                       "OpenRecent1=Open &Recent", "Save1=&Save", "SaveAs1=Save &As...",
                       "Exportresult1=&Export...", "-", "Print1=&Print...", "PrintPreview1=Print Pre&view...", "PrintPdf1=Print to P&DF...", "-",
                       "Exit1=E&xit", "&Edit:", "Copy1=&Copy", "SelectAll1=Select &All", "-", "Find1=&Find...",
                       "FindNext1=Find &Next", "FindPrevious1=Find &Previous", "&Help:",
                       "UserGuide1=&User Guide", "About1=&About"}));
}

TEST_F(MainWindowTest, OnlyTheUsersPickChangesTheSettingsAndThePickIsWrittenBackAtTheEnd) {
  ports_.List = {"/dev/ttyS0", "/dev/ttyS1"};
  TfmMain& form = Form();
  form.cbSpeed->setCurrentIndex(0);  // from code: no change handler
  form.cbPort->setCurrentIndex(1);
  EXPECT_EQ(form.Logic().Settings.Speed, 38400);
  EXPECT_EQ(form.Logic().Settings.PortName, "/dev/ttyS0");
  Pick(form.cbSpeed, "115200");
  Pick(form.cbPort, "/dev/ttyS1");
  EXPECT_EQ(form.Logic().Settings.Speed, 115200);
  EXPECT_EQ(form.Logic().Settings.PortName, "/dev/ttyS1");
  form_.reset();
  EXPECT_EQ(Ini(), "[CONFIG]\r\nSpeed=115200\r\nComPortName=/dev/ttyS1\r\n");
}

TEST_F(MainWindowTest, ExitClosesTheWindow) {
  TfmMain& form = Form();
  form.show();
  ASSERT_TRUE(form.isVisible());
  form.Exit1->trigger();
  EXPECT_FALSE(form.isVisible());
}

// An error that an event handler lets escape is shown by the application and goes no further.
class TThrowingWidget : public QWidget {
 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw Exception("From an event handler");
    return QWidget::event(e);
  }
};

TEST_F(MainWindowTest, NoErrorCrossesTheEventLoop) {
  Form();
  TThrowingWidget widget;
  QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{"From an event handler"});
}

// Cancel while the journal arrives: the view shows the whole records that came and says that the
// journal is incomplete and unverified, without an error box for the record cut short; Save as .bin
// keeps every byte that came; Export asks first and writes the whole records only (and has no data
// when not one record came whole).
struct TCancelCut {
  const char* name;
  size_t came;       // bytes sent before the pause in which the user cancels
  std::string view;  // the records shown above the note
  const char* rcp;   // the export after "yes"; nullptr: "No data!" without a question
};

void PrintTo(const TCancelCut& c, std::ostream* os) {
  *os << c.name;
}

class MainWindowCancel : public MainWindowTest, public ::testing::WithParamInterface<TCancelCut> {};

TEST_P(MainWindowCancel, ShowsTheWholeRecordsThatCameAndExportAsksFirst) {
  const TCancelCut& c = GetParam();
  ecrsim::TPseudoTerminal pty;
  ports_.List = {pty.SlaveName()};
  Form();
  Pick(Form().cbPort, pty.SlaveName());
  std::string archive = Archive(kIllustration);
  // A piece of the archive, then a long pause in which the user cancels.
  TRegister ecr(pty, ecrsim::MakeTransmission(std::vector<uint8_t>(archive.begin(), archive.end()), 4),
                Chunks(c.came, 3000ms));
  const std::string shown = "Read bytes " + std::to_string(c.came);
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TSmallProgressForm*>(QApplication::activeModalWidget());
    if (!form) return;
    ProcessEventsUntil([&] { return form->LastStatus().toStdString() == shown; });
    form->btnCancel->click();
  });
  Form().btnReadElectronicJournal->click();
  ecr.Cancel();
  EXPECT_TRUE(TakeErrors().empty());
  ASSERT_TRUE(Form().Logic().JournalIncomplete());
  ASSERT_EQ(Form().Logic().JournalStream.Size(), c.came);
  // The journal's own text in the view; what it lacks in the message bar above it, whole.
  EXPECT_EQ(ViewText(), c.view);
  EXPECT_TRUE(Form().NoticeBar->isVisibleTo(&Form()));
  EXPECT_TRUE(Form().NoticeText->wordWrap());
  EXPECT_EQ(Form().NoticeText->text().toStdString(),
            "Download cancelled after " + std::to_string(c.came) +
                " bytes: the journal is incomplete and its check sum was not verified. Shown are its whole "
                "records.");

  Answer(dir_ / "part.bin");
  Form().SaveAs1->trigger();
  EXPECT_EQ(ReadFile(dir_ / "part.bin"), archive.substr(0, c.came));
  EXPECT_TRUE(TakeErrors().empty());

  size_t asked = requests_.size();
  if (!c.rcp) {
    EXPECT_FALSE(Form().Exportresult1->isEnabled());
    Form().Exportresult1->trigger();
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(requests_.size(), asked);
    return;
  }
  questionAnswers_.push_back(QMessageBox::Cancel);
  Form().Exportresult1->trigger();
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_NE(questionDetails_[0].find("incomplete"), std::string::npos) << questionDetails_[0];
  EXPECT_EQ(questions_[0], "Export the one whole record of this unverified download?");
  EXPECT_EQ(requests_.size(), asked);           // Cancel: no dialog, nothing written
  questionAnswers_.push_back(QMessageBox::Ok);  // the Export button
  Answer(dir_ / "part.rcp");
  Form().Exportresult1->trigger();
  EXPECT_EQ(ReadFile(dir_ / "part.rcp"), c.rcp);
  EXPECT_TRUE(TakeErrors().empty());
  // New: the bar goes with the journal.
  AnswerQuestion(QMessageBox::Discard);
  Form().New1->trigger();
  EXPECT_FALSE(Form().NoticeBar->isVisibleTo(&Form()));
}

INSTANTIATE_TEST_SUITE_P(Cuts, MainWindowCancel,
                         ::testing::Values(TCancelCut{"InsideTheSecondRecord", 40,
                                                      "[Header] Archive No: 7  Ecr ID: 123\n",
                                                      "10;0;7;123;\r\n"},
                                           TCancelCut{"InsideTheHeader", 10, "", nullptr}),
                         [](const auto& p) { return std::string(p.param.name); });

// Batch mode with a display: Cancel in the status window is an interrupted job like Ctrl-C; and a
// download whose worker the system cannot start fails at once with the system's message, logged,
// without any box on the screen.
TEST_F(MainWindowTest, BatchDownloadsCancelledOrNeverStartedShowNoBox) {
  ecrsim::TPseudoTerminal pty;
  ports_.List = {pty.SlaveName()};
  std::string archive = Archive(kIllustration);
  TRegister ecr(pty, ecrsim::MakeTransmission(std::vector<uint8_t>(archive.begin(), archive.end()), 4),
                Chunks(40, 3000ms));
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TSmallProgressForm*>(QApplication::activeModalWidget());
    if (!form) return;
    ProcessEventsUntil([&] { return form->LastStatus() == "Read bytes 40"; });
    form->btnCancel->click();
  });
  params_.ParseCommandLine({"SAVETO:" + (dir_ / "out.rcp"), "COMPORTNAME:" + pty.SlaveName()});
  {
    TfmMain form(params_, &ports_);
    EXPECT_TRUE(form.Terminated());
    EXPECT_EQ(form.Logic().ExitCode(), 130);
  }
  ecr.Cancel();
  EXPECT_FALSE(FileExists(dir_ / "out.rcp"));
  EXPECT_EQ(StripStamps(Log()), "@Cancelled in the status window: nothing exported.\r\n");

  TSmProgressThread::TThreadLauncher previous = TSmProgressThread::SetThreadLauncher(
      [](std::function<void()>) -> std::thread { throw std::system_error(EAGAIN, std::generic_category()); });
  {
    TfmMain form(params_, &ports_);
    EXPECT_EQ(form.Logic().ExitCode(), 1);
  }
  TSmProgressThread::SetThreadLauncher(previous);
  EXPECT_EQ(StripStamps(Log()),
            "@Cancelled in the status window: nothing exported.\r\n"
            "@EXCEPTION in ProcessParams - Exception:\r\nException: EOSError\r\n" +
                std::string(std::system_error(EAGAIN, std::generic_category()).what()) + "\r\n\r\n");
  EXPECT_TRUE(TakeErrors().empty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace talonex::testing

namespace talonex::testing {
namespace {

// The Port list's "Network port..." asks for the address in a text question of the window's own;
// the address taken is selected and described by its tooltip. Cancel leaves the port as it was.
TEST_F(MainWindowTest, NetworkPortAsksForTheAddressAndSelectsIt) {
  ports_.List = {"/dev/ttyS0"};
  QComboBox* box = Form().cbPort;
  std::vector<std::string> offered;
  auto answer = [&](std::optional<QString> text) {
    QTimer::singleShot(0, [&offered, text] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog->objectName() != QStringLiteral("TextQuestion")) {
        ADD_FAILURE() << "no text question";
        return;
      }
      offered.push_back(dialog->textValue().toStdString());
      EXPECT_TRUE(dialog->labelText().contains(QStringLiteral("not encrypted")));
      if (!text) return dialog->reject();
      dialog->setTextValue(*text);
      dialog->accept();
    });
  };
  answer(QStringLiteral("rfc2217://192.168.1.20:4001"));
  Pick(box, "Network port...");
  EXPECT_EQ(offered, (std::vector<std::string>{"rfc2217://"}));
  EXPECT_EQ(box->currentText().toStdString(), "rfc2217://192.168.1.20:4001");
  EXPECT_EQ(box->itemData(box->currentIndex(), Qt::ToolTipRole).toString().toStdString(),
            "rfc2217://192.168.1.20:4001");
  EXPECT_EQ(box->itemText(box->count() - 1).toStdString(), "Network port...");
  EXPECT_EQ(Form().Logic().Settings.PortName, "rfc2217://192.168.1.20:4001");

  Pick(box, "/dev/ttyS0");
  answer(std::nullopt);
  Pick(box, "Network port...");
  EXPECT_EQ(box->currentText().toStdString(), "/dev/ttyS0");
  EXPECT_EQ(Form().Logic().Settings.PortName, "/dev/ttyS0");
  EXPECT_TRUE(TakeErrors().empty());
}

}  // namespace
}  // namespace talonex::testing
