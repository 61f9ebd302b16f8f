// Sections: shaders · set-up · GPU copies · per camera · drawing.
#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/render/MeshPacking.h"
#include "engine/render/RenderSettings.h"

namespace bp {
namespace {

// ---------------------------------------------------------------- shaders
// The bodies are written so that OpenGL ES 3.0 takes them too; only the
// header line differs.
const char* kDesktopHeader = "#version 330 core\n";
// GLSL wants the #version line ahead of all other text, so Source() puts a header first. In ES a
// fragment shader has no default float precision, and its ints default to mediump where a vertex
// shader's are highp. The two precision lines settle both, so that a uniform declared in both
// stages, such as the sky's uOrtho, has matching precision and the program links.
const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// The fog mode is compiled in (FOG_MODE 0 off, 1 linear, 2 exp, 3 exp
// squared): a software rasteriser runs both sides of a branch, even one on a
// uniform, for every pixel.
const char* kFogFunction = R"(
uniform vec3 uCamPos;
uniform vec4 uFogColor;
uniform vec4 uFog;  // unused, density, start, end
float FogAmount(float d) {
#if FOG_MODE == 1
  float visible = (uFog.w - d) / max(uFog.w - uFog.z, 1e-4);
#elif FOG_MODE == 2
  float visible = exp(-uFog.y * d);
#else
  float k = uFog.y * d;
  float visible = exp(-k * k);
#endif
  return 1.0 - clamp(visible, 0.0, 1.0);
}
// `distance` is from the camera.
vec3 Fogged(vec3 color, float distance) {
#if FOG_MODE == 0
  return color;
#else
  float fog = FogAmount(distance);
#if ADDITIVE
  return color * (1.0 - fog);
#else
  return mix(color, uFogColor.rgb, fog);
#endif
#endif
}
)";

// Locations 2 to 8 advance once per copy and must agree with the pointers set in DrawMeshes and
// the divisors set in MeshFor. The matrix comes as four columns because one attribute holds at
// most four numbers. A worked normal: under a scale of (2, 1, 1), (1, 1, 0) becomes (1, 2, 0), the
// same direction as the inverse transpose's (0.5, 1, 0). The length differs, so the fragment stage
// normalises it.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec3 iParams;  // edge darkening, emission, edge line width
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;  // one colour a copy: nothing to interpolate
flat out vec3 vParams;
#if EDGE_LINES
layout(location = 8) in vec4 iLineColor;
out vec3 vBoxLocal;
flat out vec3 vBoxScale;
flat out vec4 vLineColor;
#endif
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vWorld = world.xyz;
#if EDGE_LINES
  vBoxLocal = aPos;
  vBoxScale = vec3(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz));
  vLineColor = iLineColor;
#endif
  // The cofactor matrix turns normals like the inverse transpose does (up to
  // length), also under uneven scale, for three cross products.
  vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
  vNormal = cross(c1, c2) * aNormal.x + cross(c2, c0) * aNormal.y + cross(c0, c1) * aNormal.z;
  vColor = iColor;
  vParams = iParams;
  gl_Position = uViewProj * world;
}
)";

// LIT, ADDITIVE and EDGE_LINES are compiled in, like the fog mode.
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec3 vParams;  // edge darkening, emission, edge line width
#if EDGE_LINES
in vec3 vBoxLocal;
flat in vec3 vBoxScale;
flat in vec4 vLineColor;
#endif
uniform vec3 uSunDir;  // normalised
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uOrtho;
uniform vec3 uCamForward;
out vec4 fragColor;
void main() {
  vec3 color = vColor.rgb;
  // One square root gives both the fog's distance and the way to the eye.
  vec3 eye = uCamPos - vWorld;
  float eyeSquared = dot(eye, eye);
  float eyeInverse = inversesqrt(max(eyeSquared, 1e-12));
#if LIT
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = uOrtho == 1 ? -uCamForward : eye * eyeInverse;
  float sunSide = dot(n, uSunDir);
  float diffuse = max(-sunSide, 0.0);
  // Light from the sky above, a little less from below: shapes keep their volume in shade.
  vec3 ambient = uAmbient * (0.825 + 0.275 * n.y);
  // Faces seen edge-on darken, which outlines every shape against the sky.
  float grazing = 1.0 - abs(dot(n, toEye));
  float edge = 1.0 - vParams.x * grazing * grazing;
  // The highlight's 24th power by squaring: much cheaper per pixel than pow().
  float s1 = max(dot(uSunDir - 2.0 * sunSide * n, toEye), 0.0);
  float s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4;
  float spec = s8 * s8 * s8 * 0.25;
  color = color * (ambient + uSunColor * diffuse) * edge + uSunColor * spec + vColor.rgb * vParams.y;
#endif
#if EDGE_LINES
  // On a face one of the distances to the box's three pairs of faces is
  // nought; the middle one is the way across the face to its nearest edge.
  vec3 d = (0.5 - abs(vBoxLocal)) * vBoxScale;
  float across = d.x + d.y + d.z - min(d.x, min(d.y, d.z)) - max(d.x, max(d.y, d.z));
  // A pixel's size on the box, from the smooth position: `across` itself
  // bends at the box's rims, where its change across a pixel says nothing.
  vec3 footprint = fwidth(vBoxLocal) * vBoxScale;
  float pixel = max(footprint.x, max(footprint.y, footprint.z));
  color = across < max(vParams.z, pixel) ? vLineColor.rgb : color;
#endif
  fragColor = vec4(Fogged(color, eyeSquared * eyeInverse), vColor.a);
}
)";

