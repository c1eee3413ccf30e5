// The real program, started as a scheduler or a script would start it: a copy of build/talonex in a
// folder of its own, so that its settings file and log land there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "EcrSim.h"
#include "MainFixture.h"
#include "MonthOfJournals.h"
#include "Platform.h"
#include "PortList.h"
#include "RunProgram.h"
#include "uFileVersion.h"

namespace talonex {
namespace {

using namespace talonex::testing;

const std::string kProgram = TALONEX_BINARY_DIR "/talonex";
const std::string kEcrSim = TALONEX_BINARY_DIR "/ecr-sim";
const std::string kExamples = TALONEX_SOURCE_DIR "/examples";

// Without a display, and without any Qt platform either: the job needs none.
const TEnv kNoDisplay{{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {}};
// A display (offscreen), so the program takes the road with the application object and the status window.
const TEnv kDisplay{{"WAYLAND_DISPLAY"}, {{"DISPLAY", ":4711"}, {"QT_QPA_PLATFORM", "offscreen"}}};
// A display named that nobody serves (the stale DISPLAY of an ended ssh session).
const TEnv kUnreachableDisplay{{"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {{"DISPLAY", ":4711"}}};

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = dir_ / "talonex";
    std::filesystem::copy_file(kProgram, program_);
    WriteFile(dir_ / "day.bin", Archive(kIllustration));
  }
  TRun Talonex(std::vector<std::string> args, const TEnv& env = kNoDisplay) {
    args.insert(args.begin(), program_);
    return RunChild(args, env, dir_.Path());
  }
  // The log's entries without their time stamps.
  std::string Entries() const { return StripStamps(ReadFile(dir_ / "talonex.log")); }
  TTempDir dir_;
  std::string program_;
};

TEST_F(EndToEndTest, CarriesItsVersion) {
  EXPECT_EQ(GetVersionString(program_), "v1.0.5.0");
  EXPECT_EQ(ApplicationTitle(program_), "Talonex v1.0.5");
}

TEST_F(EndToEndTest, ConvertsArchiveFilesWithAndWithoutDisplay) {
  std::filesystem::copy_file(kExamples + "/sample.bin", dir_ / "sample.bin");
  struct Case {
    const char* title;
    const char* archive;
    std::string expected;
    const TEnv& env;
  } cases[] = {{"Illustration", "day.bin", kIllustrationRcp, kNoDisplay},
               {"Sample", "sample.bin", ReadFile(kExamples + "/sample.rcp"), kNoDisplay},
               {"SampleWithDisplay", "sample.bin", ReadFile(kExamples + "/sample.rcp"), kDisplay},
               {"SampleWithUnreachableDisplay", "sample.bin", ReadFile(kExamples + "/sample.rcp"),
                kUnreachableDisplay}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::filesystem::remove(dir_ / "out.rcp");
    TRun run = Talonex({std::string("LOADFROM:") + c.archive, "-SAVETO:out.rcp"}, c.env);
    EXPECT_EQ(run.status, 0) << run.err;
    if (&c.env == &kNoDisplay) {
      EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(ReadFile(dir_ / "out.rcp"), c.expected);
    EXPECT_TRUE(FileExists(dir_ / "talonex.log"));
    EXPECT_EQ(ReadFile(dir_ / "talonex.log"), "");
    // The settings are written back at the end of every run.
    EXPECT_NE(ReadFile(dir_ / "talonex.INI").find("Speed=38400"), std::string::npos);
  }
}

// Every failure is told on standard error in one line, the exit status says which kind, and the
// failure leaves its entry in the program's log (the entries themselves: BatchTest.cpp).
TEST_F(EndToEndTest, FailuresAreToldOnStandardErrorAndLogged) {
  WriteFile(dir_ / "bad.bin", "\x11" + Archive(kIllustration).substr(1));
  struct Case {
    const char* title;
    std::vector<std::string> args;
    const TEnv& env;
    int status;
    std::string err;
  } cases[] = {
      {"BadArchive",
       {"LOADFROM:bad.bin", "SAVETO:out.rcp"},
       kNoDisplay,
       1,
       "talonex: Exception: Invalid header sign!\n"},
      {"BadArchiveWithDisplay",
       {"LOADFROM:bad.bin", "SAVETO:out.rcp"},
       kDisplay,
       1,
       "talonex: Exception: Invalid header sign!\n"},
      {"MissingSaveTo",
       {"LOADFROM:day.bin", "--SAVETO:out.rcp"},
       kNoDisplay,
       2,
       "talonex: \"SAVETO\" parameter not found!\n"},
      {"BareNameOfNoFile", {"none.bin"}, kNoDisplay, 2, "talonex: \"SAVETO\" parameter not found!\n"},
      // Help only alone: next to a job, -h is the parameter named H.
      {"HelpNextToAJob",
       {"-h", "LOADFROM:day.bin"},
       kNoDisplay,
       2,
       "talonex: \"SAVETO\" parameter not found!\n"},
      {"MissingArchive",
       {"LOADFROM:none.bin", "SAVETO:out.rcp"},
       kNoDisplay,
       1,
       "talonex: EFOpenError: Cannot open file \"none.bin\". No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::filesystem::remove(dir_ / "talonex.log");
    TRun run = Talonex(c.args, c.env);
    EXPECT_EQ(run.status, c.status);
    // Without a display the line is all there is; with one, Qt may talk about its own set-up.
    if (&c.env == &kNoDisplay) {
      EXPECT_EQ(run.err, c.err);
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    EXPECT_EQ(Entries().substr(0, 1), "@");
    EXPECT_FALSE(FileExists(dir_ / "out.rcp"));
  }
}

// The settings file cannot be written at the end of a job (here a folder has its name): the SPEED given
// is not kept, so the job fails like any failure, logged and told, with the export kept.
TEST_F(EndToEndTest, SettingsThatCannotBeWrittenFailTheJob) {
  std::filesystem::create_directory(dir_ / "talonex.INI");
  const std::string message = "Unable to write to " + (dir_ / "talonex.INI");
  for (const TEnv* env : {&kNoDisplay, &kDisplay}) {
    SCOPED_TRACE(env == &kDisplay ? "WithDisplay" : "WithoutDisplay");
    std::filesystem::remove(dir_ / "talonex.log");
    std::filesystem::remove(dir_ / "out.rcp");
    TRun run = Talonex({"LOADFROM:day.bin", "SAVETO:out.rcp", "SPEED:9600"}, *env);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("talonex: Exception: " + message + "\n"), std::string::npos) << run.err;
    EXPECT_EQ(Entries(), "@EXCEPTION in FormDestroy - Exception:\r\n" + message + "\r\n\r\n");
    EXPECT_EQ(ReadFile(dir_ / "out.rcp"), kIllustrationRcp);
  }
}

// Jobs at once in one folder, as a scheduler starts several exports: none fails on the settings file
// the others use. Where no job changes the settings the file is not written again; where some give a
// SPEED it is kept, and what the others read before it is not written back over it.
TEST_F(EndToEndTest, JobsAtOnceShareTheSettingsFile) {
  ASSERT_EQ(Talonex({"LOADFROM:day.bin", "SAVETO:first.rcp"}).status, 0);
  const std::string ini = dir_ / "talonex.INI";
  const std::string settings = ReadFile(ini);
  ASSERT_NE(settings.find("Speed=38400\r\n"), std::string::npos) << settings;
  constexpr int kJobs = 6;
  auto atOnce = [&](const std::function<std::vector<std::string>(int job)>& args) {
    std::vector<std::unique_ptr<TChild>> jobs;
    for (int j = 0; j < kJobs; ++j) {
      std::vector<std::string> argv = args(j);
      argv.insert(argv.begin(), program_);
      jobs.push_back(std::make_unique<TChild>(argv, kNoDisplay, dir_.Path()));
    }
    for (int j = 0; j < kJobs; ++j) {
      SCOPED_TRACE(j);
      TRun run = jobs[static_cast<size_t>(j)]->RunToEnd();
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(ReadFile(dir_ / ("out" + std::to_string(j) + ".rcp")), kIllustrationRcp);
    }
  };
  auto id = FileIdOf(ini);
  atOnce([](int j) {
    return std::vector<std::string>{"LOADFROM:day.bin", "SAVETO:out" + std::to_string(j) + ".rcp"};
  });
  EXPECT_EQ(FileIdOf(ini), id);
  EXPECT_EQ(ReadFile(ini), settings);

  atOnce([](int j) {
    std::vector<std::string> args{"LOADFROM:day.bin", "SAVETO:out" + std::to_string(j) + ".rcp"};
    if (j % 2 == 0) args.push_back("SPEED:9600");
    return args;
  });
  std::string changed = settings;
  changed.replace(changed.find("Speed=38400"), 11, "Speed=9600");
  EXPECT_EQ(ReadFile(ini), changed);
  EXPECT_EQ(Entries(), "");
  // Nothing but the jobs' files: no temporary file stayed.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
    EXPECT_EQ(entry.path().filename().string().rfind(".talonex-", 0), std::string::npos) << entry.path();
    ++files;
  }
  EXPECT_EQ(files, 5u + kJobs);  // the program, its settings and log, day.bin, first.rcp, the exports
}

// Without a job the window is shown; where no display can be reached (the stale DISPLAY of an ended
// ssh session), the program says so and how to give a job instead, and ends with a usage error
// (never a core dump from Qt).
TEST_F(EndToEndTest, WindowWithoutAReachableDisplayEndsWithAUsageError) {
  const std::string hint =
      ". Without one, give the job on the command line: talonex [LOADFROM:archive.bin] SAVETO:export.rcp "
      "(talonex --help tells more)\n";
  struct Case {
    const char* title;
    TEnv env;
    std::string err;
  } cases[] = {
      {"UnreachableX11",
       {{"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {{"DISPLAY", ":4711"}}},
       "talonex: no display can be reached to show the window on (DISPLAY=:4711)" + hint},
      {"UnreachableWayland",
       {{"DISPLAY", "QT_QPA_PLATFORM"}, {{"WAYLAND_DISPLAY", "nowhere"}}},
       "talonex: no display can be reached to show the window on (WAYLAND_DISPLAY=nowhere)" + hint},
      {"NeitherReachable",
       {{"QT_QPA_PLATFORM"}, {{"DISPLAY", "localhost:4711.0"}, {"WAYLAND_DISPLAY", "nowhere"}}},
       "talonex: no display can be reached to show the window on (DISPLAY=localhost:4711.0, "
       "WAYLAND_DISPLAY=nowhere)" +
           hint},
      {"NoneNamed", kNoDisplay, "talonex: no display to show the window on" + hint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TRun run = Talonex({}, c.env);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(FileExists(dir_ / "talonex.INI"));
}

// SAVETO:/dev/stdout and its kind write into what the shell redirected, where it stands: the
// earlier content and what the script writes around the job stay, and the file is the same file.
TEST_F(EndToEndTest, SavesIntoTheShellsRedirections) {
  const std::string job = "./talonex LOADFROM:day.bin SAVETO:";
  struct Case {
    const char* title;
    std::string script;
    std::string expected;  // in out.txt
  } cases[] = {
      {"AppendToARedirectedFile", job + "/dev/stdout >> out.txt", "EARLIER\n" + std::string(kIllustrationRcp)},
      {"AroundTheJob", "{ echo BEFORE; " + job + "/dev/stdout; echo AFTER; } > out.txt",
       "BEFORE\n" + std::string(kIllustrationRcp) + "AFTER\n"},
      {"StandardError", "{ echo BEFORE >&2; " + job + "/dev/stderr; echo AFTER >&2; } 2> out.txt",
       "BEFORE\n" + std::string(kIllustrationRcp) + "AFTER\n"},
      {"DevFd", "{ echo BEFORE >&7; " + job + "/dev/fd/7; echo AFTER >&7; } 7>> out.txt",
       "EARLIER\nBEFORE\n" + std::string(kIllustrationRcp) + "AFTER\n"},
      {"ProcSelfFd", "{ echo BEFORE >&7; " + job + "/proc/self/fd/7; echo AFTER >&7; } 7> out.txt",
       "BEFORE\n" + std::string(kIllustrationRcp) + "AFTER\n"},
      {"Pipe", job + "/dev/stdout | cat > out.txt", kIllustrationRcp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WriteFile(dir_ / "out.txt", "EARLIER\n");
    struct stat before {};
    ASSERT_EQ(::stat((dir_ / "out.txt").c_str(), &before), 0);
    TRun run = RunChild({"/bin/sh", "-c", c.script}, kNoDisplay, dir_.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(dir_ / "out.txt"), c.expected);
    struct stat after {};
    ASSERT_EQ(::stat((dir_ / "out.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Entries(), "");
  }
}

// Help and version: alone on the command line, on standard output, status 0, and no file written
// (neither log nor settings).
// Whether the process sleeps in poll (where a read waits for a silent writer), as the kernel tells.
bool WaitsInPoll(pid_t pid) {
  std::string wchan = ReadFile("/proc/" + std::to_string(pid) + "/wchan");
  return wchan.find("poll") != std::string::npos;
}

// A job reading a FIFO or its standard input whose writer stays silent: Ctrl-C and SIGTERM (so also
// `timeout`) end the wait at once, before or after the archive's header came; nothing is exported, the
// log says so and the exit status tells the signal.
TEST_F(EndToEndTest, SilentWriterIsStoppedBySignals) {
  std::string fifo = dir_ / "fifo.bin";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The writer, there before the job comes (O_RDWR opens a FIFO without waiting for a reader).
  int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  std::string header = Archive(kIllustration).substr(0, 32);
  struct Case {
    const char* title;
    bool standardInput;  // LOADFROM:/dev/stdin, the FIFO on standard input
    bool header;         // the header comes, then silence
    int signal;
    int status;
    std::string entry;
  } cases[] = {
      {"FifoCtrlC", false, false, SIGINT, 130, "@Cancelled by SIGINT (Ctrl-C): nothing exported.\r\n"},
      {"FifoAfterTheHeaderSigTerm", false, true, SIGTERM, 143, "@Cancelled by SIGTERM: nothing exported.\r\n"},
      {"StandardInputAfterTheHeaderCtrlC", true, true, SIGINT, 130,
       "@Cancelled by SIGINT (Ctrl-C): nothing exported.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::filesystem::remove(dir_ / "talonex.log");
    if (c.header) {
      ASSERT_EQ(::write(writer, header.data(), header.size()), 32);
    }
    std::vector<std::string> argv = {program_, "LOADFROM:" + fifo, "SAVETO:out.rcp"};
    if (c.standardInput)
      argv = {"/bin/sh", "-c", "exec \"$0\" LOADFROM:/dev/stdin SAVETO:out.rcp < \"$1\"", program_, fifo};
    TChild program(argv, kNoDisplay, dir_.Path());
    // Known to wait: what was written is taken, and the job sleeps in poll.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int unread = -1;
    while (std::chrono::steady_clock::now() < deadline &&
           (::ioctl(writer, FIONREAD, &unread) != 0 || unread != 0 || !WaitsInPoll(program.Pid())))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(unread, 0);
    ASSERT_TRUE(WaitsInPoll(program.Pid()));
    program.Signal(c.signal);
    EXPECT_EQ(program.Wait(), c.status) << program.Stderr();
    EXPECT_FALSE(FileExists(dir_ / "out.rcp"));
    EXPECT_EQ(Entries(), c.entry);
  }
  ::close(writer);
}

// A file given alone is for the window (the file manager's "Open with"), not a job; a try at the help
// points to --help. Neither is a job's failure: nothing is exported.
TEST_F(EndToEndTest, AFileAloneIsForTheWindowAndNearMissesOfHelpPointToIt) {
  TRun file = Talonex({"day.bin"}, kNoDisplay);
  EXPECT_EQ(file.status, 2);
  EXPECT_EQ(file.err,
            "talonex: no display to show the window on. Without one, give the job on the command line: talonex "
            "[LOADFROM:archive.bin] SAVETO:export.rcp (talonex --help tells more)\n");
  TRun help = Talonex({"-help"}, kNoDisplay);
  EXPECT_EQ(help.status, 2);
  EXPECT_EQ(help.err, "talonex: unknown option \"-help\"; \"talonex --help\" shows how to use the program.\n");
}

// A month of daily downloads (tests/common/month, made with mkarchive) exported as one journal: the
// sales table has each receipt once, the two that the download of the 21st repeats with the file of
// the 20th, and both receipts numbered 1600; the receipt text is each file's own export one after the
// other; what refuses the month fails the job with nothing written.
TEST_F(EndToEndTest, AMonthOfDownloadsIsOneJournal) {
  std::filesystem::create_directory(dir_ / "june");
  std::vector<std::string> names = MonthFileNames();
  ASSERT_EQ(names.size(), 30u);
  for (const std::string& name : names) {
    std::string description = TALONEX_SOURCE_DIR "/tests/common/month/" + ChangeFileExt(name, ".txt");
    ASSERT_EQ(RunChild({TALONEX_BINARY_DIR "/mkarchive", description, dir_ / ("june/" + name)}).status, 0);
  }
  TRun csv = Talonex({"LOADFROM:june", "SAVETO:june.csv", "FORMAT:CSV"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.err, "");
  // document number (ECR id and number) -> rows, and the files they name
  std::map<std::string, int> rows;
  std::map<std::string, std::set<std::string>> files;
  std::string table = ReadFile(dir_ / "june.csv");
  size_t at = table.find("\r\n") + 2;
  EXPECT_EQ(table.substr(0, at), "\xEF\xBB\xBF" "archive_no,ecr_id,z_report,receipt_no,document_no,operator,ecr_logical_no,"
                                 "date_time,article_code,name,quantity,unit_price,vat_group,st,group,file\r\n");
  for (size_t end; (end = table.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::vector<std::string> fields;
    for (size_t from = at, comma; from <= end; from = comma + 1) {
      comma = std::min(table.find(',', from), end);
      fields.push_back(table.substr(from, comma - from));
    }
    ASSERT_EQ(fields.size(), 16u);
    std::string doc = fields[1] + "/" + fields[4];
    ++rows[doc];
    files[doc].insert(fields[15]);
  }
  const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
  EXPECT_EQ(rows.size(), 116u + 3u);  // 29 days of four receipts, three of the other register
  for (int doc = 1553; doc <= 1556; ++doc) EXPECT_EQ(rows.count("40117723/" + std::to_string(doc)), 0u);
  for (const char* doc : {"40117723/1579", "40117723/1580"}) {
    EXPECT_EQ(rows[doc], 2) << doc;
    EXPECT_EQ(files[doc], std::set<std::string>{"june" + sep + "40117723-2024-06-20.bin"}) << doc;
  }
  EXPECT_EQ(rows["40117723/1600"], 4);  // two receipts of two sales
  EXPECT_EQ(files["40117723/1600"], (std::set<std::string>{"june" + sep + "40117723-2024-06-25.bin",
                                                            "june" + sep + "40117723-2024-06-26.bin"}));
  EXPECT_EQ(rows["50200011/801"], 1);

  // The receipt text of a pattern: the files' own exports one after the other.
  TRun rcp = Talonex({"LOADFROM:june/40117723-2024-06-2?.bin", "SAVETO:twenties.rcp"});
  ASSERT_EQ(rcp.status, 0) << rcp.err;
  std::string own;
  for (int day = 20; day <= 29; ++day) {
    ASSERT_EQ(Talonex({"LOADFROM:june/40117723-2024-06-" + std::to_string(day) + ".bin", "SAVETO:day.rcp"}).status, 0);
    own += ReadFile(dir_ / "day.rcp");
  }
  EXPECT_EQ(ReadFile(dir_ / "twenties.rcp"), own);

  WriteFile(dir_ / "june/all.rcp", "last month's export");
  std::filesystem::create_directory(dir_ / "bad");
  WriteFile(dir_ / "bad/40117723-2024-06-01.bin", MonthArchive(names[0]));
  WriteFile(dir_ / "bad/40117723-2024-06-02.bin", MonthArchive(names[1]).substr(0, 100));
  struct Case {
    const char* title;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"NoMatch", {"LOADFROM:june/40117723-2024-08-*.bin", "SAVETO:out.rcp"},
       "talonex: EFOpenError: No file matches \"june/40117723-2024-08-*.bin\".\n"},
      {"ABadFileAmongGoodOnes", {"LOADFROM:bad", "SAVETO:out.rcp"},
       "talonex: Exception: File \"bad" + sep + "40117723-2024-06-02.bin\": Incomplete record at the end of the "
       "archive ! Bytes: 4\n"},
      {"APatternMatchingTheOutput", {"LOADFROM:june/*", "SAVETO:june/all.rcp"},
       "talonex: EFCreateError: Cannot create file \"june/all.rcp\". It is one of the files the journal is loaded "
       "from (LOADFROM:june/*); choose another name.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TRun run = Talonex(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_FALSE(FileExists(dir_ / "out.rcp"));
    EXPECT_EQ(ReadFile(dir_ / "june/all.rcp"), "last month's export");
  }
}

TEST_F(EndToEndTest, HelpAndVersion) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> out;  // pieces the output holds, or the whole of it where it is one
  } cases[] = {
      {{"--help"},
       {"Usage: talonex", "LOADFROM:", "SAVETO:", "SPEED:", "COMPORTNAME:", "Examples:", "Exit status:",
        "  2    usage error", "  settings  " + (dir_ / "talonex.INI") + "\n",
        "  log       " + (dir_ / "talonex.log") + " (the previous one: talonex.LO0)\n"}},
      {{"-h"}, {"Usage: talonex", "Exit status:"}},
      {{"-?"}, {"Usage: talonex", "Exit status:"}},
      {{"--version"}, {"Talonex 1.0.5\n"}},
      {{"-V"}, {"Talonex 1.0.5\n"}},
  };
  for (const TEnv* env : {&kNoDisplay, &kDisplay}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.args.front());
      TRun run = Talonex(c.args, *env);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      if (c.out.size() == 1) {
        EXPECT_EQ(run.out, c.out.front());
      } else {
        for (const std::string& piece : c.out)
          EXPECT_NE(run.out.find(piece), std::string::npos) << piece << "\n" << run.out;
      }
    }
  }
#ifdef TALONEX_TRANSLATED_HELP
  // In Bulgarian (the window's build carries the translation); the parameters, the examples and the
  // file names stay as they are.
  TRun bulgarian = Talonex(
      {"--help"},
      TEnv{{"DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}, {{"LANG", "bg_BG.UTF-8"}}});
  EXPECT_EQ(bulgarian.status, 0);
  for (const std::string& piece :
       {std::string("Употреба: talonex"), std::string("  SAVETO:файл"), std::string("Код на завършване:"),
        "  настройки  " + (dir_ / "talonex.INI") + "\n",
        "  дневник    " + (dir_ / "talonex.log") + " (предишният: talonex.LO0)\n"})
    EXPECT_NE(bulgarian.out.find(piece), std::string::npos) << piece << "\n" << bulgarian.out;
#endif
  EXPECT_FALSE(FileExists(dir_ / "talonex.log"));
  EXPECT_FALSE(FileExists(dir_ / "talonex.INI"));
}

// The program's folder is not writable (nobody runs a copy that root installed): the job runs, and
// the settings file and the log live in the user's folders, under the same names; nothing is written
// beside the program and no error is shown.
TEST_F(EndToEndTest, ReadOnlyProgramFolderKeepsSettingsAndLogInTheUsersFolders) {
  namespace fs = std::filesystem;
  fs::create_directory(dir_ / "out");
  fs::create_directory(dir_ / "home");
  fs::permissions(dir_ / "out", fs::perms::all);
  fs::permissions(dir_ / "home", fs::perms::all);
  fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  std::vector<std::string> prefix;
  if (::geteuid() == 0) {
    // Root writes anywhere: run the program as nobody.
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "running as root and setpriv is missing";
    prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  } else {
    fs::permissions(dir_.Path(), fs::perms::owner_write, fs::perm_options::remove);
  }
  const std::string home = dir_ / "home";
  const std::vector<std::string> noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  struct Case {
    const char* title;
    TEnv env;
    std::string settings, log;
  } cases[] = {
      {"XdgFolders",
       {noDisplay,
        {{"HOME", home}, {"XDG_CONFIG_HOME", home + "/cfg"}, {"XDG_STATE_HOME", home + "/st/ate"}}},
       home + "/cfg/talonex/talonex.INI",
       home + "/st/ate/talonex/talonex.log"},
      {"HomeDefaults",
       {{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_STATE_HOME"},
        {{"HOME", home}}},
       home + "/.config/talonex/talonex.INI",
       home + "/.local/state/talonex/talonex.log"},
      // The rules ignore a relative path.
      {"RelativeXdgFolders",
       {noDisplay, {{"HOME", home}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_STATE_HOME", "st"}}},
       home + "/.config/talonex/talonex.INI",
       home + "/.local/state/talonex/talonex.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    for (const fs::directory_entry& e : fs::directory_iterator(home)) fs::remove_all(e.path());
    std::vector<std::string> args = prefix;
    args.insert(args.end(), {program_, "LOADFROM:day.bin", "SAVETO:out/day.rcp", "SPEED:9600"});
    TRun run = RunChild(args, c.env, dir_.Path());
    if (run.status == 127 || run.err.find("Permission denied") != std::string::npos) {
      GTEST_SKIP() << "nobody cannot reach the temporary folder: " << run.err;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(dir_ / "out/day.rcp"), kIllustrationRcp);
    EXPECT_FALSE(FileExists(dir_ / "talonex.log"));
    EXPECT_FALSE(FileExists(dir_ / "talonex.INI"));
    EXPECT_NE(ReadFile(c.settings).find("[CONFIG]\r\nSpeed=9600\r\n"), std::string::npos);
    EXPECT_TRUE(FileExists(c.log));
    EXPECT_EQ(ReadFile(c.log), "");
    // The folders made for the user are the user's alone.
    EXPECT_EQ(fs::status(ExtractFileDir(c.settings)).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(ExtractFileDir(c.log)).permissions() & fs::perms::all, fs::perms::owner_all);

    // A failure goes into that log, and the help names both files.
    args.resize(prefix.size() + 1);
    args.insert(args.end(), {"LOADFROM:none.bin", "SAVETO:out/none.rcp"});
    run = RunChild(args, c.env, dir_.Path());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(StripStamps(ReadFile(c.log)),
              "@EXCEPTION in ProcessParams - EFOpenError:\r\nCannot open file \"none.bin\". No such file or "
              "directory\r\n\r\n");
    args.resize(prefix.size() + 1);
    args.push_back("--help");
    run = RunChild(args, c.env, dir_.Path());
    EXPECT_NE(run.out.find("  settings  " + c.settings + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  log       " + c.log + " "), std::string::npos) << run.out;
  }
}

// A download from the simulated register. The port must be one that the program finds in its port
// list, so the simulator's pseudo-terminal is bind-mounted over a serial device that the kernel lists,
// in a private mount namespace that only the program sees.
class DownloadEndToEndTest : public EndToEndTest {
 protected:
  void SetUp() override {
    EndToEndTest::SetUp();
    TSystemPortList ports;
    for (const std::string& p : ports.Ports()) {
      struct stat st {};
      if (::stat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) {
        port_ = p;
        break;
      }
    }
    if (port_.empty())
      GTEST_SKIP() << "the kernel lists no serial device to put the pseudo-terminal in place of";
    TRun probe = RunChild({"/usr/bin/unshare", "-m", "/bin/sh", "-c", "mount --bind /dev/null \"$0\"", port_},
                          {}, "/");
    if (probe.status != 0) {
      GTEST_SKIP() << "no private mount namespace with a bind mount here (unshare -m needs CAP_SYS_ADMIN): "
                   << probe.err;
    }
  }
  std::string port_;
};

TEST_F(DownloadEndToEndTest, ReadsFromTheRegisterAndExports) {
  struct Case {
    const char* title;
    std::vector<std::string> simOptions;
    int status;
    std::string entry;
  } cases[] = {
      {"Good", {}, 0, ""},
      {"WrongCheckSum",
       {"--wrong-checksum"},
       1,
       "@EXCEPTION in ProcessParams - Exception:\r\nException: ECommError\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::filesystem::remove(dir_ / "talonex.log");
    std::filesystem::remove(dir_ / "out.rcp");
    std::vector<std::string> sim{kEcrSim, "--wait", "30", "--chunk", "100", "--chunk-pause", "20"};
    sim.insert(sim.end(), c.simOptions.begin(), c.simOptions.end());
    sim.push_back(dir_ / "day.bin");
    TChild simulator(sim, {}, dir_.Path());
    std::string pty = simulator.ReadLine();
    ASSERT_EQ(pty.substr(0, 9), "/dev/pts/") << pty;
    TRun run =
        RunChild({"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                  "mount --bind \"$0\" \"$1\" && exec \"$2\" SAVETO:out.rcp \"COMPORTNAME:$1\" SPEED:9600",
                  pty, port_, program_},
                 kNoDisplay, dir_.Path());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find("Wait for electronic journal transmission"), std::string::npos) << run.err;
    if (c.status == 0) {
      EXPECT_EQ(ReadFile(dir_ / "out.rcp"), kIllustrationRcp);
      EXPECT_EQ(ReadFile(dir_ / "talonex.log"), "");
    } else {
      EXPECT_FALSE(FileExists(dir_ / "out.rcp"));
      EXPECT_EQ(Entries().substr(0, c.entry.size()), c.entry);
    }
    // The port and speed of the command line are the settings now.
    EXPECT_NE(ReadFile(dir_ / "talonex.INI").find("Speed=9600\r\nComPortName=" + port_ + "\r\n"),
              std::string::npos);
    simulator.Wait();
  }
}

// Started with standard input, output and error closed (as some schedulers start jobs): nothing the
// program opens may take their numbers, or its status lines would go into the serial line (the
// register must receive nothing, ever) or into the log. The job still exports and logs.
TEST_F(DownloadEndToEndTest, ClosedStandardDescriptorsReachNeitherTheRegisterNorTheLog) {
  struct Case {
    const char* title;
    bool wrongCheckSum;
    int status;
    std::string entry;
  } cases[] = {
      {"Good", false, 0, ""},
      {"WrongCheckSum", true, 1, "@EXCEPTION in ProcessParams - Exception:\r\nException: ECommError\r\n"},
  };
  // Output and error closed (the next files opened would take 1 and 2), and all three.
  for (const Case& c : cases)
   for (const char* closing : {">&- 2>&-", "<&- >&- 2>&-"}) {
    SCOPED_TRACE(std::string(c.title) + " " + closing);
    std::filesystem::remove(dir_ / "talonex.log");
    std::filesystem::remove(dir_ / "out.rcp");
    ecrsim::TPseudoTerminal pty;
    std::string archive = ReadFile(dir_ / "day.bin");
    std::vector<uint8_t> transmission =
        ecrsim::MakeTransmission(std::vector<uint8_t>(archive.begin(), archive.end()), 4, c.wrongCheckSum);
    // The register sends once the program has opened the line, then reads what comes back until the
    // program hangs up.
    std::string received;
    std::thread ecr([&] {
      if (!pty.WaitForReceiver(std::chrono::seconds(20))) return;
      ecrsim::Send(pty.MasterFd(), transmission, {});
      for (;;) {
        pollfd pfd{pty.MasterFd(), POLLIN, 0};
        if (::poll(&pfd, 1, 20000) <= 0) break;
        char buf[512];
        ssize_t n = ::read(pty.MasterFd(), buf, sizeof buf);
        if (n <= 0) break;
        received.append(buf, static_cast<size_t>(n));
      }
    });
    TRun run = RunChild({"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                         "mount --bind \"$0\" \"$1\" && exec \"$2\" SAVETO:out.rcp \"COMPORTNAME:$1\" SPEED:9600 " +
                             std::string(closing),
                         pty.SlaveName(), port_, program_},
                        kNoDisplay, dir_.Path());
    ecr.join();
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(received, "");
    if (c.status == 0) {
      EXPECT_EQ(ReadFile(dir_ / "out.rcp"), kIllustrationRcp);
      EXPECT_EQ(ReadFile(dir_ / "talonex.log"), "");
    } else {
      EXPECT_FALSE(FileExists(dir_ / "out.rcp"));
      std::string entries = Entries();
      EXPECT_EQ(entries.substr(0, c.entry.size()), c.entry);
      EXPECT_EQ(entries.find("Wait for electronic journal transmission"), std::string::npos) << entries;
    }
    EXPECT_NE(ReadFile(dir_ / "talonex.INI").find("Speed=9600\r\nComPortName=" + port_ + "\r\n"),
              std::string::npos);
  }
}

// The job stopped while it downloads: a signal to the real program, on the console and in the
// status window, exports nothing and ends it with the signal's exit status (which signal gives which
// status and log entry: BatchDownloadTest.cpp); a standard error whose reader is gone drops the
// status texts and the job goes on to its export.
TEST_F(DownloadEndToEndTest, InterruptedOrUnheardJobs) {
  struct Case {
    const char* title;
    int signal;  // 0: none; the reader of standard error goes away instead
    const TEnv& env;
    int status;
  } cases[] = {
      {"CtrlC", SIGINT, kNoDisplay, 130},
      {"SigTermWithDisplay", SIGTERM, kDisplay, 143},
      {"StandardErrorGone", 0, kNoDisplay, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::filesystem::remove(dir_ / "talonex.log");
    std::filesystem::remove(dir_ / "out.rcp");
    // Slowly: 164 bytes in chunks of 20, a fifth of a second apart.
    TChild simulator({kEcrSim, "--wait", "30", "--chunk", "20", "--chunk-pause", "200", dir_ / "day.bin"}, {},
                     dir_.Path());
    std::string pty = simulator.ReadLine();
    ASSERT_EQ(pty.substr(0, 9), "/dev/pts/") << pty;
    TChild program({"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                    "mount --bind \"$0\" \"$1\" && exec \"$2\" SAVETO:out.rcp \"COMPORTNAME:$1\" SPEED:9600",
                    pty, port_, program_},
                   c.env, dir_.Path());
    if (&c.env == &kDisplay) {
      // The status window reports nothing on standard error: wait until the download has the port.
      ASSERT_TRUE(program.WaitUntilOpen(port_));
    } else {
      ASSERT_TRUE(program.WaitForStderr("Read bytes")) << program.Stderr();
    }
    if (c.signal != 0)
      program.Signal(c.signal);
    else
      program.CloseStderr();
    int status = program.Wait();
    EXPECT_EQ(status, c.status) << program.Stderr();
    if (c.status == 0) {
      EXPECT_EQ(ReadFile(dir_ / "out.rcp"), kIllustrationRcp);
      EXPECT_EQ(Entries(), "");
    } else {
      EXPECT_FALSE(FileExists(dir_ / "out.rcp"));
      EXPECT_EQ(Entries().substr(0, 1), "@");
    }
    simulator.Signal(SIGTERM);
    simulator.Wait();
  }
}

}  // namespace
}  // namespace talonex
