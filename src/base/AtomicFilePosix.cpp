// The program's files on POSIX systems.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "Exception.h"
#include "Platform.h"

namespace talonex {
namespace {

std::atomic<bool> gUnnamedTemporaryFiles{true};

// ---- Temporary names that a terminating signal removes ----
//
// While a named temporary file exists (the fallback where the file system has no unnamed ones, and the
// moment between linking an unnamed one in and renaming it over the target), its name sits in this
// registry. SIGINT, SIGTERM and SIGHUP whose disposition is the default (the program ends) get a handler
// that unlinks every registered name, puts the default back and raises the signal again. A signal with a
// handler of its own or ignored is left alone: the program goes on, and its save cleans up itself.

constexpr int kTempSlots = 32;
struct TTempSlot {
  std::atomic<int> State{0};  // 0 free, 1 being filled, 2 registered
  char Name[PATH_MAX];
};
TTempSlot gTempSlots[kTempSlots];
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void RemoveTemporaryFilesAndReraise(int sig) {
  int savedErrno = errno;
  for (TTempSlot& slot : gTempSlots) {
    if (slot.State.load(std::memory_order_acquire) == 2) ::unlink(slot.Name);
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  // Delivered with the default action as soon as the handler returns and the signal is unblocked.
  ::raise(sig);
  errno = savedErrno;
}

void InstallCleanupHandlers() {
  for (int sig : kCleanupSignals) {
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryFilesAndReraise;
    sigemptyset(&action.sa_mask);
    for (int other : kCleanupSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(sig, &action, nullptr);
  }
}

// The slot index, or -1 when the registry is full or the name too long (the file is then not removed
// by a signal, as before).
int RegisterTempName(const std::string& name) {
  if (name.size() >= PATH_MAX) return -1;
  InstallCleanupHandlers();
  for (int i = 0; i < kTempSlots; ++i) {
    int expected = 0;
    if (!gTempSlots[i].State.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(gTempSlots[i].Name, name.c_str(), name.size() + 1);
    gTempSlots[i].State.store(2, std::memory_order_release);
    return i;
  }
  return -1;
}

void UnregisterTempName(int& slot) noexcept {
  if (slot >= 0) gTempSlots[slot].State.store(0, std::memory_order_release);
  slot = -1;
}

// A short hidden name in the folder: a long target name stays legal.
std::string TempNameIn(const std::string& dir) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
  std::string name = dir + "/.talonex-";
  for (int i = 0; i < 8; ++i) name += kChars[random() % (sizeof kChars - 1)];
  return name;
}

// Where a link's target leads, read beside the link.
std::string LinkTarget(const std::string& link, const std::string& target) {
  std::string folder = ExtractFileDir(link);
  return target.front() == '/' || folder.empty() ? target : folder + "/" + target;
}

// The folder of the program's own descriptors as realpath() gives it: /proc/<pid>/fd (which
// /proc/self/fd and /dev/fd lead to on Linux), /proc/<pid>/task/<tid>/fd (/proc/thread-self/fd), or a
// /dev/fd of its own (the fdescfs of the BSDs and macOS).
bool IsOwnDescriptorFolder(const std::string& folder) {
  if (folder == "/dev/fd") return true;
  std::string proc = "/proc/" + std::to_string(::getpid());
  if (folder == proc + "/fd") return true;
  std::string task = proc + "/task/";
  if (folder.size() <= task.size() + 3 || folder.compare(0, task.size(), task) != 0 ||
      folder.compare(folder.size() - 3, 3, "/fd") != 0)
    return false;
  std::string tid = folder.substr(task.size(), folder.size() - 3 - task.size());
  return tid.find_first_not_of("0123456789") == std::string::npos;
}

// The descriptor that the name is an entry of the program's own descriptor folder for, or -1.
int OwnDescriptorEntry(const std::string& name) {
  std::string number = ExtractFileName(name);
  if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  std::string folder = ExtractFileDir(name);
  char resolved[PATH_MAX];
  if (!::realpath(folder.empty() ? "." : folder.c_str(), resolved) || !IsOwnDescriptorFolder(resolved))
    return -1;
  return std::stoi(number);
}

// Where a name leads: the file that its symbolic links name (which need not exist yet), or one of the
// program's own descriptors (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N). A descriptor's
// entry is itself a link to whatever the descriptor has open (a redirected file, a pipe, a terminal)
// and is not followed: the shell's redirection is written through, never replaced.
struct TTarget {
  std::string Path;
  int Descriptor = -1;
};

TTarget ResolveTarget(const std::string& fileName) {
  std::string current = fileName;
  for (int depth = 0; depth < 40; ++depth) {
    if (int own = OwnDescriptorEntry(current); own >= 0) return {current, own};
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {current};
    std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
    if (n < 0) ThrowCreateError(fileName, errno);
    if (static_cast<size_t>(n) >= link.size()) ThrowCreateError(fileName, ENAMETOOLONG);
    std::string target(link.data(), static_cast<size_t>(n));
    current = LinkTarget(current, target);
  }
  ThrowCreateError(fileName, ELOOP);
}

// Whether the character device is a serial line: a tty with a device behind it, as sysfs tells (the
// ports the program lists are these); virtual terminals, consoles and pseudo-terminals have none. Where
// sysfs is not there, the serial drivers' own device numbers tell.
bool IsSerialLine(dev_t device) {
  const std::string entry =
      "/sys/dev/char/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
  struct stat st {};
  if (::stat("/sys/dev/char", &st) != 0) {
    unsigned kind = major(device);
    return (kind == 4 && minor(device) >= 64) || kind == 166 || kind == 188 || kind == 204;
  }
  char subsystem[PATH_MAX];
  if (!::realpath((entry + "/subsystem").c_str(), subsystem)) return false;
  return ExtractFileName(subsystem) == "tty" && ::stat((entry + "/device").c_str(), &st) == 0;
}

bool IgnorableSyncError(int err) {
  // Devices and FIFOs have nothing to sync.
  return err == EINVAL || err == EROFS || err == ENOTSUP;
}

}  // namespace

struct TSaveFile::TImpl {
  int Fd = -1;
  bool Direct = false;   // a device, FIFO or own descriptor written in place
  bool Unnamed = false;  // an O_TMPFILE file, linked in at the commit
  std::string Target;    // the resolved target
  std::string TempName;  // the named temporary file while it exists
  std::string Dir;
  int Slot = -1;  // its entry in the signal registry
};

void SetUnnamedTemporaryFiles(bool allowed) noexcept {
  gUnnamedTemporaryFiles.store(allowed);
}

TSaveFile::TImplPtr OpenSaveFile(const std::string& fileName) {
  if (fileName.empty()) ThrowCreateError(fileName, ENOENT);
  TSaveFile::TImplPtr impl(new TSaveFile::TImpl);
  TTarget target = ResolveTarget(fileName);
  if (target.Descriptor >= 0) {
    // Written through a duplicate of the descriptor, at its offset and in its mode (appending where
    // it appends), as the shell's own commands would (SAVETO:/dev/stdout >> all.rcp).
    int flags = ::fcntl(target.Descriptor, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) ThrowCreateError(fileName, EBADF);
    int fd = ::fcntl(target.Descriptor, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) ThrowCreateError(fileName, errno);
    // What the program printed itself goes before the saved content.
    std::fflush(nullptr);
    impl->Fd = fd;
    impl->Direct = true;
    return impl;
  }
  // What the name leads to, as the system follows it (also through the links of /proc that name
  // another process's pipes and terminals).
  struct stat st {};
  bool exists = ::stat(fileName.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) ThrowCreateError(fileName, errno);
  if (exists && S_ISDIR(st.st_mode)) ThrowCreateError(fileName, EISDIR);
  if (exists && S_ISCHR(st.st_mode) && IsSerialLine(st.st_rdev)) ThrowDeviceError(fileName);
  if (exists && !S_ISREG(st.st_mode)) {
    // Written in place; O_NONBLOCK keeps a FIFO without reader from hanging the program (it fails with
    // ENXIO), and is taken off again for the writes.
    int fd = ::open(fileName.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) ThrowCreateError(fileName, errno);
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    impl->Fd = fd;
    impl->Direct = true;
    return impl;
  }
  impl->Target = std::move(target.Path);
  impl->Dir = ExtractFileDir(impl->Target);
  if (impl->Dir.empty()) impl->Dir = ".";

  // The rename would replace a file that the user may not write: refused as opening it would be.
  if (exists && ::faccessat(AT_FDCWD, impl->Target.c_str(), W_OK, AT_EACCESS) != 0) {
    ThrowCreateError(fileName, errno);
  }

  int fd = -1;
  if (gUnnamedTemporaryFiles.load()) {
    fd = ::open(impl->Dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOTSUP) {
      ThrowCreateError(fileName, errno);
    }
    // It is linked in through /proc; without /proc the named fallback serves.
    if (fd >= 0 && ::access(("/proc/self/fd/" + std::to_string(fd)).c_str(), F_OK) != 0) {
      ::close(fd);
      fd = -1;
    }
    if (fd >= 0) impl->Unnamed = true;
  }
  if (fd < 0) {
    for (int attempt = 0; fd < 0; ++attempt) {
      std::string name = TempNameIn(impl->Dir);
      // The registration comes first: a signal between the creation and it would leave the file.
      impl->Slot = RegisterTempName(name);
      fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        impl->TempName = name;
        break;
      }
      int err = errno;
      UnregisterTempName(impl->Slot);
      if (err != EEXIST || attempt >= 100) ThrowCreateError(fileName, err);
    }
  }
  impl->Fd = fd;

  if (exists) {
    // The replacement keeps the earlier file's owner and group where the process may set them (root
    // may; others keep their own user, and a group they belong to), and its mode; the set-ID bits only
    // when the owner and group came over.
    (void)!::fchown(fd, st.st_uid, st.st_gid);
    mode_t mode = st.st_mode & 07777;
    struct stat now {};
    if (::fstat(fd, &now) != 0 || now.st_uid != st.st_uid || now.st_gid != st.st_gid) {
      mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    }
    if (::fchmod(fd, mode) != 0) {
      int err = errno;
      DiscardSaveFile(*impl);
      ThrowCreateError(fileName, err);
    }
  }
  return impl;
}

namespace {

int WriteStep(TSaveFile::TImpl& impl, const char* data, size_t size, size_t& written) {
  ssize_t n = ::write(impl.Fd, data, size);
  if (n < 0) return errno;
  written = static_cast<size_t>(n);
  return 0;
}

int SyncStep(TSaveFile::TImpl& impl) {
  return ::fsync(impl.Fd) == 0 ? 0 : errno;
}

int CloseStep(TSaveFile::TImpl& impl) {
  return ::close(std::exchange(impl.Fd, -1)) == 0 ? 0 : errno;
}

int RenameStep(TSaveFile::TImpl& impl) {
  return ::rename(impl.TempName.c_str(), impl.Target.c_str()) == 0 ? 0 : errno;
}

}  // namespace

TSaveSteps& SaveSteps() noexcept {
  static TSaveSteps steps{WriteStep, SyncStep, CloseStep, RenameStep};
  return steps;
}

void WriteSaveFile(TSaveFile::TImpl& impl, const std::string& fileName, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    size_t n = 0;
    if (int err = SaveSteps().Write(impl, data + done, size - done, n)) {
      if (err == EINTR) continue;
      if (err == EAGAIN || err == EWOULDBLOCK) {
        // A descriptor of the program that someone else made non-blocking: wait until it takes more.
        pollfd ready{impl.Fd, POLLOUT, 0};
        ::poll(&ready, 1, -1);
        continue;
      }
      ThrowCreateError(fileName, err);
    }
    done += n;
  }
}

void CommitSaveFile(TSaveFile::TImpl& impl, const std::string& fileName) {
  const TSaveSteps& steps = SaveSteps();
  if (int err = steps.Sync(impl); err != 0 && !(impl.Direct && IgnorableSyncError(err)))
    ThrowCreateError(fileName, err);
  if (impl.Direct) {
    if (int err = steps.Close(impl)) ThrowCreateError(fileName, err);
    return;
  }
  if (impl.Unnamed) {
    // Linked in under a temporary name and renamed over the target: the target is replaced whole.
    std::string proc = "/proc/self/fd/" + std::to_string(impl.Fd);
    for (int attempt = 0;; ++attempt) {
      std::string name = TempNameIn(impl.Dir);
      impl.Slot = RegisterTempName(name);
      if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        impl.TempName = name;
        break;
      }
      int err = errno;
      UnregisterTempName(impl.Slot);
      if (err != EEXIST || attempt >= 100) ThrowCreateError(fileName, err);
    }
  }
  if (int err = steps.Close(impl)) ThrowCreateError(fileName, err);
  if (int err = steps.Rename(impl)) ThrowCreateError(fileName, err);
  impl.TempName.clear();
  UnregisterTempName(impl.Slot);
  // Make the rename itself durable.
  int dfd = ::open(impl.Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

void DiscardSaveFile(TSaveFile::TImpl& impl) noexcept {
  if (impl.Fd >= 0) ::close(std::exchange(impl.Fd, -1));
  if (!impl.TempName.empty()) ::unlink(impl.TempName.c_str());
  impl.TempName.clear();
  UnregisterTempName(impl.Slot);
}

void TSaveFile::TImplDelete::operator()(TSaveFile::TImpl* impl) const noexcept {
  delete impl;
}

// ---- Reading ----

std::optional<TFileId> FileIdOf(const std::string& fileName) {
  struct stat st {};
  if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0) return std::nullopt;
  return TFileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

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
