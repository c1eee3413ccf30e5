// The save routine against what it may meet at the target's name: symbolic links, devices, FIFOs,
// sockets, other users' files, names at the length limit, and a signal in the middle of a save. Each
// case runs with the unnamed temporary file and with the named one that file systems without unnamed
// ones get.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "ChildProcess.h"
#include "Exception.h"
#include "ReadFile.h"
#include "SaveFile.h"
#include "TestFiles.h"

namespace talonex {
namespace {

namespace fs = std::filesystem;
using testing::BecomeNobody;
using testing::InChild;
using testing::kNobody;
using testing::ReadFile;
using testing::TTempDir;
using testing::WriteFile;

std::string SaveError(const std::string& fileName, const std::string& bytes) {
  try {
    WriteFileAtomic(fileName, std::string_view(bytes));
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

std::string CreateError(const std::string& fileName, const char* reason) {
  return "Cannot create file \"" + fileName + "\". " + reason;
}

// Names in the folder: what a save left there.
std::string Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += n + " ";
  return out;
}

class SaveFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    SetUnnamedTemporaryFiles(GetParam());
    // Reachable for nobody too.
    fs::permissions(dir_.Path(), fs::perms::all);
  }
  void TearDown() override { SetUnnamedTemporaryFiles(true); }
  TTempDir dir_;
};

TEST_P(SaveFileTest, ReplacesTheWholeFileAndLeavesNothingElse) {
  WriteFile(dir_ / "f.txt", "a much longer old content");
  ::chmod((dir_ / "f.txt").c_str(), 0640);
  WriteFileAtomic(dir_ / "f.txt", std::string_view("new"));
  EXPECT_EQ(ReadFile(dir_ / "f.txt"), "new");
  EXPECT_EQ(Listing(dir_.Path()), "f.txt ");
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "f.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A new file gets 0666 less the umask.
  mode_t mask = ::umask(022);
  WriteFileAtomic(dir_ / "new.txt", std::string_view("x"));
  ::umask(mask);
  ASSERT_EQ(::stat((dir_ / "new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A symbolic link stays a link, and the file it names gets the new content, also through a chain of
// links, a relative one, and one whose file does not exist yet.
TEST_P(SaveFileTest, SymbolicLinksAreFollowed) {
  fs::create_directory(dir_ / "real");
  WriteFile(dir_ / "real/journal.rcp", "old");
  struct Case {
    const char* title;
    const char* link;
    std::string pointsTo;
    std::string file;  // the file that must get the content
  } cases[] = {
      {"Absolute", "abs.rcp", dir_ / "real/journal.rcp", dir_ / "real/journal.rcp"},
      {"Relative", "rel.rcp", "real/journal.rcp", dir_ / "real/journal.rcp"},
      {"Chain", "chain.rcp", "rel.rcp", dir_ / "real/journal.rcp"},
      {"Dangling", "dangling.rcp", "real/new.rcp", dir_ / "real/new.rcp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    fs::create_symlink(c.pointsTo, dir_ / c.link);
    std::string content = std::string("through ") + c.title;
    WriteFileAtomic(dir_ / c.link, std::string_view(content));
    EXPECT_TRUE(fs::is_symlink(dir_ / c.link));
    EXPECT_EQ(fs::read_symlink(dir_ / c.link), c.pointsTo);
    EXPECT_EQ(ReadFile(c.file), content);
  }
  EXPECT_EQ(Listing(dir_ / "real"), "journal.rcp new.rcp ");
  fs::create_symlink("loop", dir_ / "loop");
  EXPECT_EQ(SaveError(dir_ / "loop", "x"), CreateError(dir_ / "loop", "Too many levels of symbolic links"));
}

// Names of 248 to 255 bytes are legal: the temporary file's name must not make them too long.
TEST_P(SaveFileTest, LongestLegalNamesAreSaved) {
  for (size_t length : {248u, 250u, 255u}) {
    std::string name = dir_ / (std::string(length - 4, 'n') + ".rcp");
    EXPECT_EQ(SaveError(name, "long"), "") << length;
    EXPECT_EQ(ReadFile(name), "long") << length;
  }
  std::string tooLong = dir_ / (std::string(256, 'n'));
  EXPECT_EQ(SaveError(tooLong, "x"), CreateError(tooLong, "File name too long"));
}

// A FIFO is written into, never replaced: its reader gets the bytes, and without a reader the save
// fails at once instead of blocking.
TEST_P(SaveFileTest, FifoIsWrittenInPlace) {
  std::string fifo = dir_ / "pipe.rcp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(SaveError(fifo, "to the reader"), "");
  char buf[64] = {};
  EXPECT_EQ(::read(reader, buf, sizeof buf), 13);
  EXPECT_EQ(std::string(buf), "to the reader");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(fifo));

  EXPECT_EQ(InChild([&] { return SaveError(fifo, "nobody reads"); }),
            CreateError(fifo, "No such device or address"));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Listing(dir_.Path()), "pipe.rcp ");

  // A pipe that only the links of /proc name (as SAVETO:/dev/stdout into a pipe).
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_EQ(SaveError("/proc/self/fd/" + std::to_string(fds[1]), "down the pipe"), "");
  ::close(fds[1]);
  EXPECT_EQ(::read(fds[0], buf, sizeof buf), 13);
  EXPECT_EQ(std::string(buf, 13), "down the pipe");
  ::close(fds[0]);
}

// A name of one of the program's own descriptors (SAVETO:/dev/stdout >> all.rcp) is written through
// that descriptor where it stands, as a shell command would: the earlier content stays, what comes after
// follows the export, and the file is never replaced. Any other name of a file is replaced as usual.
TEST_P(SaveFileTest, OwnDescriptorsAreWrittenThroughInPlace) {
  std::string out = dir_ / "all.rcp";
  struct Case {
    const char* title;
    std::function<std::string(int fd)> name;
  } cases[] = {
      {"ProcSelfFd", [](int fd) { return "/proc/self/fd/" + std::to_string(fd); }},
      {"ProcPidFd", [](int fd) { return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd); }},
      {"ProcThreadSelfFd", [](int fd) { return "/proc/thread-self/fd/" + std::to_string(fd); }},
      {"DevFd", [](int fd) { return "/dev/fd/" + std::to_string(fd); }},
      {"LinkToDevFd",
       [&](int fd) {
         std::string link = dir_ / "export.rcp";
         fs::remove(link);
         fs::create_symlink("/dev/fd/" + std::to_string(fd), link);
         return link;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WriteFile(out, "BEFORE\n");
    struct stat before {};
    ASSERT_EQ(::stat(out.c_str(), &before), 0);
    int fd = ::open(out.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(SaveError(c.name(fd), "export\n"), "");
    ASSERT_EQ(::write(fd, "AFTER\n", 6), 6);
    ::close(fd);
    EXPECT_EQ(ReadFile(out), "BEFORE\nexport\nAFTER\n");
    struct stat after {};
    ASSERT_EQ(::stat(out.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
  fs::remove(dir_ / "export.rcp");

  // Standard output and error, redirected by the caller.
  std::fflush(nullptr);
  EXPECT_EQ(InChild([&] {
              std::string report;
              for (int fd : {1, 2}) {
                WriteFile(out, "BEFORE\n");
                int file = ::open(out.c_str(), O_WRONLY | O_APPEND);
                ::dup2(file, fd);
                ::close(file);
                report += SaveError(fd == 1 ? "/dev/stdout" : "/dev/stderr", "export\n");
                report += ReadFile(out);
              }
              return report;
            }),
            "BEFORE\nexport\nBEFORE\nexport\n");

  // Without O_APPEND: at the descriptor's offset, over what stands there, nothing cut off.
  WriteFile(out, "0123456789");
  int fd = ::open(out.c_str(), O_WRONLY);
  ASSERT_EQ(::lseek(fd, 4, SEEK_SET), 4);
  EXPECT_EQ(SaveError("/dev/fd/" + std::to_string(fd), "ab"), "");
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 6);
  ::close(fd);
  EXPECT_EQ(ReadFile(out), "0123ab6789");

  // A descriptor open for reading only, or not open at all, cannot take the export.
  fd = ::open(out.c_str(), O_RDONLY);
  std::string readOnly = "/dev/fd/" + std::to_string(fd);
  EXPECT_EQ(SaveError(readOnly, "x"), CreateError(readOnly, "Bad file descriptor"));
  ::close(fd);
  EXPECT_EQ(SaveError(readOnly, "x"), CreateError(readOnly, "Bad file descriptor"));
  EXPECT_EQ(ReadFile(out), "0123ab6789");

  // A file that only has a number for its name is a file like any other.
  EXPECT_EQ(SaveError(dir_ / "1", "numbered"), "");
  EXPECT_EQ(ReadFile(dir_ / "1"), "numbered");
  EXPECT_EQ(Listing(dir_.Path()), "1 all.rcp ");
}

TEST_P(SaveFileTest, SocketIsNotReplaced) {
  std::string path = dir_ / "sock";
  int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_EQ(SaveError(path, "x"), CreateError(path, "No such device or address"));
  EXPECT_TRUE(fs::is_socket(path));
  ::close(s);
}

// Device nodes, made in a tmpfs of a private mount namespace (a mistake can never touch the system's
// /dev): written in place, their own error reported, never replaced by a plain file.
TEST_P(SaveFileTest, DevicesAreWrittenInPlace) {
  std::string dev = dir_ / "dev";
  fs::create_directory(dev);
  std::string report = InChild([&]() -> std::string {
    ::umask(0);
    if (::unshare(CLONE_NEWNS) != 0)
      return std::string("skip: no private mount namespace: ") + std::strerror(errno);
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dev.c_str(), "tmpfs", 0, "mode=755") != 0)
      return std::string("skip: cannot mount a tmpfs: ") + std::strerror(errno);
    if (::mknod((dev + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod((dev + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
      return std::string("skip: cannot make device nodes: ") + std::strerror(errno);
    std::string out;
    out += "null: " + SaveError(dev + "/null", "export") + "\n";
    out += "full: " + SaveError(dev + "/full", "export") + "\n";
    for (const char* name : {"null", "full"}) {
      struct stat st {};
      ::lstat((dev + "/" + name).c_str(), &st);
      out += std::string(name) + (S_ISCHR(st.st_mode) ? " is a device" : " is NO device") + " " +
             std::to_string(st.st_mode & 07777) + "\n";
    }
    out += "listing: " + Listing(dev) + "\n";
    return out;
  });
  if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << report.substr(6);
  EXPECT_EQ(report, "null: \nfull: " + CreateError(dev + "/full", "No space left on device") +
                        "\nnull is a device 438\nfull is a device 438\nlisting: full null \n");
}

// A character device major that no driver of this machine has, or -1.
int FreeCharacterMajor() {
  std::ifstream devices("/proc/devices");
  std::string line;
  std::set<int> taken;
  while (std::getline(devices, line) && line != "Block devices:") {
    int number = 0;
    if (std::sscanf(line.c_str(), "%d", &number) == 1) taken.insert(number);
  }
  for (int major = 240; major <= 254; ++major)
    if (!taken.count(major)) return major;
  return -1;
}

// A serial line is refused by its device, whatever name or link leads to it, before anything is opened:
// the program never sends anything down a line. The system's view of its devices is the test's own: in
// a private mount namespace, a sysfs of the test's over /sys/dev/char describes device numbers that no
// driver of this machine has (so that not even a failing test reaches a device): a tty with a device
// behind it (a serial port), a tty without one (a virtual terminal) and a device of another kind; the
// last two are opened as before, and fail as a device without a driver does. A pseudo-terminal, the
// terminal of a session, is written as ever.
TEST_P(SaveFileTest, SerialLinesAreRefusedAndOtherCharacterDevicesWritten) {
  const int major = FreeCharacterMajor();
  if (major < 0) GTEST_SKIP() << "no free character device number";
  const std::string dev = dir_ / "dev", sys = dir_ / "sys";
  fs::create_directory(dev);
  fs::create_directory(sys);
  std::string report = InChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0)
      return std::string("skip: no private mount namespace: ") + std::strerror(errno);
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dev.c_str(), "tmpfs", 0, "mode=755") != 0 ||
        ::mount("tmpfs", sys.c_str(), "tmpfs", 0, "mode=755") != 0)
      return std::string("skip: cannot mount a tmpfs: ") + std::strerror(errno);
    for (const char* folder : {"/class/tty", "/class/misc", "/devices/serial/tty/ttyX0/device",
                               "/devices/virtual/tty/ttyX1", "/devices/other/x2/device", "/char"})
      fs::create_directories(sys + folder);
    fs::create_directory_symlink("../../../../class/tty", sys + "/devices/serial/tty/ttyX0/subsystem");
    fs::create_directory_symlink("../../../../class/tty", sys + "/devices/virtual/tty/ttyX1/subsystem");
    fs::create_directory_symlink("../../../class/misc", sys + "/devices/other/x2/subsystem");
    const std::string number = std::to_string(major) + ":";
    // Where sysfs has them relative to /sys/dev/char, here to the test's tree.
    fs::create_directory_symlink(sys + "/devices/serial/tty/ttyX0", sys + "/char/" + number + "0");
    fs::create_directory_symlink(sys + "/devices/virtual/tty/ttyX1", sys + "/char/" + number + "1");
    fs::create_directory_symlink(sys + "/devices/other/x2", sys + "/char/" + number + "2");
    if (::mount((sys + "/char").c_str(), "/sys/dev/char", nullptr, MS_BIND, nullptr) != 0)
      return std::string("skip: cannot mount over /sys/dev/char: ") + std::strerror(errno);
    for (int minor : {0, 1, 2}) {
      std::string node = dev + "/node" + std::to_string(minor);
      if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0)
        return std::string("skip: cannot make device nodes: ") + std::strerror(errno);
    }
    fs::create_symlink("node0", dev + "/port.rcp");
    std::string out;
    for (const char* name : {"node0", "port.rcp", "node1", "node2"})
      out += std::string(name) + ": " + SaveError(dev + "/" + name, "export") + "\n";
    return out;
  });
  if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << report.substr(6);
  EXPECT_EQ(report,
            "node0: " + CreateError(dev + "/node0", "It is a device, not a file; choose another name.") +
                "\nport.rcp: " +
                CreateError(dev + "/port.rcp", "It is a device, not a file; choose another name.") +
                "\nnode1: " + CreateError(dev + "/node1", "No such device or address") +
                "\nnode2: " + CreateError(dev + "/node2", "No such device or address") + "\n");

  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string terminal = ::ptsname(master);
  EXPECT_EQ(SaveError(terminal, "to the terminal"), "");
  char buf[64] = {};
  EXPECT_EQ(::read(master, buf, sizeof buf - 1), 15);
  EXPECT_EQ(std::string(buf), "to the terminal");
  ::close(master);
}

// Root replacing a user's file keeps the file the user's; a user replacing a file of another owner
// gets no set-ID bits; a file the user could not open for writing is not replaced.
TEST_P(SaveFileTest, OwnerGroupAndPermissionsAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of another owner";
  std::string own = dir_ / "users.rcp";
  WriteFile(own, "the user's");
  ASSERT_EQ(::chown(own.c_str(), kNobody, kNobody), 0);
  ::chmod(own.c_str(), 0600);
  WriteFileAtomic(own, std::string_view("root's export"));
  struct stat st {};
  ASSERT_EQ(::stat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // Root's world-writable set-ID file, and root's read-only ones, meet nobody.
  std::string setId = dir_ / "setid.rcp", readOnly = dir_ / "ro.rcp", ownReadOnly = dir_ / "own-ro.rcp";
  WriteFile(setId, "set-id");
  ::chmod(setId.c_str(), 06777);
  WriteFile(readOnly, "root's");
  ::chmod(readOnly.c_str(), 0644);
  WriteFile(ownReadOnly, "nobody's");
  ASSERT_EQ(::chown(ownReadOnly.c_str(), kNobody, kNobody), 0);
  ::chmod(ownReadOnly.c_str(), 0444);
  std::string report = InChild([&]() -> std::string {
    if (!BecomeNobody()) return "skip: cannot become nobody";
    std::string out;
    out += "setid: " + SaveError(setId, "nobody's export") + "\n";
    out += "ro: " + SaveError(readOnly, "nobody's export") + "\n";
    out += "own-ro: " + SaveError(ownReadOnly, "nobody's export") + "\n";
    return out;
  });
  if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << report.substr(6);
  EXPECT_EQ(report, "setid: \nro: " + CreateError(readOnly, "Permission denied") +
                        "\nown-ro: " + CreateError(ownReadOnly, "Permission denied") + "\n");
  ASSERT_EQ(::stat(setId.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0777u);
  EXPECT_EQ(ReadFile(setId), "nobody's export");
  EXPECT_EQ(ReadFile(readOnly), "root's");
  EXPECT_EQ(ReadFile(ownReadOnly), "nobody's");
  EXPECT_EQ(Listing(dir_.Path()), "own-ro.rcp ro.rcp setid.rcp users.rcp ");
}

// A signal that ends the program in the middle of a save: the earlier file stays, no temporary file.
// An unnamed temporary file leaves nothing behind even after SIGKILL.
TEST_P(SaveFileTest, TerminatingSignalLeavesTheEarlierFileAndNoTemporaryFile) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    if (sig == SIGKILL && !GetParam()) continue;
    SCOPED_TRACE(strsignal(sig));
    std::string target = dir_ / "journal.rcp";
    WriteFile(target, "the earlier file");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      ::signal(sig, SIG_DFL);
      TSaveFile file(target);
      std::string chunk(1 << 20, 'x');
      file.Write(chunk.data(), chunk.size());
      (void)!::write(ready[1], "w", 1);
      // Goes on writing until the signal ends it.
      for (int i = 0; i < 2000; ++i) {
        file.Write(chunk.data(), chunk.size());
        ::usleep(10000);
      }
      ::_exit(3);
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::kill(pid, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(ReadFile(target), "the earlier file");
    EXPECT_EQ(Listing(dir_.Path()), "journal.rcp ");
  }
}

INSTANTIATE_TEST_SUITE_P(TemporaryFile, SaveFileTest, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "Unnamed" : "Named"; });

// Reading never blocks in the opening, and what has no end is read with a bound.
TEST(ReadingFiles, FifoWithoutWriterAndEndlessStreams) {
  TTempDir dir;
  std::string fifo = dir / "pipe.bin";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(InChild([&] { return std::to_string(ReadWholeFile(fifo).size()); }), "0");

  std::string endless = InChild([&]() -> std::string {
    try {
      TReadOptions options;
      options.Limit = 100000;
      ReadWholeFile("/dev/zero", options);
    } catch (const EFOpenError& e) {
      return e.Message();
    }
    return "read to an end";
  });
  EXPECT_EQ(endless,
            "Cannot read file \"/dev/zero\". It holds more than 100000 bytes; no register's journal is that "
            "large.");

  TReadFile zero("/dev/zero");
  EXPECT_FALSE(zero.IsRegular());
  WriteFile(dir / "f", "12345");
  TReadFile file(dir / "f");
  EXPECT_TRUE(file.IsRegular());
  EXPECT_EQ(file.Size(), 5u);
  EXPECT_EQ(FileIdOf(dir / "f"), file.Id());
  ASSERT_EQ(::link((dir / "f").c_str(), (dir / "hard").c_str()), 0);
  EXPECT_EQ(FileIdOf(dir / "hard"), file.Id());
  EXPECT_NE(FileIdOf("/dev/zero"), file.Id());
  EXPECT_EQ(FileIdOf(dir / "missing"), std::nullopt);
}

}  // namespace
}  // namespace talonex
