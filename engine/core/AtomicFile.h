// Files replaced whole: the new bytes go to a temporary file beside the old
// one, are flushed to disk and then renamed over it, so a reader (or the next
// run after a crash) finds either the old content or all of the new; and
// the free name beside a damaged file where it is kept aside.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace bp {

// The folder must exist. The new file gets `mode`. On failure the old file
// is untouched, no temporary file is left behind and `error` (when given)
// names the file (as `shownPath`, when given: the name the player used) and
// the reason.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         std::string* error, unsigned mode = 0644,
                         const std::filesystem::path& shownPath = {});

// Where a damaged file is kept aside: the first of path + suffix,
// path + suffix + "-2", "-3", ... that does not exist yet, so a file kept
// aside earlier is never replaced by a later one.
std::filesystem::path FreeAsideName(const std::filesystem::path& path, const std::string& suffix);

}  // namespace bp
