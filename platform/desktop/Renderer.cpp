#include "platform/desktop/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/desktop/DriverCache.h"
#include "platform/desktop/GlShaders.h"
#include "platform/desktop/LabelFit.h"
#include "platform/desktop/Meshes.h"
#include "platform/desktop/SceneLook.h"
#include "platform/desktop/SolidBatches.h"
#include "platform/desktop/StarField.h"
#include "platform/log.h"

namespace gf::desktop {

namespace {

// ---- Shaders ----

constexpr const char* kNoise = R"(
float hash3(vec3 p) {
  p = fract(p * 0.3183099 + vec3(0.11, 0.17, 0.13));
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float noise3(vec3 x) {
  vec3 i = floor(x);
  vec3 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(hash3(i), hash3(i + vec3(1, 0, 0)), f.x),
                 mix(hash3(i + vec3(0, 1, 0)), hash3(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(hash3(i + vec3(0, 0, 1)), hash3(i + vec3(1, 0, 1)), f.x),
                 mix(hash3(i + vec3(0, 1, 1)), hash3(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
)";

constexpr const char* kSolidVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iParams;
layout(location = 8) in vec4 iN0;
layout(location = 9) in vec4 iN1;
layout(location = 10) in vec4 iN2;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
// What is the same all over an instance is passed flat: nothing to interpolate per pixel.
flat out vec3 vScale;
flat out vec4 vColor;
flat out vec4 vParams;
flat out mat3 vNormalMatrix;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormalMatrix = mat3(iN0.xyz, iN1.xyz, iN2.xyz);
  vNormal = vNormalMatrix * aNormal;
  vLocal = aPos;
  vScale = vec3(iN0.w, iN1.w, iN2.w);
  vColor = iColor;
  vParams = iParams;
  gl_Position = uViewProj * w;
}
)";

// Built once per style (STYLE is defined ahead of it) so that each program carries only its own
// work, and once for any style with the dissolve (STYLE -1). Only that one discards pixels, so
// the others let a software renderer test depth before it shades.
constexpr const char* kSolidFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
flat in vec3 vScale;
flat in vec4 vColor;
flat in vec4 vParams;
flat in mat3 vNormalMatrix;
uniform vec3 uToLight;  // unit length
uniform vec3 uLightColor;
uniform vec3 uEye;
uniform float uTime;
out vec4 fragColor;

// Powers by multiplying: a software renderer's pow is a logarithm and an exponential, costly on
// every pixel.
float Cube(float x) { return x * x * x; }
float Pow40(float x) {
  float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8;
  return x16 * x16 * x8;
}

// A play cube's face: a bevel along the edges, bent normals on it and a thin bright rim.
vec3 BlockFace(vec3 n, inout vec3 base, inout float rim) {
  vec3 q = abs(vLocal) * 2.0;
  vec3 dist = (1.0 - q) * vScale * 0.5;
  int face = q.x > q.y ? (q.x > q.z ? 0 : 2) : (q.y > q.z ? 1 : 2);
  dist[face] = 1e3;
  int edgeAxis = dist.x < dist.y ? (dist.x < dist.z ? 0 : 2) : (dist.y < dist.z ? 1 : 2);
  float e = dist[edgeAxis];
  float bevel = 0.09 * min(min(vScale.x, vScale.y), vScale.z) + 0.02;
  float k = 1.0 - smoothstep(0.0, bevel, e);
  vec3 outward = vec3(0.0);
  outward[edgeAxis] = sign(vLocal[edgeAxis]);
  rim = smoothstep(bevel * 0.55, bevel * 0.8, e) * (1.0 - smoothstep(bevel * 0.8, bevel * 1.15, e));
  base *= 1.0 - 0.25 * k;
  vec3 worldOut = normalize(vNormalMatrix * outward);
  return normalize(n + worldOut * k * 0.9);
}

vec3 FloorTop(vec3 base, vec3 n) {
  if (n.y < 0.5) return base;
  float lane = abs(fract(vWorld.x) - 0.5);
  float row = abs(fract(vWorld.z) - 0.5);
  float wLane = fwidth(vWorld.x) * 1.5 + 0.015;
  float wRow = fwidth(vWorld.z) * 1.5 + 0.01;
  float laneLine = 1.0 - smoothstep(0.0, wLane, lane);
  float rowLine = 1.0 - smoothstep(0.0, wRow, row);
  float stripe = mod(floor(vWorld.x + 0.5), 2.0) * 0.025;
  float sweep = exp(-pow((vWorld.z - (-26.0 + fract(uTime * 0.12) * 34.0)) * 0.6, 2.0));
  vec3 c = base + vec3(stripe * 0.6, stripe * 0.8, stripe * 1.5);
  c += vec3(0.15, 0.55, 0.9) * laneLine * 0.55;
  c += vec3(0.2, 0.35, 0.8) * rowLine * 0.18;
  c += vec3(0.1, 0.35, 0.7) * sweep * 0.35;
  return c;
}

void main() {
  float flash = vParams.x;
  float dissolve = vParams.y;
  float emission = vParams.z;
#if STYLE < 0
  int style = int(vParams.w + 0.5);
#else
  const int style = STYLE;
#endif
  vec3 base = vColor.rgb;
  float burn = 0.0;
#if STYLE < 0
  if (dissolve > 0.001) {
    float d = noise3(vLocal * 5.0 + 3.0) * 0.7 + noise3(vLocal * 13.0) * 0.3;
    if (d < dissolve * 1.02) discard;
    burn = 1.0 - smoothstep(0.0, 0.09, d - dissolve);
  }
#endif
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(uEye - vWorld);
  vec3 c;
  if (style == 3) {
    c = base * (0.75 + 0.35 * emission);
  } else {
    float rim = 0.0;
    if (style == 1) n = BlockFace(n, base, rim);
    if (style == 2) base = FloorTop(base, n);
    vec3 l = uToLight;
    float diffuse = max(dot(n, l), 0.0);
    vec3 ambient = mix(vec3(0.16, 0.15, 0.26), vec3(0.42, 0.45, 0.6), n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float shine = Pow40(max(dot(n, h), 0.0)) * (style == 2 ? 0.15 : 0.45);
    float fresnel = Cube(1.0 - max(dot(n, v), 0.0));
    c = base * (ambient + diffuse * uLightColor * 0.8) + shine * uLightColor;
    c += fresnel * 0.22 * mix(base, vec3(0.55, 0.75, 1.0), 0.6);
    c += rim * mix(base, vec3(1.0), 0.55) * 0.6;
    c += base * emission * 0.6;
  }
  c += burn * vec3(1.0, 0.55, 0.2) * 2.0;
  c = mix(c, vec3(1.0), clamp(flash, 0.0, 1.0) * 0.85);
  float fog = smoothstep(45.0, 160.0, length(uEye - vWorld));
  c = mix(c, vec3(0.04, 0.03, 0.1), fog * 0.8);
  fragColor = vec4(c, vColor.a);
}
)";

// The sky is a far backdrop that only turns about the vertical, drawn first, under everything.
// Its costly part (the colour gradient, two layers of nebula and the planet's halo) is painted
// once into a cube map. That holds only soft shapes, a texel of it spanning several pixels, so
// it is read at the corners of a grid of small cells over the frame and blended across each
// cell: a software renderer pays for a texture read per pixel what it pays for the rest of the
// sky. The stars, which twinkle, are points worked out once on the processor; the planet's disc
// and ring are drawn on a quad around them only.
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

// A triangle over the whole target, for painting the faces of the backdrop and for copying a
// picture.
constexpr const char* kFullTargetVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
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

constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec4 iPosSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
const vec2 corners[6] = vec2[](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
void main() {
  vec2 c = corners[gl_VertexID];
  vec3 w = iPosSize.xyz + (uRight * c.x + uUp * c.y) * iPosSize.w * 0.5;
  vUv = c;
  vColor = iColor;
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

constexpr const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r2 = dot(vUv, vUv);
  if (r2 > 1.0) discard;
  float a = exp(-r2 * 5.0) * (1.0 - r2) + 0.6 * exp(-r2 * 40.0);
  fragColor = vColor * a;
}
)";

constexpr const char* kRibbonVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aUvKind;
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vUvKind;
void main() {
  vColor = aColor;
  vUvKind = aUvKind;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

constexpr const char* kRibbonFragment = R"(
in vec4 vColor;
in vec3 vUvKind;
uniform float uTime;
out vec4 fragColor;
void main() {
  float across = 1.0 - abs(vUvKind.y);
  float soft = smoothstep(0.0, 0.55, across);
  int kind = int(vUvKind.z + 0.5);
  if (kind == 0) {
    float dash = smoothstep(0.25, 0.45, abs(fract(vUvKind.x * 1.6 - uTime * 2.5) - 0.5) * 2.0);
    float core = smoothstep(0.45, 0.9, across);
    fragColor = vColor * soft * (0.55 + 0.45 * dash) + vec4(vec3(core * 0.35 * vColor.a), 0.0);
  } else {
    fragColor = vColor * soft;
  }
}
)";

constexpr const char* kTextVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

constexpr const char* kTextFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  vec2 texel = 1.0 / vec2(textureSize(uAtlas, 0));
  float a = texture(uAtlas, vUv).a;
  // The outline is two and a half of the atlas's texels wide, and never under a pixel and a
  // quarter of the screen's: a small label far off keeps a dark rim to stand out on its face.
  vec2 reach = max(texel * 2.5, fwidth(vUv) * 1.25);
  float outline = 0.0;
  for (int i = 0; i < 8; ++i) {
    float ang = float(i) * 0.785398;
    outline = max(outline, texture(uAtlas, vUv + vec2(cos(ang), sin(ang)) * reach).a);
  }
  vec3 rgb = mix(vec3(0.02, 0.02, 0.06), vColor.rgb, a);
  float alpha = max(a, outline * 0.85) * vColor.a;
  fragColor = vec4(rgb * alpha, alpha);
}
)";

// Copies a picture over the whole target: texel for texel at the same size, else filtered.
constexpr const char* kCopyFragment = R"(
in vec2 vNdc;
uniform sampler2D uPicture;
uniform bool uExact;
out vec4 fragColor;
void main() {
  fragColor = uExact ? texelFetch(uPicture, ivec2(gl_FragCoord.xy), 0)
                     : texture(uPicture, vNdc * 0.5 + 0.5);
}
)";

// ---- GL helpers ----

// `shared` goes before both stages; the fragment stage also has the noise functions.
GLuint Program(ProgramCache& cache, const std::string& vertex, const std::string& fragment,
               std::string* error, const std::string& shared = "") {
  const std::string header = "#version 330 core\n" + shared;
  const std::string vertexText = header + vertex;
  const std::string fragmentText = header + kNoise + fragment;
  if (const GLuint cached = cache.Find(vertexText, fragmentText)) return cached;
  const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexText, error);
  const GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, fragmentText, error) : 0;
  if (!vs || !fs) return 0;
  const GLuint program = glCreateProgram();
  cache.Prepare(program);
  if (!LinkShaders(program, vs, fs, error)) return 0;
  cache.Store(vertexText, fragmentText, program);
  return program;
}

