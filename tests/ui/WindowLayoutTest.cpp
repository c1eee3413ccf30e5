// What a user relies on in the window's look and keyboard, at whatever font and scale the desktop
// has: the panel's controls are there in their order, fit their text and do not overlap; the window
// fits the screen's free area; the labels' access keys reach their lists; Tab goes button -> port ->
// speed -> view; every command has a shortcut that its menu shows; the About window and the status
// window fit their content. ctest runs these also at a large font and at QT_SCALE_FACTOR=2 on a
// 1280x800 screen (TALONEX_TEST_FONT_POINTS, tests/ui/CMakeLists.txt).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTranslator>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <thread>

#include "About.h"
#include "DownloadHarness.h"
#include "EcrSim.h"
#include "FileDialogs.h"
#include "QtStatusEnvironment.h"
#include "UserGuide.h"
#include "WindowFixture.h"

// Qt's own road for a key through the shortcuts (what its test library uses; exported by Qt GUI).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace talonex::testing {
namespace {

using namespace std::chrono_literals;

// ---- The main window on this test's screen, font and scale ----

// Applies the font that ctest asks for (a large one in one of its runs), for the whole program.
void ApplyRequestedFont() {
  static const bool applied = [] {
    if (const char* points = std::getenv("TALONEX_TEST_FONT_POINTS")) {
      QFont font = QApplication::font();
      font.setPointSize(std::atoi(points));
      QApplication::setFont(font);
    }
    return true;
  }();
  (void)applied;
}

class WindowLayoutTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ApplyRequestedFont();
  }

  // The window shown as at a start without remembered geometry, its layout done.
  TfmMain& Shown() {
    TfmMain& form = Form();
    form.show();
    QApplication::processEvents();
    return form;
  }

  // A widget's rectangle in `ancestor`'s coordinates.
  static QRect In(const QWidget* ancestor, const QWidget* w) {
    return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
  }

  // The text of a label or button without its access-key marker.
  static QString Plain(QString text) {
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
  }
};

// The panel's controls one after the other, each showing its whole text, none over another, all in
// the window; the view fills the room below them and the status bar is at the bottom.
TEST_F(WindowLayoutTest, ThePanelsControlsAreInOrderFitTheirTextAndDoNotOverlap) {
  ports_.List = {"/dev/ttyUSB0", "/dev/ttyS0"};
  TfmMain& form = Shown();
  const std::vector<QWidget*> order = {form.btnReadElectronicJournal, form.Label2, form.cbPort, form.Label1,
                                       form.cbSpeed};
  QRect client = form.centralWidget()->rect();
  for (size_t i = 0; i < order.size(); ++i) {
    QWidget* w = order[i];
    SCOPED_TRACE(w->objectName().toStdString());
    ASSERT_TRUE(w->isVisible());
    QRect r = In(form.centralWidget(), w);
    EXPECT_TRUE(client.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    // Big enough for what it shows: its size hint (text, arrow, frame) at this font.
    EXPECT_GE(w->width(), w->minimumSizeHint().width());
    EXPECT_GE(w->height(), w->minimumSizeHint().height());
    if (i > 0) {
      QRect before = In(form.centralWidget(), order[i - 1]);
      EXPECT_GT(r.left(), before.right()) << "overlaps or comes before " << order[i - 1]->objectName().toStdString();
      // On one row: their middles within each other's height.
      EXPECT_TRUE(r.top() <= before.center().y() && before.center().y() <= r.bottom());
    }
  }
  // The labels show their whole text; the lists show their longest entry.
  for (QLabel* label : {form.Label2, form.Label1})
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(Plain(label->text())));
  QFontMetrics listMetrics(form.cbPort->font());
  EXPECT_GT(form.cbPort->width(), listMetrics.horizontalAdvance(QStringLiteral("/dev/ttyUSB0")));
  EXPECT_GT(form.cbSpeed->width(), listMetrics.horizontalAdvance(QStringLiteral("115200")));
  // One font for the panel: the platform's, as the desktop set it.
  for (QWidget* w : order) EXPECT_EQ(w->font(), QApplication::font()) << w->objectName().toStdString();

  QRect panel = In(&form, form.Panel1);
  QRect view = In(&form, form.RichEdit);
  QRect status = In(&form, form.statusBar());
  EXPECT_GE(view.top(), panel.bottom());
  EXPECT_GE(status.top(), view.bottom());
  EXPECT_EQ(view.width(), form.centralWidget()->width());
  EXPECT_GT(view.height(), 5 * form.RichEdit->LineHeight());
  EXPECT_TRUE(form.rect().contains(status));
}

