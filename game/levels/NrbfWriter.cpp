// Writing a level as an MS-NRBF message.

#include "game/levels/NrbfFormat.h"
#include "game/levels/SaveFile.h"

namespace beatpath {

namespace {

using namespace nrbf;

// Little-endian, two's complement.
void PutInt32(uint8_t* out, int32_t value) {
  // Shifting the unsigned form is well defined for negative values too: -1 becomes FF FF FF FF,
  // and 300 becomes 2C 01 00 00.
  const auto u = static_cast<uint32_t>(value);
  out[0] = static_cast<uint8_t>(u);
  out[1] = static_cast<uint8_t>(u >> 8);
  out[2] = static_cast<uint8_t>(u >> 16);
  out[3] = static_cast<uint8_t>(u >> 24);
}

// Collects the message in one growing buffer. Nothing here checks record order; that is up to
// EncodeSaveFile.
class MessageWriter {
 public:
  // The size is only a hint: too low a guess costs a reallocation, not a wrong result.
  explicit MessageWriter(size_t expectedSize) { bytes_.reserve(expectedSize); }

  void Byte(uint8_t value) { bytes_.push_back(value); }
  void Int32(int32_t value) {
    uint8_t raw[4];
    PutInt32(raw, value);
    bytes_.insert(bytes_.end(), raw, raw + 4);
  }
  // Length in bytes, seven bits at a time, low bits first.
  void String(std::string_view text) {
    auto length = static_cast<uint32_t>(text.size());
    // 300 is written as AC 02. The body runs at least once, so an empty text still gets its single
    // length byte of 0.
    do {
      uint8_t part = length & 0x7F;
      length >>= 7;
      if (length != 0) part |= 0x80;
      Byte(part);
    } while (length != 0);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  void Ints(const IntArray& values) {
    const size_t at = bytes_.size();
    // Grows once for the whole array. The pointer is taken afterwards, because growing may move
    // the buffer.
    bytes_.resize(at + values.size() * 4);
    uint8_t* out = bytes_.data() + at;
    for (int32_t value : values) {
      PutInt32(out, value);
      out += 4;
    }
  }
  // Moves the buffer out, so it must be the last call on a writer.
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;

}  // namespace

// Ids are given out in writing order: 1 for the level, 2 for the library, then the texts and
// arrays that are present. Member order has to follow kShape throughout, because the names are
// written from it.
std::vector<uint8_t> EncodeSaveFile(const Level& level, std::string_view libraryName) {
  const std::optional<IntArray>* arrays[] = {&level.startingColor, &level.levelData, &level.pathData,
                                             &level.cameraData};
  size_t expected = 512 + libraryName.size() + (level.name ? level.name->size() : 0) +
                    (level.author ? level.author->size() : 0);
  // The 10 bytes are the array record's own: type 1, id 4, length 4, element type 1.
  for (const auto* array : arrays) expected += *array ? (*array)->size() * 4 + 10 : 0;
  MessageWriter out(expected);

  out.Byte(kHeader);
  out.Int32(kRootId);
  out.Int32(-1);  // header id: no headers
  out.Int32(1);   // format version 1.0
  out.Int32(0);

  out.Byte(kLibrary);
  out.Int32(kLibraryId);
  out.String(libraryName);

  out.Byte(kClassWithMembersAndTypes);
  out.Int32(kRootId);
  out.String("Level");
  out.Int32(kMemberCount);
  for (const MemberShape& member : kShape) out.String(member.name);
  for (const MemberShape& member : kShape) {
    out.Byte(member.kind == MemberKind::Text ? kString : member.kind == MemberKind::Number ? kPrimitive : kPrimitiveArray);
  }
  for (const MemberShape& member : kShape) {
    // Text members have no extra type information, so nothing is written for them; a byte here
    // would shift everything after it.
    if (member.kind != MemberKind::Text) out.Byte(kInt32);  // Int32 values and Int32 arrays
  }
  out.Int32(kLibraryId);

  int32_t nextId = kLibraryId + 1;
  // Texts are written in place as the member's value, while arrays get only a reference here and
  // follow after the object.
  for (const std::optional<std::string>* text : {&level.name, &level.author}) {
    if (*text) {
      out.Byte(kObjectString);
      out.Int32(nextId++);
      out.String(**text);
    } else {
      out.Byte(kObjectNull);
    }
  }
  // Bare values without a record type byte, in the order of kShape.
  for (int32_t value : {level.difficulty, level.songId, level.songStartTime, level.floorId, level.backgroundId}) {
    out.Int32(value);
  }
  // With both texts present the arrays start at id 5; with one absent, at 4.
  const int32_t firstArrayId = nextId;
  for (const auto* array : arrays) {
    if (*array) {
      out.Byte(kMemberReference);
      out.Int32(nextId++);
    } else {
      out.Byte(kObjectNull);
    }
  }

  int32_t arrayId = firstArrayId;
  for (const auto* array : arrays) {
    // Skips the same absent arrays as the loop above, so both loops count the ids alike and each
    // reference meets its array.
    if (!*array) continue;
    out.Byte(kArraySinglePrimitive);
    out.Int32(arrayId++);
    out.Int32(static_cast<int32_t>((*array)->size()));
    out.Byte(kInt32);
    out.Ints(**array);
  }
  out.Byte(kMessageEnd);
  return out.Take();
}

}  // namespace beatpath
