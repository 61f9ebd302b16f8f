// What the online screens (and the command-line client) make of the level
// server's answers: the publishing screen's messages, the download's
// messages, the recent list, the typed level ID, and text from the server
// made safe to show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/HttpTransfer.h"

#include "game/translation/StaticText.h"

namespace beatpath {

// ---------------------------------------------------------------- publishing
// The response code the publishing screen reports: the status of a response,
// 0 when none could be read (unreachable, unreadable, refused as oversized).
int UploadResponseCode(const HttpAnswer& answer);
// The publishing screen's label for an answer's text and response code.
std::string UploadMessage(const std::string& text, int responseCode);

// ---------------------------------------------------------------- downloading
inline const StaticText kLoadingLevel{"Loading Level..."};
inline const StaticText kConnectionFailed{"Connection failed"};
inline const StaticText kUnreadableAnswer{"An error occurred..."};
inline const StaticText kDownloadServerError{"Server error..."};
inline const StaticText kDownloadUnknownError{"An unknown error occurred..."};
inline const StaticText kInvalidLevelData{"The level you selected\nhas invalid data."};

// The status a download hands to its result handling: the response's, 0 for
// an answer refused as oversized (which then reads as an unknown error).
// Connection and data-processing errors never get that far.
int DownloadResponseCode(const HttpAnswer& answer);
// The label for a download that did not bring a level: the failure message,
// or nothing for status 200 (the level JSON is then read).
std::optional<std::string> DownloadFailureMessage(const HttpAnswer& answer);
// The label for a finished response of `responseCode` other than 200.
std::string DownloadStatusMessage(const std::string& responseText, int responseCode);

// ---------------------------------------------------------------- recent list
struct RecentLevel {
  int32_t id = -1;
  std::string levelName;
  std::string author;
  int32_t difficulty = 0;
  bool operator==(const RecentLevel&) const = default;
};
// Four lines per level; the list ends at the first group whose ID or
// difficulty does not parse or which lacks lines. Entries with ID -1 are
// skipped. At most `maxEntries` come back, so a hostile list cannot flood
// the screen.
inline constexpr size_t kMaxRecentEntries = 200;
std::vector<RecentLevel> ParseRecentLevels(std::string_view data, size_t maxEntries = kMaxRecentEntries);

// A decimal 32-bit integer with surrounding spaces and one leading sign allowed.
std::optional<int32_t> ParseDecimalInt32(std::string_view text);

// Text from the server as a label may show it: malformed UTF-8 repaired,
// control characters (other than line feeds where `multiline`) made spaces,
// and cut to `maxCharacters` code points with an ellipsis.
std::string ShownText(std::string_view text, bool multiline, size_t maxCharacters = 600);

// The first `maxBytes` of a text for the diagnostic log, with its length.
std::string LogExcerpt(std::string_view text, size_t maxBytes = 4096);

}  // namespace beatpath