// The first start: the whole window (frame, menus) on the screen's free area, the size it would like
// where there is room, else the free area; never below the room its controls need.
TEST_F(WindowLayoutTest, TheFirstSizeFitsTheScreensFreeArea) {
  TfmMain& form = Shown();
  QRect area = form.screen()->availableGeometry();
  QRect outer = form.frameGeometry();
  EXPECT_TRUE(area.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                    << outer.height() << " on " << area.width() << "x" << area.height();
  EXPECT_EQ(outer.size(), QSize(796, 556).boundedTo(area.size()).expandedTo(QSize()));
  EXPECT_TRUE(area.contains(form.menuBar()->mapToGlobal(QPoint(0, 0))));
  EXPECT_GE(form.width(), form.minimumSizeHint().width());
}

// A remembered place on a screen that is gone (another desktop, a monitor unplugged) is pulled back
// onto the screen there is, keeping its size.
TEST_F(WindowLayoutTest, ARememberedPlaceOffTheScreensIsPulledBack) {
  // Small, but no smaller than the controls need at this font.
  const QSize size = QSize(500, 350).expandedTo(Shown().minimumSizeHint());
  Form().setGeometry(QRect(QPoint(5000, 3000), size));
  Form().Exit1->trigger();
  form_.reset();
  TfmMain& form = Shown();
  EXPECT_TRUE(form.screen()->availableGeometry().contains(form.frameGeometry()));
  EXPECT_EQ(form.size(), size);
}

// The access key of a text ("&Port:" -> P), lower-cased.
QChar AccessKey(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return {};
}

// Access keys: each label's moves to its list; the button, the labels and the menus each have one,
// none used twice among what Alt reaches at once; and within each menu, none twice.
TEST_F(WindowLayoutTest, EveryControlAndMenuHasItsOwnAccessKeyAndTheLabelsLeadToTheirLists) {
  TfmMain& form = Form();
  EXPECT_EQ(form.Label2->buddy(), form.cbPort);
  EXPECT_EQ(form.Label1->buddy(), form.cbSpeed);
  std::map<QChar, std::string> altKeys;
  auto take = [&altKeys](const QString& text) {
    QChar key = AccessKey(text);
    EXPECT_FALSE(key.isNull()) << text.toStdString() << " has no access key";
    if (key.isNull()) return;
    auto [it, added] = altKeys.emplace(key, text.toStdString());
    EXPECT_TRUE(added) << text.toStdString() << " and " << it->second << " share Alt+"
                       << QString(key).toStdString();
  };
  take(form.btnReadElectronicJournal->text());
  take(form.Label2->text());
  take(form.Label1->text());
  for (QAction* menu : form.menuBar()->actions()) {
    take(menu->text());
    std::map<QChar, std::string> inMenu;
    for (QAction* item : menu->menu()->actions()) {
      if (item->isSeparator()) continue;
      QChar key = AccessKey(item->text());
      EXPECT_FALSE(key.isNull()) << item->text().toStdString();
      auto [it, added] = inMenu.emplace(key, item->text().toStdString());
      EXPECT_TRUE(added) << item->text().toStdString() << " and " << it->second;
    }
  }
}

// Under a Bulgarian UI typed with a Latin keyboard layout, the English letters reach what the Cyrillic
// ones do: Alt+F and Alt+E open their menus, an item's letter gives its command, Alt+P and Alt+S put
// the focus on the lists, Alt+R reads.
TEST_F(WindowLayoutTest, InBulgarianTheEnglishAccessLettersWorkBesideTheCyrillicOnes) {
  TBulgarianUi bulgarian;
  ASSERT_TRUE(bulgarian.Loaded());
  ports_.List = {dir_ / "ttyGone0"};
  TfmMain& form = Shown();
  ASSERT_EQ(form.File1->title().toStdString(), "&Файл");
  QApplication::setActiveWindow(&form);
  form.RichEdit->setFocus();
  // Alt and a letter go through the window's shortcuts, as a key from the window system does.
  auto alt = [&form](Qt::Key key) {
    bool taken = qt_sendShortcutOverrideEvent(QApplication::focusWidget(), 0, key, Qt::AltModifier,
                                              QString(QChar(key).toLower()));
    QApplication::processEvents();
    return taken;
  };
  // A letter typed in the open menu.
  auto type = [](QMenu* menu, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key).toLower()));
    QApplication::sendEvent(menu, &press);
    QApplication::processEvents();
  };

  EXPECT_TRUE(alt(Qt::Key_F));
  ASSERT_TRUE(form.File1->isVisible()) << "Alt+F opened no File menu";
  Answer(std::nullopt);
  type(form.File1, Qt::Key_O);
  EXPECT_EQ(dialogs_, std::vector<std::string>{"dlgOpen"}) << "O in the File menu gave no Open";
  EXPECT_FALSE(form.File1->isVisible());

  EXPECT_TRUE(alt(Qt::Key_E));
  ASSERT_TRUE(form.Edit1->isVisible()) << "Alt+E opened no Edit menu";
  type(form.Edit1, Qt::Key_F);
  EXPECT_TRUE(form.FindBar->isVisible()) << "F in the Edit menu gave no Find";

  EXPECT_TRUE(alt(Qt::Key_P));
  EXPECT_EQ(QApplication::focusWidget(), form.cbPort);
  EXPECT_TRUE(alt(Qt::Key_S));
  EXPECT_EQ(QApplication::focusWidget(), form.cbSpeed);
  EXPECT_TRUE(alt(Qt::Key_R));
  for (int i = 0; i < 100 && boxes_.empty(); ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(10ms);
  }
  std::vector<std::string> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u) << "Alt+R did not read";
  EXPECT_NE(errors[0].find("ttyGone0"), std::string::npos) << errors[0];
}