GLint Uniform(GLuint program, const char* name) {
  return glGetUniformLocation(program, name);
}

void SetMat4(GLuint program, const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(Uniform(program, name), 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(GLuint program, const char* name, glm::vec3 v) {
  glUniform3fv(Uniform(program, name), 1, glm::value_ptr(v));
}
void SetFloat(GLuint program, const char* name, float f) {
  glUniform1f(Uniform(program, name), f);
}

// Streams `bytes` into a buffer, growing it when needed; orphaning keeps the driver from
// waiting on the previous frame's draw.
void Stream(GLenum target, GLuint buffer, const void* data, size_t bytes) {
  glBindBuffer(target, buffer);
  glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
  glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

void FloatAttribute(GLuint index, int components, int strideFloats, int offsetFloats,
                    bool instanced) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(
      index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(strideFloats * sizeof(float)),
      reinterpret_cast<const void*>(static_cast<uintptr_t>(offsetFloats * sizeof(float))));
  glVertexAttribDivisor(index, instanced ? 1 : 0);
}

constexpr int kInstanceFloats = 36;  // model (16), colour (4), params (4), normals (12)

// Points the bound mesh's instance attributes at its instance buffer, from instance `first` on.
void InstanceAttributes(int first) {
  const int base = first * kInstanceFloats;
  for (int column = 0; column < 4; ++column)
    FloatAttribute(2 + column, 4, kInstanceFloats, base + column * 4, true);
  FloatAttribute(6, 4, kInstanceFloats, base + 16, true);
  FloatAttribute(7, 4, kInstanceFloats, base + 20, true);
  for (int column = 0; column < 3; ++column)
    FloatAttribute(8 + column, 4, kInstanceFloats, base + 24 + column * 4, true);
}

GLuint CompileSolidProgram(ProgramCache& cache, int program, std::string* error) {
  const int style = program == kDissolveProgram ? -1 : program;
  const std::string define = "#define STYLE " + std::to_string(style) + "\n";
  return Program(cache, kSolidVertex, kSolidFragment, error, define.c_str());
}

struct MeshGpu {
  GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
  GLsizei indexCount = 0;
};

constexpr int kRibbonFloats = 10;
constexpr int kTextFloats = 9;
constexpr int kSpriteFloats = 8;
constexpr int kSamples = 4;
constexpr int kSkyFaceSize = 256;  // the backdrop only holds soft shapes
// A face of the backdrop as the cache keeps it: four half floats a texel.
constexpr size_t kBackdropFaceBytes = size_t{kSkyFaceSize} * kSkyFaceSize * 4 * sizeof(uint16_t);
constexpr int kSkyCellPixels = 24;  // a few of the backdrop's texels across, at the usual view

// Software renderers pay for every sample of a multisampled target and for every full-frame
// pass: there the frame is drawn without multisampling, straight into the window's buffer.
std::string RendererName() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

bool SoftwareRenderer() {
  const std::string renderer = RendererName();
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
    if (renderer.find(software) != std::string::npos) return true;
  return false;
}

// The window's own buffer can hold the scene when it has the depth and the interface's stencil.
bool WindowHasDepthAndStencil() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint depth = 0, stencil = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL,
                                        GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
  return depth >= 24 && stencil >= 8;
}

// The sky's turn about the vertical, from the world's directions to the sky's.
glm::mat3 SkyTurn(float degrees) {
  const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
  return glm::mat3(glm::vec3(c, 0, s), glm::vec3(0, 1, 0), glm::vec3(-s, 0, c));
}

// The backdrop's key in the driver cache: what paints it, and at what size.
uint64_t BackdropKey() {
  return CacheKey({"sky backdrop", kFullTargetVertex, kSkyPlace, kNoise, kSkyCommon,
                   kSkyBakeFragment, std::to_string(kSkyFaceSize)});
}
}  // namespace

