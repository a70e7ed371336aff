// A star is the sphere's cut through a ball around its cell's centre: a small disc, brightest
// where the sphere passes closest to the centre. One smaller than a few pixels is drawn as a
// soft disc three pixels in radius, dimmed by less than its share of that disc, so that it
// neither vanishes between pixels nor flickers as the sky turns.
layout(location = 0) in vec4 aStar;  // the centre, in cells; the cell's hash
uniform mat4 uSkyToClip;             // a direction of the turned sky (w = 0) to clip space
uniform float uPixelsPerCell;        // at the middle of the frame
uniform float uTime;
uniform float uCells;                // the sphere's radius in cells
uniform float uReach;                // a star's reach from its centre, in cells
out vec3 vColor;
out vec2 vShape;  // how far the sphere passes from the centre, and the disc's radius, in cells
void main() {
  float star = aStar.w;
  float off = length(aStar.xyz) - uCells;
  float radius = sqrt(max(uReach * uReach - off * off, 0.0));
  float pixels = radius * uPixelsPerCell;
  float drawn = max(pixels, 3.0);
  float twinkle = 0.75 + 0.25 * sin(uTime * (2.0 + star * 6.0) + star * 40.0);
  vec3 tint = mix(vec3(0.7, 0.8, 1.0), vec3(1.0, 0.85, 0.7), fract(star * 91.0));
  vColor = tint * (star - 0.975) * 40.0 * twinkle * pow(pixels / drawn, 1.5);
  vShape = vec2(off, radius);
  vec4 clip = uSkyToClip * vec4(aStar.xyz, 0.0);
  gl_Position = vec4(clip.xy, clip.w * kSkyDepth, clip.w);
  gl_PointSize = 2.0 * drawn;
}
