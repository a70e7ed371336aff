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
#ifdef IMPOSTOR
uniform vec3 uEye;
flat out vec4 vSphere;  // centre and radius, in the world
#endif
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
#ifdef IMPOSTOR
  // A ball as a square facing the eye, laid at the sphere's near side (the outline, seen from
  // outside, lies within it there); the fragment shader finds the sphere on it.
  vec3 centre = m[3].xyz;
  float radius = 0.5 * length(m[0].xyz);
  vec3 toEye = normalize(uEye - centre);
  vec3 side = cross(toEye, vec3(0.0, 1.0, 0.0));
  side = dot(side, side) > 1e-6 ? normalize(side) : vec3(1.0, 0.0, 0.0);
  // Wound as the other meshes are, its edges' cross product pointing out of it, to the eye.
  vec3 up = cross(side, toEye);
  vec4 w = vec4(centre + (toEye + (side * aPos.x + up * aPos.y) * 2.0) * radius, 1.0);
  vSphere = vec4(centre, radius);
#else
  vec4 w = m * vec4(aPos, 1.0);
#endif
  vWorld = w.xyz;
  vNormalMatrix = mat3(iN0.xyz, iN1.xyz, iN2.xyz);
  vNormal = vNormalMatrix * aNormal;
  vLocal = aPos;
  vScale = vec3(iN0.w, iN1.w, iN2.w);
  vColor = iColor;
  vParams = iParams;
  gl_Position = uViewProj * w;
}