// The vertices are already in world space, so there is no model matrix and batches of different
// objects can share one buffer. The world position is passed on because the fog is worked out per
// pixel from its distance to the camera.
const char* kFlatVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUv;
void main() {
  vWorld = aPos;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kFlatFragment = R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
uniform int uUseTex;
uniform int uSoftEdge;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (uUseTex == 1) c *= texture(uTex, vUv);
  // Bands fade at their two long edges, so lines and trails look smooth at any width.
  if (uSoftEdge == 1) { float a = abs(vUv.y * 2.0 - 1.0); c.a *= clamp((1.0 - a) * 3.0, 0.0, 1.0); }
  fragColor = vec4(Fogged(c.rgb, length(vWorld - uCamPos)), c.a);
}
)";

// The corners run from -0.5 to 0.5, so the size in w is the quad's full width, not its radius.
// Spanning the quad with the camera's right and up vectors keeps it parallel to the screen.
// vCorner is doubled to run from -1 to 1, so that a circle of radius 1 just touches the quad's
// sides.
const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec3 vWorld;
flat out vec4 vColor;
out vec2 vCorner;
void main() {
  vec3 world = iPosSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * iPosSize.w;
  vWorld = world;
  vColor = iColor;
  vCorner = aCorner * 2.0;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec3 vWorld;
flat in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  if (d > 1.0) discard;
  float a = 1.0 - d;
  a = a * a * (3.0 - 2.0 * a);
  fragColor = vec4(Fogged(vColor.rgb, length(vWorld - uCamPos)), vColor.a * a);
}
)";

// One triangle over the whole view, at the far plane. The view ray is made
// at the corners: taken before the perspective divide it is linear across
// the screen, so interpolating it gives every pixel its exact direction.
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform int uOrtho;
out vec2 vNdc;
out vec3 vRay;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  vec4 nearP = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 farP = uInvViewProj * vec4(p, 1.0, 1.0);
  vRay = uOrtho == 1 ? farP.xyz - nearP.xyz : farP.xyz - uCamPos * farP.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// In an orthographic view the rays are parallel, so a ray's height would give one flat colour; the
// height on the screen stands in for it, from -0.35 at the bottom to 0.55 at the top. Stars come
// from hashing grid cells, cut from the view direction or, when orthographic, from squares of 5
// pixels. Only cells hashing above 0.93 hold one, about 7 in 100. The same hash sets a star's
// twinkle, which swings between 0.5 and 1, so a star keeps its place and rhythm from frame to
// frame.
const char* kSkyFragment = R"(
in vec2 vNdc;
in vec3 vRay;
uniform vec4 uTint;
uniform vec4 uStarTint;
uniform int uOrtho;
uniform float uTime;
out vec4 fragColor;
float Hash(vec3 p) {
  p = fract(p * vec3(0.1031, 0.1030, 0.0973));
  p += dot(p, p.yxz + 33.33);
  return fract((p.x + p.y) * p.z);
}
void main() {
  vec3 dir = normalize(vRay);
  float up = uOrtho == 1 ? vNdc.y * 0.45 + 0.1 : dir.y;
  vec3 tint = uTint.rgb;
  // Bright at the horizon, deeper towards the top, darker below.
  vec3 horizon = tint * 1.1 + vec3(0.04);
  vec3 zenith = tint * 0.45;
  vec3 below = tint * 0.8;
  vec3 color = up >= 0.0 ? mix(horizon, zenith, smoothstep(0.0, 0.75, up))
                         : mix(horizon, below, smoothstep(0.0, 0.6, -up));
#if STARS
  {
    vec3 p = uOrtho == 1 ? vec3(gl_FragCoord.xy / 5.0, 0.5) : dir * 140.0;
    vec3 cell = floor(p);
    float h = Hash(cell);
    if (h > 0.93) {
      vec3 centre = cell + vec3(Hash(cell + 1.7), Hash(cell + 3.1), Hash(cell + 5.3)) * 0.6 + 0.2;
      if (uOrtho == 1) centre.z = p.z;
      float d = length(p - centre);
      float size = 0.12 + 0.16 * Hash(cell + 9.2);
      float twinkle = 0.75 + 0.25 * sin(uTime * (1.0 + 3.0 * h) + h * 40.0);
      float glow = smoothstep(size, 0.0, d) * twinkle;
      color += uStarTint.rgb * glow * uStarTint.a * 1.6;
    }
  }
#endif
  // A touch of noise hides the bands of an 8-bit gradient.
  color += (Hash(vec3(gl_FragCoord.xy, 7.0)) - 0.5) / 255.0;
  fragColor = vec4(color, 1.0);
}
)";

