// The map body of a map file: terrain, object templates with their masks, placed objects with the
// record each kind carries, and the timed events. Every count, index, id and length is checked before it
// is used or anything is allocated for it; lists grow only as their records arrive.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "base/gz_stream.h"
#include "base/log.h"
#include "base/random.h"
#include "frontend/frontendhooks.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/gamestart.h"
#include "game/map.h"
#include "game/spell.h"
#include "game/texttables.h"
#include "render/resourcemanager.h"
#include "shell/loadingbar.h"

namespace {

// Two size bytes plus two masks of six bytes each: 2 + 6 + 6 = 14. ReadTemplate takes the masks at
// offsets 2 and 8, so the size and those offsets have to change together.
constexpr size_t kMaskEntrySize = 14;
// Stands in when a template's own mask cannot be read. The template still counts as invalid then,
// since ReadTemplate sets that flag from the first lookup alone.
constexpr const char* kDefaultMask = "default.msk";
// The resources an abandoned mine may yield: bits 0..6 of its allowed-resources byte.
constexpr uint8_t kAllowedMineResources = 0x7F;

// The range test comes before the table lookup, so a kind outside gObjectNames gives an empty text
// instead of a read past the table.
const char* KindName(int32_t kind) {
  return kind >= 0 && kind < OBJECT_NAME_COUNT ? TextOrEmpty(gObjectNames[kind]) : "";
}

void Message(const std::string& text) {
  fprintf(stderr, "Message: %s\n", text.c_str());
}

// The 14 bytes of a mask entry of the sprite archive: width, height, the first mask, the second mask.
// An entry that is missing, short or larger than a template's 8 x 6 cells counts as missing.
bool ReadMaskEntry(const std::string& name, uint8_t bytes[kMaskEntrySize]) {
  // The seek has to come first: Current() and Read() below take no name and work on the entry that
  // was selected last.
  if (name.empty() || !ResourceManager::SeekSpriteEntry(name.c_str())) return false;
  const LODEntry* entry = gDataSpriteLod.Current();
  if (!entry || entry->size < kMaskEntrySize) return false;
  if (gDataSpriteLod.Read(bytes, static_cast<int32_t>(kMaskEntrySize)) != 0) return false;
  // The buffer is already filled here, so a false for an oversized entry leaves that entry's data
  // with the caller. ReadTemplate copes by overwriting it with the default mask or clearing it.
  return bytes[0] <= TEMPLATE_COLUMNS && bytes[1] <= TEMPLATE_ROWS;
}

// Swaps the last three characters for the mask extension, so "tree.def" becomes "tree.msk". A name
// under three characters gives an empty string, which ReadMaskEntry turns down without a seek.
std::string MaskNameOf(const std::string& defName) {
  if (defName.size() < 3) return "";
  return defName.substr(0, defName.size() - 3) + "msk";
}

// Reads templates and placed objects for one map. Each record reader returns false as soon as a
// read or a check fails, and ReadObjects then gives up the load. What a record holds goes either
// into a list of the map or the game, with its index in the object's data word, or as packed bits
// into the data word itself.
class MapBodyReader {
 public:
  // Dereferences gpGame, so a game must exist before a reader is made; ReadObjects asserts that.
  MapBodyReader(GzReader& in, type_map& map) : in_(in), map_(map), game_(*gpGame) {}

  int ReadTemplate(type_map_template& t);
  bool ReadObject();

 private:
  // Takes 64 bits so that unsigned 32-bit fields are compared at their true value: a stored
  // 0xFFFFFFFF arrives as 4294967295 and fails, where a 32-bit signed parameter would see -1.
  bool Range(int64_t v, int64_t low, int64_t high, const char* what) {
    return in_.CheckRange(v, low, high, what);
  }
  // -1 is accepted as no owner, so code that indexes a table by owner has to test for owner >= 0
  // first, as HeroDefinition does.
  bool Owner(int8_t& owner, const char* what) {
    return in_.ReadI8(owner, what) && Range(owner, -1, MAX_PLAYERS - 1, what);
  }
  // Kind -1 passes as an empty slot. Its count is still in the stream and has to be read, or the
  // fields after it would be taken from the wrong bytes.
  bool CreatureSlot(int32_t& kind, int32_t& count) {
    uint16_t n;
    if (!in_.ReadI8As32(kind, "creature kind") ||
        !Range(kind, -1, CREATURE_KIND_COUNT - 1, "creature kind") || !in_.ReadU16(n, "creature count"))
      return false;
    count = n;
    return true;
  }
  // All seven slots are present in the stream even when some are empty, so the loop has no early
  // end except on failure.
  bool Army(int32_t kinds[7], int32_t counts[7]) {
    for (int i = 0; i < 7; ++i) {
      if (!CreatureSlot(kinds[i], counts[i])) return false;
    }
    return true;
  }
  bool Reserved(size_t n) { return in_.Skip(n, "reserved bytes"); }
  // An artifact byte: 255 is none (-1), anything else an artifact id.
  bool Artifact(int32_t& artifact, const char* what) {
    return in_.ReadI8As32(artifact, what) && Range(artifact, -1, ARTIFACT_COUNT - 1, what);
  }
  bool Positioned(int32_t& v, uint8_t byte, int32_t limit, const char* what) {
    v = byte;
    return Range(v, 0, limit - 1, what);
  }

  // The record stands at the object's entry cell (255, 255 without one) and is appended to its list; the
  // object's data word is its index there.
  template <typename Record>
  void AppendAtEntry(type_map_object& object, Record& record, std::vector<Record>& list) {
    int x, y;
    object.GetEntryCell(map_, x, y);
    record.x = static_cast<uint8_t>(x);
    record.y = static_cast<uint8_t>(y);
    record.level = object.level;
    // Taken before the push, when the size equals the index the new record will get: with three
    // records in the list the word becomes 3 and the record lands at index 3.
    object.objectData = static_cast<int32_t>(list.size());
    list.push_back(record);
  }

  bool GuardedMessage(type_map_guarded_message& m);
  bool GuardedObject(type_map_object& object);
  bool EventContent(type_map_event& e);
  int32_t AppendEvent(type_map_event&& e);
  bool Dwelling(type_map_object& object, const type_map_template& t);
  bool Garrison(type_map_object& object);
  bool Mine(type_map_object& object, const type_map_template& t);
  bool Monster(type_map_object& object);
  bool Sign(type_map_object& object);
  bool Teacher(type_map_object& object);
  bool Quest(type_map_object& object, const type_map_template& t);
  bool Shipyard(type_map_object& object);
  bool TownDefinition(type_map_object& object, const type_map_template& t);
  bool HeroDefinition(type_map_object& object, int32_t kind);

