#include "platform/desktop/Sky.h"

#include <epoxy/gl.h>

#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/desktop/DriverCache.h"
#include "platform/desktop/LookTypes.h"
#include "platform/desktop/SceneGl.h"

namespace gf::desktop {

namespace {

constexpr const char* kSkyPlace = R"(
const vec3 kPlanetCentre = vec3(-0.32, 0.36, -0.88) / length(vec3(-0.32, 0.36, -0.88));
const float kPlanetRadius = 0.11;
const vec3 kPlanetSide = normalize(cross(kPlanetCentre, vec3(0, 1, 0)));
const vec3 kPlanetUp = cross(kPlanetSide, kPlanetCentre);
const vec3 kRingNormal = normalize(kPlanetUp * 0.8 - kPlanetCentre * 0.55 + kPlanetSide * 0.2);
const float kSkyDepth = 0.9999;
)";

constexpr const char* kSkyCommon = R"(
float fbm(vec3 p) {
  float a = 0.5, s = 0.0;
  for (int i = 0; i < 4; ++i) { s += a * noise3(p); p = p * 2.03 + 1.7; a *= 0.5; }
  return s;
}

vec3 SkyBackdrop(vec3 dir) {
  float h = dir.y;
  vec3 c = mix(vec3(0.055, 0.03, 0.13), vec3(0.012, 0.015, 0.05), smoothstep(-0.1, 0.7, h));
  c = mix(c, vec3(0.01, 0.01, 0.03), smoothstep(0.0, -0.6, h));
  float neb = fbm(dir * 2.2 + vec3(0.0, 0.0, 4.0));
  float neb2 = fbm(dir * 4.5 + vec3(7.0));
  c += vec3(0.32, 0.08, 0.42) * pow(neb, 3.0) * 1.6;
  c += vec3(0.04, 0.22, 0.42) * pow(neb2, 3.5) * 1.4;
  float d = acos(clamp(dot(dir, kPlanetCentre), -1.0, 1.0));
  c += vec3(0.45, 0.3, 0.9) * exp(-max(d - kPlanetRadius, 0.0) * 30.0) * 0.3;
  return c;
}
)";
// One face of the cube: the direction of each texel, in the cube map's own face conventions.
constexpr const char* kSkyBakeFragment = R"(
in vec2 vNdc;
uniform int uFace;
out vec4 fragColor;
void main() {
  vec2 p = vNdc;
  vec3 dir;
  if (uFace == 0) dir = vec3(1.0, -p.y, -p.x);
  else if (uFace == 1) dir = vec3(-1.0, -p.y, p.x);
  else if (uFace == 2) dir = vec3(p.x, 1.0, p.y);
  else if (uFace == 3) dir = vec3(p.x, -1.0, -p.y);
  else if (uFace == 4) dir = vec3(p.x, -p.y, 1.0);
  else dir = vec3(-p.x, -p.y, -1.0);
  fragColor = vec4(SkyBackdrop(normalize(dir)), 1.0);
}
)";

// A corner of the sky's grid, numbered row by row from the bottom left; the last row and column
// end at the frame's edge.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform mat3 uTurn;     // from the world's directions to the turned sky's
uniform int uColumns;   // cells across
uniform vec2 uCellSize; // in clip space
uniform samplerCube uBackdrop;
out vec3 vColor;
void main() {
  vec2 corner = vec2(gl_VertexID % (uColumns + 1), gl_VertexID / (uColumns + 1));
  vec2 p = min(corner * uCellSize - 1.0, vec2(1.0));
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vColor = textureLod(uBackdrop, uTurn * (far.xyz / far.w - uEye), 0.0).rgb;
  gl_Position = vec4(p, kSkyDepth, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor, 1.0);
}
)";

