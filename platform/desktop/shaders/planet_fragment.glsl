// A ringed planet far off: a lit sphere and a tilted ring, each hiding the other where it
// passes in front, laid over the sky with premultiplied alpha. Its halo is in the backdrop.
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
