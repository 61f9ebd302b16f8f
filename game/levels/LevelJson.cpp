/*
 * Converts levels to and from nested JSON: an outer message holds name, author and difficulty, and
 * its "data" member is a string that itself contains JSON with the numbers and grids. Writing
 * builds the inner text first and then escapes it into the outer one. Reading makes two passes
 * with the same RecordReader, each steered by a table of Field entries that point at the variables
 * to fill. The caller's level is assigned only after both passes succeed.
 */
#include "game/levels/LevelJson.h"

#include <charconv>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/levels/Utf8.h"

namespace beatpath {

// ---------------------------------------------------------------- writing
namespace {

void AppendInt(std::string& out, int32_t value) {
  char buffer[16];
  // The longest value, -2147483648, takes 11 characters, so the buffer always suffices. No
  // terminator is written, hence the append up to result.ptr.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendText(std::string& out, std::string_view raw) {
  // Text that is not UTF-8 would make the whole message unreadable.
  std::string repaired;
  std::string_view text = raw;
  // The repaired text is stored in `repaired` so that the view refers to something that lasts
  // until the function ends.
  if (!IsValidUtf8(raw)) text = repaired = RepairUtf8(raw);
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t plain = 0;  // start of the run of characters that need no escape
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Bytes from 0x80 up pass through as they are, so UTF-8 sequences stay whole.
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    // Copies the pending run in one go. For ab"c the quote at index 2 flushes ab, the run restarts
    // at 3, and the append after the loop adds c.
    out.append(text, plain, i - plain);
    plain = i + 1;
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
  }
  out.append(text, plain, text.size() - plain);
  out += '"';
}

// Absent text is written as null and empty text as "", so the reader can tell them apart.
void AppendString(std::string& out, const std::optional<std::string>& text) {
  if (text) AppendText(out, *text);
  else out += "null";
}

void AppendArray(std::string& out, const std::optional<IntArray>& array) {
  if (!array) {
    out += "null";
    return;
  }
  out += '[';
  bool first = true;
  for (int32_t value : *array) {
    if (!first) out += ',';
    first = false;
    AppendInt(out, value);
  }
  out += ']';
}

void AppendKey(std::string& out, std::string_view key, bool first) {
  if (!first) out += ',';
  out += '"';
  // The key is not escaped, so it must be free of quotes, backslashes and control characters; the
  // callers here pass plain literals.
  out += key;
  out += "\":";
}

size_t ArrayTextSize(const std::optional<IntArray>& array) {
  // Twelve characters cover the longest number and its comma, two the brackets, and four the word
  // null. Three values reserve 38, and the longest such list needs 37.
  return array ? array->size() * 12 + 2 : 4;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) { AppendText(out, text); }

std::string WriteLevelDataJSON(const LevelData& data) {
  std::string out;
  out.reserve(160 + ArrayTextSize(data.startingColor) + ArrayTextSize(data.levelData) +
              ArrayTextSize(data.pathData) + ArrayTextSize(data.cameraData));
  out += '{';
  AppendKey(out, "songId", true);
  AppendInt(out, data.songId);
  AppendKey(out, "songStartTime", false);
  AppendInt(out, data.songStartTime);
  AppendKey(out, "floorId", false);
  AppendInt(out, data.floorId);
  AppendKey(out, "backgroundId", false);
  AppendInt(out, data.backgroundId);
  AppendKey(out, "startingColor", false);
  AppendArray(out, data.startingColor);
  AppendKey(out, "levelData", false);
  AppendArray(out, data.levelData);
  AppendKey(out, "pathData", false);
  AppendArray(out, data.pathData);
  AppendKey(out, "cameraData", false);
  AppendArray(out, data.cameraData);
  out += '}';
  return out;
}

std::string WriteLevelMessageJSON(const LevelMessage& message) {
  std::string out;
  // The nested text counts twice because each quote in it gains a backslash. This is only a
  // reservation; the string grows if it falls short.
  out.reserve(64 + message.data.size() * 2 + (message.name ? message.name->size() : 0) +
              (message.author ? message.author->size() : 0));
  out += '{';
  AppendKey(out, "name", true);
  AppendString(out, message.name);
  AppendKey(out, "author", false);
  AppendString(out, message.author);
  AppendKey(out, "difficulty", false);
  AppendInt(out, message.difficulty);
  AppendKey(out, "data", false);
  // The inner JSON goes in as a string, not as an object, so {"songId":1 appears in the message as
  // {\"songId\":1.
  AppendText(out, message.data);
  out += '}';
  return out;
}

std::string LevelToJSON(const Level& level) {
  // Values are matched by position, so this order must follow the member order of LevelData.
  // Swapping two of the whole numbers would still compile.
  LevelData data{level.songId,        level.songStartTime, level.floorId,
                 level.backgroundId,  level.startingColor, level.levelData,
                 level.pathData,      level.cameraData};
  LevelMessage message{level.name, level.author, level.difficulty, WriteLevelDataJSON(data)};
  return WriteLevelMessageJSON(message);
}

// ---------------------------------------------------------------- reading
namespace {

using Json = nlohmann::json;

// Selects which of a Field's three target pointers is used; the other two stay null.
enum class FieldKind { Text, Number, NumberList };

// One member of a record and where its value goes.
struct Field {
  const char* name;
  FieldKind kind;
  std::optional<std::string>* text = nullptr;
  int32_t* number = nullptr;
  std::optional<IntArray>* list = nullptr;
  // A null for text or a list also counts as seen, so only a member that is missing altogether
  // fails CheckComplete.
  bool seen = false;
};

// Reads one flat JSON object straight into its fields, without building a
// document: members the record does not know are skipped whatever their
// shape, and the first value of the wrong kind stops the parse with a message.
class RecordReader final : public nlohmann::json_sax<Json> {
 public:
  RecordReader(std::vector<Field>& fields, std::string what) : fields_(fields), what_(std::move(what)) {}

