// The real program, started as a scheduler or a script would start it: a copy of build/talonex in a
// folder of its own, so that its settings file and log land there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "MainFixture.h"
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

// Every failure is logged and told on standard error in one line; the exit status says which kind.
TEST_F(EndToEndTest, FailuresAreLoggedAndToldOnStandardError) {
  WriteFile(dir_ / "bad.bin", "\x11" + Archive(kIllustration).substr(1));
  struct Case {
    const char* title;
    std::vector<std::string> args;
    const TEnv& env;
    int status;
    std::string entry;
    std::string err;
  } cases[] = {
      {"BadArchive",
       {"LOADFROM:bad.bin", "SAVETO:out.rcp"},
       kNoDisplay,
       1,
       "@EXCEPTION in ProcessParams - Exception:\r\nInvalid header sign!\r\n\r\n",
       "talonex: Exception: Invalid header sign!\n"},
      {"BadArchiveWithDisplay",
       {"LOADFROM:bad.bin", "SAVETO:out.rcp"},
       kDisplay,
       1,
       "@EXCEPTION in ProcessParams - Exception:\r\nInvalid header sign!\r\n\r\n",
       "talonex: Exception: Invalid header sign!\n"},
      {"MissingSaveTo",
       {"LOADFROM:day.bin", "--SAVETO:out.rcp"},
       kNoDisplay,
       2,
       "@\r\n\"SAVETO\" parameter not found!\r\n",
       "talonex: \"SAVETO\" parameter not found!\n"},
      // A file given alone is opened in the window (the file manager's "Open with"), not a job.
      {"BareFileName",
       {"day.bin"},
       kNoDisplay,
       2,
       "",
       "talonex: no display to show the window on. Without one, give the job on the command line: talonex "
       "[LOADFROM:archive.bin] SAVETO:export.rcp (talonex --help tells more)\n"},
      {"BareNameOfNoFile",
       {"none.bin"},
       kNoDisplay,
       2,
       "@\r\n\"SAVETO\" parameter not found!\r\n",
       "talonex: \"SAVETO\" parameter not found!\n"},
      {"NearMissOfHelp",
       {"-help"},
       kNoDisplay,
       2,
       "",
       "talonex: unknown option \"-help\"; \"talonex --help\" shows how to use the program.\n"},
      // Help only alone: next to a job, -h is the parameter named H.
      {"HelpNextToAJob",
       {"-h", "LOADFROM:day.bin"},
       kNoDisplay,
       2,
       "@\r\n\"SAVETO\" parameter not found!\r\n",
       "talonex: \"SAVETO\" parameter not found!\n"},
      {"MissingArchive",
       {"LOADFROM:none.bin", "SAVETO:out.rcp"},
       kNoDisplay,
       1,
       "@EXCEPTION in ProcessParams - EFOpenError:\r\nCannot open file \"none.bin\". No such file or "
       "directory\r\n\r\n",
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
    EXPECT_EQ(Entries(), c.entry);
    EXPECT_FALSE(FileExists(dir_ / "out.rcp"));
  }
}

// The export would replace the archive it is made from (here under another spelling of its name): the
// job is refused before anything is written, and the archive stays.
TEST_F(EndToEndTest, ExportOverItsOwnArchiveIsRefused) {
  std::string archive = ReadFile(dir_ / "day.bin");
  TRun run = Talonex({"LOADFROM:day.bin", "SAVETO:./day.bin"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(ReadFile(dir_ / "day.bin"), archive);
  EXPECT_EQ(
      Entries(),
      "@EXCEPTION in ProcessParams - EFCreateError:\r\nCannot create file \"./day.bin\". It is the file the "
      "journal was loaded from; choose another name.\r\n\r\n");
}

// Help and version: alone on the command line, on standard output, status 0, and no file written
// (neither log nor settings).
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

// The job stopped while it downloads: by Ctrl-C or SIGTERM nothing is exported (what arrived is cut
// inside a receipt and unverified), the log says so and the exit status tells the signal; a standard
// error whose reader is gone drops the status texts and the job goes on to its export.
TEST_F(DownloadEndToEndTest, InterruptedOrUnheardJobs) {
  struct Case {
    const char* title;
    int signal;  // 0: none; the reader of standard error goes away instead
    const TEnv& env;
    int status;
    std::string entry;
  } cases[] = {
      {"CtrlC", SIGINT, kNoDisplay, 130, "@Cancelled by SIGINT (Ctrl-C): nothing exported.\r\n"},
      {"SigTerm", SIGTERM, kNoDisplay, 143, "@Cancelled by SIGTERM: nothing exported.\r\n"},
      {"SigTermWithDisplay", SIGTERM, kDisplay, 143, "@Cancelled by SIGTERM: nothing exported.\r\n"},
      {"StandardErrorGone", 0, kNoDisplay, 0, ""},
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
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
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
    } else {
      EXPECT_FALSE(FileExists(dir_ / "out.rcp"));
    }
    EXPECT_EQ(Entries(), c.entry);
    simulator.Signal(SIGTERM);
    simulator.Wait();
  }
}

}  // namespace
}  // namespace talonex
