#version 100
// TEX_BGR_SHADER, fragment stage: the texel times the vertex colour; the WHITE form, for draws in white
// at full alpha, takes the texel as it is. Red and blue are exchanged last.
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D texSampler;

void main() {
#ifdef WHITE
  vec4 result = texture2D(texSampler, v_texCoord);
#else
  vec4 result = texture2D(texSampler, v_texCoord) * v_color;
#endif
  gl_FragColor = result.bgra;
}
