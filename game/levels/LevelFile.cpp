/*
 * Turns a file on disk into a level record, choosing the format by content: an opening brace as
 * the first non-blank character means level JSON, and anything else goes to the save file decoder.
 * The import reads into a local record first and then hands it to LevelEditor, so a failure at
 * either stage leaves the workspace alone.
 */
#include "game/levels/LevelFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "game/levels/LevelEditor.h"
#include "game/levels/LevelJson.h"
#include "game/levels/SaveFile.h"

namespace beatpath {

namespace {
constexpr std::uintmax_t kMaxLevelFileBytes = 64u << 20;  // far beyond any level the editor makes

bool Fail(std::string* error, const std::filesystem::path& path, const std::string& why) {
  if (error) *error = path.string() + ": " + why;
  return false;
}
}  // namespace

bool ReadLevelFile(const std::filesystem::path& path, Level& out, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return Fail(error, path, "no such file");
  if (std::filesystem::is_directory(path, ec)) return Fail(error, path, "is a folder, not a level file");
  // On failure the size comes back as the largest possible value, so the error code has to be
  // tested before the size limit.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return Fail(error, path, "cannot read the file (" + ec.message() + ")");
  if (size > kMaxLevelFileBytes) return Fail(error, path, "is too large for a level file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, path, "cannot open the file");
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Fail(error, path, "cannot read the file");

  std::string_view text = bytes;
  // Only the view is shortened; the save file decoder below still gets the bytes from the very
  // start.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.remove_prefix(3);  // editors may start text with a BOM
  const size_t first = text.find_first_not_of(" \t\r\n");
  std::string why;
  if (first != std::string_view::npos && text[first] == '{') {
    if (!JSONToLevel(text, out, &why)) return Fail(error, path, "not a readable level JSON: " + why);
    return true;
  }
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!DecodeSaveFile(std::span<const uint8_t>(data, bytes.size()), out, &why))
    return Fail(error, path, "neither level JSON nor a readable save file: " + why);
  return true;
}

bool ImportLevelFileIntoWorkspace(const std::filesystem::path& path, std::string* error) {
  Level level;
  if (!ReadLevelFile(path, level, error)) return false;
  std::string why;
  if (!LevelEditor::ImportFromLevelObject(level, &why)) return Fail(error, path, why);
  return true;
}

}  // namespace beatpath
