// Reading a level from an MS-NRBF message.
//
// The message is read twice: the first pass checks every record and keeps
// only the root level object; the second keeps only the objects the root
// refers to. So objects may come in any order, and records that nothing
// uses cost no memory however many a file holds. Every length and count is
// checked against the bytes left before anything is allocated for it.
#include <array>
#include <map>
#include <optional>
#include <set>
#include <variant>

#include "game/levels/NrbfFormat.h"
#include "game/levels/SaveFile.h"
#include "game/levels/Utf8.h"

namespace beatpath {

namespace {

using namespace nrbf;

// The phrases are worded to fit into the callers' messages, as in "the file holds a text record,
// which a level never has". Library, reference and null records have no case because both callers
// deal with them before asking for a name.
std::string RecordName(uint8_t type) {
  switch (type) {
    case kHeader: return "a serialisation header";
    case kClassWithId:
    case kClassWithMembersAndTypes: return "a class record";
    case kSystemClassWithMembers:
    case kSystemClassWithMembersAndTypes: return "a system class record";
    case kClassWithMembers: return "a class record without member types";
    case kObjectString: return "a text record";
    case kBinaryArray: return "a general array record";
    case kMemberPrimitiveTyped: return "a typed primitive record";
    case kMessageEnd: return "the message end";
    case kArraySinglePrimitive: return "an array record";
    case kArraySingleObject: return "an object array record";
    case kArraySingleString: return "a string array record";
    case 21: return "a method call record";
    case 22: return "a method return record";
    default: return "an unknown record (type " + std::to_string(type) + ")";
  }
}

// A Level class record's member list: for each member as written, which
// level member it is.
struct LevelLayout {
  // Indexed by position in the file; the value is an index into kShape. If the file writes author
  // first, member[0] is 1.
  std::array<int, kMemberCount> member{};
};

// A member value that is not a plain number: absent, or an object by id.
struct Ref {
  // Absent is the default, so a member covered by a null record or a null run needs no write at
  // all.
  bool null = true;
  // Means something only when null is false.
  int32_t id = 0;
};

// Both arrays are indexed by the kShape index, not by the order in the file. A member uses one of
// them: numbers for Number members, refs for text and lists.
struct LevelObject {
  std::array<int32_t, kMemberCount> numbers{};
  std::array<Ref, kMemberCount> refs{};
};

using Object = std::variant<std::string, IntArray, LevelObject>;

// One pass over the bytes, driven by the shared position at_. Call Read once, then RootReferences
// or Resolve. Methods return false after a failure, and the message waits in error_; a failed
// reader is not meant to go on.
class MessageReader {
 public:
  // Keeps the root level object and the objects whose ids are in `wanted`.
  MessageReader(std::span<const uint8_t> bytes, std::set<int32_t> wanted) : bytes_(bytes), wanted_(std::move(wanted)) {}

  // The header has to come first because it sets rootId_, which Wanted needs to decide what is
  // kept. Reading stops at the message end record, and bytes after it are not looked at.
  bool Read() {
    if (!ReadHeader()) return false;
    for (;;) {
      uint8_t type;
      if (!Byte(type)) return Fail("the file ends before its message end record");
      if (type == kMessageEnd) break;
      if (!ReadTopRecord(type)) return false;
    }
    return true;
  }

  // The ids the root level object refers to (after Read).
  std::set<int32_t> RootReferences() const {
    // An absent root, or one that is text or an array, gives an empty set here and no error. The
    // second pass still keeps the root id, so Resolve reports the problem.
    std::set<int32_t> ids;
    auto root = objects_.find(rootId_);
    if (root == objects_.end()) return ids;
    if (const auto* level = std::get_if<LevelObject>(&root->second))
      for (const Ref& ref : level->refs)
        if (!ref.null) ids.insert(ref.id);
    return ids;
  }

  // Turns the ids of the root level into values. It needs a finished Read whose wanted set held
  // those ids, otherwise the lookups fail. `out` is written only on success.
  bool Resolve(Level& out);

  const std::string& error() const { return error_; }

 private:
  // ---------------------------------------------------------- primitives
  size_t Left() const { return bytes_.size() - at_; }