// Tab goes button -> port -> speed -> view, and the view shows that it has the focus.
TEST_F(WindowLayoutTest, TabGoesButtonPortSpeedViewAndTheViewShowsItsFocus) {
  WriteFile(dir_ / "day.txt", "line one\nline two\n");
  Answer(dir_ / "day.txt");
  Form().Open1->trigger();
  TfmMain& form = Shown();
  QApplication::setActiveWindow(&form);
  form.btnReadElectronicJournal->setFocus();
  std::vector<QWidget*> reached = {QApplication::focusWidget()};
  for (int i = 0; i < 3; ++i) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &tab);
    reached.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(reached, (std::vector<QWidget*>{form.btnReadElectronicJournal, form.cbPort, form.cbSpeed,
                                            form.RichEdit}));
  ASSERT_TRUE(form.RichEdit->hasFocus());
  QImage focused = form.RichEdit->viewport()->grab().toImage();
  form.btnReadElectronicJournal->setFocus();
  QImage unfocused = form.RichEdit->viewport()->grab().toImage();
  EXPECT_NE(focused, unfocused);
}

// Screen readers get a name and a description for the button, both lists and the view.
TEST_F(WindowLayoutTest, TheControlsTellScreenReadersWhatTheyAre) {
  TfmMain& form = Form();
  for (QWidget* w : std::initializer_list<QWidget*>{form.btnReadElectronicJournal, form.cbPort, form.cbSpeed,
                                                    form.RichEdit}) {
    SCOPED_TRACE(w->objectName().toStdString());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(accessible, nullptr);
    EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
    EXPECT_FALSE(accessible->text(QAccessible::Description).isEmpty());
  }
}