// Joins the pieces in the order they depend on each other: version, defines, fog code, body. The
// fog code tests FOG_MODE and ADDITIVE, so the defines precede it, and the bodies call Fogged(),
// so it precedes them.
std::string Source(bool gles, const std::string& defines, const char* body, bool withFog) {
  std::string s = gles ? kEsHeader : kDesktopHeader;
  s += defines;
  if (withFog) s += kFogFunction;
  s += body;
  return s;
}

// These numbers are the ones the shaders' #if FOG_MODE lines compare with, so both sides must
// change together. Fog switched off gives 0 whatever the mode is.
int FogModeNumber() {
  if (!RenderSettings::fog) return 0;
  switch (RenderSettings::fogMode) {
    case FogMode::Linear: return 1;
    case FogMode::Exponential: return 2;
    case FogMode::ExponentialSquared: return 3;
  }
  return 0;
}

// Times one draw call into `seconds`.
template <class F>
void Timed(double& seconds, F&& call) {
  // This measures how long the call takes to return on this thread, which need not include the
  // time the GPU spends on it. The result is added on, so several draws can share one total.
  auto start = std::chrono::steady_clock::now();
  call();
  seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SetBlend(ShaderKind shader) {
  glEnable(GL_BLEND);
  // Additive light is weighted by its alpha and added to what is there. Otherwise the colour
  // blends as usual while the alpha channel gets its own factors: 0.5 drawn over 0.5 gives 0.5 +
  // 0.5 * 0.5 = 0.75. With the colour's factors it would come to 0.5, and the target would grow
  // more see-through under each layer.
  if (shader == ShaderKind::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

// ---------------------------------------------------------------- set-up
unsigned GlRenderer::Compile(const char* vertex, const char* fragment, const std::string& defines,
                             const char* name) {
  // Compiles one stage and returns its shader, or 0 after logging the driver's message and
  // deleting the failed object. A log longer than the buffer is cut off, not overrun.
  auto stage = [&](GLenum type, const std::string& src) -> GLuint {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint okay = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &okay);
    if (!okay) {
      char log[2048];
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      Log::Write(std::string("Shader ") + name + " does not compile: " + log);
      glDeleteShader(s);
      return 0;
    }
    return s;
  };
  // The fog code is also where uCamPos is declared for the mesh, flat and particle fragment
  // shaders, so they need it even with fog off. The sky has no fog and its fragment shader does
  // not read uCamPos. Since the name decides this, renaming the sky's entry in ProgramFor would
  // change what is compiled.
  bool fog = std::string(name) != "sky";
  GLuint vs = stage(GL_VERTEX_SHADER, Source(gles_, defines, vertex, false));
  GLuint fs = stage(GL_FRAGMENT_SHADER, Source(gles_, defines, fragment, fog));
  // Both stages are compiled before this test, so errors in both are logged at once. Whichever did
  // succeed is deleted here, since no program will take it over.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked for deletion here and goes when the program does. Deleting
  // now means that the program's id is the one thing left to keep track of.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint okay = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &okay);
  if (!okay) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Write(std::string("Shader ") + name + " does not link: " + log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Finds or compiles the variant for a combination of settings. `layer` means stars for the sky and
// edge lines for a lit mesh; elsewhere it has no effect. The flags are first reduced to what the
// family uses, so kinds that would give the same source share one program: a mesh that is neither
// lit nor additive has a single variant per fog mode.
const GlRenderer::Program& GlRenderer::ProgramFor(ShaderFamily family, ShaderKind shader, bool layer) {
  const bool lit = family == ShaderFamily::Mesh && shader == ShaderKind::Lit;
  const bool additive = family != ShaderFamily::Sky && shader == ShaderKind::Additive;
  // Fog settings are read anew on each call, so switching the mode while running selects another
  // variant, which is compiled in the middle of a frame the first time it is needed.
  const int fogMode = family == ShaderFamily::Sky ? 0 : FogModeNumber();
  const bool stars = layer && family == ShaderFamily::Sky;
  const bool edgeLines = layer && lit;
  // The family takes the low four bits, then come lit (16), additive (32), the fog mode in two
  // bits from 64 up, stars (512) and edge lines (1024). The fields must not overlap, or two
  // variants would share a program. A lit mesh, family 0, under exponential fog has the key 16 + 2
  // * 64 = 144.
  const uint32_t key = static_cast<uint32_t>(family) | (lit ? 1u << 4 : 0) | (additive ? 1u << 5 : 0) |
                       static_cast<uint32_t>(fogMode) << 6 | (stars ? 1u << 9 : 0) | (edgeLines ? 1u << 10 : 0);
  auto found = programs_.find(key);
  if (found != programs_.end()) return found->second;

  // Compiled on first use; a variant that fails stays at id 0 and is not tried again.
  static const struct { const char *vertex, *fragment, *name; } kSources[] = {
      {kMeshVertex, kMeshFragment, "mesh"},
      {kFlatVertex, kFlatFragment, "flat"},
      {kParticleVertex, kParticleFragment, "particle"},
      {kSkyVertex, kSkyFragment, "sky"},
  };
  // The family's value is the index, so the order of kSources must follow that of the ShaderFamily
  // enum.
  const auto& src = kSources[static_cast<int>(family)];
  const std::string defines = "#define LIT " + std::to_string(lit ? 1 : 0) + "\n#define ADDITIVE " +
                              std::to_string(additive ? 1 : 0) + "\n#define FOG_MODE " + std::to_string(fogMode) +
                              "\n#define STARS " + std::to_string(stars ? 1 : 0) + "\n#define EDGE_LINES " +
                              std::to_string(edgeLines ? 1 : 0) + "\n";
  Program p;
  p.id = Compile(src.vertex, src.fragment, defines, src.name);
  if (p.id) {
    // A uniform that this variant lacks, or that the compiler dropped as unused, gets location -1,
    // which glUniform calls ignore. That is why one list of names serves all four families.
    auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.viewProj = u("uViewProj");
    p.camPos = u("uCamPos");
    p.sunDir = u("uSunDir");
    p.sunColor = u("uSunColor");
    p.ambient = u("uAmbient");
    p.fogColor = u("uFogColor");
    p.fog = u("uFog");
    p.tex = u("uTex");
    p.useTex = u("uUseTex");
    p.softEdge = u("uSoftEdge");
    p.camRight = u("uCamRight");
    p.camUp = u("uCamUp");
    p.camForward = u("uCamForward");
    p.invViewProj = u("uInvViewProj");
    p.tint = u("uTint");
    p.starTint = u("uStarTint");
    p.time = u("uTime");
    p.ortho = u("uOrtho");
  }
  // Failed programs are stored too, which is what stops them from being compiled again on each
  // draw. Use() keeps the address of an entry in current_, so the container must not move its
  // entries when it grows.
  return programs_.emplace(key, p).first->second;
}

GlRenderer::GlRenderer(bool gles) : gles_(gles) {
  // The plain variant of every family compiles now, so a driver that takes
  // none of them is found at once.
  ok_ = ProgramFor(ShaderFamily::Mesh, ShaderKind::Lit, false).id && ProgramFor(ShaderFamily::Flat, ShaderKind::Transparent, false).id &&
        ProgramFor(ShaderFamily::Particle, ShaderKind::Additive, false).id &&
        ProgramFor(ShaderFamily::Sky, ShaderKind::Sky, true).id;

  // The core profile refuses to draw without a vertex array bound, even when the shader reads no
  // attributes. DrawSky binds this empty one.
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);

  glGenVertexArrays(1, &flatVao_);
  glGenBuffers(1, &flatVbo_);
  // The vertex array remembers the layout and the buffer it reads from. DrawFlats later refills
  // the same buffer object, so it does not have to set these pointers again.
  glBindVertexArray(flatVao_);
  glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), (void*)offsetof(FlatVertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), (void*)offsetof(FlatVertex, color));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), (void*)offsetof(FlatVertex, uv));

  // Two triangles, six corners, around the origin. This buffer is written once and shared by all
  // particles; what differs between them comes from particleVbo_.
  const float corners[12] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f};
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleQuadVbo_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleQuadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glEnableVertexAttribArray(1);
  // Reads four floats starting at position, so the size that follows it arrives as w.
  // ParticleInstance must keep size directly after position with no gap.
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), (void*)offsetof(ParticleInstance, position));
  // A divisor of 1 steps the attribute once per particle instead of once per corner. The corner
  // attribute keeps the default of 0 and runs through all six for each particle.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), (void*)offsetof(ParticleInstance, color));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps. This texture has one level, so without a filter
  // that does without them it would count as incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (!ok_) Log::Write("Renderer: shaders failed; nothing will be drawn");
}