  GzReader& in_;
  type_map& map_;
  type_game& game_;
};

// Returns -1 when reading fails, 100 when the template's own mask was missing and 1 otherwise.
// ReadObjects stops at negative values alone, so a template with a missing mask is kept and
// template indices stay in step with the file.
int MapBodyReader::ReadTemplate(type_map_template& t) {
  if (!in_.ReadString32(t.defName, MAP_DEF_NAME_LIMIT, "template name")) return -1;
  uint8_t mask[kMaskEntrySize] = {};
  bool valid = ReadMaskEntry(MaskNameOf(t.defName), mask);
  // With neither mask readable the buffer is cleared, which also removes anything a rejected entry
  // left in it. The template then has width and height 0 and empty masks.
  if (!valid && !ReadMaskEntry(kDefaultMask, mask)) memset(mask, 0, sizeof mask);
  t.invalid = valid ? 0 : 1;
  t.width = mask[0];
  t.height = mask[1];
  t.maskFileFirst = MaskFromBytes(mask + 2);
  t.maskFileSecond = MaskFromBytes(mask + 8);
  uint8_t bytes[6];
  if (!in_.ReadBytes(bytes, 6, "passability mask")) return -1;
  t.passability = MaskFromBytes(bytes);
  if (!in_.ReadBytes(bytes, 6, "action mask")) return -1;
  t.action = MaskFromBytes(bytes);
  uint32_t kind, subtype;
  // The kind must be known to be in range before it is stored as signed and passed to
  // MaxTemplateSubtype below, which gives the subtype's upper limit.
  if (!in_.Skip(4, "template words") || !in_.ReadU32(kind, "object kind") ||
      !Range(kind, 0, MAP_OBJECT_KIND_COUNT - 1, "object kind"))
    return -1;
  t.kind = static_cast<int32_t>(kind);
  // Held back until here because the text names the object kind, which the file stores after the
  // masks.
  if (t.invalid) Message("Could not load mask file for " + t.defName + "! - Type: " + KindName(t.kind));
  if (!in_.ReadU32(subtype, "template subtype") ||
      !Range(subtype, 0, MaxTemplateSubtype(t.kind), "template subtype"))
    return -1;
  t.subtype = static_cast<int32_t>(subtype);
  if (!in_.Skip(1, "template byte") || !in_.ReadBool(t.flat, "flat flag") || !Reserved(16)) return -1;
  return t.invalid ? 100 : 1;
}

// Reads the message, the guard flag, seven creature slots if the flag is set, and four reserved
// bytes that follow in both cases. Without guards the guard arrays keep the values the record was
// created with.
bool MapBodyReader::GuardedMessage(type_map_guarded_message& m) {
  if (!in_.ReadString32(m.message, GZ_STRING_LIMIT, "message") || !in_.ReadBool(m.hasGuards, "has guards"))
    return false;
  if (m.hasGuards && !Army(m.guardKinds, m.guardCounts)) return false;
  return Reserved(4);
}

// Artifacts, resources and spell scrolls: a guarded message when the flag says so, kept by index in
// data bit 31 and bits 19-30 while the list has room.
bool MapBodyReader::GuardedObject(type_map_object& object) {
  uint8_t hasMessage;
  if (!in_.ReadBool(hasMessage, "has message")) return false;
  if (!hasMessage) return true;
  type_map_guarded_message m;
  // The record is read in full before the room in the list is looked at. When the list is full the
  // message is dropped but the stream still stands at the object's next field.
  if (!GuardedMessage(m)) return false;
  if (map_.guardedMessages.size() < MAP_MAX_GUARDED_MESSAGES) {
    uint32_t index = static_cast<uint32_t>(map_.guardedMessages.size());
    map_.guardedMessages.push_back(std::move(m));
    // Index 5 gives 0x80000000 | 5 << 19 = 0x80280000. Bits 0-18 stay free for the amount or spell
    // that ReadObject adds afterwards. The index has twelve bits, so MAP_MAX_GUARDED_MESSAGES must
    // not exceed 4096.
    object.objectData =
        static_cast<int32_t>(static_cast<uint32_t>(object.objectData) | 0x80000000u | index << 19);
  }
  return true;
}

// Reads the content shared by reward objects and map events; the event's own fields follow it and
// are read in ReadObject. The four lists each start with a count byte, and all four counts go
// through the same variable n.
bool MapBodyReader::EventContent(type_map_event& e) {
  if (!in_.ReadBool(e.hasMessage, "has message")) return false;
  if (e.hasMessage && !GuardedMessage(e.guarded)) return false;
  int32_t value;
  if (!in_.ReadI32(e.experience, "experience") || !in_.ReadI32(e.spellPoints, "spell points") ||
      !in_.ReadI8(e.morale, "morale") || !in_.ReadI8(e.luck, "luck"))
    return false;
  for (int32_t& amount : e.resources) {
    if (!in_.ReadI32(amount, "resource")) return false;
  }
  if (!in_.ReadBytes(e.primarySkills, 4, "primary skills")) return false;
  uint8_t n;
  if (!in_.ReadU8(n, "skill count")) return false;
  for (int i = 0; i < n; ++i) {
    int32_t skill, level;
    if (!in_.ReadI8As32(skill, "skill") || !Range(skill, 0, SECONDARY_SKILL_COUNT - 1, "skill") ||
        !in_.ReadI8As32(level, "skill level") || !Range(level, 0, 3, "skill level"))
      return false;
    e.secondarySkills.emplace_back(skill, level);
  }
  if (!in_.ReadU8(n, "artifact count")) return false;
  for (int i = 0; i < n; ++i) {
    // No -1 here, unlike in Artifact(): the count says how many entries follow, so an entry that
    // means none is an error.
    if (!in_.ReadI8As32(value, "artifact") || !Range(value, 0, ARTIFACT_COUNT - 1, "artifact")) return false;
    e.artifacts.push_back(value);
  }
  if (!in_.ReadU8(n, "spell count")) return false;
  for (int i = 0; i < n; ++i) {
    if (!in_.ReadI8As32(value, "spell") || !Range(value, 0, SPELL_COUNT - 1, "spell")) return false;
    e.spells.push_back(value);
  }
  // The stacks go into fixed arrays, so the count is checked before the loop writes to them. With
  // three stacks, slots 3 to 6 keep their initial values.
  if (!in_.ReadU8(n, "creature count") || !Range(n, 0, 7, "creature stacks")) return false;
  for (int i = 0; i < n; ++i) {
    if (!CreatureSlot(e.creatureKinds[i], e.creatureCounts[i])) return false;
  }
  e.finalWord = 0;
  return Reserved(8);
}

// The index of the appended content, or -1 (no index bits) when the list is full.
int32_t MapBodyReader::AppendEvent(type_map_event&& e) {
  // A full list is no error for the load: the content has been read by then and is just not kept.
  // Otherwise the result is the position of the element just added, one less than the new size.
  if (map_.events.size() >= MAP_MAX_EVENT_CONTENTS) return -1;
  map_.events.push_back(std::move(e));
  return static_cast<int32_t>(map_.events.size() - 1);
}

bool MapBodyReader::Dwelling(type_map_object& object, const type_map_template& t) {
  int8_t owner;
  if (!Owner(owner, "dwelling owner") || !Reserved(3)) return false;
  // Tests the size before the append: with MAP_MAX_DWELLINGS - 1 records there is room for one
  // more, with MAP_MAX_DWELLINGS the check fails. Unlike a full message list, this fails the whole
  // load.
  if (!Range(static_cast<int64_t>(game_.dwellings.size()), 0, MAP_MAX_DWELLINGS - 1, "dwelling count"))
    return false;
  type_dwelling d;
  d.objectType = static_cast<int8_t>(t.kind);
  d.subtype = static_cast<int8_t>(t.subtype);
  d.SetOwner(owner);
  AppendAtEntry(object, d, game_.dwellings);
  return true;
}

// The owner and the seven stacks are read straight into the record, which is appended only after
// its reserved bytes and the room in the list have been checked.
bool MapBodyReader::Garrison(type_map_object& object) {
  type_map_garrison g;
  if (!Owner(g.owner, "garrison owner") || !Reserved(3) || !Army(g.army.kind, g.army.count) || !Reserved(8))
    return false;
  if (!Range(static_cast<int64_t>(game_.garrisons.size()), 0, MAP_MAX_GARRISONS - 1, "garrison count"))
    return false;
  AppendAtEntry(object, g, game_.garrisons);
  return true;
}

// Three layouts of equal length: one byte and three reserved ones. The first byte is the owner of
// a lighthouse or an ordinary mine, or the resource bits of an abandoned mine, which starts
// without an owner.
bool MapBodyReader::Mine(type_map_object& object, const type_map_template& t) {
  type_mine m;
  if (t.kind == OBJECT_KIND_LIGHTHOUSE) {
    if (!Owner(m.owner, "owner")) return false;
    m.kind = MINE_KIND_LIGHTHOUSE;
  } else if (t.subtype == 7) {
    uint8_t allowed;
    if (!in_.ReadU8(allowed, "allowed resources")) return false;
    // Bit 7 names no resource: the game has seven. A mine whose only bit is 7 yields nothing, as one
    // with none set.
    allowed &= kAllowedMineResources;
    int set = 0;
    for (int b = 0; b < 7; ++b) set += (allowed >> b) & 1;
    m.kind = MINE_KIND_ABANDONED;
    if (set > 0) {
      // Picks one of the set bits with equal chance. For 0x29 (bits 0, 3 and 5) set is 3; a pick
      // of 1 passes over bit 0 and stops at bit 3, so the mine's kind is 3. With a single set bit
      // no random number is drawn.
      int pick = set == 1 ? 0 : Rand() % set;
      for (int b = 0; b < 7; ++b) {
        // The && keeps pick from counting down on clear bits. It is compared before it is lowered,
        // so a pick of 0 takes the first set bit.
        if (((allowed >> b) & 1) && pick-- == 0) {
          m.kind = static_cast<int8_t>(b);
          break;
        }
      }
    }
    m.owner = -1;
    m.abandoned = 1;
  } else {
    if (!Owner(m.owner, "mine owner")) return false;
    m.kind = static_cast<int8_t>(t.subtype);
  }
  if (!Reserved(3) || !Range(static_cast<int64_t>(game_.mines.size()), 0, MAP_MAX_MINES - 1, "mine count"))
    return false;
  AppendAtEntry(object, m, game_.mines);
  return true;
}

bool MapBodyReader::Monster(type_map_object& object) {
  uint16_t count;
  uint8_t disposition, hasMessage, noQuestion, noGrowth;
  // The limit 0xFFF is the width of the count's field in the data word; a larger count would run
  // into the mood bits.
  if (!in_.ReadU16(count, "monster count") || !Range(count, 0, 0xFFF, "monster count") ||
      !in_.ReadU8(disposition, "disposition") || !Range(disposition, 0, 15, "disposition") ||
      !in_.ReadBool(hasMessage, "has message"))
    return false;
  // Layout of the finished word: count in bits 0-11, mood in 12-16, no question in 17, does not
  // grow in 18, message index in 19-30, and bit 31 set when there is a message.
  uint32_t data = count;
  int32_t mood = disposition;
  switch (disposition) {
    case 0:
      mood = -4;
      break;
    case 1:
      // The drawn moods are 1 to 7 for disposition 1, 1 to 10 for 2 and 4 to 10 for 3.
      // Dispositions 5 to 15 pass through unchanged as the mood.
      mood = Rand() % 7 + 1;
      break;
    case 2:
      mood = Rand() % 10 + 1;
      break;
    case 3:
      mood = Rand() % 7 + 4;
      break;
    case 4:
      mood = 10;
      break;
    default:
      break;
  }
  // The mood is kept as five bits of two's complement: -4 becomes 28, so whoever unpacks it must
  // extend the sign. The range of -16 to 15 covers the values set above. A count of 20 with mood
  // 10 gives 0xA014.
  data |= (static_cast<uint32_t>(mood) & 0x1F) << 12;
  if (hasMessage) {
    type_map_monster_message m;
    if (!in_.ReadString32(m.message, GZ_STRING_LIMIT, "message")) return false;
    for (int32_t& amount : m.resources) {
      if (!in_.ReadI32(amount, "treasure")) return false;
    }
    if (!Artifact(m.artifact, "treasure artifact")) return false;
    // With a full list the message is dropped and bit 31 stays clear, so the word does not refer
    // to a message. The flags after it are read either way.
    if (map_.monsterMessages.size() < MAP_MAX_MONSTER_MESSAGES) {
      data |= 0x80000000u | static_cast<uint32_t>(map_.monsterMessages.size()) << 19;
      map_.monsterMessages.push_back(std::move(m));
    }
  }
  if (!in_.ReadBool(noQuestion, "no question") || !in_.ReadBool(noGrowth, "does not grow") || !Reserved(2))
    return false;
  data |= static_cast<uint32_t>(noQuestion) << 17 | static_cast<uint32_t>(noGrowth) << 18;
  object.objectData = static_cast<int32_t>(data);
  return true;
}

bool MapBodyReader::Sign(type_map_object& object) {
  type_sign_text sign;
  if (!in_.ReadString32(sign.text, GZ_STRING_LIMIT, "sign text") || !Reserved(4)) return false;
  if (!Range(static_cast<int64_t>(game_.signs.size()), 0, MAP_MAX_SIGNS - 1, "sign count")) return false;
  // Worked out before the text is moved into the list, because a moved-from string has no
  // dependable content.
  sign.hasText = sign.text.empty() ? 0 : 1;
  object.objectData = static_cast<int32_t>(game_.signs.size());
  game_.signs.push_back(std::move(sign));
  return true;
}

// Packs the result into the data word: kind in bits 0-2, primary skill in 3-5, secondary skill in
// 6-12 and spell in 13-22. Kind 255 asks for a random choice, and the value byte is then ignored.
bool MapBodyReader::Teacher(type_map_object& object) {
  uint8_t kind, value;
  if (!in_.ReadU8(kind, "teaching kind") || !in_.ReadU8(value, "teaching value") || !Reserved(6))
    return false;
  // The check is bound to fail here; it is called so that the error goes through the same range
  // check as the others.
  if (kind > 2 && kind != 255) return Range(kind, 0, 2, "teaching kind");
  // Each start value has all bits of its field set: three bits give 7, seven give 127, ten give
  // 1023. Whichever two fields the kind does not use keep these values.
  uint32_t primary = 7, secondary = 127, spell = 1023;
  if (kind == 255) {
    kind = static_cast<uint8_t>(Rand() % 3);
    if (kind == 0) {
      primary = static_cast<uint32_t>(Rand() % PRIMARY_SKILL_COUNT);
    } else if (kind == 1) {
      secondary = static_cast<uint32_t>(Rand() % SECONDARY_SKILL_COUNT);
    } else {
      // A spell that may be drawn for a map object; none while the spell table marks none.
      bool any = false;
      // The scan comes first because the loop below draws again until it hits a marked spell, and
      // would not end if there were none. Redrawing gives each marked spell the same chance.
      for (int s = 0; s < SPELL_COUNT; ++s) any = any || gSpellTable[s].randomChoice;
      while (any) {
        int candidate = Rand() % SPELL_COUNT;
        if (gSpellTable[candidate].randomChoice) {
          spell = static_cast<uint32_t>(candidate);
          break;
        }
      }
    }
  } else if (kind == 0) {
    if (!Range(value, 0, PRIMARY_SKILL_COUNT - 1, "primary skill")) return false;
    primary = value;
  } else if (kind == 1) {
    if (!Range(value, 0, SECONDARY_SKILL_COUNT - 1, "secondary skill")) return false;
    secondary = value;
  } else {
    if (!Range(value, 0, SPELL_COUNT - 1, "spell")) return false;
    spell = value;
  }
  // Secondary skill 5 with kind 1 gives 1 | 7 << 3 | 5 << 6 | 1023 << 13 = 0x7FE179.
  object.objectData = static_cast<int32_t>(kind | primary << 3 | secondary << 6 | spell << 13);
  return true;
}

// The reward kind decides which bytes follow, so an unknown kind cannot be skipped and fails the
// load. Kind -1 has no reward bytes at all; the two reserved bytes come after every accepted kind.
bool MapBodyReader::Quest(type_map_object& object, const type_map_template& t) {
  type_quest q;
  uint8_t byte;
  uint16_t word;
  uint32_t amount;
  if (!Artifact(q.wantedArtifact, "wanted artifact") || !in_.ReadI8As32(q.rewardKind, "reward kind"))
    return false;
  // The comma expression stores the value and yields true, and it runs only when the read and the
  // check have succeeded. Amounts above INT32_MAX are refused, as the field is signed.
  auto u32 = [&](int32_t& field, const char* what) {
    return in_.ReadU32(amount, what) && Range(amount, 0, INT32_MAX, what) &&
           (field = static_cast<int32_t>(amount), true);
  };
  // Same pattern for one byte. The byte is unsigned, so a stored 255 is compared as 255 and not as
  // -1.
  auto u8 = [&](int32_t& field, int32_t low, int32_t high, const char* what) {
    return in_.ReadU8(byte, what) && Range(byte, low, high, what) && (field = byte, true);
  };
  bool ok = true;
  switch (q.rewardKind) {
    case -1:
      break;
    case QUEST_REWARD_EXPERIENCE:
    case QUEST_REWARD_SPELL_POINTS:
      ok = u32(q.rewardValue, "reward amount");
      break;
    case QUEST_REWARD_MORALE:
    case QUEST_REWARD_LUCK:
      ok = u8(q.rewardValue, 0, 255, "reward change");
      break;
    case QUEST_REWARD_RESOURCE:
      ok =
          u8(q.rewardValue, 0, RESOURCE_COUNT - 1, "reward resource") && u32(q.rewardAmount, "reward amount");
      break;
    case QUEST_REWARD_PRIMARY_SKILL:
      ok = u8(q.rewardValue, 0, PRIMARY_SKILL_COUNT - 1, "reward skill") &&
           u8(q.rewardAmount, 0, 255, "reward change");
      break;
    case QUEST_REWARD_SECONDARY_SKILL:
      ok = u8(q.rewardValue, 0, SECONDARY_SKILL_COUNT - 1, "reward skill") &&
           u8(q.rewardAmount, 1, 3, "reward skill level");
      break;
    case QUEST_REWARD_ARTIFACT:
      ok = u8(q.rewardValue, 0, ARTIFACT_COUNT - 1, "reward artifact");
      break;
    case QUEST_REWARD_SPELL:
      ok = u8(q.rewardValue, 0, SPELL_COUNT - 1, "reward spell");
      break;
    case QUEST_REWARD_CREATURES:
      ok = u8(q.rewardValue, 0, CREATURE_KIND_COUNT - 1, "reward creature") &&
           in_.ReadU16(word, "reward count");
      q.rewardAmount = word;
      break;
    default:
      return Range(q.rewardKind, 1, 10, "reward kind");
  }
  if (!ok || !Reserved(2) ||
      !Range(static_cast<int64_t>(map_.quests.size()), 0, MAP_MAX_OBJECTS - 1, "quest count"))
    return false;
  q.done = 0;
  q.completingPlayer = 255;
  q.textSet = static_cast<uint8_t>(t.subtype);
  // -1 stands for no wanted artifact and would index before the start of the table.
  if (q.wantedArtifact != -1) game_.artifactExcluded[q.wantedArtifact] = 1;
  q.PickRandomMessage();
  // A quest with nothing to bring or nothing to give counts as done from the start. It still gets
  // its place in the list, so the object's index is valid.
  if (q.wantedArtifact == -1 || q.rewardKind == -1) q.done = 1;
  object.objectData = static_cast<int32_t>(map_.quests.size());
  map_.quests.push_back(q);
  return true;
}

// The boat spot of a shipyard: the first of twelve cells around its entry cell that lies on the map, is
// water and is no object's entry cell (a boat's excepted).
bool MapBodyReader::Shipyard(type_map_object& object) {
  // The order is the priority: two cells to either side in the entry's own row, then the five
  // cells of the row at y + 1, then the five at y - 1. In both of those rows the outer cells come
  // before the inner ones.
  static const int kOffsets[12][2] = {{-2, 0}, {2, 0},   {-2, 1}, {2, 1},   {-1, 1}, {1, 1},
                                      {0, 1},  {-2, -1}, {2, -1}, {-1, -1}, {1, -1}, {0, -1}};
  int8_t owner;
  if (!Owner(owner, "shipyard owner") || !Reserved(3)) return false;
  uint32_t spotX = 255, spotY = 255;
  int x, y;
  // Depends on the terrain having been read already. Without an entry cell, or when no cell
  // qualifies, the spot stays at 255, 255.
  if (object.GetEntryCell(map_, x, y)) {
    for (const auto& offset : kOffsets) {
      // The offsets may lead off the map. GetCell's result is tested for null before the terrain
      // is looked at.
      const type_map_cell* cell = map_.GetCell(x + offset[0], y + offset[1], object.level);
      if (!cell || cell->terrainType != TERRAIN_WATER) continue;
      if (cell->IsEntry() && cell->objectKind != OBJECT_KIND_BOAT) continue;
      spotX = static_cast<uint32_t>(x + offset[0]);
      spotY = static_cast<uint32_t>(y + offset[1]);
      break;
    }
  }
  // Owner in bits 0-7, x in 8-15, y in 16-23. The cast to uint8_t keeps an owner of -1 to its
  // eight bits; sign extension would set the whole word. Owner 2 with spot 10, 20 gives 0x140A02.
  object.objectData = static_cast<int32_t>(static_cast<uint8_t>(owner) | spotX << 8 | spotY << 16);
  return true;
}

// Reads the part that the map's events and the towns' events have in common; TownDefinition reads
// the buildings and creatures that follow for a town. The name is read to move past it and is not
// kept.
bool ReadTimedEvent(GzReader& in, type_timed_event& e) {
  std::string name;
  uint16_t firstDay;
  if (!in.ReadString32(name, GZ_STRING_LIMIT, "event name") ||
      !in.ReadString32(e.message, GZ_STRING_LIMIT, "event message"))
    return false;
  for (int32_t& amount : e.resources) {
    if (!in.ReadI32(amount, "event resource")) return false;
  }
  if (!in.ReadU8(e.players, "event players") || !in.ReadBool(e.appliesToComputer, "applies to computer") ||
      !in.ReadU16(firstDay, "first day") || !in.CheckRange(firstDay, 0, 0xFFFE, "first day") ||
      !in.ReadU16(e.repeatInterval, "repeat interval") || !in.Skip(16, "reserved bytes"))
    return false;
  // The file counts days from 0 and the record from 1. The limit of 0xFFFE above leaves room for
  // the step: it becomes 0xFFFF, while 0xFFFF would wrap to 0.
  e.firstDay = static_cast<uint16_t>(firstDay + 1);
  return true;
}

// Joins six bytes with the lowest first, so bit n of the result is bit n % 8 of byte n / 8; the
// bytes 01 02 00 00 00 00 give 0x0201. The cast has to come before the shift, because an int
// cannot be shifted by 40.
uint64_t Low48(const uint8_t bytes[6]) {
  uint64_t v = 0;
  for (int i = 0; i < 6; ++i) v |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return v;
}

bool MapBodyReader::TownDefinition(type_map_object& object, const type_map_template& t) {
  // Checked before anything is read, as the town's index is fixed further down and handed to its
  // events while the town itself is not yet in the list.
  if (!Range(static_cast<int64_t>(game_.mapTowns.size()), 0, MAP_MAX_TOWNS - 1, "town count")) return false;
  type_map_town d;
  d.faction = static_cast<uint8_t>(t.subtype);
  if (!Owner(d.owner, "town owner") || !in_.ReadBool(d.hasName, "has name")) return false;
  if (d.hasName) {
    std::string name;
    if (!in_.ReadString32(name, MAP_TOWN_NAME_LIMIT, "town name")) return false;
    // Copies the characters without a terminator, so MAP_TOWN_NAME_LIMIT must stay below the size
    // of d.name.
    memcpy(d.name, name.data(), name.size());
  }
  if (!in_.ReadBool(d.hasGarrison, "has garrison")) return false;
  if (d.hasGarrison && !Army(d.garrisonKinds, d.garrisonCounts)) return false;
  if (!in_.ReadU8(d.arrangement, "arrangement") || !in_.ReadBool(d.customBuildings, "custom buildings"))
    return false;
  // The two layouts exclude each other: twelve bytes of building bits, or a single fort flag.
  if (d.customBuildings) {
    uint8_t built[6], forbidden[6];
    if (!in_.ReadBytes(built, 6, "built buildings") || !in_.ReadBytes(forbidden, 6, "forbidden buildings"))
      return false;
    d.builtBuildings = Low48(built);
    d.forbiddenBuildings = Low48(forbidden);
  } else if (!in_.ReadBool(d.hasFort, "has fort")) {
    return false;
  }
  uint8_t spells[9];
  if (!in_.ReadBytes(spells, 9, "town spells")) return false;
  // One bit per spell, lowest first: spell 10 is bit 2 of byte 1. Nine bytes hold 72 bits, which
  // is the most SPELL_COUNT may be.
  for (int i = 0; i < SPELL_COUNT; ++i) d.spells[static_cast<size_t>(i)] = (spells[i / 8] >> (i % 8)) & 1;
  // Nothing may be appended to mapTowns between here and the push at the end, or the events and
  // the object would refer to another town.
  uint8_t index = static_cast<uint8_t>(game_.mapTowns.size());
  uint32_t events;
  if (!in_.ReadU32(events, "town event count")) return false;
  for (uint32_t i = 0; i < events; ++i) {
    // The list is shared by all towns, so the limit is on their total and is checked before each
    // event. A huge count thus costs no more than the events that still fit.
    if (!Range(static_cast<int64_t>(map_.townEvents.size()), 0, MAP_MAX_EVENTS - 1, "town event count"))
      return false;
    type_town_event e;
    uint8_t buildings[6];
    if (!ReadTimedEvent(in_, e) || !in_.ReadBytes(buildings, 6, "event buildings")) return false;
    for (uint16_t& n : e.creatures) {
      if (!in_.ReadU16(n, "event creatures")) return false;
    }
    if (!Reserved(4)) return false;
    e.town = index;
    e.buildings = Low48(buildings);
    map_.townEvents.push_back(std::move(e));
  }
  if (!Reserved(3)) return false;
  object.objectData = index;
  game_.mapTowns.push_back(d);
  return true;
}

// Settles which hero is meant, reads the whole record into a local copy, and enters it into the
// game at the end. A record that fails halfway leaves mapHeroes, heroOwners and startingHero as
// they were, though a preset hero may have been used up.
bool MapBodyReader::HeroDefinition(type_map_object& object, int32_t kind) {
  int8_t owner, id;
  uint8_t hasName;
  std::string name;
  uint32_t experience;
  if (!Owner(owner, "hero owner") || !in_.ReadI8(id, "hero id") ||
      !Range(id, -1, HERO_COUNT - 1, "hero id") || !in_.ReadBool(hasName, "has name"))
    return false;
  if (hasName && !in_.ReadString32(name, MAP_HERO_NAME_LIMIT, "hero name")) return false;
  if (!in_.ReadU32(experience, "experience") || !Range(experience, 0, INT32_MAX, "experience")) return false;

  bool random = id == -1;
  int hero = id;
  if (random) {
    // A preset hero serves once: the entry is set to -1, so the next random hero of the same owner
    // goes to PickStartingHero.
    if (owner >= 0 && gPresetRandomHeroes[owner] >= 0 && gPresetRandomHeroes[owner] < HERO_COUNT) {
      hero = gPresetRandomHeroes[owner];
      gPresetRandomHeroes[owner] = -1;
    } else {
      // Without an owner there is no town choice to look up, and -1 is passed as the faction.
      int faction = owner >= 0 ? game_.setup.townChoice[owner] : -1;
      hero = PickStartingHero(faction, owner, 0);
    }
  }
  // A random hero with no free hero left for it is read and left out.
  bool placed = hero >= 0 && hero < HERO_COUNT;

  type_map_hero d;
  d.owner = owner;
  d.heroId = hero;
  d.hasName = hasName;
  memset(d.name, 0, sizeof d.name);
  // The name from the file is used for a fixed hero alone. The copy stops one short of the field,
  // so the zero fill above leaves a terminator.
  if (!random && hasName) memcpy(d.name, name.data(), std::min(name.size(), sizeof d.name - 1));
  int32_t exp = static_cast<int32_t>(experience);
  // In a campaign any amount under 40 counts as not given. A zero is then replaced by a draw from
  // 40 to 90, so 25 stays 25 in a single game but is drawn anew in a campaign.
  if (gInCampaign && exp < 40) exp = 0;
  if (exp == 0) exp = 40 + Rand() % 51;
  d.experience = exp;

  // A random hero outside a campaign does not take the portrait from the file. Its bytes are still
  // read below, since the fields after them depend on the position in the stream.
  bool keepLooks = !random || gInCampaign;
  uint8_t flag, byte;
  if (!in_.ReadBool(flag, "has portrait")) return false;
  if (flag && !in_.ReadU8(byte, "portrait")) return false;
  if (keepLooks) {
    d.hasPortrait = flag;
    if (flag) d.portrait = byte;
  }
  if (!in_.ReadBool(d.hasSkills, "has skills")) return false;
  if (d.hasSkills) {
    uint32_t n;
    // The skill arrays have a fixed size, so the count has to be checked before the loop fills
    // them.
    if (!in_.ReadU32(n, "skill count") || !Range(n, 0, HERO_MAX_SKILLS, "skill count")) return false;
    d.skillCount = static_cast<int32_t>(n);
    for (uint32_t i = 0; i < n; ++i) {
      if (!in_.ReadU8(d.skills[i], "skill") || !Range(d.skills[i], 0, SECONDARY_SKILL_COUNT - 1, "skill") ||
          !in_.ReadU8(d.skillLevels[i], "skill level") || !Range(d.skillLevels[i], 0, 3, "skill level"))
        return false;
    }
  }
  if (!in_.ReadBool(d.hasArmy, "has army")) return false;
  if (d.hasArmy) {
    for (int i = 0; i < ARMY_SLOTS; ++i) {
      int32_t count;
      // CreatureSlot lets counts up to 65535 through, but the hero's slots are signed 16-bit;
      // without this check 40000 would turn negative.
      if (!CreatureSlot(d.armyKinds[i], count) || !Range(count, 0, INT16_MAX, "army count")) return false;
      d.armyCounts[i] = static_cast<int16_t>(count);
    }
  }
  if (!in_.ReadU8(d.arrangement, "arrangement") || !in_.ReadBool(d.hasArtifacts, "has artifacts"))
    return false;
  if (d.hasArtifacts) {
    // 255 marks an empty slot. Filling both arrays first leaves the backpack slots past the stored
    // count empty.
    memset(d.worn, 0xFF, sizeof d.worn);
    memset(d.backpack, 0xFF, sizeof d.backpack);
    // 255 is let through before the range check, which would refuse it as an artifact id.
    auto artifact = [&](uint8_t& slot, const char* what) {
      return in_.ReadU8(slot, what) && (slot == 255 || Range(slot, 0, ARTIFACT_COUNT - 1, what));
    };
    for (uint8_t& slot : d.worn) {
      if (!artifact(slot, "worn artifact")) return false;
    }
    uint16_t n;
    if (!in_.ReadU16(n, "backpack count") || !Range(n, 0, HERO_BACKPACK_SIZE, "backpack count")) return false;
    d.backpackCount = static_cast<uint8_t>(n);
    for (int i = 0; i < n; ++i) {
      if (!artifact(d.backpack[i], "backpack artifact")) return false;
    }
  }
  if (!in_.ReadU8(d.patrolRadius, "patrol radius") || !Reserved(16)) return false;
  // Comes after the last read so that the next object starts at the right byte. The object itself
  // stays in the map's list with -1 as its data word.
  if (!placed) {
    object.objectData = -1;
    return true;
  }
  // The player's first placed hero becomes the starting hero if none is set, 255 meaning none;
  // later ones leave it alone.
  if (owner >= 0 && game_.setup.startingHero[owner] == 255)
    game_.setup.startingHero[owner] = static_cast<uint8_t>(hero);
  // A hero in a prison is entered as imprisoned whatever owner the file names, while the
  // definition keeps the owner that was read.
  game_.heroOwners[hero] = kind == OBJECT_KIND_PRISON ? int8_t{HERO_IMPRISONED} : owner;
  d.position = object.GetEntryPosition(map_);
  // Heroes are stored by id, not appended, so the data word is the hero's id. A second definition
  // with the same id replaces the first.
  game_.mapHeroes[hero] = d;
  object.objectData = hero;
  return true;
}

// Reads the fixed head, then the record the template's kind calls for, and appends the object
// last. Any failure returns before the push, so the list holds completely read objects only.
bool MapBodyReader::ReadObject() {
  type_map_object object;
  uint8_t head[12];  // x, y, level, template index (its low 16 bits are used), 5 reserved bytes
  if (!in_.ReadBytes(head, sizeof head, "placed object")) return false;
  object.x = head[0];
  object.y = head[1];
  object.level = head[2];
  // The low byte comes first: 0x34, 0x12 gives template 0x1234. head[5] and head[6], the upper
  // half of the index, are not looked at.
  object.templateIndex = static_cast<uint16_t>(head[3] | head[4] << 8);
  // Without templates the upper limit for the index is -1, so each index fails and the lookup
  // below is not reached.
  if (!Range(object.x, 0, map_.size - 1, "object x") || !Range(object.y, 0, map_.size - 1, "object y") ||
      !Range(object.level, 0, map_.Levels() - 1, "object level") ||
      !Range(object.templateIndex, 0, static_cast<int64_t>(map_.templates.size()) - 1, "template index"))
    return false;
  // The reference is still used after the switch, so nothing called from it may append to
  // templates and move their storage.
  const type_map_template& t = map_.templates[object.templateIndex];
  bool ok = true;
  switch (t.kind) {
    case OBJECT_KIND_ARTIFACT:
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
      ok = GuardedObject(object);
      break;
    case OBJECT_KIND_REWARD: {
      type_map_event e;
      if (!EventContent(e)) return false;
      int32_t at = AppendEvent(std::move(e));
      // With a full event list the object keeps the data word it was created with.
      if (at >= 0) object.objectData = at;
      break;
    }
    case OBJECT_KIND_BOAT: {
      // A boat has no record in the stream. It is created at its entry cell during the read, and
      // an object without such a cell gets -1.
      int x, y;
      object.objectData =
          object.GetEntryCell(map_, x, y) ? CreateBoat(x, y, object.level, -1, true, t.subtype) : -1;
      break;
    }
    case OBJECT_KIND_DWELLING:
    case OBJECT_KIND_DWELLING4:
      ok = Dwelling(object, t);
      break;
    case OBJECT_KIND_EVENT: {
      type_map_event e;
      uint8_t players, computer, once;
      if (!EventContent(e) || !in_.ReadU8(players, "event players") ||
          !in_.ReadBool(computer, "applies to computer") || !in_.ReadBool(once, "cancel after a visit") ||
          !Reserved(4))
        return false;
      int32_t at = AppendEvent(std::move(e));
      // Content index in bits 0-9, players in 10-17, computer in 18, cancel after a visit in 19.
      // Index 3 for all eight player bits and the computer gives 0x7FC03. MAP_MAX_EVENT_CONTENTS
      // must not exceed 1024, or an index would reach the player bits.
      uint32_t data = static_cast<uint32_t>(players) << 10 | static_cast<uint32_t>(computer) << 18 |
                      static_cast<uint32_t>(once) << 19;
      if (at >= 0) data |= static_cast<uint32_t>(at);
      object.objectData = static_cast<int32_t>(data);
      break;
    }
    case OBJECT_KIND_GARRISON:
      ok = Garrison(object);
      break;
    case OBJECT_KIND_HERO:
    case OBJECT_KIND_PRISON:
    case OBJECT_KIND_RANDOM_HERO:
      ok = HeroDefinition(object, t.kind);
      break;
    case OBJECT_KIND_GRAIL: {
      uint8_t radius;
      if (!in_.ReadU8(radius, "dig radius") || !Reserved(3)) return false;
      // There is one place for this in the game, so a further object of this kind replaces the
      // values of the one before.
      game_.grailX = object.x;
      game_.grailY = object.y;
      game_.grailLevel = static_cast<int8_t>(object.level);
      game_.grailRadius = radius;
      break;
    }
    case OBJECT_KIND_LIGHTHOUSE:
    case OBJECT_KIND_MINE:
      ok = Mine(object, t);
      break;
    case OBJECT_KIND_MONSTER:
    case 71:
    case 72:
    case 73:
    case 74:
    case 75:
    case 162:
    case 163:
    case 164:
      ok = Monster(object);
      break;
    case OBJECT_KIND_BOTTLE:
    case OBJECT_KIND_SIGN:
      ok = Sign(object);
      break;
    case OBJECT_KIND_RANDOM_RESOURCE:
    case OBJECT_KIND_RESOURCE: {
      uint32_t amount;
      // The guarded message stands before the amount in the stream. The limit 0x7FFFF keeps the
      // amount to bits 0-18, below the message index.
      if (!GuardedObject(object) || !in_.ReadU32(amount, "amount") || !Range(amount, 0, 0x7FFFF, "amount") ||
          !Reserved(4))
        return false;
      // Added with an or, so the message bits from GuardedObject survive: message 5 and amount 500
      // give 0x802801F4.
      object.objectData = static_cast<int32_t>(static_cast<uint32_t>(object.objectData) | amount);
      break;
    }
    case OBJECT_KIND_RANDOM_TOWN:
    case OBJECT_KIND_TOWN:
      ok = TownDefinition(object, t);
      break;
    case OBJECT_KIND_TEACHER:
      ok = Teacher(object);
      break;
    case OBJECT_KIND_QUEST:
      ok = Quest(object, t);
      break;
    case OBJECT_KIND_SHIPYARD:
      ok = Shipyard(object);
      break;
    case 88:
    case 89:
    case 90: {
      int32_t spell;
      if (!in_.ReadI8As32(spell, "spell") || !Range(spell, -1, SPELL_COUNT - 1, "spell") || !Reserved(3))
        return false;
      // The spell takes bits 13-22, as in Teacher. A -1 is masked to 1023, giving 0x7FE000, the
      // same value Teacher uses for no spell.
      object.objectData = static_cast<int32_t>((static_cast<uint32_t>(spell) & 0x3FF) << 13);
      break;
    }
    case OBJECT_KIND_SPELL_SCROLL: {
      uint8_t spell;
      if (!GuardedObject(object) || !in_.ReadU8(spell, "spell") ||
          !Range(spell, 0, SPELL_COUNT - 1, "spell") || !Reserved(3))
        return false;
      object.objectData = static_cast<int32_t>(static_cast<uint32_t>(object.objectData) | spell);
      break;
    }
    // The other kinds have nothing after the head. A kind that does carry a record needs a case
    // here, or its bytes would be read as the head of the next object.
    default:
      break;
  }
  if (!ok) return false;
  // Reported once the record has been read; the object is kept all the same.
  if (t.invalid) {
    char text[200];
    snprintf(text, sizeof text, "Invalid Object Referenced!\n\nx: %d y: %d z: %d - Type: %s", object.x,
             object.y, object.level, KindName(t.kind));
    Message(text);
  }
  object.randomByte = static_cast<uint8_t>(gCosmeticRandom.Next());
  map_.objects.push_back(object);
  return true;
}

}  // namespace

