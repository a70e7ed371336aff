in vec3 vColor;
in vec2 vShape;
uniform float uReach;
out vec4 fragColor;
void main() {
  float across = length(gl_PointCoord * 2.0 - 1.0) * vShape.y;
  float d = sqrt(vShape.x * vShape.x + across * across);
  fragColor = vec4(vColor * (1.0 - smoothstep(0.0, uReach, d)), 0.0);
}
