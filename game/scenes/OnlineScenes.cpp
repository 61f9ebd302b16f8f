// Sections: the backdrop · "Submission" · "Online Levels Hub" · registration.

#include "game/scenes/OnlineScenes.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "game/editor/LevelEditorObject.h"
#include "game/scenes/EditorBackdrop.h"
#include "game/scenes/PlayerMadeLevelScene.h"
#include "game/common/SceneTable.h"
#include "game/menus/LevelProgressHud.h"
#include "game/menus/UiKit.h"
#include "game/online/OnlineLevelsHub.h"
#include "game/online/Submission.h"
#include "game/online/WebRequest.h"
#include "game/translation/Translator.h"

namespace beatpath {

using bp::Color;
using bp::GameObject;
using bp::RectLayout;

namespace {

// Builds the screens for sharing and fetching levels, each over the editor backdrop, whose editor
// object is given to the screen's own component. Both screens are made with two groups of widgets
// in the same place, one for before the request and one for after it; the second starts hidden and
// both are handed to the component. A shared card shows a level's name, author and difficulty on
// either screen. Buttons reach the component through a reference tested at each press. The
// downloaded level's play scene is registered from settings alone, with no builder here.
RectLayout At(float x, float y, float w, float h) { return {.anchoredPosition = {x, y}, .sizeDelta = {w, h}}; }

// ------------------------------------------------------------ the backdrop

// The workspace's scene object with the editor's lists, over a view of the
// level's sky and floor, which it dresses in the workspace's colours.
LevelEditorObject* BuildBackdrop() { return BuildEditorBackdrop().editor; }

// The level's name, author and difficulty picture on a card.
struct CardLabels {
  // These pointers are borrowed from objects under the card. The struct just carries them to the
  // caller, which stores them in its component.
  bp::Text* name;
  bp::Text* author;
  bp::Image* difficulty;
};

CardLabels BuildCardLabels(GameObject* card) {
  // The positions suit both cards, 1300 wide and 520 or 560 high. The texts start at x = -360 and
  // the picture ends at -420, leaving a gap of 60.
  CardLabels labels{};
  labels.name = ui::Label("Level Name", card, "", 72, At(90, 90, 900, 100), true);
  labels.name->alignment = bp::TextAnchor::MiddleLeft;
  labels.author = ui::Label("Level Author", card, "", 48, At(90, 0, 900, 70));
  labels.author->alignment = bp::TextAnchor::MiddleLeft;
  // Name and author are words written by players, not the game's own wording, so both are marked
  // as such.
  ui::ShowsPlayerText(labels.name);
  ui::ShowsPlayerText(labels.author);
  GameObject* picture = ui::Node("Difficulty", card, At(-500, 50, 160, 160));
  labels.difficulty = picture->AddComponent<bp::Image>();
  // Keeps a picture that is not square from being stretched to fill the 160 by 160 area.
  labels.difficulty->preserveAspect = true;
  labels.difficulty->raycastTarget = false;
  return labels;
}

// ------------------------------------------------------------ "Submission"

void BuildSubmission() {
  LevelEditorObject* editor = BuildBackdrop();
  GameObject* screen = bp::World::Current().CreateGameObject("Submission");
  auto* submission = screen->AddComponent<Submission>();
  submission->editor = editor;
  // The path brings its own slash, so the base address must not end in one. The address is read
  // once here, and a later change counts only when the scene is built again.
  submission->set_url = WebRequest::BaseAddress() + "/Kestrun/upload";

  GameObject* canvas = ui::Canvas("Submission UI", 0);
  ui::Label("Title", canvas, "Level Complete!", 110, At(0, 380, 1400, 150), true);

  GameObject* before = ui::Panel("Before Click", canvas, At(0, -20, 1300, 520));
  ui::Label("Prompt", before, "Share it with other players:", 44, At(0, 200, 1200, 70));
  CardLabels card = BuildCardLabels(before);
  submission->nameText = card.name;
  submission->authorText = card.author;
  submission->difficultyImage = card.difficulty;
  bp::Ref<Submission> ref = submission;
  ui::Button("Publish Button", before, "Publish", At(0, -170, 520, 120), [ref] {
    if (ref) ref->PublishButton();
  }, 60);

  GameObject* after = ui::Panel("After Click", canvas, At(0, -20, 1300, 520));
  // This is the first thing seen when the panel appears, so the wait for the server already has a
  // message.
  submission->outputText = ui::Label("Output Text", after, "Uploading...", 56, At(0, 0, 1200, 440));
  // Hidden after its label is made, so the screen opens with the card and the Publish button.
  after->SetActive(false);
  submission->beforeClick = before;
  submission->afterClick = after;

  // The list's type is deduced from its entries, so they must have exactly the same types. That is
  // why the positions are written as floats.
  for (const auto& [name, label, scene, x] :
       {std::tuple{"Editor Button", "Back to Editor", scene::kHub, -330.0f},
        std::tuple{"Menu Button", "Menu", scene::kMenu, 330.0f}}) {
    // The loop's names refer to a temporary list that is gone after the loop, so the callback
    // needs a string of its own.
    const std::string target = scene;
    bp::Button* button = ui::Button(name, canvas, label, At(x, -420, 560, 110), [target] {
      bp::SceneManager::LoadScene(target);
    });
    // Looked up while the screen is built, so the target scenes must be registered by then.
    ui::SetAvailable(button, bp::SceneManager::Exists(target));
  }
}

// ------------------------------------------------------------ "Online Levels Hub"

// The template of one recent-list entry: name, "by" author, difficulty
// picture. It stays outside the list so it takes no place in its layout.
GameObject* BuildEntryTemplate() {
  GameObject* entry = bp::World::Current().CreateTemplate("Level Button");
  // The template has no parent to be placed under, so its rectangle is added and set by hand here,
  // before the other parts.
  entry->AddComponent<bp::RectTransform>()->Apply(At(0, 0, 760, 120));
  auto* face = entry->AddComponent<bp::Image>();
  face->color = ui::kButtonFace;
  face->cornerRadius = 24;
  face->outlineColor = Color{ui::kAccent.r, ui::kAccent.g, ui::kAccent.b, 0.6f};
  face->outlineWidth = 3;
  entry->AddComponent<bp::Button>();
  auto* script = entry->AddComponent<LevelButtonScript>();
  script->nameText = ui::Label("Name", entry, "", 44, At(60, 20, 560, 60), true);
  script->nameText->alignment = bp::TextAnchor::MiddleLeft;
  script->authorText = ui::Label("Author", entry, "", 32, At(60, -28, 560, 44));
  script->authorText->alignment = bp::TextAnchor::MiddleLeft;
  // The script's fields are references, while this call takes the plain pointer.
  ui::ShowsPlayerText(script->nameText.get());
  ui::ShowsPlayerText(script->authorText.get());
  GameObject* picture = ui::Node("Difficulty", entry, At(-310, 0, 90, 90));
  script->difficultyImage = picture->AddComponent<bp::Image>();
  // The picture lies inside the entry's button and must let presses through to it.
  script->difficultyImage->raycastTarget = false;
  return entry;
}

// Prepares three views in advance: browsing by ID or recent list, a message, and a level's card.
// Browsing is the one left visible. OnlineLevelsHub receives the widgets, the addresses and the
// entry template it needs to fill them.
void BuildOnlineHub() {
  // Each play of the level from here counts its attempts from one again.
  LevelProgressHud::EndSession();
  LevelEditorObject* editor = BuildBackdrop();
  bp::World& world = bp::World::Current();
  GameObject* screen = world.CreateGameObject("Online Levels Hub");
  auto* hub = screen->AddComponent<OnlineLevelsHub>();
  hub->editor = editor;
  // Both addresses follow the same rule as the upload address: base first, then a path that begins
  // with a slash.
  hub->get_url = WebRequest::BaseAddress() + "/Kestrun/download";
  hub->get_recent_url = WebRequest::BaseAddress() + "/Kestrun/recent";
  bp::Ref<OnlineLevelsHub> ref = hub;

  GameObject* canvas = ui::Canvas("Online UI", 0);
  ui::Label("Title", canvas, "Online Levels", 110, At(0, 420, 1400, 150), true);
  ui::BackButton("Back Arrow", canvas, "<", At(-840, 430, 140, 120), [ref] {
    if (ref) ref->BackArrowOnline();
  }, 72);

  // Browsing: the ID input on the left, the recent uploads on the right.
  GameObject* before = ui::Node("Before Click", canvas, At(0, -60, 1920, 860));
  GameObject* idPanel = ui::Panel("ID Panel", before, At(-470, 120, 720, 440));
  ui::Label("ID Label", idPanel, "Level ID", 52, At(0, 140, 640, 80), true);
  GameObject* inputGo = ui::Node("ID Input", idPanel, At(0, 20, 560, 100));
  auto* input = inputGo->AddComponent<bp::InputField>();
  input->placeholder = "Type an ID";
  inputGo->AddComponent<Translator>();
  input->characterLimit = 16;
  input->fontSize = 52;
  hub->idInput = input;
  ui::Button("Go Button", idPanel, "Go", At(0, -130, 360, 110), [ref] {
    if (ref) ref->GoButtonPressed();
  }, 56);

  GameObject* recentPanel = ui::Panel("Recent Panel", before, At(430, 0, 880, 820));
  ui::Label("Recent Label", recentPanel, "Recent Levels", 52, At(-120, 350, 560, 80), true);
  ui::Button("Refresh Button", recentPanel, "Refresh", At(280, 350, 240, 84), [ref] {
    if (ref) ref->LoadRecentLevels();
  }, 38);
  GameObject* viewport = ui::Node("Recent Viewport", recentPanel, At(0, -45, 800, 680));
  // Practically invisible, but it gives the whole viewport a surface for the pointer, so a drag
  // that starts between two entries can still scroll the list.
  viewport->AddComponent<bp::Image>()->color = Color{0, 0, 0, 0.001f};
  // Cuts off entries that are scrolled past the viewport's edges.
  viewport->AddComponent<bp::RectMask>();
  auto* scroll = viewport->AddComponent<bp::ScrollRect>();
  // Anchored along the viewport's top edge with its pivot there too: the width follows the
  // viewport, and added height extends downwards, so the first entry starts at the top.
  GameObject* content = ui::Node("Recent Content", viewport,
                                 {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 0}});
  auto* layout = content->AddComponent<bp::LayoutGroup>();
  layout->spacing = 14;
  // 20 on each side of the 800 wide viewport leaves 760, the width of an entry.
  layout->paddingLeft = layout->paddingRight = 20;
  // Lets the content's height follow its entries. Five take 5 * 120 + 4 * 14 = 656 and fit in the
  // viewport's 680; six take 790 and need scrolling, before any vertical padding.
  layout->fitContent = true;
  scroll->content = content->GetComponent<bp::RectTransform>();
  hub->recentContent = content;
  // The hub gets the list and the template separately, since the list starts empty and the
  // template is not part of it.
  hub->levelButton = BuildEntryTemplate();

