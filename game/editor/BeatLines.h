// The beat lines of the flat editor: thin vertical lines where the song's
// beats, half-beats and quarter-beats fall along x at the speeds the portals
// set, drawn only across the view. A toggle hides them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/editor/BeatMap.h"

namespace bp {
class Material;
}

namespace beatpath {

class FlatEditor;

class BeatLines : public bp::Behaviour {
  BP_COMPONENT(BeatLines)

 public:
  static constexpr int kPoolSize = 320;

  bp::Ref<FlatEditor> editor;
  bool shown = true;
  float bpm = 0;  // the song's tempo; no lines without one

  // Lines drawn this frame, by kind (for the status and tests).
  const std::vector<BeatLine>& lines() const { return lines_; }

  void Start() override;
  void LateUpdate() override;
  void SetShown(bool value);

 private:
  void Layout(float left, float right);

  BeatMap map_;
  std::vector<bp::Ref<bp::GameObject>> pool_;
  std::vector<BeatLine> lines_;
  std::shared_ptr<bp::Material> beat_, half_, quarter_;
  uint64_t builtRevision_ = UINT64_MAX;
  int64_t laidKey_ = INT64_MIN;
};

}  // namespace beatpath