// Every everyday command has a shortcut, shown beside it in its menu, and no two commands share one.
TEST_F(WindowLayoutTest, EveryCommandHasItsOwnShortcutAndItsMenuShowsIt) {
  TfmMain& form = Form();
  std::map<std::string, std::string> owner;
  for (QAction* menu : form.menuBar()->actions())
    for (QAction* item : menu->menu()->actions())
      for (const QKeySequence& key : item->shortcuts()) {
        auto [it, added] = owner.emplace(key.toString().toStdString(), item->objectName().toStdString());
        EXPECT_TRUE(added) << key.toString().toStdString() << ": " << it->second << " and "
                           << item->objectName().toStdString();
      }
  // Each command's own key is the one its menu shows, whatever the platform theme's standard keys
  // are: these tests run under a theme of the Windows keyboard scheme, which has no standard Quit or
  // Save As key (as qt6ct set so has).
  struct TCommand {
    QAction* action;
    QMenu* menu;
    QKeySequence key;
  } commands[] = {{form.ReadJournal1, form.File1, Qt::Key_F5},
                  {form.New1, form.File1, Qt::CTRL | Qt::Key_N},
                  {form.Open1, form.File1, Qt::CTRL | Qt::Key_O},
                  {form.Save1, form.File1, Qt::CTRL | Qt::Key_S},
                  {form.SaveAs1, form.File1, Qt::CTRL | Qt::SHIFT | Qt::Key_S},
                  {form.Exportresult1, form.File1, Qt::CTRL | Qt::Key_E},
                  {form.Print1, form.File1, Qt::CTRL | Qt::Key_P},
                  {form.Exit1, form.File1, Qt::CTRL | Qt::Key_Q},
                  {form.Copy1, form.Edit1, Qt::CTRL | Qt::Key_C},
                  {form.SelectAll1, form.Edit1, Qt::CTRL | Qt::Key_A},
                  {form.Find1, form.Edit1, Qt::CTRL | Qt::Key_F},
                  {form.FindNext1, form.Edit1, Qt::Key_F3},
                  {form.FindPrevious1, form.Edit1, Qt::SHIFT | Qt::Key_F3},
                  {form.ZoomIn1, form.View1, Qt::CTRL | Qt::Key_Plus},
                  {form.ZoomOut1, form.View1, Qt::CTRL | Qt::Key_Minus},
                  {form.ZoomReset1, form.View1, Qt::CTRL | Qt::Key_0},
                  {form.JournalOverview1, form.View1, Qt::CTRL | Qt::SHIFT | Qt::Key_O},
                  {form.UserGuide1, form.Help1, Qt::Key_F1}};
  for (const TCommand& c : commands) {
    SCOPED_TRACE(c.action->objectName().toStdString());
    EXPECT_EQ(c.action->shortcut().toString().toStdString(), c.key.toString().toStdString());
    EXPECT_TRUE(c.menu->actions().contains(c.action));
    EXPECT_FALSE(c.action->shortcut().toString(QKeySequence::NativeText).isEmpty());
  }
}

// The keys reach their commands, also those a platform theme may leave without a standard key: Ctrl+E
// exports, Ctrl+Shift+S saves as, Ctrl+Q ends the program.
TEST_F(WindowLayoutTest, CtrlEExportsCtrlShiftSSavesAsAndCtrlQExits) {
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  Answer(dir_ / "day1.bin");
  Form().Open1->trigger();
  TfmMain& form = Shown();
  QApplication::setActiveWindow(&form);
  form.RichEdit->setFocus();
  struct TCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* title;  // of the dialog the key opens
  } cases[] = {
      {"Ctrl+E", Qt::Key_E, Qt::ControlModifier, "Export receipt archive to file"},
      {"Ctrl+Shift+S", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "Save receipt archive to file"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(std::nullopt);
    size_t asked = requests_.size();
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(form.RichEdit, 0, c.key, c.modifiers));
    QApplication::processEvents();
    ASSERT_EQ(requests_.size(), asked + 1);
    EXPECT_EQ(requests_.back().Title, c.title);
  }
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(qt_sendShortcutOverrideEvent(form.RichEdit, 0, Qt::Key_Q, Qt::ControlModifier));
  QApplication::processEvents();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(TakeErrors().empty());
}

