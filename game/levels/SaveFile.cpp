// Save files on disk: atomic writes and reads with the file named in errors.
#include "game/levels/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/AtomicFile.h"

namespace beatpath {

namespace {

// Far above any level the editors can make (a level of 100,000 objects takes
// about 2 MB); a bigger file is refused before it is read into memory.
constexpr off_t kMaxSaveFileBytes = 64 << 20;

std::string SystemError(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

SaveFileStatus WriteSaveFile(const std::filesystem::path& path, const Level& level, std::string* error) {
  const std::vector<uint8_t> bytes = EncodeSaveFile(level);
  return bp::WriteFileAtomically(path, bytes, error) ? SaveFileStatus::Ok : SaveFileStatus::Failed;
}

SaveFileStatus ReadSaveFile(const std::filesystem::path& path, Level& out, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return SaveFileStatus::NotFound;
    if (error) *error = SystemError("Cannot open", path);
    return SaveFileStatus::Failed;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (error) *error = "Cannot read " + path.string() + ": not a regular file";
    ::close(fd);
    return SaveFileStatus::Failed;
  }
  if (info.st_size > kMaxSaveFileBytes) {
    if (error) *error = path.string() + " is not a readable level: the file is larger than 64 MB.";
    ::close(fd);
    return SaveFileStatus::Failed;
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (error) *error = SystemError("Cannot read", path);
      ::close(fd);
      return SaveFileStatus::Failed;
    }
    if (got == 0) break;
    if (bytes.size() + static_cast<size_t>(got) > static_cast<size_t>(kMaxSaveFileBytes)) {
      if (error) *error = path.string() + " is not a readable level: the file is larger than 64 MB.";
      ::close(fd);
      return SaveFileStatus::Failed;
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(fd);

  std::string reason;
  if (!DecodeSaveFile(bytes, out, &reason)) {
    if (error) *error = path.string() + " is not a readable level: " + reason + ".";
    return SaveFileStatus::Failed;
  }
  return SaveFileStatus::Ok;
}

}  // namespace beatpath
