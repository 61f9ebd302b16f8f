// Save files on disk: atomic writes and reads with the file named in errors.
#include "game/levels/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/App.h"

#include "engine/core/AtomicFile.h"

namespace beatpath {

namespace {

// The shift divides by 1048576 and drops the remainder: 67108864 bytes give "64 MB", and anything
// below 1048576 gives "0 MB".
std::string MegabytesText(std::size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// Takes the reason from errno, so call it straight after the failed system call, before another
// call overwrites that value.
std::string SystemError(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// Where a write to `path` must go: the file a symbolic link points to (so
// the link stays), or `path` itself. Refuses what is not a regular file.
bool WriteTarget(const std::filesystem::path& path, std::filesystem::path& target, mode_t& mode, std::string* error) {
  target = path;
  mode = 0644;
  std::error_code ec;
  // Followed by hand, so that a link to a file not made yet makes that file.
  for (int hops = 0; std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec)); ++hops) {
    const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    // Up to 40 links are followed and a 41st is refused, which ends a chain of links that point at
    // each other.
    if (ec || hops == 40) {
      if (error) *error = "Cannot write " + path.string() + ": the link cannot be followed";
      return false;
    }
    // A relative link counts from the folder that holds the link, not from the working directory:
    // /data/save1.dat pointing to ../store/a.dat becomes /data/../store/a.dat.
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    // The mode stays at the 0644 set above, as there is no old file to take it from.
    if (errno == ENOENT) return true;  // a new file
    if (error) *error = SystemError("Cannot write", path);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    if (error) *error = "Cannot write " + path.string() + ": not a regular file";
    return false;
  }
  // The mask drops the file type bits and keeps the permissions: 0100600 becomes 0600.
  mode = info.st_mode & 07777;
  return true;
}

}  // namespace

bool ReadAllBounded(int fd, std::size_t maxBytes, const std::string& name, std::string& bytes, std::string* error) {
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      // A signal interrupted the call before it delivered data; the read is simply tried again.
      if (errno == EINTR) continue;
      if (error) *error = "Cannot read " + name + ": " + std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    // Tested before the append, so `bytes` never grows past maxBytes, while input of exactly
    // maxBytes still passes.
    if (bytes.size() + static_cast<size_t>(got) > maxBytes) {
      if (error) *error = name + " is larger than " + MegabytesText(maxBytes) + ".";
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

SaveFileStatus ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes,
                               std::string* error) {
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return SaveFileStatus::NotFound;
    if (error) *error = SystemError("Cannot open", path);
    return SaveFileStatus::Failed;
  }
  struct stat info {};
  // Asks the open descriptor rather than the path, so the file that is checked is the file that is
  // read, even if the path is replaced in between.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (error) *error = "Cannot read " + path.string() + ": not a regular file";
    ::close(fd);
    return SaveFileStatus::Failed;
  }
  // Turns an oversized file away before memory is reserved for it.
  if (static_cast<std::size_t>(info.st_size) > maxBytes) {
    if (error) *error = path.string() + " is larger than " + MegabytesText(maxBytes) + ".";
    ::close(fd);
    return SaveFileStatus::Failed;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The size only serves to reserve room. ReadAllBounded counts the bytes that arrive, so a file
  // that has grown since fstat is still held to maxBytes.
  bytes.reserve(static_cast<size_t>(info.st_size));
  const bool read = ReadAllBounded(fd, maxBytes, path.string(), bytes, error);
  ::close(fd);
  return read ? SaveFileStatus::Ok : SaveFileStatus::Failed;
}

SaveFileStatus WriteSaveFile(const std::filesystem::path& path, const Level& level, std::string* error) {
  const std::vector<uint8_t> bytes = EncodeSaveFile(level);
  // Comes before the target is looked up, so a level that is too large leaves the disk untouched.
  if (bytes.size() > kMaxSaveFileBytes) {
    if (error)
      *error = "Cannot write " + path.string() + ": the level would take " + MegabytesText(bytes.size()) +
               ", more than the " + MegabytesText(kMaxSaveFileBytes) + " a save file may hold";
    return SaveFileStatus::Failed;
  }
  std::filesystem::path target;
  mode_t mode = 0644;
  if (!WriteTarget(path, target, mode, error)) return SaveFileStatus::Failed;
  // Written to the resolved target because a rename over `path` would replace a symbolic link with
  // a plain file.
  return bp::WriteFileAtomically(target, bytes, error, mode, path) ? SaveFileStatus::Ok : SaveFileStatus::Failed;
}

SaveFileStatus ReadSaveFile(const std::filesystem::path& path, Level& out, std::string* error) {
  std::string bytes;
  std::string problem;
  const SaveFileStatus status = ReadRegularFile(path, kMaxSaveFileBytes, bytes, &problem);
  // A missing file is passed on without a text in `error`; the caller has to tell it apart by the
  // status.
  if (status == SaveFileStatus::NotFound) return status;
  if (status == SaveFileStatus::Failed) {
    // The size refusal is recognised by the words " is larger than ", which ReadRegularFile and
    // ReadAllBounded both put in their messages. If that wording changes there, this has to
    // follow, or the plain message is passed on instead.
    if (error)
      *error = problem.find(" is larger than ") != std::string::npos
                   ? path.string() + " is not a readable level: the file is larger than " +
                         MegabytesText(kMaxSaveFileBytes) + "."
                   : problem;
    return status;
  }
  std::string reason;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!DecodeSaveFile(std::span<const uint8_t>(data, bytes.size()), out, &reason)) {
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
  // Each enumerator has returned by now; this line only gives the function a result for a value
  // outside the enum.
  return std::nullopt;
}

void DeleteLevelFile(const std::filesystem::path& path) {
  std::error_code ec;
  // For a missing file remove returns false and leaves `ec` clear, so nothing is logged.
  std::filesystem::remove(path, ec);
  if (ec) bp::Log::Write("Cannot delete " + path.string() + ": " + ec.message());
}

}  // namespace beatpath