// The GL context must still be current here, as the delete calls act on whatever context is bound
// to the thread.
GlRenderer::~GlRenderer() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
  for (auto& [key, p] : programs_)
    if (p.id) glDeleteProgram(p.id);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &flatVao_);
  glDeleteVertexArrays(1, &particleVao_);
  for (unsigned b : {instanceVbo_, flatVbo_, particleQuadVbo_, particleVbo_}) glDeleteBuffers(1, &b);
  glDeleteTextures(1, &whiteTexture_);
}

// ---------------------------------------------------------------- GPU copies
GlRenderer::GpuMesh& GlRenderer::MeshFor(const Mesh& mesh) {
  // A mesh seen for the first time gets an empty entry, recognised below by its vao of 0. Noting
  // the frame before the early return keeps unchanged meshes from being collected.
  GpuMesh& g = meshes_[mesh.id()];
  g.lastUsed = frame_;
  // The version alone would not do: a new entry's version could happen to equal the mesh's, though
  // nothing has been uploaded yet.
  if (g.vao && g.version == mesh.version()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  const PackedMesh packed = PackForGpu(mesh);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.vertices.size() * sizeof(float)), packed.vertices.data(),
               GL_STATIC_DRAW);
  constexpr GLsizei stride = PackedMesh::kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
  // Indices pointing past the vertices would read outside the buffer: those triangles were dropped.
  if (packed.droppedTriangles > 0)
    Log::Write("Mesh \"" + mesh.name + "\" has triangles pointing past its vertices; they are not drawn");
  // The index buffer's binding is stored in the vertex array, so this must happen while g.vao is
  // bound. drawBatch then binds just the vertex array and has the indices with it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.indices.size() * sizeof(uint32_t)),
               packed.indices.data(), GL_STATIC_DRAW);
  // The per-copy attributes come from the shared instance buffer.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Enables locations 2 to 8 and steps them once per copy. Their pointers are left to drawBatch,
  // because they depend on where a batch starts in the instance buffer.
  for (int i = 0; i < 7; ++i) {
    glEnableVertexAttribArray(2 + i);
    glVertexAttribDivisor(2 + i, 1);
  }
  // Unbound so that a later index buffer binding cannot replace the one stored in this mesh's
  // vertex array.
  glBindVertexArray(0);
  // Counts the packed indices, not the mesh's own, as dropped triangles are missing from the
  // buffer.
  g.indexCount = static_cast<int>(packed.indices.size());
  g.version = mesh.version();
  return g;
}