  // Sets no message of its own, unlike Int32, so that each caller can say what the file ended
  // inside of.
  bool Byte(uint8_t& value) {
    if (Left() < 1) return false;
    value = bytes_[at_++];
    return true;
  }
  bool Int32(int32_t& value) {
    if (Left() < 4) return Fail("the file ends inside a record");
    // Little-endian. Each byte is widened to unsigned before its shift, so a high top byte does
    // not shift into a sign bit. The bytes 2C 01 00 00 give 300.
    value = static_cast<int32_t>(static_cast<uint32_t>(bytes_[at_]) | static_cast<uint32_t>(bytes_[at_ + 1]) << 8 |
                                 static_cast<uint32_t>(bytes_[at_ + 2]) << 16 |
                                 static_cast<uint32_t>(bytes_[at_ + 3]) << 24);
    at_ += 4;
    return true;
  }
  // Length-prefixed UTF-8 text; the length takes 1 to 5 bytes and stays
  // below 2^31.
  bool StringLength(uint32_t& length) {
    length = 0;
    // Seven bits per byte, low bits first, with the top bit meaning that more follow. AC 02 gives
    // 0x2C + (2 << 7) = 44 + 256 = 300.
    for (int shift = 0;; shift += 7) {
      uint8_t part;
      if (!Byte(part)) return Fail("the file ends inside a text length");
      // The fifth byte can supply only bits 28 to 30. A value above 7 would pass 2^31 or ask for a
      // sixth byte, so this test also ends the loop.
      if (shift == 28 && part > 0x07) return Fail("a text length is out of range");
      length |= static_cast<uint32_t>(part & 0x7F) << shift;
      if ((part & 0x80) == 0) break;
    }
    // Callers rely on this check: they read or skip `length` bytes without another test.
    if (length > Left()) return Fail("a text is longer than the rest of the file");
    return true;
  }
  bool String(std::string& text) {
    uint32_t length = 0;
    if (!StringLength(length)) return false;
    const auto* start = reinterpret_cast<const char*>(bytes_.data() + at_);
    text = RepairUtf8(std::string_view(start, length));
    // Moves by the length in the file, not by text.size(), because the repaired text need not have
    // the same size.
    at_ += length;
    return true;
  }