  const std::string& error() const { return error_; }

  bool null() override {
    // Null is a legal value for text and lists, where it is stored as absent, but a number has no
    // such state.
    if (!AtMemberValue()) return Skip();
    switch (current_->kind) {
      case FieldKind::Text: *current_->text = std::nullopt; return Seen();
      case FieldKind::NumberList: *current_->list = std::nullopt; return Seen();
      case FieldKind::Number: return Fail(NotANumber());
    }
    return false;
  }
  bool boolean(bool) override { return Scalar(); }
  bool number_integer(number_integer_t value) override { return Integer(value); }
  bool number_unsigned(number_unsigned_t value) override {
    // Values too large for int64 are pinned to its maximum. That is still far outside int32, so
    // Integer refuses them for a known member instead of seeing a wrapped negative number.
    return Integer(value > static_cast<number_unsigned_t>(std::numeric_limits<int64_t>::max())
                       ? std::numeric_limits<int64_t>::max()
                       : static_cast<int64_t>(value));
  }
  // The parser reports 1.0 and 1e3 as floats too, so a number member refuses them although their
  // value is whole.
  bool number_float(number_float_t, const string_t&) override {
    if (collecting_) return Fail(NotAList());
    if (AtMemberValue() && current_->kind == FieldKind::Number) return Fail(NotANumber());
    return Scalar();
  }
  bool string(string_t& value) override {
    if (!AtMemberValue()) return Skip();
    if (current_->kind != FieldKind::Text) return Scalar();
    *current_->text = std::move(value);
    return Seen();
  }
  bool binary(binary_t&) override { return Scalar(); }

  bool start_object(std::size_t) override {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    if (collecting_) return Fail(NotAList());
    // An object is never a legal member value, so only objects under unknown members go deeper.
    // There depth_ is above 1 and their contents are skipped.
    if (AtMemberValue()) return Mismatch();
    ++depth_;
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool key(string_t& name) override {
    // Keys inside a skipped object are ignored, so a nested "name" cannot be taken for the
    // record's own.
    if (depth_ != 1) return true;
    // An unknown key leaves this null, which makes its value skippable. A repeated known key
    // selects the same field again, and the later value replaces the earlier one.
    current_ = nullptr;
    for (Field& field : fields_) {
      if (name == field.name) current_ = &field;
    }
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_ == 0) return Fail(what_ + " is not a JSON object.");
    if (collecting_) return Fail(NotAList());
    if (AtMemberValue()) {
      if (current_->kind != FieldKind::NumberList) return Mismatch();
      // Starts a fresh list, so [] is stored as present but empty and a repeated member does not
      // add to the earlier list.
      current_->list->emplace();
      collecting_ = true;
    }
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    // Only the array that belongs to a known member sets collecting_, and nested arrays are
    // refused while it is set, so this end closes that list.
    if (collecting_) {
      collecting_ = false;
      return Seen();
    }
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    // A message already recorded by a handler is more specific and is kept.
    if (error_.empty()) {
      error_ = what_ + " is not valid JSON (near character " + std::to_string(position) + ").";
    }
    return false;
  }

  // Names the first member that never appeared.
  bool CheckComplete() {
    // Fields are checked in table order, so with several members missing the message names the one
    // listed first.
    for (const Field& field : fields_) {
      if (!field.seen) return Fail(what_ + " has no \"" + std::string(field.name) + "\".");
    }
    return true;
  }

 private:
  // A value that belongs directly to a known member of the root object.
  bool AtMemberValue() const { return depth_ == 1 && current_ != nullptr && !collecting_; }

