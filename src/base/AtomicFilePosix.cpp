// The program's files on POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "Exception.h"

namespace talonex {
struct TSaveFile::TImpl {
  int Fd = -1;
  std::string TempName;
  std::string Dir;
};

TSaveFile::TImplPtr OpenSaveFile(const std::string& fileName) {
  if (fileName.empty()) ThrowCreateError(fileName, ENOENT);
  std::filesystem::path target(fileName);
  std::filesystem::path dir = target.parent_path();
  TSaveFile::TImplPtr impl(new TSaveFile::TImpl);
  impl->Dir = dir.empty() ? std::string(".") : dir.string();
  std::string tmpl = impl->Dir + "/." + target.filename().string() + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) ThrowCreateError(fileName, errno);
  impl->Fd = fd;
  impl->TempName = name.data();

  // Keep the permissions of the file being replaced; a new file gets the usual 0666 less umask.
  struct stat st {};
  mode_t mode;
  if (::stat(fileName.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) {
    int err = errno;
    DiscardSaveFile(*impl);
    ThrowCreateError(fileName, err);
  }
  return impl;
}

void WriteSaveFile(TSaveFile::TImpl& impl, const std::string& fileName, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(impl.Fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowCreateError(fileName, errno);
    }
    done += static_cast<size_t>(n);
  }
}

void CommitSaveFile(TSaveFile::TImpl& impl, const std::string& fileName) {
  if (::fsync(impl.Fd) != 0) ThrowCreateError(fileName, errno);
  int fd = std::exchange(impl.Fd, -1);
  if (::close(fd) != 0) ThrowCreateError(fileName, errno);
  if (::rename(impl.TempName.c_str(), fileName.c_str()) != 0) ThrowCreateError(fileName, errno);
  impl.TempName.clear();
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
}

void TSaveFile::TImplDelete::operator()(TSaveFile::TImpl* impl) const noexcept {
  delete impl;
}

std::vector<uint8_t> ReadWholeFile(const std::string& fileName) {
  int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowOpenError(fileName, errno);
  // Others may read the file while we do, but not write it (a shared lock that writers respect).
  ::flock(fd, LOCK_SH | LOCK_NB);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    ThrowOpenError(fileName, err);
  }
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(st.st_size));
  uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ThrowOpenError(fileName, err);
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

}  // namespace talonex
