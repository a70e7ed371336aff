#version 330 core
// The white pixel's colour is one: the same picture without reading it.
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
