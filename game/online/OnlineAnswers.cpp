/*
 * Turns the server's answers into what the game can show or use: messages, numbers, the list of
 * recent levels, display text and log excerpts. Uploads and downloads first reduce an HttpAnswer
 * to a response code, with 0 for no usable status, and then choose the message by that code. The
 * functions keep no state between calls and report bad input through empty optionals or shorter
 * lists.
 */
#include "game/online/OnlineAnswers.h"

#include <charconv>

#include "game/levels/Utf8.h"

namespace beatpath {
namespace {

const StaticText kUploaded{"Level Uploaded with ID {0}\n(Write this down!)"};
const StaticText kUploadServerError{"Server Error..."};
const StaticText kUploadUnknownError{"An Unknown Error Occurred.\nResponse Code: {0}"};

}  // namespace
}  // namespace beatpath

namespace beatpath {

// A damaged answer counts as 0 here even if its status was read, unlike in DownloadResponseCode,
// which keeps it.
int UploadResponseCode(const HttpAnswer& answer) {
  switch (answer.outcome) {
    case HttpOutcome::Succeeded:
    case HttpOutcome::ProtocolError: return answer.status;
    default: return 0;
  }
}

// With 200 the body is the new level's ID and goes into the message; with 400 the body is itself
// the message. Code 0 ends in the unknown error, shown as "0".
std::string UploadMessage(const std::string& text, int responseCode) {
  switch (responseCode) {
    case 200: return kUploaded.Fill({text});
    case 500: return kUploadServerError;
    case 400: return text;
    default: return kUploadUnknownError.Fill({std::to_string(responseCode)});
  }
}

int DownloadResponseCode(const HttpAnswer& answer) {
  return answer.outcome == HttpOutcome::Oversized ? 0 : answer.status;
}

// An empty optional means success, and only 200 gives it: a 204 has the outcome Succeeded but
// still gets a message.
std::optional<std::string> DownloadFailureMessage(const HttpAnswer& answer) {
  switch (answer.outcome) {
    // The outcome is checked before the code because a body cut short can come with status 200 and
    // would otherwise pass as success.
    case HttpOutcome::ConnectionError: return kConnectionFailed;
    case HttpOutcome::DataProcessingError: return kUnreadableAnswer;
    default: break;
  }
  const int code = DownloadResponseCode(answer);
  if (code == 200) return std::nullopt;
  return DownloadStatusMessage(answer.body, code);
}

std::string DownloadStatusMessage(const std::string& responseText, int responseCode) {
  switch (responseCode) {
    case 500: return kDownloadServerError;
    case 400: return responseText;
    default: return kDownloadUnknownError;
  }
}

// The whole text must be one number, apart from white space around it: " -12\n" gives -12, while
// "12a" and an empty text give nothing.
std::optional<int32_t> ParseDecimalInt32(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars accepts a minus of its own, so without this digit check "--5" would be read as 5.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  // 64 bits let the sign be applied afterwards: the digits of -2147483648 do not fit an int32_t
  // until negated.
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::vector<RecentLevel> ParseRecentLevels(std::string_view data, size_t maxEntries) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  // Only as many pieces as the entries we may keep can use.
  const size_t maxPieces = maxEntries * 4 + 4;
  // For 10 entries this stops at 44 pieces, however long the data is.
  while (pieces.size() < maxPieces) {
    const size_t end = data.find('\n', start);
    pieces.push_back(data.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  std::vector<RecentLevel> levels;
  // Each entry takes four lines, with the id first and the difficulty last. An incomplete group at
  // the end is ignored, as is the empty piece after a final line break.
  for (size_t k = 0; k + 3 < pieces.size() && levels.size() < maxEntries; k += 4) {
    const std::optional<int32_t> id = ParseDecimalInt32(pieces[k]);
    const std::optional<int32_t> difficulty = ParseDecimalInt32(pieces[k + 3]);
    // A bad number suggests the lines no longer fall into fours, so reading stops and the entries
    // so far are kept.
    if (!id || !difficulty) break;
    // Skipped entries do not count towards maxEntries, but their lines do use up pieces.
    if (*id == -1) continue;
    levels.push_back({*id, std::string(pieces[k + 1]), std::string(pieces[k + 2]), *difficulty});
  }
  return levels;
}

std::string ShownText(std::string_view text, bool multiline, size_t maxCharacters) {
  const std::string repaired = RepairUtf8(text);
  std::string out;
  size_t characters = 0;
  for (size_t i = 0; i < repaired.size();) {
    const unsigned char lead = static_cast<unsigned char>(repaired[i]);
    // The first byte gives the sequence length, which holds only because the text was repaired
    // first: 0xC3 starts two bytes, 0xE2 three.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Tested only while text remains, so with a limit of 3 "abc" stays whole and "abcd" becomes
    // "abc" plus an ellipsis.
    if (characters == maxCharacters) {
      out += "\xE2\x80\xA6";  // the rest is left out
      break;
    }
    if (lead < 0x20 || lead == 0x7F) {
      out += (lead == '\n' && multiline) ? '\n' : ' ';
    } else {
      out.append(repaired, i, length);
    }
    i += length;
    ++characters;
  }
  return out;
}

// The note gives the full size and comes on top of maxBytes, so a shortened excerpt is longer than
// the limit.
std::string LogExcerpt(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  return std::string(text.substr(0, maxBytes)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace beatpath
