in vec4 vColor;
in vec3 vUvKind;
uniform float uTime;
out vec4 fragColor;
void main() {
  float across = 1.0 - abs(vUvKind.y);
  float soft = smoothstep(0.0, 0.55, across);
  int kind = int(vUvKind.z + 0.5);
  if (kind == 0) {
    float dash = smoothstep(0.25, 0.45, abs(fract(vUvKind.x * 1.6 - uTime * 2.5) - 0.5) * 2.0);
    float core = smoothstep(0.45, 0.9, across);
    fragColor = vColor * soft * (0.55 + 0.45 * dash) + vec4(vec3(core * 0.35 * vColor.a), 0.0);
  } else {
    fragColor = vColor * soft;
  }
}
