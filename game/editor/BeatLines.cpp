/*
 * Draws the beat lines from a fixed pool of cubes that Start makes once and Layout moves, rescales
 * and switches on or off. LateUpdate rebuilds the beat map when the edit revision changes, then
 * compares a key of the view, song start, tempo and visibility with the last one, and lays the
 * lines out again if it differs.
 */
#include "game/editor/BeatLines.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/editor/FlatCamera.h"
#include "game/editor/FlatEditor.h"
#include "game/levels/LevelEditor.h"

namespace beatpath {

namespace {
constexpr float kLineDepth = 1.0f;  // behind the placed objects at z = 0
// Rows are centred on whole y, so the half row beyond each end counts too. With rows 0 to 9 the
// middle is 5, Layout takes off 0.5 to get 4.5, and a height of 10 then spans -0.5 to 9.5.
constexpr float kGridMiddle = (FlatGrid::kMinY + FlatGrid::kMaxY + 1) * 0.5f;
constexpr float kGridHeight = FlatGrid::kMaxY - FlatGrid::kMinY + 1;
}  // namespace

void BeatLines::Start() {
  beat_ = bp::Material::Create(bp::ShaderKind::Transparent, {1, 1, 1, 0.45f}, "Beat Line");
  half_ = bp::Material::Create(bp::ShaderKind::Transparent, {1, 1, 1, 0.22f}, "Half Beat Line");
  quarter_ = bp::Material::Create(bp::ShaderKind::Transparent, {1, 1, 1, 0.10f}, "Quarter Beat Line");
  bp::World& world = bp::World::Current();
  for (int i = 0; i < kPoolSize; ++i) {
    bp::GameObject* line = world.CreateGameObject("Beat Line", transform());
    line->AddComponent<bp::MeshRenderer>(bp::Mesh::Cube(), quarter_);
    line->SetActive(false);
    pool_.emplace_back(line);
  }
}

void BeatLines::SetShown(bool value) {
  shown = value;
  // Forgets the last layout, so the next LateUpdate lays the lines out again even if the camera
  // has not moved.
  laidKey_ = INT64_MIN;
}

void BeatLines::LateUpdate() {
  if (!editor) return;
  if (editor->edits().revision() != builtRevision_) {
    map_.Rebuild(editor->grid());
    builtRevision_ = editor->edits().revision();
    laidKey_ = INT64_MIN;
  }
  const FlatCamera* fc = editor->flatCamera();
  if (!fc) return;
  // Lay the lines out again only when the view, the grid or the song moved.
  const int64_t key = (static_cast<int64_t>(std::lround(fc->leftSide * 64)) << 24) ^
                      static_cast<int64_t>(std::lround(fc->rightSide * 64)) ^
                      (static_cast<int64_t>(LevelEditor::songStartTime) << 40) ^
                      static_cast<int64_t>(bpm * 1000) ^ static_cast<int64_t>(builtRevision_ << 8) ^ (shown ? 1 : 0);
  if (key == laidKey_) return;
  laidKey_ = key;
  Layout(fc->leftSide, fc->rightSide);
}

void BeatLines::Layout(float left, float right) {
  lines_ = shown ? map_.LinesBetween(left, right, bpm, static_cast<float>(LevelEditor::songStartTime) / 1000.0f)
                 : std::vector<BeatLine>{};
  size_t used = 0;
  for (const BeatLine& line : lines_) {
    // The pool caps what is drawn: lines past it stay in lines_ but get no object.
    if (used >= pool_.size()) break;
    bp::GameObject* go = pool_[used++].get();
    if (!go) continue;
    const float width = line.kind == BeatKind::Beat ? 0.08f : 0.04f;
    go->transform()->SetPosition({line.x, kGridMiddle - 0.5f, kLineDepth});
    go->transform()->SetLocalScale({width, kGridHeight, 0.01f});
    auto* renderer = go->GetComponent<bp::MeshRenderer>();
    renderer->SetSharedMaterial(line.kind == BeatKind::Beat ? beat_ : line.kind == BeatKind::Half ? half_ : quarter_);
    go->SetActive(true);
  }
  // Objects left over from a longer layout are hidden; with no lines this hides the whole pool.
  for (size_t i = used; i < pool_.size(); ++i)
    if (pool_[i]) pool_[i]->SetActive(false);
}

}  // namespace beatpath
