/*
 * Runs the online levels screen and its list entries. Starting it fetches the recent list, whose
 * levels become buttons; a pressed button or a typed ID ends in LoadLevel, which starts the
 * download routine. A level that reads and imports correctly lands in LevelEditor's static data,
 * from which the card is filled. The activated flag is the shared gate: it blocks a second
 * download, decides which group Update shows, and tells the back arrow whether to leave or only
 * return to browsing.
 */
#include "game/online/OnlineLevelsHub.h"

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "game/common/GameWords.h"
#include "game/editor/LevelEditorObject.h"
#include "game/levels/LevelEditor.h"
#include "game/levels/LevelJson.h"
#include "game/online/BackgroundJob.h"
#include "game/online/OnlineAnswers.h"
#include "game/online/ScreenParts.h"
#include "game/online/WebRequest.h"
#include "game/translation/StaticText.h"

namespace beatpath {
namespace {

const StaticText kByAuthor{"by {0}"};
const StaticText kLevelId{"ID: {0}"};

}  // namespace

// ---------------------------------------------------------------- OnlineLevelsHub

void OnlineLevelsHub::Awake() {
  LevelEditorObject::showOnlineGamePage = [this] { LoadGamePage(); };
}

void OnlineLevelsHub::Start() {
  editor = bp::World::Current().FindObjectOfType<LevelEditorObject>();
  StartRoutine(GetRecentRequest(get_recent_url, true));
}

// The hook set in Awake captures this object, so it is cleared here; otherwise a later call would
// reach a destroyed screen.
void OnlineLevelsHub::OnDestroy() { LevelEditorObject::showOnlineGamePage = nullptr; }

void OnlineLevelsHub::Update() {
  ShowExactlyWhile(beforeClick.get(), !activated);
  ShowExactlyWhile(afterClick.get(), activated);
}

void OnlineLevelsHub::GoButtonPressed() {
  if (!idInput) return;
  // Text that does not parse as a 32-bit integer is ignored without a message; " 42 " is accepted
  // and requests level 42.
  if (const std::optional<int32_t> id = ParseDecimalInt32(idInput->text())) LoadLevel(*id);
}

void OnlineLevelsHub::LoadRecentLevels() { StartRoutine(GetRecentRequest(get_recent_url, true)); }

void OnlineLevelsHub::LoadLevel(int32_t id) {
  if (activated) return;
  activated = true;
  SetOutText(kLoadingLevel);
  // Set before the answer arrives, so the ID label and the log line of a failed import already
  // name the requested level.
  LevelEditor::currentID = id;
  download_ = StartRoutine(GetRequest(get_url, id, true));
}

bp::Routine OnlineLevelsHub::GetRequest(std::string uri, int32_t id, bool shouldRetry) {
  HttpAnswer answer;
  // The callback writes into this routine's own answer, which stays alive because the routine is
  // suspended here until Attempt, with its possible repeat, has finished. For ID 42 the address is
  // uri followed by "/42".
  co_await WebRequest::Attempt(WebRequest::Get(uri + "/" + std::to_string(id)), shouldRetry,
                               [&answer](const HttpAnswer& a) { answer = a; });
  current_output = answer.body;
  if (answer.outcome == HttpOutcome::ConnectionError) {
    SetOutText(kConnectionFailed);
  } else if (answer.outcome == HttpOutcome::DataProcessingError) {
    SetOutText(kUnreadableAnswer);
  } else if (const int code = DownloadResponseCode(answer); code != 200) {
    // An answer refused as oversized has code 0, so it ends here and its text is not read as a
    // level.
    LoadLevelRequestFinished(current_output, code);
  } else {
    // A level of megabytes takes a while to read: off the game thread.
    auto job = BackgroundJob<ReadLevel>::Start([text = current_output] { return ReadLevelJson(text); });
    // The job reads its own copy of the text. The import waits until the job is done and runs in
    // this routine, not in the job.
    co_await bp::WaitUntil{[&job] { return job->done(); }};
    SetOutText("");
    TakeDownloadedLevel(job->Take());
  }
}

void OnlineLevelsHub::LoadLevelRequestFinished(const std::string& responseText, int responseCode) {
  if (responseCode != 200) {
    // activated stays true, so the message remains on screen, and LoadLevel refuses new requests,
    // until the back arrow is pressed.
    SetOutText(ShownText(DownloadStatusMessage(responseText, responseCode), true));
    return;
  }
  SetOutText("");
  TakeDownloadedLevel(ReadLevelJson(responseText));
}

OnlineLevelsHub::ReadLevel OnlineLevelsHub::ReadLevelJson(const std::string& responseText) {
  ReadLevel read;
  read.ok = JSONToLevel(responseText, read.level, &read.error);
  return read;
}

void OnlineLevelsHub::TakeDownloadedLevel(const ReadLevel& read) {
  std::string error = read.error;
  // A failed read skips the import and logs the reader's own error; after a good read, the import
  // gets the chance to fill in the error.
  if (!read.ok || !LevelEditor::ImportFromLevelObject(read.level, &error)) {
    bp::Log::Write("Level " + std::to_string(LevelEditor::currentID) + ": " + error);
    SetOutText(kInvalidLevelData);
    return;
  }
  LoadGamePage();
}

void OnlineLevelsHub::LoadGamePage() {
  // Needed when the card is opened through the showOnlineGamePage hook, where LoadLevel has not
  // set the flag; without it Update would keep showing the browsing group.
  activated = true;
  SetOutText("");
  if (gamePage) gamePage->SetActive(true);
  if (nameText) nameText->text = ShownText(LevelEditor::levelName, false);
  if (authorText) authorText->text = ShownText(LevelEditor::levelAuthor, false);
  ShowDifficultyPicture(difficultyImage.get(), editor.get(), LevelEditor::difficulty);
  if (editor) editor->UpdateColors();
}

void OnlineLevelsHub::GoToPlayScene() { bp::SceneManager::LoadScene(scene::kOnlinePlayer); }

void OnlineLevelsHub::BackArrowOnline() {
  if (!activated) {
    bp::SceneManager::LoadScene(scene::kMenu);
    return;
  }
  // A download still under way is dropped: its answer must not open a card
  // on the screen the player went back to.
  StopRoutine(download_);
  // The reset comes before UpdateColors, so the editor refreshes its colours after the downloaded
  // level's data has been dealt with.
  LevelEditor::ResetMyData();
  if (editor) editor->UpdateColors();
  activated = false;
  if (gamePage) gamePage->SetActive(false);
}

bp::Routine OnlineLevelsHub::GetRecentRequest(std::string uri, bool shouldRetry) {
  co_await WebRequest::Attempt(WebRequest::Get(uri), shouldRetry, [this](const HttpAnswer& answer) {
    current_output = answer.body;
    // With any other outcome or status the list stays as it is and the player sees no message.
    if (answer.outcome == HttpOutcome::Succeeded && answer.status == 200) PopulateRecentLevels(current_output);
  });
}

void OnlineLevelsHub::PopulateRecentLevels(const std::string& data) {
  bp::Log::Write(LogExcerpt(data));
  // ParseRecentLevels already leaves out the entries with ID -1.
  for (const RecentLevel& level : ParseRecentLevels(data))
    AddButton(recentContent.get(), level.id, level.levelName, level.author, level.difficulty);
}

void OnlineLevelsHub::AddButton(bp::GameObject* parent, int32_t id, const std::string& levelName,
                                const std::string& author, int32_t difficulty) {
  if (id == -1 || !parent || !levelButton) return;
  bp::GameObject* entry = bp::World::Current().Instantiate(levelButton.get(), parent->transform());
  entry->SetActive(true);
  if (auto* script = entry->GetComponent<LevelButtonScript>()) {
    // The labels are not written here: LevelButtonScript::Update copies them from these fields, so
    // filling the fields after Instantiate is early enough.
    script->id = id;
    script->levelName = levelName;
    script->author = author;
    script->difficulty = difficulty;
  }
}

void OnlineLevelsHub::SetOutText(const std::string& text) {
  if (outputText) outputText->text = text;
}

void OnlineLevelsHub::RemapReferences(const bp::RefRemapper& map) {
  map(idInput);
  map(recentContent);
  map(levelButton);
  map(beforeClick);
  map(afterClick);
  map(gamePage);
  map(outputText);
  map(nameText);
  map(authorText);
  map(difficultyImage);
  map(editor);
}

// ---------------------------------------------------------------- LevelButtonScript

void LevelButtonScript::Awake() {
  if (auto* button = GetComponent<bp::Button>()) button->onClick.AddListener([this] { OnPress(); });
}

void LevelButtonScript::Start() { editor = bp::World::Current().FindObjectOfType<LevelEditorObject>(); }

void LevelButtonScript::Update() {
  if (nameText) nameText->text = ShownText(levelName, false);
  if (authorText) authorText->text = kByAuthor.Fill({ShownText(author, false)});
  ShowDifficultyPicture(difficultyImage.get(), editor.get(), difficulty);
}

void LevelButtonScript::OnPress() {
  // The hub is looked up at the moment of the press, so an entry needs no reference to it. While a
  // level is requested or open, LoadLevel ignores the press.
  if (auto* hub = bp::World::Current().FindObjectOfType<OnlineLevelsHub>()) hub->LoadLevel(id);
}

void LevelButtonScript::RemapReferences(const bp::RefRemapper& map) {
  map(nameText);
  map(authorText);
  map(difficultyImage);
  map(editor);
}

// ---------------------------------------------------------------- IDViewer

void IDViewer::Update() {
  if (myText) myText->text = kLevelId.Fill({std::to_string(LevelEditor::currentID)});
}

void IDViewer::RemapReferences(const bp::RefRemapper& map) { map(myText); }

}  // namespace beatpath