unsigned GlRenderer::TextureFor(const Texture* texture) {
  // No texture gives the 1x1 white one, so the sampler has a complete texture bound even in draws
  // that do not read it.
  if (!texture) return whiteTexture_;
  GpuTexture& g = textures_[texture->id()];
  g.lastUsed = frame_;
  if (g.id && g.version == texture->version()) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture->pixels().data());
  // Filter and wrapping are set only along with an upload, so they are taken up again when the
  // texture's version changes. Both filters do without mipmaps, as just level 0 is filled.
  GLint filter = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  g.version = texture->version();
  return g.id;
}

void GlRenderer::CollectUnused() {
  // Copies not drawn for ten seconds' worth of frames go.
  const uint64_t keep = 600;
  // frame_ counts calls of Draw, so with several cameras it runs faster than the screen's frames.
  // The sweep happens at multiples of 120: a mesh last used at 1 goes at 720, while one last used
  // at 120 is exactly 600 old then, is kept, and goes at 840.
  if (frame_ % 120 != 0) return;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastUsed > keep) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      // erase() returns the next entry; stepping the iterator after its entry is gone would be
      // invalid.
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > keep) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---------------------------------------------------------------- per camera
void GlRenderer::BeginCamera(const Camera& camera, const CameraView&, int x, int y, int width, int height) {
  // Drops a sky still pending from an earlier camera whose Draw did not get to it, so it cannot
  // show up in this view.
  skyPending_ = false;
  glViewport(x, y, width, height);
  // glClear ignores the viewport but respects the scissor box. Without it, a camera covering part
  // of the screen would wipe the views beside it.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width, height);
  // glClear also respects the depth mask: with writes off, the depth buffer would keep its old
  // contents.
  glDepthMask(GL_TRUE);
  Color bg = camera.backgroundColor;
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
      if (RenderSettings::skybox) {
        // The sky is drawn after the opaque geometry, at the far plane,
        // wherever none is: every pixel is written, so clearing the colour
        // first would only cost a software rasteriser a fill of the screen.
        // Without a working sky program the colour is cleared as for a solid one.
        const bool skyDraws = ok_ && ProgramFor(ShaderFamily::Sky, ShaderKind::Sky, RenderSettings::starLayer != nullptr).id;
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(skyDraws ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The sky is only noted here. DrawMeshes draws it after the opaque batches, so a camera
        // begun this way needs its Draw call to fill the background.
        skyPending_ = true;
        break;
      }
      [[fallthrough]];
    case CameraClearFlags::SolidColor:
      glClearColor(bg.r, bg.g, bg.b, bg.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::DrawSky(const CameraView& view) {
  const Material* stars = RenderSettings::starLayer.get();
  const Program& sp = ProgramFor(ShaderFamily::Sky, ShaderKind::Sky, stars != nullptr);
  if (!sp.id) return;
  // At the far plane with the depth test: pixels already covered cost nothing.
  glEnable(GL_DEPTH_TEST);
  // The sky's depth is exactly 1, the same as a cleared depth buffer. GL_LESS would reject it
  // everywhere; GL_LEQUAL lets it through where nothing nearer was drawn.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sp.id);
  Matrix4x4 inv = view.viewProjection.inverse();
  glUniformMatrix4fv(sp.invViewProj, 1, GL_FALSE, inv.m);
  glUniform3f(sp.camPos, view.position.x, view.position.y, view.position.z);
  // There must still be a skybox here. BeginCamera sets skyPending_ only when it finds one, so it
  // must not be removed between BeginCamera and Draw.
  Color tint = RenderSettings::skybox->EffectiveColor();
  glUniform4f(sp.tint, tint.r, tint.g, tint.b, tint.a);
  if (stars) {
    Color s = stars->EffectiveColor();
    glUniform4f(sp.starTint, s.r, s.g, s.b, s.a);
  }
  glUniform1i(sp.ortho, view.orthographic ? 1 : 0);
  glUniform1f(sp.time, static_cast<float>(Time::unscaledTime()));
  glBindVertexArray(emptyVao_);
  // The three corners are made from gl_VertexID: 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3).
  // That triangle covers the whole square from -1 to 1, and what sticks out is clipped.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  glDepthMask(GL_TRUE);
}

// ---------------------------------------------------------------- drawing
bool GlRenderer::Use(const Program& p, const CameraView& view) {
  if (!p.id) return false;
  // The uniforms below are the same for a whole Draw, so they are sent only when the program
  // changes. Anything that calls glUseProgram directly or changes the view has to reset current_
  // to null, or stale values stay in use.
  if (current_ == &p) return true;
  current_ = &p;
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, view.viewProjection.m);
  glUniform3f(p.camPos, view.position.x, view.position.y, view.position.z);
  Color fc = RenderSettings::fogColor;
  glUniform4f(p.fogColor, fc.r, fc.g, fc.b, fc.a);
  glUniform4f(p.fog, 0.0f, RenderSettings::fogDensity, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
  // The rest only where the program has them (-1 is ignored).
  Vector3 sun = RenderSettings::sunDirection.normalized();
  glUniform3f(p.sunDir, sun.x, sun.y, sun.z);
  Color sc = RenderSettings::sunColor, am = RenderSettings::ambientLight;
  glUniform3f(p.sunColor, sc.r, sc.g, sc.b);
  glUniform3f(p.ambient, am.r, am.g, am.b);
  glUniform1i(p.ortho, view.orthographic ? 1 : 0);
  glUniform3f(p.camForward, view.forward.x, view.forward.y, view.forward.z);
  glUniform3f(p.camRight, view.right.x, view.right.y, view.right.z);
  glUniform3f(p.camUp, view.up.x, view.up.y, view.up.z);
  glUniform1i(p.tex, 0);
  return true;
}

void GlRenderer::Draw(const CameraView& view, const FrameDrawList& list) {
  ++frame_;
  if (!ok_) return;
  // Forces the first Use() of this call to send its uniforms, since the view and the render
  // settings may differ from the last camera's.
  current_ = nullptr;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // meshes are clockwise seen from outside

  // Meshes go first. Apart from filling the depth buffer that hides what lies behind them,
  // DrawMeshes leaves depth writes off, and the bands and particles rely on that: they are tested
  // against depth without hiding one another.
  DrawMeshes(view, list);
  // Bands and sprites: both sides visible.
  glDisable(GL_CULL_FACE);
  if (!list.flats.empty()) DrawFlats(view, list.flats);
  if (!list.particles.empty()) DrawParticles(view, list.particles);

  // Depth writes go back on for the code that follows; the next depth clear would otherwise do
  // nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  current_ = nullptr;
  CollectUnused();
}

// Opaque meshes, then blended ones in their order, instanced from one buffer.
void GlRenderer::DrawMeshes(const CameraView& view, const FrameDrawList& list) {
  // Every mesh copy of the frame goes up in one buffer.
  instanceScratch_.clear();
  // Opaque copies first, then transparent ones, in list order. drawBatch counts its way through
  // the buffer, so the batches must be drawn in this same order.
  for (const MeshBatch& b : list.opaque) instanceScratch_.insert(instanceScratch_.end(), b.instances.begin(), b.instances.end());
  for (const MeshBatch& b : list.transparent)
    instanceScratch_.insert(instanceScratch_.end(), b.instances.begin(), b.instances.end());
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceScratch_.size() * sizeof(MeshInstance)),
               instanceScratch_.data(), GL_STREAM_DRAW);

  // A software rasteriser starts on what it was given only at a flush. Handing
  // it the opaque work in parts of about this many triangles (a long batch is
  // split between its copies, which keeps their order) lets its threads fill
  // pixels while this thread still shades and sorts the triangles of the next part.
  constexpr size_t kTrianglesPerFlush = 4096;
  size_t trianglesUnflushed = 0;
  size_t offset = 0;
  auto drawBatch = [&](const MeshBatch& b, bool inParts) {
    // The offset moves on before anything can return early. A batch whose program failed is
    // skipped, and those after it still find their own copies.
    const size_t first = offset;
    offset += b.instances.size();
    const Program& program = ProgramFor(ShaderFamily::Mesh, b.shader, b.edgeLines);
    if (!program.id) return;
    // This may upload the mesh and leaves no vertex array bound, so it has to come before the
    // binding below.
    GpuMesh& g = MeshFor(*b.mesh);
    const size_t trianglesPerCopy = static_cast<size_t>(g.indexCount / 3);
    Use(program, view);
    glBindVertexArray(g.vao);
    // glVertexAttribPointer ties an attribute to the buffer bound at that moment, so the instance
    // buffer must be bound before the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (size_t done = 0; done < b.instances.size();) {
      size_t copies = b.instances.size() - done;
      if (inParts && trianglesPerCopy > 0) {
        // Rounds up to the number of copies that fills the part. With 12 triangles a copy and
        // nothing waiting, (4096 + 11) / 12 = 342 copies, or 4104 triangles, which triggers a
        // flush. A batch of 1000 is drawn as 342, 342 and 316; the last leaves 3792 waiting, so
        // the next batch starts with room for 304. The inner min keeps the unsigned subtraction
        // from wrapping, and the max ensures progress with very large meshes.
        const size_t room = kTrianglesPerFlush - std::min(trianglesUnflushed, kTrianglesPerFlush);
        copies = std::min(copies, std::max<size_t>(1, (room + trianglesPerCopy - 1) / trianglesPerCopy));
      }
      // GL 3.3 and ES 3.0 have no draw call that starts at a given instance, so the pointers are
      // moved instead. A batch starting at copy 10 with 5 already drawn reads from copy 15.
      const size_t base = (first + done) * sizeof(MeshInstance);
      for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), (void*)(base + i * 4 * sizeof(float)));
      glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), (void*)(base + offsetof(MeshInstance, color)));
      // One vec3 takes in edgeDarkening, emission and edgeLineWidth, so these three must stay next
      // to each other and in this order in MeshInstance.
      glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                            (void*)(base + offsetof(MeshInstance, edgeDarkening)));
      glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                            (void*)(base + offsetof(MeshInstance, edgeLineColor)));
      Timed(drawCallSeconds_, [&] {
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(copies));
      });
      ++drawCalls_;
      done += copies;
      trianglesUnflushed += trianglesPerCopy * copies;
      if (inParts && trianglesUnflushed >= kTrianglesPerFlush) {
        glFlush();
        trianglesUnflushed = 0;
      }
    }
  };

  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDepthMask(GL_TRUE);
  for (const MeshBatch& b : list.opaque) drawBatch(b, true);
  if (skyPending_) {
    skyPending_ = false;
    DrawSky(view);
    // DrawSky switches programs without going through Use(), and turns face culling off. Both are
    // put right here before the transparent meshes.
    current_ = nullptr;
    glEnable(GL_CULL_FACE);
  }

  // Blended meshes are still hidden by opaque ones in front, but leave no depth themselves, so one
  // does not cut away another drawn after it.
  glDepthMask(GL_FALSE);
  for (const MeshBatch& b : list.transparent) {
    SetBlend(b.shader);
    // Not split into parts, and its triangles are not needed in the count, as the opaque batches
    // have all been drawn.
    drawBatch(b, false);
  }
}

