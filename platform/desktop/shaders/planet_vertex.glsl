// The quad around the planet and its ring, on the plane touching the sky at the planet's
// centre: each pixel's direction through it is exact. It bounds the disc and the ring's outer
// edge as they fall on that plane, the ring's nearer half drawn larger by the perspective.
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
