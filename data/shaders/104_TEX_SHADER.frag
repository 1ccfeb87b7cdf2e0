#version 100
// TEX_SHADER, fragment stage: the texel times the vertex colour.
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D texSampler;

void main() {
  gl_FragColor = texture2D(texSampler, v_texCoord) * v_color;
}
