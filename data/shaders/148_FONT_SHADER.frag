#version 100
// FONT_SHADER, fragment stage: a glyph of a distance-field font between the edges the renderer works out
// from the screen's height (sharper on taller screens), in the colour its vertices carry. The renderer
// builds it in four forms: with FONT_SHADOW defined it adds a drop shadow, with FONT_OUTLINE a black
// outline, so that each form does only the work of what it draws. Red and blue are exchanged last.
#extension GL_OES_standard_derivatives : enable
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D texSampler;
uniform vec2 edges;

#if defined(FONT_SHADOW) || defined(FONT_OUTLINE)
uniform vec2 texSize;
#endif

float coverage(vec2 uv) {
  return smoothstep(edges.x, edges.y, texture2D(texSampler, uv).a);
}

#ifdef FONT_OUTLINE
const vec4 outlineColor = vec4(0.0, 0.0, 0.0, 1.0);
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
#endif

void main() {
  vec4 result = vec4(1.0, 1.0, 1.0, coverage(v_texCoord));
#ifdef FONT_SHADOW
  vec2 texel = 1.0 / texSize;
  vec4 near = vec4(0.0, 0.0, 0.0, coverage(v_texCoord - texel));
  result = mix(near, result, 2.0 * result.a);
  vec4 far = vec4(0.0, 0.0, 0.0, coverage(v_texCoord - 2.0 * texel));
  result = mix(far, result, 2.0 * result.a);
  // Only the shadow's mixes leave the unit range; a clamp in the other forms would cost as much as the
  // rest of the program and change nothing.
  result = clamp(result, 0.0, 1.0);
#endif
  result *= v_color;
#ifdef FONT_OUTLINE
  result = outline(result);
#endif
  gl_FragColor = result.bgra;
}