// Camera-facing bands and sprites, from one vertex buffer.
void GlRenderer::DrawFlats(const CameraView& view, const std::vector<FlatBatch>& flats) {
  glActiveTexture(GL_TEXTURE0);
  flatScratch_.clear();
  // One upload serves all the batches; the loop below finds each again by adding up vertex counts
  // in the same order.
  for (const FlatBatch& b : flats) flatScratch_.insert(flatScratch_.end(), b.vertices.begin(), b.vertices.end());
  glBindVertexArray(flatVao_);
  glBindBuffer(GL_ARRAY_BUFFER, flatVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatScratch_.size() * sizeof(FlatVertex)),
               flatScratch_.data(), GL_STREAM_DRAW);
  GLint first = 0;
  for (const FlatBatch& b : flats) {
    // Taken before the test on Use(), so a skipped batch does not shift the vertices of the next.
    const GLint at = first;
    first += static_cast<GLint>(b.vertices.size());
    const Program& fp = ProgramFor(ShaderFamily::Flat, b.shader, false);
    if (!Use(fp, view)) continue;
    // The batches come sorted, so blending is set for each in turn. Unlit ones blend by alpha like
    // transparent ones.
    SetBlend(b.shader);
    glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
    glUniform1i(fp.useTex, b.texture ? 1 : 0);
    glUniform1i(fp.softEdge, b.softEdges ? 1 : 0);
    Timed(drawCallSeconds_, [&] { glDrawArrays(GL_TRIANGLES, at, static_cast<GLsizei>(b.vertices.size())); });
    ++drawCalls_;
  }
}