struct Renderer::Gpu {
  DriverCache cache;
  ProgramCache programs{&cache};
  // The solids' programs, each made when first drawn with (all but one are compiled before the
  // first frame for nothing); one that failed is not tried again.
  std::array<GLuint, kSolidProgramCount> solid{};
  std::array<bool, kSolidProgramCount> solidFailed{};
  GLuint sky = 0, sprite = 0, ribbon = 0, text = 0, skyBake = 0, star = 0, planet = 0, copy = 0;
  bool multisample = true;  // chosen at start: off on a software renderer
  bool direct = false;      // the frame is drawn straight into the window's buffer
  bool sized = false;       // the targets are made for the current size
  GLuint skyCube = 0;       // the painted backdrop; 0 until the first frame paints it
  GLuint starVao = 0, starBuffer = 0;
  std::vector<StarRegion> starRegions;
  std::vector<GLint> starFirsts;  // this frame's runs of stars in view
  std::vector<GLsizei> starCounts;
  GLuint skyVao = 0, skyIndices = 0;  // the sky's grid, made for the frame's size
  GLsizei skyIndexCount = 0;
  int skyColumns = 0;
  std::array<MeshGpu, kSolidMeshCount> meshes;
  SolidPlan solidPlan;  // this pass's solids, kept to reuse its lists' room
  GLuint emptyVao = 0;
  GLuint spriteVao = 0, spriteBuffer = 0;
  GLuint ribbonVao = 0, ribbonBuffer = 0;
  GLuint textVao = 0, textBuffer = 0;
  // With multisampling the scene is drawn into `sceneFbo` and resolved into `frameFbo`; without,
  // straight into the window's buffer, or into `frameFbo` (which then has the scene's depth)
  // when the window's buffer has no depth or stencil. The interface goes over it there.
  GLuint sceneFbo = 0, sceneColor = 0, depth = 0;
  GLuint frameFbo = 0, frameColor = 0;
  GLuint frameStencil = 0;  // depth and stencil of `frameFbo`: the interface's masks, the scene's
                            // depth without multisampling

