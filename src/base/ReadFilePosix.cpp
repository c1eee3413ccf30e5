// Reading files on POSIX systems: openings that never block, a bounded wait for a FIFO's writer, and
// mappings that survive another program cutting the file short.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "ReadFile.h"

namespace talonex {

namespace {

int64_t Nanoseconds(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

TFileStamp StampOf(const struct stat& st) {
  return TFileStamp{TFileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)},
                    S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0, Nanoseconds(st.st_mtim),
                    Nanoseconds(st.st_ctim)};
}

}  // namespace

std::optional<TFileStamp> FileStampOf(const std::string& fileName) {
  struct stat st {};
  if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0) return std::nullopt;
  return StampOf(st);
}

TReadFile::TReadFile(std::string fileName) : fileName_(std::move(fileName)) {
  // O_NONBLOCK: the opening returns at once for a FIFO without writer or a line without carrier.
  int fd = ::open(fileName_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) ThrowOpenError(fileName_, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    ThrowOpenError(fileName_, err);
  }
  handle_ = fd;
  regular_ = S_ISREG(st.st_mode);
  // A regular file reads as usual whatever O_NONBLOCK says; what is no regular file stays
  // non-blocking, and Read waits for its data in poll, where a signal or the stop check ends the wait.
  // Only a character device can be a terminal.
  terminal_ = S_ISCHR(st.st_mode) && ::isatty(fd) == 1;
  stamp_ = StampOf(st);
  // Others may read the file while we do, but not write it (a shared lock that writers respect).
  if (regular_) ::flock(fd, LOCK_SH | LOCK_NB);
}

TReadFile::~TReadFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

size_t TReadFile::Read(void* buffer, size_t count) {
  auto* p = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(static_cast<int>(handle_), p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) ThrowOpenError(fileName_, errno);
      // Nothing there yet: wait for data, the writer's end, a signal or a few tenths of a second.
      if (stop_ && stop_()) ThrowStopped();
      struct pollfd wait {};
      wait.fd = static_cast<int>(handle_);
      wait.events = POLLIN;
      if (::poll(&wait, 1, stop_ ? 100 : -1) < 0 && errno != EINTR) ThrowOpenError(fileName_, errno);
      continue;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// ---- Mapped files that another program shortens ----
//
// The pages of a mapping past the file's new end fault with SIGBUS when touched, which would end the
// program. Every mapping sits in this registry; the handler puts zero pages in place of the rest of a
// registered mapping from the faulting page on, and the read goes on over zeros (no decoder takes
// them for records: the job fails with an error, and writes nothing). A SIGBUS anywhere else gets the
// handling that was there before.

namespace {

// Enough for the files of a batch job that reads a year of daily journals as one (a file past them is
// read instead).
constexpr int kMapSlots = 1024;
struct TMapSlot {
  std::atomic<int> State{0};  // 0 free, 1 being filled, 2 registered
  std::atomic<uintptr_t> Begin{0};
  std::atomic<size_t> Size{0};
};
TMapSlot gMapSlots[kMapSlots];
struct sigaction gPreviousBusError {};
uintptr_t gPageSize = 4096;
static_assert(std::atomic<uintptr_t>::is_always_lock_free && std::atomic<size_t>::is_always_lock_free);

extern "C" void ZeroCutMappedPages(int, siginfo_t* info, void*) {
  auto address = reinterpret_cast<uintptr_t>(info->si_addr);
  for (TMapSlot& slot : gMapSlots) {
    if (slot.State.load(std::memory_order_acquire) != 2) continue;
    uintptr_t begin = slot.Begin.load(std::memory_order_relaxed);
    uintptr_t end = begin + slot.Size.load(std::memory_order_relaxed);
    if (address < begin || address >= end) continue;
    uintptr_t page = address & ~(gPageSize - 1);
    int savedErrno = errno;
    ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    errno = savedErrno;
    return;
  }
  // Not ours: the access faults again under the earlier handling.
  ::sigaction(SIGBUS, &gPreviousBusError, nullptr);
}

// The slot index, or -1 when every slot is taken (the file is then read instead).
int RegisterMapping(const void* data, size_t size) {
  static const bool installed = [] {
    gPageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = ZeroCutMappedPages;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &gPreviousBusError) == 0;
  }();
  if (!installed) return -1;
  for (int i = 0; i < kMapSlots; ++i) {
    int expected = 0;
    if (!gMapSlots[i].State.compare_exchange_strong(expected, 1)) continue;
    gMapSlots[i].Begin.store(reinterpret_cast<uintptr_t>(data), std::memory_order_relaxed);
    gMapSlots[i].Size.store(size, std::memory_order_relaxed);
    gMapSlots[i].State.store(2, std::memory_order_release);
    return i;
  }
  return -1;
}

void UnregisterMapping(const void* data) noexcept {
  for (TMapSlot& slot : gMapSlots) {
    if (slot.State.load(std::memory_order_acquire) == 2 &&
        slot.Begin.load(std::memory_order_relaxed) == reinterpret_cast<uintptr_t>(data)) {
      slot.State.store(0, std::memory_order_release);
      return;
    }
  }
}

}  // namespace

TMappingRoom::TMappingRoom(uint64_t size) {
  if (size == 0 || size > SIZE_MAX / 2) return;
  // Reserved, not taken: no memory and no swap stand behind it.
  void* p = ::mmap(nullptr, static_cast<size_t>(size), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return;
  base_ = static_cast<uint8_t*>(p);
  size_ = static_cast<size_t>(size);
}

TMappingRoom::~TMappingRoom() {
  if (base_) ::munmap(base_, size_);
}

const uint8_t* TReadFile::Map(size_t size, TMappingRoom* room) {
  if (!regular_ || size == 0) return nullptr;
  // Private and read-only; the pages are entered at once rather than one fault at a time. In a room,
  // at its next free page.
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t whole = (size + page - 1) / page * page;
  const bool inRoom = room && room->base_ && whole <= room->size_ - room->used_;
  void* at = inRoom ? room->base_ + room->used_ : nullptr;
  void* p = ::mmap(at, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE | (inRoom ? MAP_FIXED : 0),
                   static_cast<int>(handle_), 0);
  if (p == MAP_FAILED) return nullptr;
  if (RegisterMapping(p, size) < 0) {
    // The room's pages stay reserved: the file is read instead.
    if (inRoom)
      ::mmap(p, whole, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
    else
      ::munmap(p, size);
    return nullptr;
  }
  if (inRoom) room->used_ += whole;
  return static_cast<const uint8_t*>(p);
}

void TReadFile::Unmap(const uint8_t* data, size_t size, bool inRoom) noexcept {
  if (!data) return;
  UnregisterMapping(data);
  if (!inRoom) ::munmap(const_cast<uint8_t*>(data), size);
}

}  // namespace talonex
