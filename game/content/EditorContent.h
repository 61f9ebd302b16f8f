// What the editor-side scenes offer a player-made level: the songs with
// their titles and artists, the floors, the skies (the third is never
// tinted) with the star layer, and one picture per difficulty.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace beatpath {

struct EditorContent {
  std::vector<std::shared_ptr<bp::AudioClip>> songs;
  std::vector<std::string> songNames;
  std::vector<std::string> songAuthors;
  std::vector<float> songTempos;                           // beats per minute, by song
  std::vector<std::shared_ptr<bp::Material>> floors;       // fresh per scene: the level colour tints them
  std::vector<std::shared_ptr<bp::Material>> backgrounds;  // sky materials; index 2 is never tinted
  std::shared_ptr<bp::Material> stars;                     // the star layer over every sky
  std::vector<std::shared_ptr<bp::Texture>> difficultySprites;
  std::vector<std::string> difficultyNames;
};

// Songs are rendered once per run and shared; materials are new each call.
EditorContent MakeEditorContent();

}  // namespace beatpath
