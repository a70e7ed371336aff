in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
flat in vec3 vBoxCentre;
flat in vec3 vBoxHalf;
uniform sampler2D uAtlas;
uniform mat4 uViewProj;
uniform vec3 uEye;
// 0 draws the rims of a batch's letters, 1 the letters over them: drawn a letter at a time, the
// rim of a digit closed up to its neighbour would cut into it ("379" reading "3/9").
uniform int uPass;
out vec4 fragColor;
// A label on a solid lies in front of it, so that none of its own solid cuts into it; it is seen
// at the depth of the solid's face behind each of its pixels, so what stands before that face (a
// cube in front of a tall boss) hides the label as it hides the face.
float FaceDepth() {
  if (vBoxHalf.x <= 0.0) return gl_FragCoord.z;
  vec3 dir = vWorld - uEye;
  vec3 inv = 1.0 / (dir + vec3(1e-6));
  // A little larger than the solid: what a kind of cube wears on it (a crown's band) stays behind.
  vec3 around = vBoxHalf * 1.15;
  vec3 a = (vBoxCentre - around - uEye) * inv, b = (vBoxCentre + around - uEye) * inv;
  vec3 lo = min(a, b), hi = max(a, b);
  float enter = max(max(lo.x, lo.y), lo.z), leave = min(min(hi.x, hi.y), hi.z);
  if (enter > leave || enter <= 0.0) return gl_FragCoord.z;
  // A little before the face, so the face itself never wins.
  float lead = 0.04 * max(max(vBoxHalf.x, vBoxHalf.y), vBoxHalf.z) / length(dir);
  vec4 clip = uViewProj * vec4(uEye + dir * max(enter - lead, 0.0), 1.0);
  return clamp((clip.z / clip.w) * 0.5 + 0.5, 0.0, 1.0);
}

void main() {
  gl_FragDepth = FaceDepth();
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
