const vec3 kPlanetCentre = vec3(-0.32, 0.36, -0.88) / length(vec3(-0.32, 0.36, -0.88));
const float kPlanetRadius = 0.11;
const vec3 kPlanetSide = normalize(cross(kPlanetCentre, vec3(0, 1, 0)));
const vec3 kPlanetUp = cross(kPlanetSide, kPlanetCentre);
const vec3 kRingNormal = normalize(kPlanetUp * 0.8 - kPlanetCentre * 0.55 + kPlanetSide * 0.2);
const float kSkyDepth = 0.9999;
