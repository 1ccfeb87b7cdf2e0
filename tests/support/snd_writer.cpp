/*
 * Writes the whole index before any sample, so each offset is worked out ahead from the lengths of
 * the samples before it.
 */
#include "support/snd_writer.h"

#include <stdexcept>

#include "base/byte_reader.h"
#include "render/sndarchive.h"

std::string BuildSoundArchive(const std::vector<SoundFixtureEntry>& entries) {
  std::string out;
  PutU32(out, static_cast<uint32_t>(entries.size()));
  // With two entries the first sample starts at 4 + 2 * 48 = 100; if it has 10 bytes, the second
  // starts at 110.
  uint32_t at = static_cast<uint32_t>(4 + entries.size() * SOUND_ENTRY_SIZE);
  for (const SoundFixtureEntry& e : entries) {
    // An equal length is refused too, so a zero always ends the name field.
    if (e.name.size() >= SOUND_NAME_SIZE) throw std::invalid_argument("sound name too long: " + e.name);
    std::string name(SOUND_NAME_SIZE, '\0');
    name.replace(0, e.name.size(), e.name);
    out += name;
    PutU32(out, at);
    PutU32(out, static_cast<uint32_t>(e.bytes.size()));
    at += static_cast<uint32_t>(e.bytes.size());
  }
  for (const SoundFixtureEntry& e : entries) out += e.bytes;
  return out;
}
