// The look shared by the game's screens: large rounded high-contrast
// buttons on translucent dark panels, labels, and the full-screen black-out.
#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace bp {
class Button;
class Image;
class Slider;
class Text;
}  // namespace bp

namespace beatpath::ui {

inline constexpr bp::Color kPanel{0.04f, 0.05f, 0.09f, 0.78f};
inline constexpr bp::Color kButtonFace{0.10f, 0.12f, 0.20f, 0.92f};
inline constexpr bp::Color kAccent{0.35f, 0.80f, 1.00f, 1};
inline constexpr bp::Color kTextColor{0.96f, 0.97f, 1.00f, 1};

// A canvas root of its own (drawn in sortingOrder).
bp::GameObject* Canvas(const std::string& name, int sortingOrder);
// A child with a placement.
bp::GameObject* Node(const std::string& name, bp::GameObject* parent, const bp::RectLayout& layout);
// A translucent rounded panel.
bp::GameObject* Panel(const std::string& name, bp::GameObject* parent, const bp::RectLayout& layout);
// A label filling its parent (or placed by `layout`); its text is shown in
// the player's language.
bp::Text* Label(const std::string& name, bp::GameObject* parent, const std::string& text, float fontSize,
                bool bold = false);
bp::Text* Label(const std::string& name, bp::GameObject* parent, const std::string& text, float fontSize,
                const bp::RectLayout& layout, bool bold = false);
// A label that shows the player's own words (level names, authors): the
// translation passes it by.
void ShowsPlayerText(bp::Text* label);
// A rounded button with a centred label; `onClick` may be empty.
bp::Button* Button(const std::string& name, bp::GameObject* parent, const std::string& label,
                   const bp::RectLayout& layout, std::function<void()> onClick, float fontSize = 48);
// A button that is also the screen's way back: Escape and a controller's B
// press it.
bp::Button* BackButton(const std::string& name, bp::GameObject* parent, const std::string& label,
                       const bp::RectLayout& layout, std::function<void()> onClick, float fontSize = 48);
// A horizontal slider over 0 .. 1 in the screens' colours.
bp::Slider* Slider(const std::string& name, bp::GameObject* parent, const bp::RectLayout& layout);
// Makes a button work only when `available`; an unavailable one is dimmed so
// it reads as such (a screen this build lacks).
void SetAvailable(bp::Button* button, bool available);
// A full-screen black image at alpha 0, hidden, on a canvas above everything.
bp::GameObject* Blackout(const std::string& name);

}  // namespace beatpath::ui