// Appends one level of size x size cells; LoadFromMapFile calls it once per level, so the second
// level follows the first in the same list. Returns 0, or -1 on a short read or an unknown terrain
// type.
int type_map::ReadTerrain(GzReader& in) {
  const uint32_t side = size;
  // Seven bytes a cell, so a side of 36 needs 252 bytes. The buffer is reused for each row.
  std::vector<uint8_t> row(static_cast<size_t>(side) * 7);
  for (uint32_t y = 0; y < side; ++y) {
    if (!in.ReadBytes(row.data(), row.size(), "terrain")) return -1;
    // The row's cells are made blank first and then written through a pointer of our own: the cells'
    // byte fields could hold the vector's own pointers as far as the compiler knows, so appending a cell
    // at a time reloads them after every store. A row that stops at a bad cell leaves the rest blank, as
    // the map is left past where a read stops.
    const size_t first = cells.size();
    cells.resize(first + side);
    type_map_cell* out = cells.data() + first;
    const uint8_t* r = row.data();
    for (uint32_t x = 0; x < side; ++x, r += 7, ++out) {
      // Every byte is taken before the cell is written.
      const int32_t terrain = static_cast<int8_t>(r[0]);
      // The plain comparison spares a call per cell; CheckRange is reached by bad values alone and
      // then makes the load fail.
      if ((terrain < 0 || terrain >= TERRAIN_KINDS) &&
          !in.CheckRange(terrain, 0, TERRAIN_KINDS - 1, "terrain type"))
        return -1;
      const uint8_t picture = r[1], river = r[2], riverPicture = r[3], road = r[4], roadPicture = r[5];
      const uint8_t bits = r[6];
      uint16_t flags = bits & CELL_PICTURE_BITS;
      // The coast bit counts on land only. Such a cell gets the coast kind and flag and loses its
      // entry flag; water gets its coast flag from the picture number below.
      if ((bits & CELL_BITS_COAST) && terrain != TERRAIN_WATER) {
        out->objectKind = OBJECT_KIND_COAST;
        flags = static_cast<uint16_t>((flags & ~CELL_ENTRY) | CELL_COAST);
      }
      // Each cell starts as passable and not blocked, whatever the file's bits say. Rock is turned
      // round on the next line, so that order matters.
      flags = static_cast<uint16_t>((flags | CELL_PASSABLE) & ~CELL_BLOCKED);
      if (terrain == TERRAIN_ROCK) flags = static_cast<uint16_t>((flags & ~CELL_PASSABLE) | CELL_BLOCKED);
      if (terrain == TERRAIN_WATER) {
        if (picture < 20) flags |= CELL_COAST;
        flags |= CELL_ANIMATED;
      }
      if (terrain == TERRAIN_LAVA || river || road) flags |= CELL_ANIMATED;
      out->terrainType = terrain;
      out->terrainPicture = picture;
      out->riverType = river;
      out->riverPicture = riverPicture;
      out->roadType = road;
      out->roadPicture = roadPicture;
      out->flags = flags;
    }
  }
  return 0;
}

