/*
 * Runs the tool's online commands, each as one blocking request whose answer becomes text on
 * standard output or an error on standard error. Upload first turns its file into level JSON,
 * Download makes sure the body parses as a level before writing it out, and Recent prints a table
 * of parsed rows. Requests go through Send and failures through Fail, so what a command returns
 * can serve directly as the process's exit status.
 */
#include "apps/beatpath-level/OnlineCommands.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/AtomicFile.h"
#include "game/levels/LevelJson.h"
#include "game/levels/SaveFile.h"
#include "game/online/OnlineAnswers.h"
#include "game/online/WebRequest.h"

namespace beatpath::levelcli {

namespace {

int Fail(const std::string& message) {
  std::cerr << "beatpath-level: " << message << "\n";
  return 1;
}

// The answer of one authenticated request, run to its end.
HttpAnswer Send(HttpRequest request) {
  HttpAnswer result;
  // The callback writes to the local `result` by reference, so the request must have ended before
  // this function returns.
  RunToCompletion(WebRequest::Attempt(std::move(request), true, [&result](const HttpAnswer& a) { result = a; }));
  return result;
}

// The level JSON to publish: the file's JSON as the game writes it, or the
// level of a save file.
bool LevelJsonOfFile(const std::string& path, std::string& json, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  // These three bytes are the UTF-8 byte order mark, removed before the JSON parser sees the text.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  Level level;
  std::string jsonError;
  // Both attempts keep their own error text, so the final message can say why the file was neither
  // kind.
  if (JSONToLevel(text, level, &jsonError)) {
    json = LevelToJSON(level);
    return true;
  }
  std::string saveError;
  if (ReadSaveFile(path, level, &saveError) == SaveFileStatus::Ok) {
    json = LevelToJSON(level);
    return true;
  }
  error = path + ": neither level JSON (" + jsonError + ") nor a save file (" + saveError + ")";
  return false;
}

}  // namespace

int Upload(const std::string& path) {
  std::string json, error;
  if (!LevelJsonOfFile(path, json, error)) return Fail(error);
  HttpRequest request = WebRequest::Post(WebRequest::BaseAddress() + "/Kestrun/upload", json);
  const HttpAnswer answer = Send(std::move(request));
  // The derived code picks the message as well as the exit status, so the two agree.
  const int code = UploadResponseCode(answer);
  const std::string message = ShownText(UploadMessage(answer.body, code), true);
  if (code != 200) return Fail(message);
  std::cout << message << '\n' << std::flush;
  // Tested after the flush, so output that could not be written gives status 1 even though the
  // level was stored.
  return std::cout ? 0 : Fail("cannot write to standard output");
}

int Download(const std::string& idText, const std::string& outputPath) {
  const std::optional<int32_t> id = ParseDecimalInt32(idText);
  if (!id) return Fail("'" + idText + "' is not a level ID");
  // The address is built from the parsed number, not from the text typed.
  const HttpAnswer answer = Send(WebRequest::Get(WebRequest::BaseAddress() + "/Kestrun/download/" + std::to_string(*id)));
  if (std::optional<std::string> failure = DownloadFailureMessage(answer)) return Fail(ShownText(*failure, true));
  Level level;
  std::string error;
  // The parsed level serves only as a check; what is written is the body as received.
  if (!JSONToLevel(answer.body, level, &error)) return Fail(std::string(kInvalidLevelData) + " (" + error + ")");
  if (outputPath.empty()) {
    std::cout << answer.body << '\n' << std::flush;
    return std::cout ? 0 : Fail("cannot write to standard output");
  }
  // Written beside the target and moved over it, so a failure leaves any old file whole.
  const auto* bytes = reinterpret_cast<const uint8_t*>(answer.body.data());
  if (!bp::WriteFileAtomically(outputPath, {bytes, answer.body.size()}, nullptr)) {
    return Fail(outputPath + ": cannot write the file");
  }
  return 0;
}

int Recent() {
  const HttpAnswer answer = Send(WebRequest::Get(WebRequest::BaseAddress() + "/Kestrun/recent"));
  if (std::optional<std::string> failure = DownloadFailureMessage(answer)) return Fail(ShownText(*failure, true));
  std::string out;
  for (const RecentLevel& level : ParseRecentLevels(answer.body))
    out += std::to_string(level.id) + '\t' + ShownText(level.levelName, false) + '\t' + ShownText(level.author, false) +
           '\t' + std::to_string(level.difficulty) + '\n';
  std::cout << out << std::flush;
  return std::cout ? 0 : Fail("cannot write to standard output");
}

}  // namespace beatpath::levelcli
