// The online levels screen: a level ID typed in or picked from the recent
// uploads is downloaded into the workspace and shown as the level's card,
// from which it is played in "Online Levels Player".
//
//   Browsing (ID input, recent list) --LoadLevel--> Requesting ("Loading Level...")
//   Requesting --level read--> Card      Requesting --failure--> Failed (message)
//   Card --play--> "Online Levels Player"; Card or Failed --back arrow--> Browsing
//   Browsing --back arrow--> "Menu"
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/levels/Level.h"

namespace bp {
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace bp

namespace beatpath {

class LevelEditorObject;

class OnlineLevelsHub : public bp::Behaviour {
  BP_COMPONENT(OnlineLevelsHub)

 public:
  bp::Ref<bp::InputField> idInput;
  bp::Ref<bp::GameObject> recentContent;  // parent of the recent-list entries
  bp::Ref<bp::GameObject> levelButton;    // template of one entry (a LevelButtonScript)
  bp::Ref<bp::GameObject> beforeClick;    // shown while no level is requested or open
  bp::Ref<bp::GameObject> afterClick;     // shown while one is (holds the output label)
  bp::Ref<bp::GameObject> gamePage;       // the downloaded level's card
  bp::Ref<bp::Text> outputText;
  bool activated = false;
  bp::Ref<bp::Text> nameText;
  bp::Ref<bp::Text> authorText;
  bp::Ref<bp::Image> difficultyImage;
  bp::Ref<LevelEditorObject> editor;
  std::string get_url;         // the download endpoint; the ID follows after "/"
  std::string get_recent_url;  // the recent list
  std::string current_output;  // body of the last download or list answer

  // ---- bound to the screen's controls -------------------------------------
  void GoButtonPressed();  // the typed ID
  void LoadRecentLevels();
  void GoToPlayScene();
  void BackArrowOnline();

  // Requests level `id` unless a level is requested or open already.
  void LoadLevel(int32_t id);
  bp::Routine GetRequest(std::string uri, int32_t id, bool shouldRetry);
  void LoadLevelRequestFinished(const std::string& responseText, int responseCode);
  // A downloaded level read from its JSON (or the reason it could not be)
  // goes into the workspace and opens its card.
  struct ReadLevel {
    bool ok = false;
    Level level;
    std::string error;
  };
  static ReadLevel ReadLevelJson(const std::string& responseText);
  void TakeDownloadedLevel(const ReadLevel& read);
  // Shows the card of the workspace's level with its colours.
  void LoadGamePage();
  bp::Routine GetRecentRequest(std::string uri, bool shouldRetry);
  // Appends one entry per level of a recent-list text.
  void PopulateRecentLevels(const std::string& data);
  void AddButton(bp::GameObject* parent, int32_t id, const std::string& levelName, const std::string& author,
                 int32_t difficulty);
  void SetOutText(const std::string& text);

  // Back from playing a downloaded level, the scene's LevelEditor object
  // opens its card through this screen.
  void Awake() override;
  // Fetches the recent list.
  void Start() override;
  void OnDestroy() override;
  // beforeClick exactly while not activated, afterClick exactly while activated.
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  bp::RoutineId download_ = 0;
};

// One entry of the recent list; pressing it requests its level.
class LevelButtonScript : public bp::Behaviour {
  BP_COMPONENT(LevelButtonScript)

 public:
  int32_t id = -1;
  std::string levelName = "Default Level Name";
  std::string author = "Default Author";
  int32_t difficulty = 0;
  bp::Ref<bp::Text> nameText;
  bp::Ref<bp::Text> authorText;
  bp::Ref<bp::Image> difficultyImage;
  bp::Ref<LevelEditorObject> editor;

  void OnPress();

  // The entry's button presses OnPress.
  void Awake() override;
  void Start() override;
  // The labels and picture follow the fields.
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

// A label that shows the workspace's level ID.
class IDViewer : public bp::Behaviour {
  BP_COMPONENT(IDViewer)

 public:
  bp::Ref<bp::Text> myText;
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

}  // namespace beatpath