  bool Fail(std::string message) {
    // The first message wins, so a caller that fails in turn cannot replace the more exact cause.
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  // ---------------------------------------------------------- records
  bool ReadHeader() {
    uint8_t type;
    if (!Byte(type)) return Fail("the file is empty");
    if (type != kHeader) return Fail("the file does not start with a serialisation header");
    int32_t headerId, major, minor;
    // The header id is read only to step over it; no value of it is refused.
    if (!Int32(rootId_) || !Int32(headerId) || !Int32(major) || !Int32(minor)) return false;
    if (major != 1 || minor != 0) {
      return Fail("the format version is " + std::to_string(major) + "." + std::to_string(minor) + ", not 1.0");
    }
    return true;
  }

  // Handles a record that stands on its own, with its type byte already consumed. Values inside a
  // level object are taken by ReadReference and do not come through here.
  bool ReadTopRecord(uint8_t type) {
    switch (type) {
      case kHeader: return Fail("a second serialisation header follows the first");
      case kLibrary: return ReadLibrary();
      case kClassWithMembersAndTypes: return ReadClassWithMembersAndTypes();
      case kClassWithId: return ReadClassWithId();
      case kObjectString: return ReadObjectString();
      case kArraySinglePrimitive: return ReadArraySinglePrimitive();
      case kMemberReference:
      case kObjectNull:
      case kObjectNullMultiple256:
      case kObjectNullMultiple: return Fail("a member value stands outside any object");
      default: return Fail("the file holds " + RecordName(type) + ", which a level never has");
    }
  }

  bool ReadLibrary() {
    int32_t id;
    std::string name;
    if (!Int32(id) || !String(name)) return false;
    // The name is dropped; only the id is kept, for the check in Resolve that the class names a
    // library the file has.
    if (!libraries_.insert(id).second) return Fail("two libraries share the id " + std::to_string(id));
    return true;
  }

  // In the first pass wanted_ is empty, so the root alone is kept.
  bool Wanted(int32_t id) const { return id == rootId_ || wanted_.count(id) > 0; }

  // Ids are compared among kept objects only, so a repeated id on objects that nothing uses is not
  // reported.
  bool AddObject(int32_t id, Object object) {
    if (!objects_.emplace(id, std::move(object)).second) {
      return Fail("two objects share the id " + std::to_string(id));
    }
    return true;
  }

  // Serves both a text record standing on its own and one written inside a level's member values.
  // The type byte is already consumed in both cases.
  bool ReadObjectString() {
    int32_t id;
    if (!Int32(id)) return false;
    if (!Wanted(id)) return SkipString();
    std::string text;
    if (!String(text)) return false;
    return AddObject(id, std::move(text));
  }

  // A text that nothing uses: checked for its length, not copied.
  bool SkipString() {
    uint32_t length = 0;
    if (!StringLength(length)) return false;
    at_ += length;
    return true;
  }

  bool ReadArraySinglePrimitive() {
    int32_t id, length;
    uint8_t elementType;
    if (!Int32(id) || !Int32(length)) return false;
    if (!Byte(elementType)) return Fail("the file ends inside an array record");
    if (elementType != kInt32) return Fail("an array holds values other than Int32, which a level never has");
    if (length < 0) return Fail("an array has a negative length");
    // Dividing the bytes left avoids multiplying an unchecked length, which could overflow. With
    // 10 bytes left the limit is 2 values, so a length of 3 is refused. The sign is tested first,
    // so the cast keeps the value.
    if (static_cast<size_t>(length) > Left() / 4) return Fail("an array is longer than the rest of the file");
    if (!Wanted(id)) {
      at_ += static_cast<size_t>(length) * 4;
      return true;
    }
    IntArray values(static_cast<size_t>(length));
    // The results can be ignored because the length check has already proved that all the bytes
    // are there.
    for (int32_t& value : values) Int32(value);
    return AddObject(id, std::move(values));
  }

  // The fields come in a fixed order: object id, class name, member count, all names, all type
  // bytes, all extra type information, library id, and then the values.
  bool ReadClassWithMembersAndTypes() {
    int32_t id, memberCount;
    std::string className;
    if (!Int32(id) || !String(className) || !Int32(memberCount)) return false;
    if (className != "Level") return Fail("the file holds a class \"" + className + "\", not a level");
    // With the count fixed, and unknown and repeated names refused below, each level member is
    // known to appear exactly once, in whatever order.
    if (memberCount != kMemberCount) {
      return Fail("the class Level has " + std::to_string(memberCount) + " members, not 11");
    }
    LevelLayout layout;
    std::array<bool, kMemberCount> named{};
    for (int i = 0; i < kMemberCount; ++i) {
      std::string memberName;
      if (!String(memberName)) return false;
      int found = -1;
      for (int k = 0; k < kMemberCount; ++k) {
        if (kShape[k].name == memberName) found = k;
      }
      if (found < 0) return Fail("the class Level has a member \"" + memberName + "\" that a level does not have");
      if (named[found]) return Fail("the class Level names its member \"" + memberName + "\" twice");
      named[found] = true;
      layout.member[i] = found;
    }
    // The type bytes of all members stand together before the first piece of extra information, so
    // they must be collected before any of them can be checked.
    std::array<uint8_t, kMemberCount> types{};
    for (uint8_t& binaryType : types) {
      if (!Byte(binaryType)) return Fail("the file ends inside the class record");
    }
    for (int i = 0; i < kMemberCount; ++i) {
      if (!CheckMemberType(types[i], kShape[layout.member[i]])) return false;
    }
    int32_t libraryId;
    if (!Int32(libraryId)) return false;
    // Only noted here, because the library record may come later in the file. Resolve checks it
    // once everything is read.
    classLibraries_.push_back(libraryId);
    // Stored even when this object is not wanted, since a later object may reuse its member list.
    layouts_.emplace(id, layout);
    return ReadLevelValues(id, layout);
  }

  // Reads a member's type and its extra type information, and checks it
  // against what the level member must be.
  bool CheckMemberType(uint8_t binaryType, const MemberShape& shape) {
    const std::string member = "the member \"" + std::string(shape.name) + "\"";
    uint8_t primitive = 0;
    switch (binaryType) {
      case kPrimitive:
      case kPrimitiveArray:
        if (!Byte(primitive)) return Fail("the file ends inside the class record");
        break;
      // No level member has a class type, so the test below refuses it. Reading the extra
      // information first lets a file cut off here be reported as such.
      case kSystemClass: {
        std::string ignored;
        if (!String(ignored)) return false;
        break;
      }
      case kClass: {
        std::string ignored;
        int32_t library;
        if (!String(ignored) || !Int32(library)) return false;
        break;
      }
      case kString:
      case kObject:
      case kObjectArray:
      case kStringArray: break;
      default: return Fail(member + " has an unknown type (" + std::to_string(binaryType) + ")");
    }
    // The binary type alone is not enough for numbers and lists: a primitive of another kind has
    // the same binary type and differs only in the extra byte.
    const bool fits = (shape.kind == MemberKind::Text && binaryType == kString) ||
                      (shape.kind == MemberKind::Number && binaryType == kPrimitive && primitive == kInt32) ||
                      (shape.kind == MemberKind::List && binaryType == kPrimitiveArray && primitive == kInt32);
    if (!fits) {
      const char* wanted = shape.kind == MemberKind::Text     ? "text"
                           : shape.kind == MemberKind::Number ? "an Int32"
                                                              : "an Int32 array";
      return Fail(member + " is not " + std::string(wanted));
    }
    return true;
  }

  // A second Level object reusing the member list of an earlier one.
  bool ReadClassWithId() {
    int32_t id, metadataId;
    if (!Int32(id) || !Int32(metadataId)) return false;
    // Only class records read so far are known, so the reused one must come earlier in the file.
    // The id must be that of an object that carried the full member list, not one that reused it.
    auto layout = layouts_.find(metadataId);
    if (layout == layouts_.end()) {
      return Fail("an object reuses the class of object " + std::to_string(metadataId) + ", which has none");
    }
    return ReadLevelValues(id, layout->second);
  }

  // Values follow in the order the file listed the members, and the layout sends each to its
  // kShape slot. Numbers are four bare bytes; text and lists each start with a record type byte.
  bool ReadLevelValues(int32_t id, const LevelLayout& layout) {
    LevelObject level;
    // Counts the members still covered after the one that met the run. A run of 3 at startingColor
    // leaves 2, which use up levelData and pathData if those come next.
    int pendingNulls = 0;  // from a null run record
    for (int i = 0; i < kMemberCount; ++i) {
      const int member = layout.member[i];
      if (kShape[member].kind == MemberKind::Number) {
        if (pendingNulls > 0) return Fail("a run of nulls covers a number member");
        if (!Int32(level.numbers[member])) return false;
        continue;
      }
      if (pendingNulls > 0) {
        --pendingNulls;
        continue;
      }
      if (!ReadReference(kShape[member], level.refs[member], pendingNulls)) return false;
    }
    if (pendingNulls > 0) return Fail("a run of nulls is longer than the members left");
    // An unused object is still read in full, both to check it and to bring at_ to the next
    // record.
    if (!Wanted(id)) return true;
    return AddObject(id, std::move(level));
  }

  // One member value record of a text or array member.
  bool ReadReference(const MemberShape& shape, Ref& ref, int& pendingNulls) {
    // Goes round again only after a library record, which may stand before a member's value. Every
    // other record either settles the member or fails.
    for (;;) {
      uint8_t type;
      if (!Byte(type)) return Fail("the file ends inside the level's member values");
      switch (type) {
        case kLibrary:
          if (!ReadLibrary()) return false;
          continue;
        case kObjectNull: return true;
        case kMessageEnd: return Fail("the message ends inside the level's member values");
        case kObjectNullMultiple256: {
          uint8_t count;
          if (!Byte(count)) return Fail("the file ends inside a null run");
          if (count == 0) return Fail("a run of nulls is empty");
          // The first null of the run belongs to this member, whose ref is already absent.
          pendingNulls = count - 1;
          return true;
        }
        case kObjectNullMultiple: {
          int32_t count;
          if (!Int32(count)) return false;
          if (count <= 0 || count > kMemberCount) return Fail("a run of nulls has a bad length");
          pendingNulls = count - 1;
          return true;
        }
        case kMemberReference:
          // Only the id is stored, because the object may come later in the file. Resolve looks it
          // up.
          ref.null = false;
          return Int32(ref.id);
        case kObjectString:
          // This break leaves the switch and reaches the failure below, which names the member and
          // the record it holds.
          if (shape.kind != MemberKind::Text) break;
          ref.null = false;
          // The id is needed here for the ref and again by the record reader, so it is read
          // without moving on. In the first pass the object itself is skipped; its id then reaches
          // the second pass through RootReferences, and the object is kept there.
          if (!PeekId(ref.id)) return false;
          return ReadObjectString();
        case kArraySinglePrimitive:
          if (shape.kind != MemberKind::List) break;
          ref.null = false;
          if (!PeekId(ref.id)) return false;
          return ReadArraySinglePrimitive();
        default: break;
      }
      return Fail("the member \"" + std::string(shape.name) + "\" holds " + RecordName(type));
    }
  }

  bool PeekId(int32_t& id) {
    if (!Int32(id)) return false;
    at_ -= 4;
    return true;
  }

  // A view of the caller's bytes, which must outlive the reader.
  std::span<const uint8_t> bytes_;
  // The next byte to read. It never passes the end, which Left relies on since its subtraction is
  // unsigned.
  size_t at_ = 0;
  std::string error_;
  int32_t rootId_ = 0;
  std::set<int32_t> wanted_;
  std::set<int32_t> libraries_;
  // The library ids that class records name, held until Resolve compares them with libraries_.
  std::vector<int32_t> classLibraries_;
  // Keyed by the id of the object whose class record carried the member list.
  std::map<int32_t, LevelLayout> layouts_;
  // Holds only the root and the wanted objects, whatever else the file contains.
  std::map<int32_t, Object> objects_;
};

// ---------------------------------------------------------- references

bool MessageReader::Resolve(Level& out) {
  for (int32_t library : classLibraries_) {
    if (!libraries_.count(library)) return Fail("the class Level names a library that is not in the file");
  }
  auto root = objects_.find(rootId_);
  if (root == objects_.end()) return Fail("the file has no root object");
  const auto* level = std::get_if<LevelObject>(&root->second);
  if (!level) return Fail("the root object is not a level");

  // Built aside so that a failure halfway leaves the caller's level as it was.
  Level result;
  // These three tables follow the order of kShape: texts are members 0 and 1, numbers 2 to 6,
  // lists 7 to 10. Hence the offsets below: floorId is member 5 and lands in numbers[3]. A change
  // to kShape must be matched here.
  std::optional<std::string>* texts[] = {&result.name, &result.author};
  int32_t* numbers[] = {&result.difficulty, &result.songId, &result.songStartTime, &result.floorId,
                        &result.backgroundId};
  std::optional<IntArray>* lists[] = {&result.startingColor, &result.levelData, &result.pathData,
                                      &result.cameraData};
  for (int member = 0; member < kMemberCount; ++member) {
    const Ref& ref = level->refs[member];
    const std::string what = "the member \"" + std::string(kShape[member].name) + "\"";
    switch (kShape[member].kind) {
      case MemberKind::Number: *numbers[member - 2] = level->numbers[member]; break;
      case MemberKind::Text:
      case MemberKind::List: {
        if (ref.null) {
          if (kShape[member].kind == MemberKind::Text) *texts[member] = std::nullopt;
          else *lists[member - 7] = std::nullopt;
          break;
        }
        // The values found are copied, not moved, because two members may refer to the same
        // object.
        auto target = objects_.find(ref.id);
        if (target == objects_.end()) {
          return Fail(what + " refers to object " + std::to_string(ref.id) + ", which is not in the file");
        }
        if (kShape[member].kind == MemberKind::Text) {
          const auto* text = std::get_if<std::string>(&target->second);
          if (!text) return Fail(what + " refers to an object that is not text");
          *texts[member] = *text;
        } else {
          const auto* values = std::get_if<IntArray>(&target->second);
          if (!values) return Fail(what + " refers to an object that is not an Int32 array");
          *lists[member - 7] = *values;
        }
        break;
      }
    }
  }
  out = std::move(result);
  return true;
}

}  // namespace

// The second pass repeats all the checks of the first and can still fail on its own, for instance
// when two objects that the root uses share an id. `error` is written only on failure and may be
// null.
bool DecodeSaveFile(std::span<const uint8_t> bytes, Level& out, std::string* error) {
  MessageReader first(bytes, {});
  if (first.Read()) {
    MessageReader second(bytes, first.RootReferences());
    if (second.Read() && second.Resolve(out)) return true;
    if (error) *error = second.error();
    return false;
  }
  if (error) *error = first.error();
  return false;
}

}  // namespace beatpath