  ~Gpu() {
    for (GLuint p : solid)
      if (p) glDeleteProgram(p);
    for (GLuint p : {sky, sprite, ribbon, text, skyBake, star, planet, copy})
      if (p) glDeleteProgram(p);
    if (skyCube) glDeleteTextures(1, &skyCube);
    const GLuint skyArrays[] = {starVao, skyVao};
    glDeleteVertexArrays(2, skyArrays);
    const GLuint skyBuffers[] = {starBuffer, skyIndices};
    glDeleteBuffers(2, skyBuffers);
    for (MeshGpu& m : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      const GLuint buffers[] = {m.vertices, m.indices, m.instances};
      glDeleteBuffers(3, buffers);
    }
    const GLuint vaos[] = {emptyVao, spriteVao, ribbonVao, textVao};
    glDeleteVertexArrays(4, vaos);
    const GLuint buffers[] = {spriteBuffer, ribbonBuffer, textBuffer};
    glDeleteBuffers(3, buffers);
    DeleteTargets();
  }
  void DeleteTargets() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (frameFbo) glDeleteFramebuffers(1, &frameFbo);
    const GLuint renderbuffers[] = {sceneColor, depth, frameStencil};
    glDeleteRenderbuffers(3, renderbuffers);
    glDeleteTextures(1, &frameColor);
    sceneFbo = frameFbo = 0;
    sceneColor = depth = frameColor = frameStencil = 0;
    sized = false;
  }
  // Where the scene and then the interface are drawn.
  GLuint FrameTarget() const { return direct ? 0 : frameFbo; }
};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::Init(const std::string& cacheFile, std::string* error) {
  if (epoxy_gl_version() < 33) {
    *error = "OpenGL 3.3 is needed, this driver offers " + std::to_string(epoxy_gl_version() / 10) +
             "." + std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  gpu_ = std::make_unique<Gpu>();
  Gpu& g = *gpu_;
  g.cache = DriverCache(cacheFile);
  g.cache.Load();
  g.programs.Load();
  g.multisample = !SoftwareRenderer();
  g.direct = !g.multisample && WindowHasDepthAndStencil();
  if (!g.multisample)
    Log::Info(std::string("front end: ") + RendererName() +
              ", a software renderer: drawing without multisampling" +
              (g.direct ? ", straight into the window" : ""));
  // One of the solids' programs now, to find a driver that cannot build them.
  const int lit = SolidProgramFor(Style::Lit, false);
  if (!(g.solid[lit] = CompileSolidProgram(g.programs, lit, error))) return false;
  g.sky = Program(g.programs, kSkyVertex, kSkyFragment, error, kSkyPlace);
  if (g.sky)
    g.skyBake = Program(g.programs, kFullTargetVertex, std::string(kSkyCommon) + kSkyBakeFragment,
                        error, kSkyPlace);
  if (g.skyBake) g.star = Program(g.programs, kStarVertex, kStarFragment, error, kSkyPlace);
  if (g.star) g.planet = Program(g.programs, kPlanetVertex, kPlanetFragment, error, kSkyPlace);
  if (g.planet) g.sprite = Program(g.programs, kSpriteVertex, kSpriteFragment, error);
  if (g.sprite) g.ribbon = Program(g.programs, kRibbonVertex, kRibbonFragment, error);
  if (g.ribbon) g.text = Program(g.programs, kTextVertex, kTextFragment, error);
  if (g.text) g.copy = Program(g.programs, kFullTargetVertex, kCopyFragment, error);
  if (!g.copy) return false;

  for (int i = 0; i < kSolidMeshCount; ++i) {
    const MeshData data = i < kPrimCount ? BuildMesh(static_cast<Prim>(i)) : BuildCoarseSphere();
    MeshGpu& m = g.meshes[i];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    FloatAttribute(0, 3, 6, 0, false);
    FloatAttribute(1, 3, 6, 3, false);
    glGenBuffers(1, &m.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    glGenBuffers(1, &m.instances);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    InstanceAttributes(0);
  }
  glGenVertexArrays(1, &g.emptyVao);

  glGenVertexArrays(1, &g.spriteVao);
  glBindVertexArray(g.spriteVao);
  glGenBuffers(1, &g.spriteBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, g.spriteBuffer);
  FloatAttribute(0, 4, kSpriteFloats, 0, true);
  FloatAttribute(1, 4, kSpriteFloats, 4, true);

  glGenVertexArrays(1, &g.ribbonVao);
  glBindVertexArray(g.ribbonVao);
  glGenBuffers(1, &g.ribbonBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, g.ribbonBuffer);
  FloatAttribute(0, 3, kRibbonFloats, 0, false);
  FloatAttribute(1, 4, kRibbonFloats, 3, false);
  FloatAttribute(2, 3, kRibbonFloats, 7, false);

  glGenVertexArrays(1, &g.textVao);
  glBindVertexArray(g.textVao);
  glGenBuffers(1, &g.textBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, g.textBuffer);
  FloatAttribute(0, 3, kTextFloats, 0, false);
  FloatAttribute(1, 2, kTextFloats, 3, false);
  FloatAttribute(2, 4, kTextFloats, 5, false);
  glBindVertexArray(0);
  return true;
}

void Renderer::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  Gpu& g = *gpu_;
  if (width == width_ && height == height_ && g.sized) return;
  width_ = width;
  height_ = height;
  g.DeleteTargets();
  g.sized = true;
  LayOutSkyGrid();
  // The window's buffer follows the window by itself.
  if (g.direct) return;
  glGenTextures(1, &g.frameColor);
  glBindTexture(GL_TEXTURE_2D, g.frameColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenFramebuffers(1, &g.frameFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, g.frameFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.frameColor, 0);
  glGenRenderbuffers(1, &g.frameStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, g.frameStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            g.frameStencil);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Warning("front end: the frame's framebuffer is incomplete");

  if (g.multisample) {
    glGenRenderbuffers(1, &g.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH_COMPONENT24, width,
                                     height);
    glGenRenderbuffers(1, &g.sceneColor);
    glBindRenderbuffer(GL_RENDERBUFFER, g.sceneColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, width, height);
    glGenFramebuffers(1, &g.sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Warning("front end: the multisampled framebuffer is incomplete");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::DrawScene(const FrameView& view, const GlyphSource* glyphs) {
  drawCalls_ = 0;
  Gpu& g = *gpu_;
  if (!g.skyCube) MakeSky();
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  const glm::mat4 viewProj = view.camera.Projection(aspect) * view.camera.View();
  glViewport(0, 0, width_, height_);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // The sky covers every pixel, so the colour needs no clearing; depth and stencil are cleared
  // together, as one buffer where they are one.
  glBindFramebuffer(GL_FRAMEBUFFER, g.multisample ? g.sceneFbo : g.FrameTarget());
  glStencilMask(0xFF);
  glClearStencil(0);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  DrawSky(view, viewProj);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  // Meshes are wound with their edge cross product pointing out; in this left-handed view
  // that is clockwise on screen.
  glFrontFace(GL_CW);
  DrawSolids(view, viewProj, false);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawSolids(view, viewProj, true);
  glDisable(GL_CULL_FACE);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  DrawRibbons(view, viewProj);
  DrawSprites(view, viewProj);
  DrawTexts(view, viewProj, glyphs);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);

  ResolveScene();
}

void Renderer::ResolveScene() {
  Gpu& g = *gpu_;
  if (g.multisample) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.frameFbo);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, g.FrameTarget());
}

// Paints the backdrop into the six faces of the cube map, and keeps them for the next run.
void Renderer::PaintBackdrop(uint64_t key) {
  Gpu& g = *gpu_;
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, kSkyFaceSize, kSkyFaceSize);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(g.skyBake);
  glBindVertexArray(g.emptyVao);
  for (int face = 0; face < 6; ++face) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                           GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, g.skyCube, 0);
    glUniform1i(Uniform(g.skyBake, "uFace"), face);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  if (!g.cache.usable()) return;
  std::string painted(6 * kBackdropFaceBytes, '\0');
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (int face = 0; face < 6; ++face)
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, GL_HALF_FLOAT,
                  painted.data() + face * kBackdropFaceBytes);
  g.cache.Put(key, GL_RGBA16F, std::move(painted));
}

