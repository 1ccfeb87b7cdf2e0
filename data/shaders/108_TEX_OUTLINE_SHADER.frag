#version 100
// TEX_OUTLINE_SHADER, fragment stage: the texel times the vertex colour, outlined.
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D texSampler;

uniform vec4 outlineColor;
uniform vec2 texSize;
const float neighborAlphaFactor = 0.5;

// The pixel over the outline colour by its own alpha; the alpha grows with the opaque neighbours, so
// an outline appears around the shape and the inside keeps its colour.
vec4 outline(vec4 pixel) {
  vec2 d = 1.0 / texSize;
  float sum = texture2D(texSampler, v_texCoord + vec2(-d.x, -d.y)).a;
  sum += texture2D(texSampler, v_texCoord + vec2(0.0, -d.y)).a;
  sum += texture2D(texSampler, v_texCoord + vec2(d.x, -d.y)).a;
  sum += texture2D(texSampler, v_texCoord + vec2(-d.x, 0.0)).a;
  sum += texture2D(texSampler, v_texCoord + vec2(d.x, 0.0)).a;
  sum += texture2D(texSampler, v_texCoord + vec2(-d.x, d.y)).a;
  sum += texture2D(texSampler, v_texCoord + vec2(0.0, d.y)).a;
  sum += texture2D(texSampler, v_texCoord + vec2(d.x, d.y)).a;
  return vec4(mix(outlineColor.rgb, pixel.rgb, pixel.a), sum * neighborAlphaFactor);
}

void main() {
  gl_FragColor = outline(texture2D(texSampler, v_texCoord) * v_color);
}
