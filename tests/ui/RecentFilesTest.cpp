// What the window remembers in Qt's own user settings, and files dropped on it: File > Open Recent
// (the last 8 files, the latest first, those gone left out), the window's size, place and maximized
// state, and a file dropped on the window opened as Open opens it.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <filesystem>

#include "UserSettings.h"
#include "WindowFixture.h"

namespace talonex::testing {
namespace {

class WindowMemoryTest : public MainWindowTest {
 protected:
  // The entries of File > Open Recent as the user sees them when the File menu opens.
  std::vector<std::string> RecentMenu() {
    emit Form().File1->aboutToShow();
    std::vector<std::string> items;
    for (QAction* action : Form().OpenRecent1->actions())
      if (!action->isSeparator() && action != Form().ClearRecent1) items.push_back(action->text().toStdString());
    return items;
  }

  std::string Archive1(const std::string& name) {
    WriteFile(dir_ / name, Archive(kIllustration));
    return dir_ / name;
  }

  // Drags `urls` over the window and drops them; whether the window took the drop.
  bool Drop(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Form(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Form(), &drop);
    QApplication::processEvents();
    return drop.isAccepted();
  }
};

TEST_F(WindowMemoryTest, OpenRecentListsTheLastEightFilesOpenedOrSavedLatestFirst) {
  EXPECT_EQ(RecentMenu(), std::vector<std::string>{});
  EXPECT_FALSE(Form().OpenRecent1->isEnabled());
  for (int i = 1; i <= 9; ++i) {
    Answer(Archive1("day" + std::to_string(i) + ".bin"));
    Form().Open1->trigger();
  }
  Answer(dir_ / "copy.rtf");
  Form().SaveAs1->trigger();
  // The same file again moves to the top instead of showing twice.
  Answer(dir_ / "day8.bin");
  Form().Open1->trigger();
  std::vector<std::string> expected = {"&1 " + (dir_ / "day8.bin"), "&2 " + (dir_ / "copy.rtf")};
  for (int i = 9, key = 3; key <= 8; --i)
    if (i != 8)
      expected.push_back("&" + std::to_string(key++) + " " + (dir_ / ("day" + std::to_string(i) + ".bin")));
  EXPECT_EQ(RecentMenu(), expected);
  EXPECT_TRUE(Form().OpenRecent1->isEnabled());

  // A file deleted meanwhile is not offered; the list is kept for the next window.
  std::filesystem::remove(dir_ / "copy.rtf");
  form_.reset();
  expected.erase(expected.begin() + 1);
  for (size_t i = 1; i < expected.size(); ++i) expected[i][1] = static_cast<char>('1' + i);
  EXPECT_EQ(RecentMenu(), expected);

  // An entry opens its file as Open does.
  Form().OpenRecent1->actions()[2]->trigger();
  EXPECT_EQ(Caption(), Title() + " - day7.bin");
  EXPECT_EQ(Form().Logic().Workspace().CurrentFileName(), "day7");
  EXPECT_NE(ViewText().find("BREAD"), std::string::npos);
  EXPECT_TRUE(TakeErrors().empty());
  EXPECT_EQ(requests_.size(), 11u);  // no dialog for the recent file
}

TEST_F(WindowMemoryTest, TheRecentFilesGoToQtsUserSettingsNotToTheProgramsIni) {
  Answer(Archive1("day1.bin"));
  Form().Open1->trigger();
  form_.reset();
  QSettings kept(QSettings::IniFormat, QSettings::UserScope, "talonex", "window");
  EXPECT_EQ(kept.fileName().toStdString(), dir_ / "config/talonex/window.ini");
  EXPECT_EQ(kept.value("RecentFiles").toStringList(), QStringList{QString::fromStdString(dir_ / "day1.bin")});
  EXPECT_EQ(Ini().find("day1"), std::string::npos);
}

TEST_F(WindowMemoryTest, AFileDroppedOnTheWindowOpensAndOnlyLocalFilesAreTaken) {
  std::string day = Archive1("day1.bin");
  WriteFile(dir_ / "day.rcp", kIllustrationRcp);
  EXPECT_FALSE(Drop({QUrl::fromLocalFile(QString::fromStdString(day)),
                     QUrl(QStringLiteral("https://example.org/day2.bin"))}));
  EXPECT_FALSE(Drop({QUrl(QStringLiteral("https://example.org/day1.bin"))}));
  EXPECT_FALSE(Drop({QUrl::fromLocalFile(QString::fromStdString(dir_ / "missing.bin"))}));
  EXPECT_FALSE(Drop({QUrl::fromLocalFile(QString::fromStdString(dir_.Path()))}));
  EXPECT_EQ(ViewText(), "");

  EXPECT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(day))}));
  EXPECT_EQ(Caption(), Title() + " - day1.bin");
  EXPECT_NE(ViewText().find("BREAD"), std::string::npos);
  EXPECT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(dir_ / "day.rcp"))}));
  EXPECT_EQ(Caption(), Title() + " - day.rcp");
  EXPECT_NE(ViewText().find("30;12;BREAD;"), std::string::npos);
  EXPECT_TRUE(requests_.empty());
  EXPECT_TRUE(TakeErrors().empty());

  // A drop opens as a recent file does: after the question about an unsaved journal (asked of every
  // command with every answer in tests/app/WindowLogicDownloadTest.cpp); after New nothing asks.
  Form().New1->trigger();
  EXPECT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(day))}));
  EXPECT_EQ(TakeQuestions(), 0);
  EXPECT_EQ(Caption(), Title() + " - day1.bin");
}

