// The publishing screen: the level's card until the publish button is
// pressed, then the output label with the server's answer (the new level's
// ID). One visit sends at most one upload.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace bp {
class Image;
class Text;
}  // namespace bp

namespace beatpath {

class LevelEditorObject;

class Submission : public bp::Behaviour {
  BP_COMPONENT(Submission)

 public:
  bp::Ref<bp::GameObject> beforeClick;  // shown until the publish button is pressed
  bp::Ref<bp::GameObject> afterClick;   // shown from then on (holds the output label)
  bp::Ref<bp::Text> outputText;
  bp::Ref<bp::Text> nameText;
  bp::Ref<bp::Text> authorText;
  bp::Ref<bp::Image> difficultyImage;
  bool activated = false;
  bp::Ref<LevelEditorObject> editor;
  std::string set_url;  // the upload endpoint

  // Publishes the workspace's level once per visit.
  void PublishButton();
  // One upload attempt (token renewal and one repeat); its answer goes to ManageOutput.
  bp::Routine SetRequest(std::string uri, std::string json, bool shouldRetry);
  // Logs the answer and shows its message.
  void ManageOutput(const std::string& text, int responseCode);
  void SetOutText(const std::string& text);

  // The card shows the workspace's level.
  void Start() override;
  // beforeClick exactly while not activated, afterClick exactly while activated.
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

}  // namespace beatpath
