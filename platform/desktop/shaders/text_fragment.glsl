in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
// 0 draws the rims of a batch's letters, 1 the letters over them: drawn a letter at a time, the
// rim of a digit closed up to its neighbour would cut into it ("379" reading "3/9").
uniform int uPass;
out vec4 fragColor;
void main() {
  vec2 texel = 1.0 / vec2(textureSize(uAtlas, 0));
  float a = texture(uAtlas, vUv).a;
  if (uPass == 1) {
    float fill = a * vColor.a;
    fragColor = vec4(vColor.rgb * fill, fill);
    return;
  }
  // The outline is two and a half of the atlas's texels wide, and never under a pixel and a
  // quarter of the screen's: a small label far off keeps a rim to stand out on its face.
  vec2 reach = max(texel * 2.5, fwidth(vUv) * 1.25);
  float outline = a;
  for (int i = 0; i < 8; ++i) {
    float ang = float(i) * 0.785398;
    outline = max(outline, texture(uAtlas, vUv + vec2(cos(ang), sin(ang)) * reach).a);
  }
  // Dark letters (on a pale face) have a light rim, light ones a dark rim.
  float light = dot(vColor.rgb, vec3(0.2126, 0.7152, 0.0722));
  vec3 rim = light > 0.5 ? vec3(0.02, 0.02, 0.06) : vec3(0.92, 0.94, 1.0);
  float alpha = outline * 0.85 * vColor.a;
  fragColor = vec4(rim * alpha, alpha);
}
