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
