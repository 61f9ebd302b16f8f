// Save files on disk: atomic writes and reads with the file named in errors.
#include "game/levels/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/App.h"

namespace beatpath {

namespace {

// Far above any level the editors can make (a level of 100,000 objects takes
// about 2 MB); a bigger file is refused before it is read into memory.
constexpr off_t kMaxSaveFileBytes = 64 << 20;

std::string SystemError(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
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

SaveFileStatus WriteSaveFile(const std::filesystem::path& path, const Level& level, std::string* error) {
  const std::vector<uint8_t> bytes = EncodeSaveFile(level);
  const std::filesystem::path folder = path.parent_path();
  std::string temp = path.string() + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = SystemError("Cannot write beside", path);
    return SaveFileStatus::Failed;
  }
  ::fchmod(fd, 0644);
  const bool written = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  const int savedErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    errno = written ? errno : savedErrno;
    if (error) *error = SystemError("Cannot write", path);
    ::unlink(temp.c_str());
    return SaveFileStatus::Failed;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    if (error) *error = SystemError("Cannot replace", path);
    ::unlink(temp.c_str());
    return SaveFileStatus::Failed;
  }
  SyncFolder(folder);
  return SaveFileStatus::Ok;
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

std::optional<Level> LoadLevelFile(const std::filesystem::path& path, const char* notFoundLine) {
  Level level;
  std::string error;
  switch (ReadSaveFile(path, level, &error)) {
    case SaveFileStatus::Ok: return level;
    case SaveFileStatus::NotFound:
      if (notFoundLine) bp::Log::Write(notFoundLine);
      return std::nullopt;
    case SaveFileStatus::Failed: bp::Log::Write(error); return std::nullopt;
  }
  return std::nullopt;
}

void DeleteLevelFile(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec) bp::Log::Write("Cannot delete " + path.string() + ": " + ec.message());
}

}  // namespace beatpath
