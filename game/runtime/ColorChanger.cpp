/*
 * Fades the floor, sky and star materials towards a level colour that changers set along the path.
 * A manager's Awake applies its colour at once, then its FixedUpdate calls LevelColorFade::Step.
 * Each changer finds its manager in Start, writes levelColor when the travelled distance exceeds
 * its own, and destroys itself. The sky is reached through the global RenderSettings::skybox, so
 * both managers act on the same one.
 */
#include "game/runtime/ColorChanger.h"

#include "game/common/GameWords.h"
#include "game/runtime/SceneLookup.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "game/levels/LevelEditor.h"
#include "game/runtime/PathFollower.h"

namespace beatpath {

using bp::Color;

namespace {
// A share of the remaining gap, not a fixed amount: a channel going from 0 to 1 reads 0.05, then
// 0.0975, and slows as it gets closer.
constexpr float kFade = 0.05f;
Color Towards(Color from, Color to) { return from + (to - from) * kFade; }
}  // namespace

void LevelColorFade::SetSkyboxColor(Color c) {
  if (bp::RenderSettings::skybox) bp::RenderSettings::skybox->SetColor("_Tint", c);
}

Color LevelColorFade::GetSkyboxColor() {
  return bp::RenderSettings::skybox ? bp::RenderSettings::skybox->GetColor("_Tint") : Color::black();
}

void LevelColorFade::SetStarsColor(bp::Material* stars, Color c) {
  if (stars) stars->SetColor("_TintColor", c);
}

Color LevelColorFade::GetStarsColor(const bp::Material* stars) {
  return stars ? stars->GetColor("_TintColor") : Color::black();
}

void LevelColorFade::Step(Color levelColor, float valueMultiplier, bp::Material* groundMat, bp::Material* sky,
                          bp::Material* stars, bool tintSky) {
  const bp::HSV hsv = bp::RGBToHSV(levelColor);
  // The multiplier scales brightness alone; hue and saturation stay those of the level colour.
  const Color target = bp::HSVToRGB(hsv.h, hsv.s, hsv.v * valueMultiplier);
  if (tintSky && sky) sky->SetColor("_Tint", Towards(sky->GetColor("_Tint"), target));
  if (groundMat) groundMat->color = Towards(groundMat->color, target);
  if (stars) {
    const bp::HSV t = bp::RGBToHSV(target);
    // Stars aim at 40 % of the target's brightness: a target value of 0.5 gives them 0.2.
    stars->SetColor("_TintColor", Towards(stars->GetColor("_TintColor"), bp::HSVToRGB(t.h, t.s, t.v * 0.4f)));
  }
}

// ------------------------------------------------------------ managers

void LevelManager::Awake() {
  // Set without a fade, so the scene does not open by drifting from whatever colour the materials
  // held.
  SetSkyboxColor(levelColor);
  if (groundMat) groundMat->color = levelColor;
}

void LevelManager::FixedUpdate() {
  LevelColorFade::Step(levelColor, valueMultiplier, groundMat.get(), bp::RenderSettings::skybox.get(),
                       SkyMat2.get(), LevelEditor::backgroundId != LevelEditor::kNeverTintedBackground);
}

void LevelManagerEditor::Awake() {
  const int id = LevelEditor::floorId;
  // An id out of range or an empty slot keeps the groundMat already assigned.
  if (id >= 0 && id < static_cast<int>(floors.size()) && floors[static_cast<size_t>(id)])
    groundMat = floors[static_cast<size_t>(id)];
  SetSkyboxColor(levelColor);
  if (groundMat) groundMat->color = levelColor;
}

void LevelManagerEditor::FixedUpdate() {
  LevelColorFade::Step(levelColor, valueMultiplier, groundMat.get(), bp::RenderSettings::skybox.get(),
                       SkyMat2.get(), LevelEditor::backgroundId != LevelEditor::kNeverTintedBackground);
}

// ------------------------------------------------------------ colour changers

Color ColorChanger::ColorAtValues(float y, float angle) {
  // The sign of the angle is dropped, so -90 and 90 both give hue 0.25; a height of 9 gives value
  // 0.5.
  return bp::HSVToRGB(std::fabs(angle / 360.0f), 0.7f, y / 18.0f);
}

void ColorChanger::Start() { levelManager = FindSceneObject<LevelManager>(); }

void ColorChanger::Update() {
  if (!(myDistance < PathFollower::distanceTravelled)) return;
  if (levelManager) levelManager->levelColor = myColor;
  // Makes the change a one-time event; otherwise this changer would overwrite the colours of later
  // ones every frame.
  bp::Destroy(gameObject());
}

Color ColorChangerEditor::GetColorAtValues(float y, float rotation) {
  // Whole turns drop out, so 450 degrees gives hue 0.25. Height -10 is black, -5 gives value 0.5,
  // and from 0 upwards the value stays at 1.
  return bp::HSVToRGB(std::fmod(rotation / 360.0f, 1.0f), 0.7f, std::fmin((y + 10.0f) / 10.0f, 1.0f));
}

void ColorChangerEditor::RemapReferences(const bp::RefRemapper& map) {
  map(levelManager);
  map(gfx);
  map(spriteRenderer);
}

void ColorChangerEditor::Start() {
  const bool inFlatEditor = bp::SceneManager::activeSceneName() == scene::kFlatEditor;
  if (gfx) gfx->SetActive(inFlatEditor);
  // The flat editor has no level colour to change (and thousands of changers may start there).
  if (!inFlatEditor) levelManager = FindSceneObject<LevelManagerEditor>();
}

void ColorChangerEditor::Update() {
  if (myDistance < PathFollower::distanceTravelled) {
    // Null in the flat editor, where Start skips the search.
    if (levelManager) levelManager->levelColor = myColor;
    bp::Destroy(gameObject());
  }
  // In the flat editor the picture shows the colour; its record's angle and
  // height are applied by the flat editor through GetColorAtValues.
  if (gfx && gfx->activeSelf() && spriteRenderer) spriteRenderer->color = myColor;
}

}  // namespace beatpath
