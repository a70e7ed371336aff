in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r2 = dot(vUv, vUv);
  if (r2 > 1.0) discard;
  float a = exp(-r2 * 5.0) * (1.0 - r2) + 0.6 * exp(-r2 * 40.0);
  fragColor = vColor * a;
}
