// ImGui's OpenGL 3 backend as shipped with libimgui-dev, built against
// libepoxy (the loader the renderer uses) instead of its own.
//
// The backend widens the font atlas to RGBA before uploading it: four times
// the memory of its one channel of coverage, on the GPU and, briefly, on the
// CPU next to the one-channel copy. Its only texture upload is that atlas,
// so here it takes the one-channel pixels and uploads them as such.
#include <epoxy/gl.h>
#include <imgui.h>

namespace {

// Stands in for the backend's glTexImage2D: the pixels are one byte each.
void UploadFontCoverage(GLenum target, GLint level, GLint, GLsizei width, GLsizei height, GLint border, GLenum,
                        GLenum, const void* pixels) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(target, level, GL_R8, width, height, border, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Sampled as the RGBA atlas was: white, with the coverage as alpha.
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

}  // namespace

#define IMGUI_IMPL_OPENGL_LOADER_CUSTOM
#define GetTexDataAsRGBA32 GetTexDataAsAlpha8
#undef glTexImage2D
#define glTexImage2D UploadFontCoverage
#include "imgui_impl_opengl3.cpp"