// Reads the templates, loads their sprites, then reads the objects, which refer to templates by
// index. Returns 1 on success and -1 on failure, so callers have to test for a negative value.
int type_map::ReadObjects(GzReader& in) {
  // The reader puts some records into this map and others into the game behind gpGame; both must
  // belong together for the indices to fit.
  VORLIX_ASSERT(gpGame && &gpGame->map == this);
  // Clears positions left in the hero table, so that after the read just the heroes this map
  // places have one.
  for (type_map_hero& hero : gpGame->mapHeroes) hero.position = NO_POSITION;
  MapBodyReader reader(in, *this);
  uint32_t count;
  if (!in.ReadU32(count, "template count") || !in.CheckRange(count, 0, MAP_MAX_TEMPLATES, "template count"))
    return -1;
  for (uint32_t i = 0; i < count; ++i) {
    type_map_template t;
    if (reader.ReadTemplate(t) < 0) return -1;
    PushTemplate(std::move(t));
    // Steps once halfway: with 10 templates after the fifth. With none or one, count / 2 is 0 and
    // this step does not happen.
    if (i + 1 == count / 2) StepLoadingBar();
  }
  StepLoadingBar();
  LoadTemplateSprites();
  if (!in.ReadU32(count, "object count") || !in.CheckRange(count, 0, MAP_MAX_OBJECTS, "object count"))
    return -1;
  // The count has passed its limit above, which bounds this allocation.
  objects.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (!reader.ReadObject()) return -1;
  }
  StepLoadingBar();
  return 1;
}

