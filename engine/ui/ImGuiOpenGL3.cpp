// ImGui's OpenGL 3 backend as shipped with libimgui-dev, built against
// libepoxy (the loader the renderer uses) instead of its own.
#include <epoxy/gl.h>
#define IMGUI_IMPL_OPENGL_LOADER_CUSTOM
#include "imgui_impl_opengl3.cpp"
