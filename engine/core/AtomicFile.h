// Files replaced whole: the new bytes go to a temporary file beside the old
// one, are flushed to disk and then renamed over it, so a reader (or the next
// run after a crash) finds either the old content or all of the new.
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

}  // namespace bp
