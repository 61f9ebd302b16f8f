/*
 * Maps a whole regular file read-only and returns it as an owning object whose destructor unmaps
 * it. Open closes the descriptor before it returns, so only the mapping outlives the call. Release
 * lets the kernel drop pages from a byte range.
 */
#include "engine/core/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bp {

std::unique_ptr<MappedFile> MappedFile::Open(const std::filesystem::path& file, std::string* why) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  // An empty file is refused here, since mmap fails on a length of zero.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    *why = "not a readable file";
    ::close(fd);
    return nullptr;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);  // the mapping keeps the file
  if (data == MAP_FAILED) {
    *why = std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<MappedFile>(new MappedFile(static_cast<const std::byte*>(data), size));
}

MappedFile::~MappedFile() { ::munmap(const_cast<std::byte*>(data_), size_); }

void MappedFile::Release(size_t offset, size_t length) const {
  if (offset >= size_) return;
  if (length > size_ - offset) length = size_ - offset;
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  // The start rounds up and the end down, so a page only partly in the range stays. With 4096-byte
  // pages, offset 5000 and length 10000 give 8192 and 12288: one page.
  const size_t first = (offset + page - 1) / page * page;
  const size_t end = (offset + length) / page * page;
  if (end <= first) return;
  // The mapping is read-only and private: dropped pages hold nothing of our own.
  ::madvise(const_cast<std::byte*>(data_) + first, end - first, MADV_DONTNEED);
}

}  // namespace bp
