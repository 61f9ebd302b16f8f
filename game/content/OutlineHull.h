// A dark outline around a solid shape, drawn as its "inverted hull": a copy
// of the mesh grown outwards by a fixed thickness with its faces turned
// inside out, so that only the rim that shows past the shape's silhouette is
// seen. The avatar wears a dark one so it stands out on any level colour;
// hazards wear their warning red.
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace beatpath::OutlineHull {

// The hull of `mesh` as drawn at `scale`: every vertex moves `thickness`
// world units out along the mean normal of the corner it belongs to (the
// same at every copy of that corner, so the hull has no cracks), and every
// triangle is turned round. Made once per mesh, scale and thickness.
std::shared_ptr<bp::Mesh> Of(const std::shared_ptr<bp::Mesh>& mesh, bp::Vector3 scale, float thickness);

// Adds the outline to `body` as its child "Outline", in `material` (the
// avatar's near-black by default), so it turns and spins with the body.
bp::GameObject* Add(bp::GameObject* body, const std::shared_ptr<bp::Mesh>& mesh, float thickness,
                    std::shared_ptr<bp::Material> material = nullptr);

}  // namespace beatpath::OutlineHull
