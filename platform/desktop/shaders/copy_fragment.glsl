// Copies a picture over the whole target: texel for texel at the same size, else filtered.
in vec2 vNdc;
uniform sampler2D uPicture;
uniform bool uExact;
out vec4 fragColor;
void main() {
  fragColor = uExact ? texelFetch(uPicture, ivec2(gl_FragCoord.xy), 0)
                     : texture(uPicture, vNdc * 0.5 + 0.5);
}