// Paints the sky's backdrop into the six faces of a cube map and lays out its stars, once.
void Renderer::MakeSky() {
  Gpu& g = *gpu_;
  glGenTextures(1, &g.skyCube);
  glBindTexture(GL_TEXTURE_CUBE_MAP, g.skyCube);
  // The backdrop painted in an earlier run, as the driver painted it then, else painted now.
  const uint64_t key = BackdropKey();
  const CachedData* kept = g.cache.Find(key);
  if (kept && (kept->format != GL_RGBA16F || kept->bytes.size() != 6 * kBackdropFaceBytes))
    kept = nullptr;
  for (int face = 0; face < 6; ++face)
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA16F, kSkyFaceSize, kSkyFaceSize,
                 0, GL_RGBA, kept ? GL_HALF_FLOAT : GL_FLOAT,
                 kept ? kept->bytes.data() + face * kBackdropFaceBytes : nullptr);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
    glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  if (!kept) PaintBackdrop(key);

  StarSky sky = BuildStarSky();
  const std::vector<Star>& stars = sky.stars;
  g.starRegions = std::move(sky.regions);
  static_assert(sizeof(Star) == 4 * sizeof(float));
  glGenVertexArrays(1, &g.starVao);
  glBindVertexArray(g.starVao);
  glGenBuffers(1, &g.starBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, g.starBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stars.size() * sizeof(Star)), stars.data(),
               GL_STATIC_DRAW);
  FloatAttribute(0, 4, 4, 0, false);
  glBindVertexArray(0);
}