  bool Integer(int64_t value) {
    // The range is tested in 64 bits before the cast: 2147483647 passes and 2147483648 does not.
    // Under an unknown member the result is not used.
    const bool inRange = value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
    if (collecting_) {
      if (!inRange) return Fail(NotAList());
      (*current_->list)->push_back(static_cast<int32_t>(value));
      return true;
    }
    if (!AtMemberValue()) return Skip();
    if (current_->kind != FieldKind::Number) return Mismatch();
    if (!inRange) return Fail(NotANumber());
    *current_->number = static_cast<int32_t>(value);
    return Seen();
  }

  // A scalar of a kind no member takes (true, false, a fraction, binary).
  bool Scalar() {
    if (collecting_) return Fail(NotAList());
    if (AtMemberValue()) return Mismatch();
    return Skip();
  }
  bool Skip() {
    // A bare value such as 42 as the whole text arrives at depth 0 and is refused here.
    if (depth_ == 0) return Fail(what_ + " is not a JSON object.");
    // A null or a string inside a list also ends up here, as AtMemberValue is false while
    // collecting.
    if (collecting_) return Fail(NotAList());
    return true;
  }
  bool Seen() {
    current_->seen = true;
    return true;
  }
  bool Mismatch() {
    switch (current_->kind) {
      case FieldKind::Text: return Fail(Member() + " must be text.");
      case FieldKind::Number: return Fail(NotANumber());
      case FieldKind::NumberList: return Fail(NotAList());
    }
    return false;
  }
  std::string Member() const { return what_ + "'s \"" + std::string(current_->name) + "\""; }
  std::string NotANumber() const { return Member() + " must be a whole number from -2147483648 to 2147483647."; }
  std::string NotAList() const { return Member() + " must be a list of whole numbers from -2147483648 to 2147483647."; }
  // Keeps the first message and returns false, which makes the parser stop when a handler passes
  // it on.
  bool Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  // Held by reference, and current_ points into it, so the vector must outlive the reader and must
  // not be resized during the parse.
  std::vector<Field>& fields_;
  std::string what_;
  std::string error_;
  Field* current_ = nullptr;
  // 0 before the root object opens, 1 directly among its members, and higher inside nested arrays
  // and objects.
  int depth_ = 0;
  bool collecting_ = false;
};

bool ReadRecord(std::string_view text, std::vector<Field>& fields, const std::string& what, std::string* error) {
  RecordReader reader(fields, what);
  // Completeness is checked only after a successful parse, so broken text is reported as such and
  // not as a missing member. Text after the closing brace also fails the parse.
  const bool parsed = Json::sax_parse(text.begin(), text.end(), &reader) && reader.CheckComplete();
  if (!parsed && error) {
    *error = reader.error().empty() ? what + " could not be read." : reader.error();
  }
  return parsed;
}

}  // namespace

bool JSONToLevel(std::string_view json, Level& out, std::string* error) {
  LevelMessage message;
  // Optional, unlike the message's own data, so that a null can be told from text.
  std::optional<std::string> data;
  std::vector<Field> envelope = {
      {"name", FieldKind::Text, &message.name},
      {"author", FieldKind::Text, &message.author},
      {"difficulty", FieldKind::Number, nullptr, &message.difficulty},
      {"data", FieldKind::Text, &data},
  };
  if (!ReadRecord(json, envelope, "The level", error)) return false;
  // A null passes ReadRecord as a seen text member, so it has to be caught here before the second
  // pass reads it.
  if (!data) {
    if (error) *error = "The level has no data.";
    return false;
  }

  LevelData inner;
  std::vector<Field> payload = {
      {"songId", FieldKind::Number, nullptr, &inner.songId},
      {"songStartTime", FieldKind::Number, nullptr, &inner.songStartTime},
      {"floorId", FieldKind::Number, nullptr, &inner.floorId},
      {"backgroundId", FieldKind::Number, nullptr, &inner.backgroundId},
      {"startingColor", FieldKind::NumberList, nullptr, nullptr, &inner.startingColor},
      {"levelData", FieldKind::NumberList, nullptr, nullptr, &inner.levelData},
      {"pathData", FieldKind::NumberList, nullptr, nullptr, &inner.pathData},
      {"cameraData", FieldKind::NumberList, nullptr, nullptr, &inner.cameraData},
  };
  // Null lists are accepted at this stage and stay absent in the level; ImportFromLevelObject is
  // what refuses them.
  if (!ReadRecord(*data, payload, "The level data", error)) return false;

  Level level;
  level.name = std::move(message.name);
  level.author = std::move(message.author);
  level.difficulty = message.difficulty;
  level.songId = inner.songId;
  level.songStartTime = inner.songStartTime;
  level.floorId = inner.floorId;
  level.backgroundId = inner.backgroundId;
  level.startingColor = std::move(inner.startingColor);
  level.levelData = std::move(inner.levelData);
  level.pathData = std::move(inner.pathData);
  level.cameraData = std::move(inner.cameraData);
  // The last step, after everything that can be refused, so a failed read leaves the caller's
  // level untouched.
  out = std::move(level);
  return true;
}

}  // namespace beatpath
