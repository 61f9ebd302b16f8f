// Everything a scene needs to build screen UI. A minimal pause button:
//
//   GameObject* canvas = world.CreateGameObject("Canvas");
//   canvas->AddComponent<RectTransform>();
//   canvas->AddComponent<Canvas>();            // laid out at 1920x1080, scaled to the screen
//   GameObject* pause = world.CreateGameObject("Pause Button", canvas->transform());
//   pause->AddComponent<RectTransform>()->Apply({.anchorMin = {1, 1}, .anchorMax = {1, 1},
//       .pivot = {1, 1}, .anchoredPosition = {-40, -40}, .sizeDelta = {160, 160}});
//   auto* face = pause->AddComponent<Image>();  // what the pointer hits and what is tinted
//   face->color = {0, 0, 0, 0.6f};
//   face->cornerRadius = 40;
//   pause->AddComponent<Button>()->onClick.AddListener([menu] { menu->PauseButton(); });
//
// and once, where the engine is made: engine.AddSystem(std::make_unique<UISystem>()).
#pragma once

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextCodec.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/UISystem.h"
