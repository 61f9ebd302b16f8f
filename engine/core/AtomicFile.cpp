/*
 * Replaces a file through a temporary sibling, and finds unused names for files kept aside. The
 * order matters: the data is written, synced and closed before the rename, or a crash could leave
 * the name on incomplete bytes. The folder is synced last, and a failure there is not reported.
 */
#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bp {

namespace {

// Reads errno, so callers build the message before unlink can overwrite it.
std::string SystemError(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    // A write may take only part of the data, or be interrupted by a signal before taking any.
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Makes the rename itself survive a crash.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         std::string* error, unsigned mode, const std::filesystem::path& shownPath) {
  const std::filesystem::path& shown = shownPath.empty() ? path : shownPath;
  // Kept in the same folder because rename cannot cross file systems; mkostemp replaces the X's in
  // this string with the real name.
  std::string temp = path.string() + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = SystemError("Cannot write beside", shown);
    return false;
  }
  ::fchmod(fd, static_cast<mode_t>(mode));
  const bool written = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  // Saved because close can change errno, and the write's failure is the one to report.
  const int savedErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    errno = written ? errno : savedErrno;
    if (error) *error = SystemError("Cannot write", shown);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    if (error) *error = SystemError("Cannot replace", shown);
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(path.parent_path());
  return true;
}

std::filesystem::path FreeAsideName(const std::filesystem::path& path, const std::string& suffix) {
  std::error_code ec;
  std::filesystem::path aside = path.string() + suffix;
  // exists follows links and reports a dangling one as missing, so links are tested separately.
  for (int n = 2; std::filesystem::exists(aside, ec) || std::filesystem::is_symlink(aside, ec); ++n)
    aside = path.string() + suffix + "-" + std::to_string(n);
  return aside;
}

}  // namespace bp
