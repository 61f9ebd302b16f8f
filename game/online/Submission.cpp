/*
 * Fills the card from LevelEditor's static data once at the start, then sends that level as JSON
 * when the publish button is pressed. The answer comes back through WebRequest::Attempt to
 * ManageOutput, which logs it and puts a message in the output label.
 */
#include "game/online/Submission.h"

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "game/editor/LevelEditorObject.h"
#include "game/levels/LevelEditor.h"
#include "game/levels/LevelJson.h"
#include "game/online/OnlineAnswers.h"
#include "game/online/ScreenParts.h"
#include "game/online/WebRequest.h"

namespace beatpath {

void Submission::Start() {
  editor = bp::World::Current().FindObjectOfType<LevelEditorObject>();
  if (nameText) nameText->text = ShownText(LevelEditor::levelName, false);
  if (authorText) authorText->text = ShownText(LevelEditor::levelAuthor, false);
  ShowDifficultyPicture(difficultyImage.get(), editor.get(), LevelEditor::difficulty);
}

void Submission::Update() {
  ShowExactlyWhile(beforeClick.get(), !activated);
  ShowExactlyWhile(afterClick.get(), activated);
}

void Submission::PublishButton() {
  // Nothing here sets activated back to false, so after a failed upload too, further presses do
  // nothing.
  if (activated) return;
  activated = true;
  // The level is exported to JSON before the routine starts, so workspace changes made during the
  // upload do not alter what is sent.
  StartRoutine(SetRequest(set_url, LevelToJSON(LevelEditor::ExportToLevelObject()), true));
}

bp::Routine Submission::SetRequest(std::string uri, std::string json, bool shouldRetry) {
  co_await WebRequest::Attempt(WebRequest::Post(uri, json), shouldRetry,
                               [this](const HttpAnswer& answer) { ManageOutput(answer.body, UploadResponseCode(answer)); });
}

void Submission::ManageOutput(const std::string& text, int responseCode) {
  bp::Log::Write("Output: " + LogExcerpt(text));
  bp::Log::Write("Response Code: " + std::to_string(responseCode));
  SetOutText(ShownText(UploadMessage(text, responseCode), true));
}

void Submission::SetOutText(const std::string& text) {
  if (outputText) outputText->text = text;
}

void Submission::RemapReferences(const bp::RefRemapper& map) {
  map(beforeClick);
  map(afterClick);
  map(outputText);
  map(nameText);
  map(authorText);
  map(difficultyImage);
  map(editor);
}

}  // namespace beatpath