// A star is the sphere's cut through a ball around its cell's centre: a small disc, brightest
// where the sphere passes closest to the centre. One smaller than a few pixels is drawn as a
// soft disc three pixels in radius, dimmed by less than its share of that disc, so that it
// neither vanishes between pixels nor flickers as the sky turns.
constexpr const char* kStarVertex = R"(
layout(location = 0) in vec4 aStar;  // the centre, in cells; the cell's hash
uniform mat4 uSkyToClip;             // a direction of the turned sky (w = 0) to clip space
uniform float uPixelsPerCell;        // at the middle of the frame
uniform float uTime;
uniform float uCells;                // the sphere's radius in cells
uniform float uReach;                // a star's reach from its centre, in cells
out vec3 vColor;
out vec2 vShape;  // how far the sphere passes from the centre, and the disc's radius, in cells
void main() {
  float star = aStar.w;
  float off = length(aStar.xyz) - uCells;
  float radius = sqrt(max(uReach * uReach - off * off, 0.0));
  float pixels = radius * uPixelsPerCell;
  float drawn = max(pixels, 3.0);
  float twinkle = 0.75 + 0.25 * sin(uTime * (2.0 + star * 6.0) + star * 40.0);
  vec3 tint = mix(vec3(0.7, 0.8, 1.0), vec3(1.0, 0.85, 0.7), fract(star * 91.0));
  vColor = tint * (star - 0.975) * 40.0 * twinkle * pow(pixels / drawn, 1.5);
  vShape = vec2(off, radius);
  vec4 clip = uSkyToClip * vec4(aStar.xyz, 0.0);
  gl_Position = vec4(clip.xy, clip.w * kSkyDepth, clip.w);
  gl_PointSize = 2.0 * drawn;
}
)";

constexpr const char* kStarFragment = R"(
in vec3 vColor;
in vec2 vShape;
uniform float uReach;
out vec4 fragColor;
void main() {
  float across = length(gl_PointCoord * 2.0 - 1.0) * vShape.y;
  float d = sqrt(vShape.x * vShape.x + across * across);
  fragColor = vec4(vColor * (1.0 - smoothstep(0.0, uReach, d)), 0.0);
}
)";

// The quad around the planet and its ring, on the plane touching the sky at the planet's
// centre: each pixel's direction through it is exact. It bounds the disc and the ring's outer
// edge as they fall on that plane, the ring's nearer half drawn larger by the perspective.
constexpr const char* kPlanetVertex = R"(
uniform mat4 uSkyToClip;
out vec3 vDir;
const vec2 corners[4] = vec2[](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(1, 1));
void main() {
  vec2 lo = vec2(-tan(kPlanetRadius)), hi = -lo;
  vec3 across = normalize(cross(kRingNormal, kPlanetCentre));
  vec3 along = cross(kRingNormal, across);
  float ring = 2.3 * sin(kPlanetRadius);
  for (int i = 0; i < 48; ++i) {
    float a = 6.2831853 * float(i) / 48.0;
    vec3 edge = kPlanetCentre + (across * cos(a) + along * sin(a)) * ring;
    edge /= dot(edge, kPlanetCentre);
    vec2 at = vec2(dot(edge, kPlanetSide), dot(edge, kPlanetUp));
    lo = min(lo, at);
    hi = max(hi, at);
  }
  // The samples' outline lies inside the ellipse they are on; a margin covers the difference.
  vec2 margin = (hi - lo) * 0.02;
  vec2 at = mix(lo - margin, hi + margin, corners[gl_VertexID]);
  vDir = kPlanetCentre + kPlanetSide * at.x + kPlanetUp * at.y;
  vec4 clip = uSkyToClip * vec4(vDir, 0.0);
  gl_Position = vec4(clip.xy, clip.w * kSkyDepth, clip.w);
}
)";

// A ringed planet far off: a lit sphere and a tilted ring, each hiding the other where it
// passes in front, laid over the sky with premultiplied alpha. Its halo is in the backdrop.
constexpr const char* kPlanetFragment = R"(
in vec3 vDir;
out vec4 fragColor;
vec4 Planet(vec3 dir) {
  vec3 centre = kPlanetCentre;
  float radius = kPlanetRadius;
  float R = sin(radius);
  vec4 layer = vec4(0.0);
  // The ring reaches 2.3 planet radii out: nothing of the planet lies beyond 2.6.
  if (dot(dir, centre) < cos(radius * 2.6)) return layer;
  vec3 side = kPlanetSide;
  vec3 up = kPlanetUp;
  float b = dot(dir, centre);
  float disc = b * b - (1.0 - R * R);
  float tSphere = disc > 0.0 ? b - sqrt(disc) : 1e9;
  if (disc > 0.0) {
    vec3 nrm = normalize(dir * tSphere - centre);
    vec2 q = vec2(dot(nrm, side), dot(nrm, up));
    float light = clamp(dot(nrm, normalize(side * 0.6 + up * 0.5 - centre * 0.6)), 0.0, 1.0);
    float bands = noise3(vec3(q.y * 9.0, q.y * 3.0, 1.0)) * 0.6 + 0.4 * sin(q.y * 14.0 + q.x * 2.0);
    vec3 surface = mix(vec3(0.85, 0.45, 0.3), vec3(0.55, 0.25, 0.6), bands * 0.5 + 0.5);
    float rim = pow(1.0 - max(dot(nrm, -dir), 0.0), 3.0);
    layer = vec4(surface * (0.06 + 0.95 * light) + vec3(0.5, 0.4, 1.0) * rim * 0.6, 1.0);
  }
  vec3 n = kRingNormal;
  float denom = dot(dir, n);
  if (abs(denom) > 1e-4) {
    float t = dot(centre, n) / denom;
    float reach = length(dir * t - centre) / R;
    float band = smoothstep(1.3, 1.4, reach) * (1.0 - smoothstep(2.1, 2.3, reach));
    band *= 0.65 + 0.35 * sin(reach * 38.0);
    float k = band * 0.6;
    if (t > 0.0 && t < tSphere) layer = layer * (1.0 - k) + vec4(vec3(0.95, 0.82, 0.65) * k, k);
  }
  return layer;
}
void main() {
  fragColor = Planet(normalize(vDir));
}
)";