// The cells of the sky's grid over a frame of this size, two triangles each.
void Renderer::LayOutSkyGrid() {
  Gpu& g = *gpu_;
  const int columns = (width_ + kSkyCellPixels - 1) / kSkyCellPixels;
  const int rows = (height_ + kSkyCellPixels - 1) / kSkyCellPixels;
  std::vector<uint32_t> indices;
  indices.reserve(static_cast<size_t>(columns) * rows * 6);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const auto corner = static_cast<uint32_t>(row * (columns + 1) + column);
      const uint32_t right = corner + 1, up = corner + columns + 1, across = up + 1;
      indices.insert(indices.end(), {corner, right, across, corner, across, up});
    }
  if (!g.skyVao) glGenVertexArrays(1, &g.skyVao);
  if (!g.skyIndices) glGenBuffers(1, &g.skyIndices);
  glBindVertexArray(g.skyVao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.skyIndices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.skyIndexCount = static_cast<GLsizei>(indices.size());
  g.skyColumns = columns;
}

// The backdrop, then the stars added onto it, then the planet laid over both.
void Renderer::DrawSky(const FrameView& view, const glm::mat4& viewProj) {
  Gpu& g = *gpu_;
  const glm::mat3 turn = SkyTurn(view.skyRotation);
  glUseProgram(g.sky);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_CUBE_MAP, g.skyCube);
  glUniform1i(Uniform(g.sky, "uBackdrop"), 0);
  SetMat4(g.sky, "uInvViewProj", glm::inverse(viewProj));
  SetVec3(g.sky, "uEye", view.camera.position);
  glUniformMatrix3fv(Uniform(g.sky, "uTurn"), 1, GL_FALSE, glm::value_ptr(turn));
  glUniform1i(Uniform(g.sky, "uColumns"), g.skyColumns);
  glUniform2f(Uniform(g.sky, "uCellSize"), 2.0f * kSkyCellPixels / static_cast<float>(width_),
              2.0f * kSkyCellPixels / static_cast<float>(height_));
  glBindVertexArray(g.skyVao);
  glDrawElements(GL_TRIANGLES, g.skyIndexCount, GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;

  // A direction of the turned sky back to the world's, then to the screen.
  const glm::mat4 skyToClip = viewProj * glm::mat4(glm::transpose(turn));
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glEnable(GL_PROGRAM_POINT_SIZE);
  glUseProgram(g.star);
  SetMat4(g.star, "uSkyToClip", skyToClip);
  const glm::mat4 projection = view.camera.Projection(static_cast<float>(width_) / height_);
  const float focalPixels = projection[1][1] * static_cast<float>(height_) * 0.5f;
  SetFloat(g.star, "uPixelsPerCell", focalPixels / kStarCellsPerRadius);
  SetFloat(g.star, "uTime", view.time);
  SetFloat(g.star, "uCells", kStarCellsPerRadius);
  SetFloat(g.star, "uReach", kStarReach);
  // Only the patches of stars the view reaches: to its corners, and a star's drawn size beyond.
  const float corner = std::atan(std::hypot(1 / projection[0][0], 1 / projection[1][1]));
  StarsInView(g.starRegions, turn * view.camera.forward(), corner + 4 / focalPixels, &g.starFirsts,
              &g.starCounts);
  glBindVertexArray(g.starVao);
  glMultiDrawArrays(GL_POINTS, g.starFirsts.data(), g.starCounts.data(),
                    static_cast<GLsizei>(g.starFirsts.size()));
  ++drawCalls_;
  glDisable(GL_PROGRAM_POINT_SIZE);

  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(g.planet);
  SetMat4(g.planet, "uSkyToClip", skyToClip);
  glBindVertexArray(g.emptyVao);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++drawCalls_;
  glDisable(GL_BLEND);
}