// F5 reads the journal as the button does (here from a port that is not there: its error shows).
TEST_F(WindowLayoutTest, F5ReadsTheJournal) {
  ports_.List = {dir_ / "ttyGone0"};
  TfmMain& form = Shown();
  QApplication::setActiveWindow(&form);
  form.RichEdit->setFocus();
  // The key goes through the shortcuts first, as a key from the window system does.
  EXPECT_TRUE(qt_sendShortcutOverrideEvent(form.RichEdit, 0, Qt::Key_F5, Qt::NoModifier));
  QApplication::processEvents();
  std::vector<std::string> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ttyGone0"), std::string::npos) << errors[0];
}

// The status bar tells what the view shows and its zoom, and where a save went.
TEST_F(WindowLayoutTest, TheStatusBarCountsRecordsAndReceiptsAndShowsZoomAndSaves) {
  TfmMain& form = Form();
  EXPECT_EQ(form.StatusBar->lblZoom->text(), "Zoom 100%");
  WriteFile(dir_ / "day1.bin", Archive(kIllustration));
  Answer(dir_ / "day1.bin");
  form.Open1->trigger();
  TJournalCounts counts = CountJournal(form.Logic().JournalStream.Bytes());
  EXPECT_EQ(form.StatusBar->lblShown->text().toStdString(),
            std::to_string(counts.Records) + " records, " + std::to_string(counts.Receipts) +
                (counts.Receipts == 1 ? " receipt" : " receipts"));
  form.ZoomIn1->trigger();
  EXPECT_EQ(form.StatusBar->lblZoom->text(), "Zoom 108%");
  form.ZoomReset1->trigger();
  Answer(dir_ / "copy.bin");
  form.SaveAs1->trigger();
  EXPECT_NE(form.StatusBar->currentMessage().indexOf(QStringLiteral("copy.bin")), -1)
      << form.StatusBar->currentMessage().toStdString();
  form.New1->trigger();
  EXPECT_EQ(form.StatusBar->lblShown->text(), "No journal");
}

TEST(JournalCounts, CountWholeRecordsAndTheReceiptHeadersAmongThem) {
  std::vector<uint8_t> archive(32 * 5 + 7, 0);
  archive[0] = 0x10;
  archive[32] = 0x11;
  archive[64] = 0x01;
  archive[96] = 0x11;
  archive[128] = 0x03;
  archive[160] = 0x11;  // in the part that is no whole record
  TJournalCounts counts = CountJournal(archive);
  EXPECT_EQ(counts.Records, 5u);
  EXPECT_EQ(counts.Receipts, 2u);
}

// Whether every child of `window` lies inside it and no two of the given ones overlap.
void ExpectInsideAndApart(QWidget& window, const std::vector<QWidget*>& parts) {
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!parts[i]->isVisible()) continue;
    QRect r(parts[i]->mapTo(&window, QPoint(0, 0)), parts[i]->size());
    EXPECT_TRUE(window.rect().contains(r)) << parts[i]->objectName().toStdString();
    for (size_t j = i + 1; j < parts.size(); ++j) {
      if (!parts[j]->isVisible()) continue;
      QRect other(parts[j]->mapTo(&window, QPoint(0, 0)), parts[j]->size());
      EXPECT_FALSE(r.intersects(other)) << parts[i]->objectName().toStdString() << " over "
                                        << parts[j]->objectName().toStdString();
    }
    // A label shows all of its (wrapped) text.
    if (auto* label = qobject_cast<QLabel*>(parts[i]); label && label->wordWrap()) {
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->objectName().toStdString();
    }
  }
}

