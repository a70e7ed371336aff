in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  vec2 texel = 1.0 / vec2(textureSize(uAtlas, 0));
  float a = texture(uAtlas, vUv).a;
  // The outline is two and a half of the atlas's texels wide, and never under a pixel and a
  // quarter of the screen's: a small label far off keeps a dark rim to stand out on its face.
  vec2 reach = max(texel * 2.5, fwidth(vUv) * 1.25);
  float outline = 0.0;
  for (int i = 0; i < 8; ++i) {
    float ang = float(i) * 0.785398;
    outline = max(outline, texture(uAtlas, vUv + vec2(cos(ang), sin(ang)) * reach).a);
  }
  vec3 rgb = mix(vec3(0.02, 0.02, 0.06), vColor.rgb, a);
  float alpha = max(a, outline * 0.85) * vColor.a;
  fragColor = vec4(rgb * alpha, alpha);
}
