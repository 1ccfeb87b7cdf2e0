#version 100
// BLUR_SHADER, vertex stage: positions come in normalised device coordinates.
attribute vec2 a_vertex;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec2 v_texCoord;
varying vec4 v_color;

void main() {
  gl_Position = vec4(a_vertex, 0.0, 1.0);
  v_texCoord = a_texCoord;
  v_color = a_color;
}
