// The level colour: the managers fade the floor, the sky ("_Tint") and the
// star layer ("_TintColor") towards it every fixed step; colour changers set
// it when the avatar passes their distance. LevelManager and ColorChanger run
// the built-in levels, the *Editor pair the workspace levels and the flat
// editor's preview.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace bp {
class Material;
class SpriteRenderer;
}  // namespace bp

namespace beatpath {

// The shared fade of both managers.
class LevelColorFade {
 public:
  // One fixed step: 5 % of the way to the target, sky only when it may be tinted.
  static void Step(bp::Color levelColor, float valueMultiplier, bp::Material* groundMat, bp::Material* sky,
                   bp::Material* stars, bool tintSky);
  static void SetSkyboxColor(bp::Color c);
  static bp::Color GetSkyboxColor();
  static void SetStarsColor(bp::Material* stars, bp::Color c);
  static bp::Color GetStarsColor(const bp::Material* stars);
};

class LevelManager : public bp::Behaviour {
  BP_COMPONENT(LevelManager)

 public:
  bp::Color levelColor = bp::Color::white();
  std::shared_ptr<bp::Material> groundMat;
  std::shared_ptr<bp::Material> SkyMat2;  // star layer; null when the scene has none
  float valueMultiplier = 1.0f;

  void SetSkyboxColor(bp::Color c) { LevelColorFade::SetSkyboxColor(c); }
  bp::Color GetSkyboxColor() const { return LevelColorFade::GetSkyboxColor(); }
  void SetStarsColor(bp::Color c) { LevelColorFade::SetStarsColor(SkyMat2.get(), c); }
  bp::Color GetStarsColor() const { return LevelColorFade::GetStarsColor(SkyMat2.get()); }

  void Awake() override;
  void FixedUpdate() override;
};

class LevelManagerEditor : public bp::Behaviour {
  BP_COMPONENT(LevelManagerEditor)

 public:
  bp::Color levelColor = bp::Color::white();
  std::shared_ptr<bp::Material> groundMat;  // taken from `floors` by the workspace's floor at wake-up
  std::shared_ptr<bp::Material> SkyMat2;
  float valueMultiplier = 1.0f;
  std::vector<std::shared_ptr<bp::Material>> floors;  // the editor's floor materials, by floor id

  void SetSkyboxColor(bp::Color c) { LevelColorFade::SetSkyboxColor(c); }
  bp::Color GetSkyboxColor() const { return LevelColorFade::GetSkyboxColor(); }
  void SetStarsColor(bp::Color c) { LevelColorFade::SetStarsColor(SkyMat2.get(), c); }
  bp::Color GetStarsColor() const { return LevelColorFade::GetStarsColor(SkyMat2.get()); }

  void Awake() override;
  void FixedUpdate() override;
};

class ColorChanger : public bp::Behaviour {
  BP_COMPONENT(ColorChanger)

 public:
  bp::Color myColor{0, 0, 0, 1};
  float myDistance = 10000.0f;
  bp::Ref<LevelManager> levelManager;

  // The colour a built-in level's changer row sets: hue from its angle,
  // value from its height.
  static bp::Color ColorAtValues(float y, float angle);

  void Start() override;
  void Update() override;
};

class ColorChangerEditor : public bp::Behaviour {
  BP_COMPONENT(ColorChangerEditor)

 public:
  bp::Color myColor{0, 0, 0, 1};
  float myDistance = 10000.0f;
  float myY = 0.0f;
  bp::Ref<LevelManagerEditor> levelManager;
  bp::Ref<bp::GameObject> gfx;                   // the flat editor's picture
  bp::Ref<bp::SpriteRenderer> spriteRenderer;

  // The flat editor's preview colour for a height and a rotation.
  static bp::Color GetColorAtValues(float y, float rotation);

  void Start() override;
  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

}  // namespace beatpath
