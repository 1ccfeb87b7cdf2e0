#version 100
// TEX_BGR_Z_SHADER, fragment stage: the texel times the vertex colour; fragments of alpha 0.5 or less
// are discarded so that they hide nothing in the depth test. Red and blue are exchanged last.
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D texSampler;

void main() {
  vec4 result = texture2D(texSampler, v_texCoord) * v_color;
  if (result.a <= 0.5) discard;
  gl_FragColor = result.bgra;
}
