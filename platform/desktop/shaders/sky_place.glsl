const vec3 kPlanetCentre = vec3(-0.310, -0.423, -0.852) / length(vec3(-0.310, -0.423, -0.852));
const float kPlanetRadius = 0.085;
const vec3 kPlanetSide = normalize(cross(kPlanetCentre, vec3(0, 1, 0)));
const vec3 kPlanetUp = cross(kPlanetSide, kPlanetCentre);
const vec3 kRingNormal = normalize(kPlanetUp * 0.8 - kPlanetCentre * 0.55 + kPlanetSide * 0.2);
const float kSkyDepth = 0.9999;
