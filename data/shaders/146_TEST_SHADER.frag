#version 100
// TEST_SHADER, fragment stage: pixelation: the texel at the centre of the cell of pixel_sz pixels, on
// a target of rt_sz pixels, that the fragment falls in, times the vertex colour.
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D texSampler;
uniform vec2 rt_sz;
uniform vec2 pixel_sz;

void main() {
  vec2 cell = pixel_sz / rt_sz;
  vec2 uv = (floor(v_texCoord / cell) + 0.5) * cell;
  gl_FragColor = texture2D(texSampler, uv) * v_color;
}