// Several files dropped together are one journal in name order, remembered as one entry of Open
// Recent, which opens them again; a text file goes only alone.
TEST_F(WindowMemoryTest, FilesDroppedTogetherAreOneJournalAndOneRecentEntry) {
  std::string day1 = Archive1("day1.bin"), day2 = Archive1("day2.bin");
  WriteFile(dir_ / "day.rcp", kIllustrationRcp);
  EXPECT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(day2)), QUrl::fromLocalFile(QString::fromStdString(day1))}));
  EXPECT_EQ(Caption(), Title() + " - day1.bin (+1)");
  std::string text = ViewText();
  EXPECT_NE(text.find("BREAD", text.find("BREAD") + 1), std::string::npos);  // both journals shown
  EXPECT_EQ(RecentMenu(), std::vector<std::string>{"&1 " + day1 + " (+1)"});
  EXPECT_TRUE(TakeErrors().empty());

  EXPECT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(day1)),
                    QUrl::fromLocalFile(QString::fromStdString(dir_ / "day.rcp"))}));
  EXPECT_EQ(TakeErrors().size(), 1u);
  EXPECT_EQ(Caption(), Title() + " - day1.bin (+1)");

  Form().New1->trigger();
  Form().OpenRecent1->actions()[0]->trigger();
  EXPECT_EQ(Caption(), Title() + " - day1.bin (+1)");
  form_.reset();
  EXPECT_EQ(RecentMenu(), std::vector<std::string>{"&1 " + day1 + " (+1)"});
}

TEST_F(WindowMemoryTest, TheWindowComesBackWithItsSizePlaceAndMaximizedState) {
  Form().show();
  Form().setGeometry(QRect(QPoint(120, 90), QSize(640, 420)));
  QRect placed = Form().geometry();
  Form().Exit1->trigger();
  form_.reset();
  Form().show();
  EXPECT_EQ(Form().geometry(), placed);
  EXPECT_FALSE(Form().isMaximized());

  Form().showMaximized();
  Form().close();
  form_.reset();
  Form().show();
  EXPECT_TRUE(Form().isMaximized());
}

}  // namespace
}  // namespace talonex::testing
