// Reading a whole file with its bound, on what only POSIX systems have: sparse files, FIFOs, pipes and
// endless devices. Each source is read in a child: a read that waits or runs on cannot hang the tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "Exception.h"
#include "ReadFile.h"
#include "TestFiles.h"

namespace talonex {
namespace {

using testing::InChild;
using testing::TTempDir;
using testing::WriteFile;

constexpr uint64_t kLimit = 1 << 20;

// The file's name in the messages: the child's, which the parent does not know.
constexpr char kTooLong[] =
    "Cannot read file \"NAME\". It holds more than 1048576 bytes; no register's journal is that large.";

// A pipe that gives `bytes` and ends, named as /proc names it.
std::string PipeGiving(std::string bytes) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  std::thread([fd = fds[1], bytes = std::move(bytes)] {
    for (size_t done = 0; done < bytes.size();) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fd);
  }).detach();
  return "/proc/self/fd/" + std::to_string(fds[0]);
}

struct TReadCase {
  const char* name;
  // Gives the name to read (in the child) and sets the options beyond the bound.
  std::function<std::string(const TTempDir&, TReadOptions&)> source;
  std::string result;  // the error (the file's name as NAME), or the size read and its first byte
};

void PrintTo(const TReadCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadFileBytesTest : public ::testing::TestWithParam<TReadCase> {
 protected:
  TTempDir dir_;
};

// The bound holds for every source, a regular file is refused by its size before anything is read, a
// head that fails stops the read at once, and a mapped file gives the same bytes as one read.
TEST_P(ReadFileBytesTest, BoundAndHead) {
  const TReadCase& c = GetParam();
  std::string result = InChild([&]() -> std::string {
    TReadOptions options;
    options.Limit = kLimit;
    std::string name = c.source(dir_, options);
    try {
      TReadFile file(name);
      TFileBytes bytes = ReadFileBytes(file, options);
      return std::to_string(bytes.Size()) + (bytes.Size() ? " " + std::to_string(bytes.Data()[0]) : "");
    } catch (const Exception& e) {
      std::string message = e.Message();
      size_t at = message.find(name);
      if (at != std::string::npos) message.replace(at, name.size(), "NAME");
      return message;
    }
  });
  EXPECT_EQ(result, c.result);
}

std::string Header() {
  return std::string(1, '\x10') + std::string(31, 'h');
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ReadFileBytesTest,
    ::testing::Values(
        TReadCase{"EmptyFile",
                  [](const TTempDir& d, TReadOptions&) {
                    WriteFile(d / "f", "");
                    return d / "f";
                  },
                  "0"},
        TReadCase{"RegularFileRead",
                  [](const TTempDir& d, TReadOptions&) {
                    WriteFile(d / "f", std::string(100000, '\x07'));
                    return d / "f";
                  },
                  "100000 7"},
        TReadCase{"RegularFileMapped",
                  [](const TTempDir& d, TReadOptions& o) {
                    WriteFile(d / "f", std::string(100000, '\x07'));
                    o.Map = true;
                    return d / "f";
                  },
                  "100000 7"},
        TReadCase{"RegularFileAtTheBound",
                  [](const TTempDir& d, TReadOptions& o) {
                    WriteFile(d / "f", std::string(kLimit, '\x07'));
                    o.Map = true;
                    return d / "f";
                  },
                  "1048576 7"},
        // 6 GiB of nothing: refused by its size, nothing read (reading it would take the child's 20 s).
        TReadCase{"SparseFileFarPastTheBound",
                  [](const TTempDir& d, TReadOptions& o) {
                    int fd = ::open((d / "f").c_str(), O_CREAT | O_WRONLY, 0600);
                    (void)!::ftruncate(fd, off_t{6} << 30);
                    ::close(fd);
                    o.Limit = kStreamReadLimit;
                    return d / "f";
                  },
                  "Cannot read file \"NAME\". It holds more than 1073741824 bytes; no register's journal is "
                  "that large."},
        TReadCase{"PipeAtTheBound",
                  [](const TTempDir&, TReadOptions&) { return PipeGiving(std::string(kLimit, '\x07')); },
                  "1048576 7"},
        TReadCase{"PipeOneBytePastTheBound",
                  [](const TTempDir&, TReadOptions&) { return PipeGiving(std::string(kLimit + 1, '\x07')); },
                  kTooLong},
        TReadCase{"EndlessDevice", [](const TTempDir&, TReadOptions&) { return std::string("/dev/zero"); },
                  kTooLong},
        // An endless stream whose head is refused is refused at once, not at the bound.
        TReadCase{"EndlessDeviceWithAFailingHead",
                  [](const TTempDir&, TReadOptions& o) {
                    o.HeadSize = 32;
                    o.CheckHead = [](std::span<const uint8_t> head) {
                      if (head.size() != 32 || head[0] != 0x10) throw Exception("no header");
                    };
                    return std::string("/dev/zero");
                  },
                  "no header"},
        TReadCase{"ShortFileGivesItsHeadWhole",
                  [](const TTempDir& d, TReadOptions& o) {
                    WriteFile(d / "f", Header().substr(0, 10));
                    o.HeadSize = 32;
                    o.CheckHead = [](std::span<const uint8_t> head) {
                      if (head.size() != 10) throw Exception("head of " + std::to_string(head.size()));
                    };
                    return d / "f";
                  },
                  "10 16"},
        TReadCase{"StreamWithItsHeadChecked",
                  [](const TTempDir&, TReadOptions& o) {
                    o.HeadSize = 32;
                    o.CheckHead = [](std::span<const uint8_t> head) {
                      if (head[0] != 0x10) throw Exception("no header");
                    };
                    return PipeGiving(Header() + std::string(200000, '\x07'));
                  },
                  "200032 16"},
        TReadCase{"FifoRefusedWhereNothingMayWait",
                  [](const TTempDir& d, TReadOptions& o) {
                    ::mkfifo((d / "fifo").c_str(), 0600);
                    // A writer that stays silent: a read would wait for ever.
                    ::open((d / "fifo").c_str(), O_RDWR);
                    o.RegularOnly = true;
                    return d / "fifo";
                  },
                  "Cannot open file \"NAME\". It is no regular file but a FIFO, a pipe or a device, whose writer "
                  "could keep the window waiting."}),
    [](const auto& p) { return std::string(p.param.name); });

// A wait for a silent writer ends as soon as the stop check says so, with its own message.
TEST(ReadingFiles, SilentWriterWaitEndsWhenStopped) {
  TTempDir dir;
  std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string result = InChild([&]() -> std::string {
    int writer = ::open(fifo.c_str(), O_RDWR);  // open, and silent
    if (writer < 0) return "no writer";
    TReadFile file(fifo);
    int asked = 0;
    // The first check comes when nothing is there; the second after a wait in poll.
    file.SetStop([&] { return ++asked == 2; });
    try {
      ReadFileBytes(file);
    } catch (const EFOpenError& e) {
      return e.Message() + " after " + std::to_string(asked);
    }
    return "read to an end";
  });
  EXPECT_EQ(result, "Cannot open file \"" + fifo + "\". Stopped while waiting for its data. after 2");
}

// Another program shortens a file while it is mapped: what lay past the new end reads as zeros (which
// no decoder takes for records) instead of ending the program with SIGBUS. So also for files mapped
// one after the other into a room (a journal of several files), where a file the room has no space
// for is mapped on its own.
TEST(ReadingFiles, MappedFileCutShortReadsZerosPastItsEnd) {
  TTempDir dir;
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  struct Case {
    const char* title;
    uint64_t room;  // 0: no room
    bool inRoom;
  } cases[] = {{"OwnMapping", 0, false}, {"InARoom", 16 * page, true}, {"RoomWithoutSpace", 4 * page, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string before = dir / "before", name = dir / "f";
    WriteFile(before, std::string(page + 1, 'b'));
    WriteFile(name, std::string(3 * page + 100, 'x'));
    std::string result = InChild([&]() -> std::string {
      std::optional<TMappingRoom> room;
      if (c.room) room.emplace(c.room);
      TReadOptions options;
      options.Map = true;
      options.Room = room ? &*room : nullptr;
      TReadFile first(before);
      TFileBytes earlier = ReadFileBytes(first, options);  // two pages of the room
      TReadFile file(name);
      TFileBytes bytes = ReadFileBytes(file, options);
      if (room && room->Holds(bytes.Data()) != c.inRoom) return "in the room: " + std::to_string(!c.inRoom);
      if (::truncate(name.c_str(), static_cast<off_t>(page)) != 0) return "truncate failed";
      size_t kept = 0, zeros = 0;
      for (uint8_t b : bytes.Bytes()) (b == 'x' ? kept : zeros) += 1;
      if (std::string(earlier.Bytes().begin(), earlier.Bytes().end()) != std::string(page + 1, 'b'))
        return "the file before it changed";
      return std::to_string(kept) + " kept, " + std::to_string(zeros) + " zeros";
    });
    EXPECT_EQ(result, std::to_string(page) + " kept, " + std::to_string(2 * page + 100) + " zeros");
  }
}

}  // namespace
}  // namespace talonex
