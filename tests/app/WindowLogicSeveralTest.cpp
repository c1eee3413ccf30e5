// The window's journal of several files, against the scripted face: the order the files are shown in,
// the caption, the one recent entry for them, Save as one archive after its question, and the exports
// and the overview over the whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "WindowFaceFixture.h"

namespace talonex::testing {
namespace {

using C = TWindowCommand;

TEST(JournalFileOrderTest, NameOrderEachFileOnce) {
  const bool ignoreCase = SystemFileNameRules().IgnoreCase;
  struct Case {
    const char* title;
    std::vector<std::string> given, ordered;
  } cases[] = {
      {"ByName", {"/d/day3.bin", "/d/day1.bin", "/d/day10.bin", "/d/day2.bin"},
       {"/d/day1.bin", "/d/day10.bin", "/d/day2.bin", "/d/day3.bin"}},
      // Dropped from two folders: by the files' names, one name in two folders by the folders.
      {"ByNameBeforeFolder", {"/b/day1.bin", "/a/day2.bin", "/a/day1.bin"}, {"/a/day1.bin", "/b/day1.bin", "/a/day2.bin"}},
      {"EachFileOnce", {"/d/day2.bin", "/d/./day2.bin", "/d/day1.bin", ""}, {"/d/day1.bin", "/d/day2.bin"}},
      {"CaseOnWindowsOnly", {"/d/b.bin", "/d/A.bin", "/d/a2.bin"},
       ignoreCase ? std::vector<std::string>{"/d/A.bin", "/d/a2.bin", "/d/b.bin"}
                  : std::vector<std::string>{"/d/A.bin", "/d/a2.bin", "/d/b.bin"}},
      {"LowerBeforeUpperByBytes", {"/d/a.bin", "/d/B.bin"},
       ignoreCase ? std::vector<std::string>{"/d/a.bin", "/d/B.bin"} : std::vector<std::string>{"/d/B.bin", "/d/a.bin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(JournalFileOrder(c.given), c.ordered);
  }
}

TEST(RecentEntryTest, SeveralFilesAreOneEntryShownByTheFirstAndHowManyMore) {
  std::vector<std::string> files{"/d/day1.bin", "/d/day2.bin", "/d/day3.bin"};
  std::string entry = RecentEntry(files);
  EXPECT_EQ(RecentEntryFiles(entry), files);
  EXPECT_EQ(RecentEntryCaption(entry), "/d/day1.bin (+2)");
  EXPECT_EQ(RecentEntry({"/d/day1.bin"}), "/d/day1.bin");
  EXPECT_EQ(RecentEntryFiles("/d/day1.bin"), std::vector<std::string>{"/d/day1.bin"});
  EXPECT_EQ(RecentEntryCaption("/d/day1.bin"), "/d/day1.bin");
}

class WindowSeveralTest : public WindowLogicTest {
 protected:
  void SetUp() override {
    WindowLogicTest::SetUp();
    for (int day = 1; day <= 3; ++day) {
      std::string d = "header ArchiveNo=" + std::to_string(day) + " EcrId=123\nreceipt ZReportNo=" + std::to_string(day) +
                      " DocNo=" + std::to_string(100 + day) + "\nsale Code=" + std::to_string(day) +
                      " Name=DAY" + std::to_string(day) + " Price=1 Quantity=1\npayment NotLast=0 Date=0" +
                      std::to_string(day) + ".06.2024 Time=10:00 TotalSum=1 EnteredSum=1\n";
      days_.push_back(Archive(d.c_str()));
      WriteFile(Day(day), days_.back());
    }
  }
  std::string Day(int day) const { return dir_ / ("day" + std::to_string(day) + ".bin"); }
  std::string Whole() const { return days_[0] + days_[1] + days_[2]; }
  // Opens the three days, picked together in the Open dialog in another order.
  void OpenDays() {
    face_.FileLists.push_back(std::vector<std::string>{Day(3), Day(1), Day(2)});
    Window().Open();
  }
  std::vector<std::string> days_;
};

TEST_F(WindowSeveralTest, PickedTogetherTheyAreOneJournalInNameOrder) {
  OpenDays();
  ASSERT_TRUE(face_.TakeErrors().empty());
  EXPECT_TRUE(face_.Requests.back().Multiple);
  EXPECT_EQ(Window().ShownFiles(), (std::vector<std::string>{Day(1), Day(2), Day(3)}));
  EXPECT_EQ(Window().State(), TJournalState::Journal);
  EXPECT_EQ(face_.Caption, Title() + " - day1.bin (+2)");
  EXPECT_FALSE(face_.Unsaved);  // every byte is in the files
  const std::string text = ViewText();
  EXPECT_LT(text.find("DAY1"), text.find("DAY2"));
  EXPECT_LT(text.find("DAY2"), text.find("DAY3"));
  // One recent entry for the three, shown by the first.
  ASSERT_EQ(face_.Recent.size(), 1u);
  std::vector<std::string> remembered = RecentEntryFiles(face_.Recent[0]);
  ASSERT_EQ(remembered.size(), 3u);
  EXPECT_EQ(ExtractFileName(remembered[2]), "day3.bin");
  EXPECT_EQ(RecentEntryCaption(face_.Recent[0]), remembered[0] + " (+2)");
  EXPECT_TRUE(face_.Enabled(C::Export));

  // Export and the overview over the whole, each row naming its file.
  face_.Files.push_back(dir_ / "june.csv");
  face_.Picked = 1;
  Window().Export();
  ASSERT_TRUE(face_.TakeErrors().empty());
  std::string csv = ReadFile(dir_ / "june.csv");
  EXPECT_NE(csv.find(",group,file\r\n"), std::string::npos);
  EXPECT_NE(csv.find(",DAY3,1.000,1.00,0,0,0," + Day(3) + "\r\n"), std::string::npos) << csv;
  Window().Overview();
  ASSERT_EQ(face_.Overviews.size(), 1u);
  std::vector<TOverviewRow> rows = OverviewRows(face_.Overviews[0]);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[2].Kind, TOverviewRow::TKind::File);
  EXPECT_EQ(rows[2].Text, "File day3.bin: archive 3, ECR id 123, records 4, documents 103-103; 2024-06-03 10:00 - 2024-06-03 10:00");
}

// Save as .bin asks first, and says what it makes; Cancel writes nothing. Saved, the journal is that
// file's: the caption names it and Save writes it again without asking.
TEST_F(WindowSeveralTest, SavedAsOneArchiveAfterTheQuestion) {
  OpenDays();
  face_.Files.push_back(std::optional<std::string>(dir_ / "june"));
  face_.Answers.push_back(TAnswer::Cancel);
  Window().SaveAs();
  EXPECT_EQ(face_.Requests.back().FileName, "day1 (+2)");
  EXPECT_EQ(face_.Requests.back().DefaultExt, "bin");
  ASSERT_EQ(face_.Questions.size(), 1u);
  const TQuestion& asked = face_.Questions[0];
  EXPECT_EQ(asked.Kind, TQuestionKind::SaveSeveral);
  EXPECT_EQ(asked.Text.English(), "Save the journals of the 3 files as one file?");
  EXPECT_EQ(asked.Detail.English(),
            "june.bin will hold the journals of day1.bin to day3.bin one after the other, each under its archive "
            "header; those files stay as they are. Opened again, it is one journal: receipts that two of them both "
            "hold are in it twice.");
  EXPECT_FALSE(FileExists(dir_ / "june.bin"));
  EXPECT_EQ(face_.Caption, Title() + " - day1.bin (+2)");

  // Saved as text, the view: no question.
  face_.Files.push_back(std::optional<std::string>(dir_ / "june.txt"));
  Window().SaveAs();
  EXPECT_EQ(face_.TakeQuestions().size(), 1u);

  face_.Files.push_back(std::optional<std::string>(dir_ / "june.bin"));
  face_.Answers.push_back(TAnswer::Save);
  Window().SaveAs();
  EXPECT_EQ(face_.TakeQuestions(), std::vector<TQuestionKind>{TQuestionKind::SaveSeveral});
  EXPECT_EQ(ReadFile(dir_ / "june.bin"), Whole());
  EXPECT_EQ(face_.Caption, Title() + " - june.bin");
  EXPECT_TRUE(Window().ShownFiles().empty());
  Window().Save();
  EXPECT_TRUE(face_.TakeQuestions().empty());
  EXPECT_TRUE(face_.TakeErrors().empty());
  // Never over one of the files it came from.
  face_.Files.push_back(std::optional<std::string>(Day(2)));
  Window().SaveAs();
  EXPECT_EQ(face_.TakeErrors(), std::vector<std::string>{"Cannot create file \"" + Day(2) +
                                                         "\". It is one of the files the journal was loaded from; "
                                                         "choose another name."});
  EXPECT_EQ(ReadFile(Day(2)), days_[1]);
}

// Dropped or named on the command line: the same; one file alone is opened as ever, a text file only
// alone, and the recent entry opens the three again while they are all there.
TEST_F(WindowSeveralTest, DroppedRecentAndRefused) {
  Window().OpenFiles({Day(2), Day(1), Day(3)});
  EXPECT_EQ(face_.Caption, Title() + " - day1.bin (+2)");
  EXPECT_EQ(logic_->Workspace().JournalStream().Size(), Whole().size());
  const std::string entry = face_.Recent[0];

  Window().OpenFiles({Day(2)});
  EXPECT_EQ(face_.Caption, Title() + " - day2.bin");
  EXPECT_TRUE(Window().ShownFiles().empty());
  EXPECT_TRUE(logic_->Workspace().JournalFileNames().empty());

  WriteFile(dir_ / "notes.txt", "notes");
  Window().OpenFiles({Day(1), dir_ / "notes.txt"});
  EXPECT_EQ(face_.TakeErrors(), std::vector<std::string>{"\"" + (dir_ / "notes.txt") +
                                                         "\" is no journal: several files are opened together only "
                                                         "as one journal (.bin files); open a text file alone."});
  EXPECT_EQ(face_.Caption, Title() + " - day2.bin");

  WriteFile(dir_ / "junk.bin", std::string(64, '\x55'));
  Window().OpenFiles({Day(1), dir_ / "junk.bin"});
  EXPECT_EQ(face_.TakeErrors(), std::vector<std::string>{"File \"" + (dir_ / "junk.bin") + "\": Invalid header sign!"});
  EXPECT_FALSE(face_.Enabled(C::Export));

  Window().OpenFile(entry);
  EXPECT_EQ(face_.Caption, Title() + " - day1.bin (+2)");
  EXPECT_EQ(face_.Recent[0], entry);
  std::filesystem::remove(PathFromUtf8(Day(3)));
  Window().RefreshRecent();
  EXPECT_EQ(std::count(face_.Recent.begin(), face_.Recent.end(), entry), 0);
}

}  // namespace
}  // namespace talonex::testing
