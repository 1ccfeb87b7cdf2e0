#version 100
// NOTEX_SHADER, fragment stage: the vertex colour.
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;

void main() {
  gl_FragColor = v_color;
}
