// A file's bytes mapped read-only into memory. Pages are read in when first
// touched and can be let go again: a long song played from its cache file
// keeps only the stretch near the play position in memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace bp {

class MappedFile {
 public:
  // The whole file, or null (with `why` set) when it cannot be opened or mapped.
  static std::unique_ptr<MappedFile> Open(const std::filesystem::path& file, std::string* why);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::span<const std::byte> bytes() const { return {data_, size_}; }
  // Lets go of the whole pages within [offset, offset + length): they read
  // back from the file when touched again. Safe while other threads read.
  void Release(size_t offset, size_t length) const;

 private:
  MappedFile(const std::byte* data, size_t size) : data_(data), size_(size) {}
  const std::byte* data_;
  size_t size_;
};

}  // namespace bp