void Renderer::DrawSolids(const FrameView& view, const glm::mat4& viewProj, bool translucent) {
  Gpu& g = *gpu_;
  const CameraView& camera = view.camera;
  const float fov = glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f));
  const SolidViewpoint at{camera.position, camera.forward(),
                          static_cast<float>(height_) / (2 * std::tan(fov / 2))};
  SolidPlan& plan = g.solidPlan;
  if (translucent)
    PlanTranslucent(view.translucent, at, &plan);
  else
    PlanOpaque(view.opaque, at, &plan);
  static_assert(sizeof(SolidInstanceData) == kInstanceFloats * sizeof(float));
  for (int mesh = 0; mesh < kSolidMeshCount; ++mesh)
    if (const auto& list = plan.instances[mesh]; !list.empty())
      Stream(GL_ARRAY_BUFFER, g.meshes[mesh].instances, list.data(),
             list.size() * sizeof(SolidInstanceData));
  GLuint current = 0;
  for (const SolidRun& run : plan.runs) {
    const GLuint program = SolidProgram(run.program);
    if (!program) continue;
    if (program != current) {
      current = program;
      glUseProgram(program);
      SetMat4(program, "uViewProj", viewProj);
      SetVec3(program, "uToLight", -glm::normalize(view.lightDirection));
      SetVec3(program, "uLightColor", view.lightColor);
      SetVec3(program, "uEye", camera.position);
      SetFloat(program, "uTime", view.time);
    }
    const MeshGpu& m = g.meshes[run.mesh];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    InstanceAttributes(run.first);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, run.count);
    ++drawCalls_;
  }
}

GLuint Renderer::SolidProgram(int index) {
  Gpu& g = *gpu_;
  if (!g.solid[index] && !g.solidFailed[index]) {
    std::string error;
    g.solid[index] = CompileSolidProgram(g.programs, index, &error);
    g.solidFailed[index] = !g.solid[index];
    if (!g.solid[index]) Log::Warning("front end: solids left out: " + error);
  }
  return g.solid[index];
}

void Renderer::DrawRibbons(const FrameView& view, const glm::mat4& viewProj) {
  if (view.ribbons.empty()) return;
  Gpu& g = *gpu_;
  static_assert(sizeof(RibbonVertex) == kRibbonFloats * sizeof(float));
  glUseProgram(g.ribbon);
  SetMat4(g.ribbon, "uViewProj", viewProj);
  SetFloat(g.ribbon, "uTime", view.time);
  glBindVertexArray(g.ribbonVao);
  Stream(GL_ARRAY_BUFFER, g.ribbonBuffer, view.ribbons.data(),
         view.ribbons.size() * sizeof(RibbonVertex));
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(view.ribbons.size()));
  ++drawCalls_;
}

