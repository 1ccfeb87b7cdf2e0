#version 100
// BLUR_SHADER, fragment stage: the vertex colour's green and alpha; the texture is not sampled.
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;

void main() {
  gl_FragColor = v_color * vec4(0.0, 1.0, 0.0, 1.0);
}