TEST_F(WindowLayoutTest, AboutTellsWhatTheProgramIsItsVersionCopyrightAndFilesAndFitsThem) {
  TfmMain& form = Form();
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* about = dynamic_cast<TAboutBox*>(QApplication::activeModalWidget());
    ASSERT_NE(about, nullptr);
    seen = true;
    EXPECT_EQ(about->windowTitle(), "About");
    EXPECT_EQ(about->parentWidget(), &form);
    EXPECT_FALSE(about->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(about->ProdName->text().toStdString(), Title());
    EXPECT_TRUE(about->ProdName->font().bold());
    EXPECT_FALSE(about->ProgramIcon->pixmap().isNull());
    // What the program does, every format it keeps and exports; the version once, in the title.
    for (const char* format : {".bin", ".rtf", ".txt", ".rcp", ".csv", ".jsonl", "overview"})
      EXPECT_TRUE(about->Description->text().contains(QLatin1String(format))) << format;
    QString all;
    for (QLabel* label : about->findChildren<QLabel*>()) all += label->text() + u'\n';
    EXPECT_EQ(all.count(QStringLiteral("v0.0.0")), 1)
        << all.toStdString();  // the test program carries no version
    EXPECT_TRUE(about->Copyright->text().contains(QStringLiteral("Talonex")));
    QString files = about->FileLocations->text().remove(QChar(0x200B));
    EXPECT_EQ(files.toStdString(),
              "Settings: " + (dir_ / "talonex.INI") + "\nLog: " + (dir_ / "talonex.log"));
    EXPECT_EQ(about->OKButton->text(), "OK");
    EXPECT_TRUE(about->OKButton->isDefault());
    EXPECT_TRUE(about->AboutQtButton->isVisible());
    ExpectInsideAndApart(*about, {about->ProgramIcon, about->ProdName, about->Description, about->Copyright,
                                  about->FileLocations, about->Panel1});
    EXPECT_TRUE(about->screen()->availableGeometry().contains(about->frameGeometry()));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(about, &esc);
  });
  form.About1->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// F1: the guide in the window's language, from the program's resources.
TEST_F(WindowLayoutTest, TheUserGuideOpensInItsOwnWindowInTheWindowsLanguage) {
  TfmMain& form = Shown();
  form.UserGuide1->trigger();
  auto* guide = form.findChild<TUserGuide*>();
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->isVisible());
  // This window's guide: its ports, its printing, its keys; not the Windows window's.
  QString text = guide->Browser->toPlainText();
  for (const char* part :
       {"Read electronic journal", "/dev/ttyUSB0", "dialout", "Print to PDF", "Ctrl+Q", ".jsonl"})
    EXPECT_TRUE(text.contains(QLatin1String(part))) << part;
  for (const char* part : {"COM3", "talonex.com", "<!--"})
    EXPECT_FALSE(text.contains(QLatin1String(part))) << part;
  EXPECT_TRUE(guide->screen()->availableGeometry().intersects(guide->frameGeometry()));
  form.UserGuide1->trigger();
  EXPECT_EQ(form.findChildren<TUserGuide*>().size(), 1);
  guide->close();
  QApplication::processEvents();

  QTranslator bulgarian;
  ASSERT_TRUE(bulgarian.load(QStringLiteral(":/i18n/talonex_bg.qm")));
  QApplication::installTranslator(&bulgarian);
  TUserGuide inBulgarian;
  QApplication::removeTranslator(&bulgarian);
  EXPECT_TRUE(inBulgarian.Browser->toPlainText().contains(QStringLiteral("Четене на лентата")));
  EXPECT_TRUE(inBulgarian.Browser->toPlainText().contains(QStringLiteral("dialout")));
  EXPECT_FALSE(inBulgarian.Browser->toPlainText().contains(QStringLiteral("talonex.com")));
}

