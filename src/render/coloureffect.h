// The colour effect the renderer gives the HD pictures it draws while the effect is set (every textured
// draw of the shader renderer takes it): the battle tints a stack's HD picture with it as it tints the
// 8-bit palette of the stack's SD picture. Game thread, between draws.
#pragma once

enum class SpriteColourMode : int {
  None = 0,
  AdjustHsv = 1,   // hue moved toward hue by hueWeight; saturation and value scaled
  Saturation = 2,  // saturation scaled by hue (the renderer's one parameter of this mode)
  Grey = 3,
};

struct SpriteColourEffect {
  SpriteColourMode mode = SpriteColourMode::None;
  float hue = 0.0f;
  float hueWeight = 0.0f;
  float saturation = 0.0f;
  float value = 0.0f;
};

// Sets the effect and answers the one it replaces, which the caller puts back after its draws.
SpriteColourEffect SetSpriteColourEffect(const SpriteColourEffect& effect);
SpriteColourEffect GetSpriteColourEffect();