// Particles as instanced quads facing the camera.
void GlRenderer::DrawParticles(const CameraView& view, const std::vector<ParticleBatch>& particles) {
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  size_t total = 0;
  for (const ParticleBatch& b : particles) total += b.particles.size();
  // Sets aside room for all batches without copying anything, then the loop fills it piece by
  // piece. Unlike the meshes and bands, the particles need no joined copy in memory first.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(ParticleInstance)), nullptr, GL_STREAM_DRAW);
  size_t at = 0;
  for (const ParticleBatch& b : particles) {
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(ParticleInstance)),
                    static_cast<GLsizeiptr>(b.particles.size() * sizeof(ParticleInstance)), b.particles.data());
    at += b.particles.size();
  }
  at = 0;
  for (const ParticleBatch& b : particles) {
    const size_t base = at * sizeof(ParticleInstance);
    at += b.particles.size();
    if (!Use(ProgramFor(ShaderFamily::Particle, b.shader, false), view)) continue;
    SetBlend(b.shader);
    // Moves the start of the per-particle attributes to this batch. The corner pointer stays as
    // the constructor set it, in its own buffer.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), (void*)(base + offsetof(ParticleInstance, position)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), (void*)(base + offsetof(ParticleInstance, color)));
    Timed(drawCallSeconds_, [&] { glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(b.particles.size())); });
    ++drawCalls_;
  }
}

void GlRenderer::EndFrame(int drawableWidth, int drawableHeight) {
  // Undoes what the cameras set, for whatever is drawn over the frame next: the viewport covers
  // the whole surface again, and the winding returns to GL's default of counter-clockwise. The
  // scissor test needs no reset, as BeginCamera turns it off itself.
  glViewport(0, 0, drawableWidth, drawableHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glUseProgram(0);
  glBindVertexArray(0);
}

}  // namespace bp