int type_map::ReadTimedEvents(GzReader& in) {
  uint32_t count;
  if (!in.ReadU32(count, "timed event count") ||
      !in.CheckRange(count, 0, MAP_MAX_EVENTS, "timed event count"))
    return -1;
  // Comes after the count check, so a bad count leaves the list as it was; a failure further on
  // leaves the events read so far.
  timedEvents.clear();
  for (uint32_t i = 0; i < count; ++i) {
    type_timed_event e;
    if (!ReadTimedEvent(in, e)) return -1;
    timedEvents.push_back(std::move(e));
  }
  return 0;
}

// Reads terrain, objects and timed events in file order and then stamps the objects. A failure
// returns -1 with the map partly filled, so the caller must not go on to use it as loaded.
int type_map::LoadFromMapFile(GzReader& in, int32_t mapSize, bool levels2) {
  VORLIX_ASSERT(gpGame && &gpGame->map == this);
  if (!in.CheckRange(mapSize, 1, MAP_MAX_SIZE, "map size")) return -1;
  // ReserveCells must run before the loop: it is the one call that gets mapSize and levels2, and
  // both Levels() and ReadTerrain depend on them.
  FillCells fullSize{cells, ReserveCells(mapSize, levels2)};
  for (int level = 0; level < Levels(); ++level) {
    if (ReadTerrain(in) < 0) return -1;
  }
  StepLoadingBar();
  // Both sets of lists must be empty before ReadObjects, because records take the current list
  // size as their index and the limits count what is already there.
  ClearLists();
  gpGame->ClearMapObjectLists();
  if (ReadObjects(in) < 0) return -1;
  if (ReadTimedEvents(in) < 0) return -1;
  // Waits until all objects and their templates are in place, and for the terrain cells they are
  // stamped on.
  StampAllObjects();
  return 0;
}

// Empties the lists that placed objects index into, so that a new map's indices start at 0. The
// hero table is not among them: it has a fixed place per id, and ReadObjects resets the positions.
void type_game::ClearMapObjectLists() {
  towns.clear();
  mapTowns.clear();
  signs.clear();
  mines.clear();
  dwellings.clear();
  garrisons.clear();
  boats.clear();
  blackMarkets.clear();
  universities.clear();
  bankSites.clear();
}
