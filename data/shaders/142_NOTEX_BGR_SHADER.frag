#version 100
// NOTEX_BGR_SHADER, fragment stage: the vertex colour. Red and blue are exchanged last.
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;

void main() {
  vec4 result = v_color;
  gl_FragColor = result.bgra;
}
