#version 100
// TEX_BGR_SHADER, fragment stage: the texel times the vertex colour. Red and blue are exchanged last.
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D texSampler;

void main() {
  vec4 result = texture2D(texSampler, v_texCoord) * v_color;
  gl_FragColor = result.bgra;
}
