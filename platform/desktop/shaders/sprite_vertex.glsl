layout(location = 0) in vec4 iPosSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
const vec2 corners[6] = vec2[](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
void main() {
  vec2 c = corners[gl_VertexID];
  vec3 w = iPosSize.xyz + (uRight * c.x + uUp * c.y) * iPosSize.w * 0.5;
  vUv = c;
  vColor = iColor;
  gl_Position = uViewProj * vec4(w, 1.0);
}
