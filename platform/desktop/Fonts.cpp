#include "platform/desktop/Fonts.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/desktop/Canvas.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/utf8.h"

namespace gf::desktop {

namespace {

// What the letters are drawn in, asked of fontconfig: the system's own choice for these, where
// ever its fonts are installed.
constexpr const char* kLatinFont = "DejaVu Sans:bold";
constexpr const char* kHangulFont = "NanumGothic:bold:lang=ko";
constexpr float kAtlasReferencePixels = 72;  // letters are drawn from this size, scaled down

// The atlas's letter size for a window: the reference size scaled as the layout is.
float PixelsFor(glm::vec2 windowSize) {
  return std::clamp(std::round(kAtlasReferencePixels * Canvas::For(windowSize).scale), 20.0f,
                    128.0f);
}

#ifdef __EMSCRIPTEN__
// The page carries its two fonts at these places in its file system; there is no fontconfig.
std::string FontFile(const char* pattern) {
  return std::string_view(pattern) == kLatinFont
             ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
             : "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";
}
#else
// The file fontconfig matches to `pattern`, or empty when it has none.
std::string FontFile(const char* pattern) {
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!wanted) return {};
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, wanted, &result);
  FcChar8* path = nullptr;
  std::string file;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(wanted);
  return file;
}
#endif

struct FontFiles {
  std::string latin, hangul;
};

// Asked once: the atlas is rebuilt whenever new letters come, the fonts stay.
const FontFiles& Files() {
  static const FontFiles files = [] {
    FontFiles f{FontFile(kLatinFont), FontFile(kHangulFont)};
#ifndef __EMSCRIPTEN__
    // The names are copied out: fontconfig's own tables can go at exit, not left as leaks.
    std::atexit([] { FcFini(); });
#endif
    // Without a Korean font fontconfig offers the Latin one again: nothing to merge.
    if (f.hangul == f.latin) f.hangul.clear();
    return f;
  }();
  return files;
}

}  // namespace

std::vector<uint32_t> CodePoints(std::string_view s) {
  std::vector<uint32_t> out;
  size_t at = 0;
  for (uint32_t cp = 0; NextCodePoint(s, &at, &cp);) out.push_back(cp);
  return out;
}

void FontAtlas::Start(const Scene& scene, glm::vec2 windowSize) {
  ScanTexts(scene);
  Build(PixelsFor(windowSize));
}

void FontAtlas::Refresh(const Scene& scene, glm::vec2 windowSize) {
  if (!Update(scene, windowSize)) return;
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

bool FontAtlas::Update(const Scene& scene, glm::vec2 windowSize) {
  // Every frame: a letter first shown this frame is drawn this frame, never as a stand-in mark.
  bool dirty = ScanTexts(scene);
  const float wanted = PixelsFor(windowSize);
  if (windowSize.x > 0 && std::fabs(wanted - pixels_) > pixels_ * 0.25f) dirty = true;
  if (!dirty) return false;
  Build(windowSize.x > 0 ? wanted : pixels_);
  return true;
}

bool FontAtlas::Has(uint32_t codePoint) const {
  const ImGuiIO& io = ImGui::GetIO();
  return !io.Fonts->Fonts.empty() && codePoint <= 0xFFFF &&
         io.Fonts->Fonts[0]->FindGlyphNoFallback(static_cast<ImWchar>(codePoint)) != nullptr;
}

bool FontAtlas::ScanTexts(const Scene& scene) {
  // Letters are added and never removed, so a changed count is enough to tell that new ones came.
  const size_t before = codePoints_.size();
  // Over every text of the scene: read in place, without lists.
  auto add = [this](const std::string& text) {
    size_t at = 0;
    for (uint32_t cp = 0; NextCodePoint(text, &at, &cp);)
      if (cp >= 0x80 && cp <= 0xFFFF) codePoints_.insert(cp);
  };
  scene.ForEachComponent<UiText>([&](const UiText& t) { add(t.text); }, true);
  scene.ForEachComponent<ImmediateLabel>([&](const ImmediateLabel& l) { add(l.text); }, true);
  scene.ForEachComponent<TextMesh>([&](const TextMesh& t) { add(t.text); }, true);
  return codePoints_.size() != before;
}

void FontAtlas::Build(float pixelSize) {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  pixels_ = pixelSize;
  // Only the letters in use go into the atlas: all of Hangul at this size would not fit.
  glyphRanges_.clear();
  glyphRanges_.insert(glyphRanges_.end(), {0x0020, 0x00FF});
  for (uint32_t cp : codePoints_)
    if (cp > 0xFF)
      glyphRanges_.insert(glyphRanges_.end(),
                          {static_cast<uint16_t>(cp), static_cast<uint16_t>(cp)});
  glyphRanges_.push_back(0);
  static bool warned = false;
  ImFontConfig config;
  config.OversampleH = 1;
  config.OversampleV = 1;
  config.PixelSnapH = true;
  ImFont* font = nullptr;
  const FontFiles& files = Files();
  if (!files.latin.empty() && std::filesystem::exists(files.latin))
    font =
        io.Fonts->AddFontFromFileTTF(files.latin.c_str(), pixelSize, &config, glyphRanges_.data());
  if (font && !files.hangul.empty() && std::filesystem::exists(files.hangul)) {
    ImFontConfig merge = config;
    merge.MergeMode = true;
    io.Fonts->AddFontFromFileTTF(files.hangul.c_str(), pixelSize, &merge, glyphRanges_.data());
  }
  if (!font) {
    if (!warned)
      Log::Warning(std::string("front end: font ") + kLatinFont +
                   " is missing; using the built-in one");
    warned = true;
    ImFontConfig fallback;
    fallback.SizePixels = pixelSize;
    io.Fonts->AddFontDefault(&fallback);
  }
  io.Fonts->Build();
}

float FontAtlas::Layout(std::string_view utf8, float height, std::vector<GlyphQuad>* out) const {
  ImFont* font = ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
  if (!font) return 0;
  // Glyph metrics are in pixels of the atlas's font size; at size 72 a height of 36 halves them.
  const float scale = height / font->FontSize;
  float x = 0;
  // Read in place: this lays out the world's texts every frame.
  size_t at = 0;
  for (uint32_t cp = 0; NextCodePoint(utf8, &at, &cp);) {
    if (cp > 0xFFFF) continue;
    const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(cp));
    if (!g) continue;
    // A space has no quad but still moves x on by its advance.
    if (g->Visible) {
      GlyphQuad q;
      // ImGui measures y down from the line's top, the quads up from its bottom. At scale 1 and
      // height 72, Y0 = 10 and Y1 = 60 become 62 and 12.
      q.min = {x + g->X0 * scale, height - g->Y1 * scale};
      q.max = {x + g->X1 * scale, height - g->Y0 * scale};
      q.uvTopLeft = {g->U0, g->V0};
      q.uvBottomRight = {g->U1, g->V1};
      out->push_back(q);
    }
    x += g->AdvanceX * scale;
  }
  return x;
}

unsigned FontAtlas::texture() const {
  // The OpenGL backend stores its texture name in TexID. Refresh can replace it, so ask again
  // rather than keep the value.
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(ImGui::GetIO().Fonts->TexID));
}

}  // namespace gf::desktop