constexpr int kFaceSize = 256;  // the backdrop only holds soft shapes
// A face of the backdrop as the cache keeps it: four half floats a texel.
constexpr size_t kBackdropFaceBytes = size_t{kFaceSize} * kFaceSize * 4 * sizeof(uint16_t);
constexpr int kCellPixels = 24;  // a few of the backdrop's texels across, at the usual view

// The sky's turn about the vertical, from the world's directions to the sky's.
glm::mat3 SkyTurn(float degrees) {
  const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
  return glm::mat3(glm::vec3(c, 0, s), glm::vec3(0, 1, 0), glm::vec3(-s, 0, c));
}

// The backdrop's key in the driver cache: what paints it, and at what size.
uint64_t BackdropKey() {
  return CacheKey({"sky backdrop", kFullTargetVertex, kSkyPlace, kNoise, kSkyCommon,
                   kSkyBakeFragment, std::to_string(kFaceSize)});
}

}  // namespace

Sky::~Sky() {
  for (GLuint p : {grid_, bake_, star_, planet_})
    if (p) glDeleteProgram(p);
  if (cube_) glDeleteTextures(1, &cube_);
  const GLuint arrays[] = {emptyVao_, starVao_, gridVao_};
  glDeleteVertexArrays(3, arrays);
  const GLuint buffers[] = {starBuffer_, gridIndices_};
  glDeleteBuffers(2, buffers);
}

bool Sky::Init(ProgramCache& programs, std::string* error) {
  grid_ = SceneProgram(programs, kSkyVertex, kSkyFragment, error, kSkyPlace);
  if (grid_)
    bake_ = SceneProgram(programs, kFullTargetVertex, std::string(kSkyCommon) + kSkyBakeFragment,
                         error, kSkyPlace);
  if (bake_) star_ = SceneProgram(programs, kStarVertex, kStarFragment, error, kSkyPlace);
  if (star_) planet_ = SceneProgram(programs, kPlanetVertex, kPlanetFragment, error, kSkyPlace);
  if (!planet_) return false;
  glGenVertexArrays(1, &emptyVao_);
  return true;
}

// Paints the backdrop into the six faces of the cube map, and keeps them for the next run.
void Sky::PaintBackdrop(DriverCache& cache, uint64_t key) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, kFaceSize, kFaceSize);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(bake_);
  glBindVertexArray(emptyVao_);
  for (int face = 0; face < 6; ++face) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                           GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, cube_, 0);
    glUniform1i(Uniform(bake_, "uFace"), face);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  if (!cache.usable()) return;
  std::string painted(6 * kBackdropFaceBytes, '\0');
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int face = 0; face < 6; ++face)
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, GL_HALF_FLOAT,
                  painted.data() + face * kBackdropFaceBytes);
  cache.Put(key, GL_RGBA16F, std::move(painted));
}

void Sky::Prepare(DriverCache& cache) {
  if (cube_) return;
  glGenTextures(1, &cube_);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
  // The backdrop painted in an earlier run, as the driver painted it then, else painted now.
  const uint64_t key = BackdropKey();
  const CachedData* kept = cache.Find(key);
  if (kept && (kept->format != GL_RGBA16F || kept->bytes.size() != 6 * kBackdropFaceBytes))
    kept = nullptr;
  for (int face = 0; face < 6; ++face)
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA16F, kFaceSize, kFaceSize, 0,
                 GL_RGBA, kept ? GL_HALF_FLOAT : GL_FLOAT,
                 kept ? kept->bytes.data() + face * kBackdropFaceBytes : nullptr);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
    glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  if (!kept) PaintBackdrop(cache, key);
  LayOutStars();
}

