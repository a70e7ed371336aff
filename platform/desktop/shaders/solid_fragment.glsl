// Built once per style (STYLE is defined ahead of it) so that each program carries only its own
// work, once for any style with the dissolve (STYLE -1), and once for small balls drawn as
// squares facing the eye (IMPOSTOR). Only those two discard pixels, so the others let a software
// renderer test depth before it shades.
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
#ifdef IMPOSTOR
uniform mat4 uViewProj;
flat in vec4 vSphere;
#endif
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
#if STYLE < 0 || defined(IMPOSTOR)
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
#ifdef IMPOSTOR
  // Where the ray from the eye through this pixel meets the sphere, and its depth there.
  vec3 ray = normalize(vWorld - uEye), fromCentre = uEye - vSphere.xyz;
  float b = dot(ray, fromCentre);
  float reach = b * b - dot(fromCentre, fromCentre) + vSphere.w * vSphere.w;
  if (reach < 0.0) discard;
  vec3 world = uEye + ray * (-b - sqrt(reach));
  vec3 n = (world - vSphere.xyz) / vSphere.w;
  vec4 clip = uViewProj * vec4(world, 1.0);
  gl_FragDepth = (clip.z / clip.w) * 0.5 + 0.5;
#else
  vec3 world = vWorld;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
#endif
  vec3 v = normalize(uEye - world);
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
  float fog = smoothstep(45.0, 160.0, length(uEye - world));
  c = mix(c, vec3(0.04, 0.03, 0.1), fog * 0.8);
  fragColor = vec4(c, vColor.a);
}
