#include "platform/desktop/Sky.h"

#include <epoxy/gl.h>

#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/desktop/DriverCache.h"
#include "platform/desktop/LookTypes.h"
#include "platform/desktop/SceneGl.h"
#include "platform/desktop/Shaders.h"

namespace gf::desktop {

namespace {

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
  return CacheKey({"sky backdrop", kFullTargetVertex, glsl::kSkyPlace, kNoise, glsl::kSkyCommon,
                   glsl::kSkyBakeFragment, std::to_string(kFaceSize)});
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
  grid_ = SceneProgram(programs, glsl::kSkyVertex, glsl::kSkyFragment, error, glsl::kSkyPlace);
  if (grid_)
    bake_ = SceneProgram(programs, kFullTargetVertex,
                         std::string(glsl::kSkyCommon) + glsl::kSkyBakeFragment, error,
                         glsl::kSkyPlace);
  if (bake_)
    star_ = SceneProgram(programs, glsl::kStarVertex, glsl::kStarFragment, error, glsl::kSkyPlace);
  if (star_)
    planet_ =
        SceneProgram(programs, glsl::kPlanetVertex, glsl::kPlanetFragment, error, glsl::kSkyPlace);
  if (!planet_) return false;
  glGenVertexArrays(1, &emptyVao_);
  // Before anything is drawn: the switch is part of every texture read's state, and a software
  // renderer that saw the interface's letters read without it compiles their shader once more
  // (25 ms on a machine's first start) when the sky turns it on.
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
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
  const glm::mat4 projection =
      view.camera.Projection(static_cast<float>(width_) / static_cast<float>(height_));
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
