// The adventure manager's four ambient channels: the looping sounds of the cells around the point the
// player looks at, nearest first, louder when nearer (the rules are in ambientsounds.h), and the cache of
// loaded loops that the memory setting trims.
#include <algorithm>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/ambientsounds.h"
#include "game/game.h"
#include "game/map.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/soundmgr_linux.h"
#include "shell/preferences.h"

namespace {

// The group of ambient and event sounds: it never takes over the oldest channel when none is free.
constexpr int32_t kAmbientGroup = 2;
constexpr int kPasses = 2;
// A slot whose distance stayed above this through an update was not found again.
constexpr int32_t kNotFoundAgain = 5;
// The cache never holds more loops than this: a budget at or above it releases nothing.
constexpr int kCacheAll = AMBIENT_SOUND_COUNT;
// Maps this wide take no extra loop in the cache.
constexpr int32_t kLargestMapSize = 144;

bool SoundEnabled() {
  return gpSoundManager && !gNoSound;
}

}  // namespace

// Halts the slot's loop unless another sound took its channel since (a channel of the ambient group is
// free to be reused once the loop was cut by the mixer); the slot is freed in any case.
void advManager::StopAmbientSlot(int slot) {
  int32_t& sound = ambientSlots[slot][0];
  if (sound >= 0 && sound < ADV_AMBIENT_SOUNDS) {
    sample* playing = ambientSamples[sound];
    if (playing && !gNoSound && !gSoundOff && ChannelPlaysSample(playing->channel, playing))
      gSoundMixer.haltChannel(playing->channel);
  }
  sound = -1;
}

void advManager::UpdateAmbientSounds(uint32_t position, int restart) {
  if (!SoundEnabled()) return;
  for (int slot = 0; slot < ADV_AMBIENT_SLOTS; ++slot) {
    if (ambientSlots[slot][0] == -1) continue;
    if (restart) StopAmbientSlot(slot);
    ambientSlots[slot][1] = AMBIENT_FAR;
  }
  const int x = PositionX(position);
  if (x == -1 || gPrefs.soundVolume == 0) return;
  const int y = PositionY(position);
  const int level = PositionLevel(position);
  ambientChangedMask = 0;
  for (int pass = 1; pass <= kPasses; ++pass) {
    OfferAmbientSound(x, y, level, 0, pass);
    for (int d = 1; d <= AMBIENT_RANGE; ++d) {
      for (int j = 0; j < 2 * d; ++j) {
        OfferAmbientSound(x - d + j, y - d, level, d, pass);
        OfferAmbientSound(x + d, y - d + j, level, d, pass);
        OfferAmbientSound(x + d - j, y + d, level, d, pass);
        OfferAmbientSound(x - d, y + d - j, level, d, pass);
      }
    }
  }
  for (int slot = 0; slot < ADV_AMBIENT_SLOTS; ++slot) {
    const int32_t sound = ambientSlots[slot][0];
    if (sound == -1) continue;
    const int32_t distance = ambientSlots[slot][1];
    if (distance > kNotFoundAgain) {
      StopAmbientSlot(slot);
    } else if (ambientChangedMask & (1u << (sound % 32))) {
      const sample* playing = sound < ADV_AMBIENT_SOUNDS ? ambientSamples[sound] : nullptr;
      if (playing) SetChannelVolume(playing->channel, AmbientVolumeForDistance(distance));
    }
  }
}

int advManager::GetAmbientSound(int x, int y, int level) const {
  if (!gpGame) return -1;
  const type_map_cell* cell = gpGame->map.GetCell(x, y, level);
  return cell ? AmbientSoundOfCell(*gpGame, *cell) : -1;
}

void advManager::OfferAmbientSound(int x, int y, int level, int distance, int pass) {
  if (x < 0 || y < 0 || x >= gMapWidth || y >= gMapHeight) return;
  const int sound = GetAmbientSound(x, y, level);
  if (sound < 0 || sound >= ADV_AMBIENT_SOUNDS) return;
  const uint32_t bit = 1u << (sound % 32);
  for (auto& slot : ambientSlots) {
    if (slot[0] != sound) continue;
    if (slot[1] > distance) {
      slot[1] = distance;
      ambientChangedMask |= bit;
    }
    return;
  }
  if (pass == 1) return;
  int chosen = -1;
  for (int slot = 0; slot < ADV_AMBIENT_SLOTS; ++slot) {
    if (ambientSlots[slot][1] <= distance) continue;
    if (chosen == -1 || ambientSlots[slot][1] > ambientSlots[chosen][1]) chosen = slot;
  }
  if (chosen == -1) return;
  if (ambientSlots[chosen][0] != -1) StopAmbientSlot(chosen);
  ambientSlots[chosen][0] = sound;
  ambientSlots[chosen][1] = distance;
  if (!ambientSamples[sound]) {
    TrimAmbientSampleCache(4);
    ambientSamples[sound] = ResourceManager::GetSample(AmbientSoundName(sound));
  }
  sample* loop = ambientSamples[sound];
  if (loop) {
    loop->volume = AmbientVolumeForDistance(distance);
    loop->playCount = 0;
    loop->group = kAmbientGroup;
    PlaySample(loop, -1);
  }
  ambientChangedMask |= bit;
}

void advManager::TrimAmbientSampleCache(int budget) {
  int total = budget;
  if (gSpriteBudget > 0) total += gSpriteBudget / 100;
  if (gMapWidth != kLargestMapSize) total += 1;
  if (total >= kCacheAll) return;
  bool kept[ADV_AMBIENT_SOUNDS] = {};
  int count = 0;
  for (const auto& slot : ambientSlots) {
    if (slot[0] < 0 || slot[0] >= ADV_AMBIENT_SOUNDS || kept[slot[0]]) continue;
    kept[slot[0]] = true;
    ++count;
  }
  for (int sound = 0; sound < ADV_AMBIENT_SOUNDS && count < total; ++sound) {
    if (!ambientSamples[sound] || kept[sound]) continue;
    kept[sound] = true;
    ++count;
  }
  for (int sound = 0; sound < ADV_AMBIENT_SOUNDS; ++sound) {
    if (kept[sound] || !ambientSamples[sound]) continue;
    ResourceManager::Release(ambientSamples[sound]);
    ambientSamples[sound] = nullptr;
  }
}
