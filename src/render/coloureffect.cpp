/*
 * Copies a colour effect to and from the renderer's five global settings, so a caller can swap one
 * in and later restore the previous one.
 */
#include "render/coloureffect.h"

#include "render/vorlix_shader.h"

SpriteColourEffect GetSpriteColourEffect() {
  SpriteColourEffect now;
  now.mode = static_cast<SpriteColourMode>(vorlix_colorMode);
  now.hue = vorlix_hue;
  now.hueWeight = vorlix_hueAdjust;
  now.saturation = vorlix_saturationAdjust;
  now.value = vorlix_valueAdjust;
  return now;
}

SpriteColourEffect SetSpriteColourEffect(const SpriteColourEffect& effect) {
  // Read before the writes below overwrite the globals.
  const SpriteColourEffect before = GetSpriteColourEffect();
  vorlix_colorMode = static_cast<int>(effect.mode);
  vorlix_hue = effect.hue;
  vorlix_hueAdjust = effect.hueWeight;
  vorlix_saturationAdjust = effect.saturation;
  vorlix_valueAdjust = effect.value;
  return before;
}
