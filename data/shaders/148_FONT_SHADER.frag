#version 100
// FONT_SHADER, fragment stage: a glyph of a distance-field font, sharper on taller screens, with an
// optional drop shadow and black outline, in fontColor. Red and blue are exchanged last.
#extension GL_OES_standard_derivatives : enable
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D texSampler;
uniform vec4 fontColor;
uniform float enable_shadow;
uniform float enable_outline;
uniform vec2 screenSize;

const vec4 outlineColor = vec4(0.0, 0.0, 0.0, 1.0);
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

float coverage(vec2 uv) {
  float r = clamp(1.0 - (screenSize.y - 600.0) / 600.0, 0.0, 1.0);
  return smoothstep(0.15 * r, 1.0 - 0.84 * r, texture2D(texSampler, uv).a);
}

void main() {
  vec4 result = vec4(1.0, 1.0, 1.0, coverage(v_texCoord));
  if (enable_shadow == 1.0) {
    vec2 texel = 1.0 / texSize;
    vec4 near = vec4(0.0, 0.0, 0.0, coverage(v_texCoord - texel));
    result = mix(near, result, 2.0 * result.a);
    vec4 far = vec4(0.0, 0.0, 0.0, coverage(v_texCoord - 2.0 * texel));
    result = mix(far, result, 2.0 * result.a);
  }
  result = clamp(result, 0.0, 1.0) * v_color * fontColor;
  if (enable_outline == 1.0) result = outline(result);
  gl_FragColor = result.bgra;
}