void Sky::LayOutStars() {
  StarSky sky = BuildStarSky();
  const std::vector<Star>& stars = sky.stars;
  starRegions_ = std::move(sky.regions);
  static_assert(sizeof(Star) == 4 * sizeof(float));
  glGenVertexArrays(1, &starVao_);
  glBindVertexArray(starVao_);
  glGenBuffers(1, &starBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, starBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stars.size() * sizeof(Star)), stars.data(),
               GL_STATIC_DRAW);
  FloatAttribute(0, 4, 4, 0, false);
  glBindVertexArray(0);
}

// The cells of the grid over a frame of this size, two triangles each.
void Sky::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  const int columns = (width + kCellPixels - 1) / kCellPixels;
  const int rows = (height + kCellPixels - 1) / kCellPixels;
  std::vector<uint32_t> indices;
  indices.reserve(static_cast<size_t>(columns) * rows * 6);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const auto corner = static_cast<uint32_t>(row * (columns + 1) + column);
      const uint32_t right = corner + 1, up = corner + columns + 1, across = up + 1;
      indices.insert(indices.end(), {corner, right, across, corner, across, up});
    }
  if (!gridVao_) glGenVertexArrays(1, &gridVao_);
  if (!gridIndices_) glGenBuffers(1, &gridIndices_);
  glBindVertexArray(gridVao_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gridIndices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  gridIndexCount_ = static_cast<GLsizei>(indices.size());
  columns_ = columns;
}

int Sky::Draw(const FrameView& view, const glm::mat4& viewProj, bool detail) {
  const glm::mat3 turn = SkyTurn(view.skyRotation);
  glUseProgram(grid_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
  glUniform1i(Uniform(grid_, "uBackdrop"), 0);
  SetMat4(grid_, "uInvViewProj", glm::inverse(viewProj));
  SetVec3(grid_, "uEye", view.camera.position);
  glUniformMatrix3fv(Uniform(grid_, "uTurn"), 1, GL_FALSE, glm::value_ptr(turn));
  glUniform1i(Uniform(grid_, "uColumns"), columns_);
  glUniform2f(Uniform(grid_, "uCellSize"), 2.0f * kCellPixels / static_cast<float>(width_),
              2.0f * kCellPixels / static_cast<float>(height_));
  glBindVertexArray(gridVao_);
  glDrawElements(GL_TRIANGLES, gridIndexCount_, GL_UNSIGNED_INT, nullptr);
  if (!detail) return 1;

  // A direction of the turned sky back to the world's, then to the screen.
  const glm::mat4 skyToClip = viewProj * glm::mat4(glm::transpose(turn));
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glEnable(GL_PROGRAM_POINT_SIZE);
  glUseProgram(star_);
  SetMat4(star_, "uSkyToClip", skyToClip);
  const glm::mat4 projection = view.camera.Projection(static_cast<float>(width_) / height_);
  const float focalPixels = projection[1][1] * static_cast<float>(height_) * 0.5f;
  SetFloat(star_, "uPixelsPerCell", focalPixels / kStarCellsPerRadius);
  SetFloat(star_, "uTime", view.time);
  SetFloat(star_, "uCells", kStarCellsPerRadius);
  SetFloat(star_, "uReach", kStarReach);
  // Only the patches of stars the view reaches: to its corners, and a star's drawn size beyond.
  const float corner = std::atan(std::hypot(1 / projection[0][0], 1 / projection[1][1]));
  StarsInView(starRegions_, turn * view.camera.forward(), corner + 4 / focalPixels, &starFirsts_,
              &starCounts_);
  glBindVertexArray(starVao_);
  glMultiDrawArrays(GL_POINTS, starFirsts_.data(), starCounts_.data(),
                    static_cast<GLsizei>(starFirsts_.size()));
  glDisable(GL_PROGRAM_POINT_SIZE);

  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(planet_);
  SetMat4(planet_, "uSkyToClip", skyToClip);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisable(GL_BLEND);
  return 3;
}

}  // namespace gf::desktop
