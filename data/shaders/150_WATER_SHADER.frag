#version 100
// WATER_SHADER, fragment stage: animated water, a background and a wave layer moving with the counter.
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D bgTexSampler;
uniform sampler2D wavesTexSampler;
uniform vec4 mapParams;
uniform vec2 waterParams;
uniform vec2 bgTexSize;
uniform vec2 wavesTexSize;

void main() {
  vec2 p = mapParams.zw + v_texCoord;
  vec4 background = texture2D(bgTexSampler, 2.0 * p / bgTexSize);
  float m = sin(radians(mod(2.0 * waterParams.x, 180.0))) * 0.15;
  vec4 waves = texture2D(wavesTexSampler, 2.0 * (p / wavesTexSize + vec2(m, m)));
  vec4 c = 0.3 * background + 0.6 * waves;
  gl_FragColor = vec4(c.b, c.g, c.r, 1.0);
}
