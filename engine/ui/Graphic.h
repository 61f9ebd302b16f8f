// Widgets that draw: Image (a coloured, optionally rounded panel or a
// picture) and Text (a label).
#pragma once

#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIBehaviour.h"

namespace bp {

// Something with a colour that the pointer can hit. A Selectable on the same
// object tints it by its state (pressed, disabled ...).
class Graphic : public UIBehaviour {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  bool IsRaycastTarget() const override { return raycastTarget; }
  // The colour as drawn: colour x state tint, alpha x group alpha.
  Color DrawnColor(float groupAlpha) const;
  void SetStateTint(Color tint) { stateTint_ = tint; }
  // The tint its control's state gives it, as of the last drawing.
  Color stateTint() const {
    LayoutDemand::SettleTints();
    return stateTint_;
  }

 private:
  Color stateTint_ = Color::white();
};

// A panel or a picture (sprite: the renderer's Texture, tinted by colour;
// a plain panel of colour when null). cornerRadius (canvas units) rounds the corners; an
// outline of outlineWidth is drawn inside the edge; fillAmount below 1 shows
// only the left part (progress bars).
class Image final : public Graphic {
  BP_COMPONENT(Image)

 public:
  std::shared_ptr<Texture> sprite;
  float cornerRadius = 0;
  Color outlineColor = Color::clear();
  float outlineWidth = 0;
  float fillAmount = 1;
  bool preserveAspect = false;

  void Draw(UIDrawContext& context) override;
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

// A label. UTF-8; "\n" breaks a line; with wrap on, lines also break at word
// boundaries to fit the width. fontSize is in canvas units. Text past the
// rectangle is drawn (not cut), as labels are sized by the scene; with
// minFontSize above 0 the label shrinks its font instead, down to that size,
// until no word is wider than the rectangle and the lines fit its height
// (a longer translation in a button made for the shorter original).
class Text final : public Graphic {
  BP_COMPONENT(Text)

 public:
  std::string text;
  float fontSize = 40;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = true;
  float lineSpacing = 1.0f;
  float minFontSize = 0;

  void Draw(UIDrawContext& context) override;
  // The size the text is drawn at in its laid-out rectangle: fontSize, or
  // smaller as minFontSize allows.
  float FittedFontSize() const;
  // Whether the text at that size stays inside the rectangle without a word
  // broken across lines.
  bool FitsItsRect() const;
  // Width and height the text needs at scale 1 (canvas units); with wrap on,
  // lines break at maxWidth.
  Vector2 PreferredSize(float maxWidth = 1e9f) const;

 private:
  bool FitsAt(float size, const UIRect& box) const;
  // The last fit worked out, kept while text, size and rectangle stay.
  mutable std::string fittedText_;
  mutable float fittedFor_[3] = {-1, -1, -1};
  mutable float fittedSize_ = 0;
};

}  // namespace bp