// The file dialogs fit the screen's free area at any scale: the Open dialog's file type list and its
// Cancel button are on the screen (they ran off its bottom at scale 2 on 1280x800), and so is the
// whole save dialog.
TEST_F(WindowLayoutTest, TheFileDialogsFitTheScreen) {
  TfmMain& form = Shown();
  struct TCase {
    const char* name;
    QFileDialog* dialog;
    TFileDialogRequest request;
  } cases[] = {{"Open", form.dlgOpen, TFileDialogRequest{false, "", kOpenFilter, "", dir_.Path(), "", false}},
               {"SaveAs", form.dlgSave,
                TFileDialogRequest{true, "Save receipt archive to file", kSaveAsFilter, "bin", dir_.Path(),
                                   "", true}}};
  for (TCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.dialog->setOption(QFileDialog::DontUseNativeDialog);
    bool seen = false;
    QTimer::singleShot(0, [&] {
      QWidget* shown = QApplication::activeModalWidget();
      ASSERT_EQ(shown, c.dialog);
      seen = true;
      QRect area = shown->screen()->availableGeometry();
      QRect frame = shown->frameGeometry();
      EXPECT_TRUE(area.contains(frame))
          << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " on "
          << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
      for (const char* part : {"fileTypeCombo", "buttonBox", "fileNameEdit"}) {
        auto* w = shown->findChild<QWidget*>(QString::fromLatin1(part));
        ASSERT_NE(w, nullptr) << part;
        EXPECT_TRUE(w->isVisible()) << part;
        EXPECT_TRUE(area.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))) << part;
      }
      c.dialog->reject();
    });
    EXPECT_EQ(RunFileDialog(*c.dialog, c.request), std::nullopt);
    EXPECT_TRUE(seen);
  }
}

// ---- The status window of a download ----

// A download waiting for the register: what to do, a busy bar and the time waited against the time it
// waits; once bytes come, their count. Everything inside the window, nothing over anything else,
// placed over the main window.
TEST_F(WindowLayoutTest, TheDownloadWindowSaysWhatToDoAndCountsTheBytes) {
  ecrsim::TPseudoTerminal pty;
  ports_.List = {pty.SlaveName()};
  TfmMain& form = Shown();
  QApplication::setActiveWindow(&form);
  Pick(form.cbPort, pty.SlaveName());
  std::string archive = Archive(kIllustration);
  std::atomic<bool> send{false};
  std::thread ecr([&] {
    if (!pty.WaitForReceiver(10s)) return;
    while (!send) std::this_thread::sleep_for(5ms);
    ecrsim::Send(pty.MasterFd(),
                 ecrsim::MakeTransmission(std::vector<uint8_t>(archive.begin(), archive.end()), 4), {});
  });
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* status = qobject_cast<TSmallProgressForm*>(QApplication::activeModalWidget());
    ASSERT_NE(status, nullptr);
    seen = true;
    ASSERT_TRUE(ProcessEventsUntil([&] { return status->LastStatus() == "Wait for electronic journal transmission"; }));
    EXPECT_EQ(status->windowTitle(), "Read receipt archive");
    EXPECT_FALSE(status->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(status->lblInstruction->isVisible());
    EXPECT_EQ(status->lblInstruction->text(), "Start the journal transmission on the register now.");
    EXPECT_TRUE(status->pbBusy->isVisible());
    EXPECT_EQ(status->pbBusy->maximum(), 0);  // busy, no known end
    EXPECT_TRUE(status->lblWait->text().startsWith(QStringLiteral("Waiting "))) << status->lblWait->text().toStdString();
    EXPECT_TRUE(status->lblWait->text().contains(QStringLiteral("10 s"))) << status->lblWait->text().toStdString();
    ExpectInsideAndApart(*status, {status->lblInstruction, status->Label1, status->eStat, status->pbBusy,
                                   status->lblWait, status->Panel1});
    EXPECT_EQ(status->btnCancel->parentWidget(), status->Panel1);
    // Over the main window.
    EXPECT_LE((status->frameGeometry().center() - form.frameGeometry().center()).manhattanLength(), 2);
    send = true;
    ASSERT_TRUE(ProcessEventsUntil([&] { return status->LastStatus().startsWith(QStringLiteral("Read bytes")); }));
    EXPECT_FALSE(status->pbBusy->isVisible());
    EXPECT_EQ(status->lblInstruction->text(), "The register is sending the journal.");
    QString count = status->LastStatus().mid(11);
    EXPECT_EQ(status->eStat->text(), "Received " + count + " bytes");
  });
  form.Logic().DownloadTimings = TReadBytesTimings{10s, 300ms};
  form.btnReadElectronicJournal->click();
  ecr.join();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(TakeErrors().empty());
}

}  // namespace
}  // namespace talonex::testing
