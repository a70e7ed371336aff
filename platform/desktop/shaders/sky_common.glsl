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