void Renderer::DrawSprites(const FrameView& view, const glm::mat4& viewProj) {
  if (view.sprites.empty()) return;
  Gpu& g = *gpu_;
  static_assert(sizeof(Sprite) == kSpriteFloats * sizeof(float));
  glUseProgram(g.sprite);
  SetMat4(g.sprite, "uViewProj", viewProj);
  SetVec3(g.sprite, "uRight", view.camera.right());
  SetVec3(g.sprite, "uUp", view.camera.up());
  glBindVertexArray(g.spriteVao);
  Stream(GL_ARRAY_BUFFER, g.spriteBuffer, view.sprites.data(),
         view.sprites.size() * sizeof(Sprite));
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(view.sprites.size()));
  ++drawCalls_;
}

void Renderer::DrawTexts(const FrameView& view, const glm::mat4& viewProj,
                         const GlyphSource* glyphs) {
  if (view.texts.empty() || !glyphs || !glyphs->texture()) return;
  Gpu& g = *gpu_;
  scratch_.clear();
  for (const WorldText& t : view.texts) {
    // A label lies as its object is turned (TextControl turns it to face the camera).
    const glm::vec3 right = t.rotation * glm::vec3(1, 0, 0), up = t.rotation * glm::vec3(0, 1, 0);
    glyphScratch_.clear();
    const float width = glyphs->Layout(t.text, t.height, &glyphScratch_);
    const int letters = static_cast<int>(glyphScratch_.size());
    const LabelFit fit = FitLabel(width, letters, t.height, t.maxWidth);
    const glm::vec2 scale(fit.scaleX, fit.scaleY);
    const float fitted =
        (width - fit.closeUp * static_cast<float>(std::max(0, letters - 1))) * fit.scaleX;
    const glm::vec2 origin(-0.5f * fitted, -0.5f * t.height * fit.scaleY);
    for (size_t i = 0; i < glyphScratch_.size(); ++i) {
      const GlyphQuad& q = glyphScratch_[i];
      const glm::vec2 back(fit.closeUp * static_cast<float>(i), 0);
      const glm::vec2 lo = origin + (q.min - back) * scale, hi = origin + (q.max - back) * scale;
      auto corner = [&](float x, float y, float u, float v) {
        const glm::vec3 p = t.position + right * x + up * y;
        scratch_.insert(scratch_.end(),
                        {p.x, p.y, p.z, u, v, t.color.r, t.color.g, t.color.b, t.color.a});
      };
      const glm::vec2 uv0 = q.uvTopLeft, uv1 = q.uvBottomRight;
      corner(lo.x, hi.y, uv0.x, uv0.y);
      corner(hi.x, hi.y, uv1.x, uv0.y);
      corner(hi.x, lo.y, uv1.x, uv1.y);
      corner(lo.x, hi.y, uv0.x, uv0.y);
      corner(hi.x, lo.y, uv1.x, uv1.y);
      corner(lo.x, lo.y, uv0.x, uv1.y);
    }
  }
  if (scratch_.empty()) return;
  glUseProgram(g.text);
  SetMat4(g.text, "uViewProj", viewProj);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, glyphs->texture());
  glUniform1i(Uniform(g.text, "uAtlas"), 0);
  glBindVertexArray(g.textVao);
  Stream(GL_ARRAY_BUFFER, g.textBuffer, scratch_.data(), scratch_.size() * sizeof(float));
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch_.size() / kTextFloats));
  ++drawCalls_;
}

void Renderer::Present(int windowWidth, int windowHeight) {
  Gpu& g = *gpu_;
  if (g.direct) return;  // the frame is already there
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  CopyPicture(g.frameColor, windowWidth == width_ && windowHeight == height_);
}

// A draw of our own rather than glBlitFramebuffer: a software renderer compiles its blit's
// shader anew in every run, where ours comes from the driver's shader cache.
void Renderer::CopyPicture(unsigned texture, bool exact) {
  Gpu& g = *gpu_;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glUseProgram(g.copy);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  // As a blit does: the picture's edge is not blended with its opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glUniform1i(Uniform(g.copy, "uPicture"), 0);
  glUniform1i(Uniform(g.copy, "uExact"), exact ? 1 : 0);
  glBindVertexArray(g.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

void Renderer::KeepCache() {
  if (gpu_) gpu_->cache.Save();
}

bool Renderer::ReadPixels(std::vector<uint8_t>* rgba, int* width, int* height) const {
  if (!gpu_ || !gpu_->sized) return false;
  rgba->assign(static_cast<size_t>(width_) * height_ * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->FrameTarget());
  if (gpu_->direct) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL counts rows from the bottom; image files from the top.
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> swap(row);
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* a = rgba->data() + row * y;
    uint8_t* b = rgba->data() + row * (height_ - 1 - y);
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  for (size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
  *width = width_;
  *height = height_;
  return true;
}

}  // namespace gf::desktop
