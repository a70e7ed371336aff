layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aBoxCentre;
layout(location = 4) in vec3 aBoxHalf;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
flat out vec3 vBoxCentre;
flat out vec3 vBoxHalf;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPos;
  vBoxCentre = aBoxCentre;
  vBoxHalf = aBoxHalf;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
