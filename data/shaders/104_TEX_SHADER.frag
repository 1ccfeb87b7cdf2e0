#version 100
// TEX_SHADER, fragment stage: the texel times the vertex colour; the WHITE form, for draws in white at
// full alpha, takes the texel as it is.
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D texSampler;

void main() {
#ifdef WHITE
  gl_FragColor = texture2D(texSampler, v_texCoord);
#else
  gl_FragColor = texture2D(texSampler, v_texCoord) * v_color;
#endif
}
