// One face of the cube: the direction of each texel, in the cube map's own face conventions.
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
