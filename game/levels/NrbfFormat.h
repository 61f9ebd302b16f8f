// Record kinds and the shape of a level record in MS-NRBF, shared by the
// save file reader and writer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace beatpath::nrbf {

enum Record : uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};
enum BinaryType : uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
};
constexpr uint8_t kInt32 = 8;

constexpr int kMemberCount = 11;
// The members of a level in declared order and their kinds.
enum class MemberKind { Text, Number, List };
struct MemberShape {
  std::string_view name;
  MemberKind kind;
};
constexpr std::array<MemberShape, kMemberCount> kShape = {{
    {"name", MemberKind::Text},
    {"author", MemberKind::Text},
    {"difficulty", MemberKind::Number},
    {"songId", MemberKind::Number},
    {"songStartTime", MemberKind::Number},
    {"floorId", MemberKind::Number},
    {"backgroundId", MemberKind::Number},
    {"startingColor", MemberKind::List},
    {"levelData", MemberKind::List},
    {"pathData", MemberKind::List},
    {"cameraData", MemberKind::List},
}};

}  // namespace beatpath::nrbf