  // Requesting, failed or the card: the output label and the card.
  GameObject* after = ui::Node("After Click", canvas, At(0, -60, 1920, 860));
  // Made before the card and centred on the same point, so the card lies over it when both are
  // shown.
  hub->outputText = ui::Label("Output Text", after, "", 56, At(0, 0, 1400, 400));
  GameObject* page = ui::Panel("Game Page", after, At(0, 0, 1300, 560));
  CardLabels card = BuildCardLabels(page);
  hub->nameText = card.name;
  hub->authorText = card.author;
  hub->difficultyImage = card.difficulty;
  bp::Text* idText = ui::Label("ID Viewer", page, "", 40, At(90, -80, 900, 60));
  idText->alignment = bp::TextAnchor::MiddleLeft;
  // The ID has its own small component on the card, unlike the name and author, which the hub
  // holds itself.
  page->AddComponent<IDViewer>()->myText = idText;
  ui::Button("Play Button", page, "Play", At(0, -190, 480, 120), [ref] {
    if (ref) ref->GoToPlayScene();
  }, 60);
  // Hidden separately from its parent, so the group can be shown with the message alone and the
  // card added later.
  page->SetActive(false);
  after->SetActive(false);
  hub->gamePage = page;
  hub->beforeClick = before;
  hub->afterClick = after;
}

}  // namespace

// ------------------------------------------------------------ registration

void RegisterOnlineScenes() {
  // These two scenes have builders of their own, while the player scene below reuses the common
  // one with its exits pointed at the hub.
  bp::SceneManager::Register(scene::kSubmission, BuildSubmission);
  bp::SceneManager::Register(scene::kOnlineHub, BuildOnlineHub);
  // A downloaded level plays like the play-test; its way out, and its win,
  // lead back to the hub, which opens the level's card again.
  RegisterPlayerMadeLevelScene({.sceneName = scene::kOnlinePlayer,
                                .fadeTarget = scene::kOnlineHub,
                                .practiceFadeTarget = scene::kOnlineHub,
                                .returnScene = scene::kOnlineHub,
                                .usePlaytestStart = false,
                                .quitLabel = "Back",
                                .progressPrefix = "Online level "});
}

}  // namespace beatpath
