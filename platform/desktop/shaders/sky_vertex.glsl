// A corner of the sky's grid, numbered row by row from the bottom left; the last row and column
// end at the frame's edge.
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform mat3 uTurn;     // from the world's directions to the turned sky's
uniform int uColumns;   // cells across
uniform vec2 uCellSize; // in clip space
uniform samplerCube uBackdrop;
out vec3 vColor;
void main() {
  vec2 corner = vec2(gl_VertexID % (uColumns + 1), gl_VertexID / (uColumns + 1));
  vec2 p = min(corner * uCellSize - 1.0, vec2(1.0));
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vColor = textureLod(uBackdrop, uTurn * (far.xyz / far.w - uEye), 0.0).rgb;
  gl_Position = vec4(p, kSkyDepth, 1.0);
}
