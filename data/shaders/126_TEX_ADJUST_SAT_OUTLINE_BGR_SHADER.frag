#version 100
// TEX_ADJUST_SAT_OUTLINE_BGR_SHADER, fragment stage: the texel saturation scaled, times the vertex
// colour, then outlined. Red and blue are exchanged last.
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D texSampler;

vec3 rgb2hsv(vec3 c) {
  vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
  vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
  float d = q.x - min(q.w, q.y);
  float e = 1.0e-10;
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsv2rgb(vec3 c) {
  vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
  vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
  return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

// Scales towards 0 for an amount up to 1, towards 1 above it.
float scaleChannel(float x, float amount) {
  return amount <= 1.0 ? x * amount : 1.0 - (1.0 - x) / amount;
}

uniform float sat_amount;

vec3 adjust(vec3 rgb) {
  vec3 hsv = rgb2hsv(rgb);
  hsv.y = scaleChannel(hsv.y, sat_amount);
  return hsv2rgb(hsv);
}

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
  vec4 texel = texture2D(texSampler, v_texCoord);
  vec4 pixel = vec4(adjust(texel.rgb), texel.a) * v_color;
  vec4 result = outline(pixel);
  gl_FragColor = result.bgra;
}
