#version 100
// TEX_ADJUST_HSV_SHADER, fragment stage: the texel hue, saturation and value adjusted, times the
// vertex colour.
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

uniform float hue;
uniform float hue_adjust;
uniform float saturation_adjust;
uniform float value_adjust;

// Moves the hue towards hue by hue_adjust the short way round the circle; scales saturation and value.
// A negative amount leaves its component alone.
vec3 adjust(vec3 rgb) {
  vec3 hsv = rgb2hsv(rgb);
  if (hue_adjust >= 0.0) {
    float diff = hue - hsv.x;
    float h = hsv.x + hue_adjust * diff;
    if (diff > 0.5) {
      h += 1.0 - hue_adjust;
    } else if (diff < -0.5) {
      h += hue_adjust;
    }
    if (h >= 1.0) h -= 1.0;
    hsv.x = h;
  }
  if (saturation_adjust >= 0.0) hsv.y = scaleChannel(hsv.y, saturation_adjust);
  if (value_adjust >= 0.0) hsv.z = scaleChannel(hsv.z, value_adjust);
  return hsv2rgb(hsv);
}

// 1 when the source keeps red and blue exchanged: the hue is worked out on true colours and the result
// goes back to the source's order before the red/blue exchange of the draw.
uniform float source_swapped;

void main() {
  vec4 texel = texture2D(texSampler, v_texCoord);
  vec3 adjusted = adjust(mix(texel.rgb, texel.bgr, source_swapped));
  vec4 pixel = vec4(mix(adjusted, adjusted.bgr, source_swapped), texel.a) * v_color;
  gl_FragColor = pixel;
}
