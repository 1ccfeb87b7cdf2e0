// Map events and reward boxes: the scripted rewards a scenario's author places on the map. A reward box
// (type 6) is visited like any object and vanishes afterwards; a map event (type 26) fires when a step
// ends on its cell. Both name a record of the map's event list in bits 0-9 of the data word: a message,
// guards, and the rewards that GiveEventRewards pays out in boxes of up to eight pictures.
//
// Every id a record holds (skill, level, artifact, spell, creature kind) is checked before it is used: the
// map and saved-game readers refuse bad ones already, but a record reaches the rules from other paths too,
// and one bad entry must cost only itself.
#include "adventure/mapevents.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/creaturevisits.h"
#include "adventure/heromove.h"
#include "adventure/treasureobjects.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "base/saturate.h"
#include "game/army.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/victory.h"
#include "shell/dialoghooks.h"

using namespace treasure;

namespace {

// Rows of advevent.txt.
enum : int {
  kRowBoxQuestion = 14,
  kRowBoxEmpty = 15,
  kRowGuards = 16,
  kRowDefault = 175,
  kRowSpellPointsLost = 176,
  kRowSpellPointsGained = 177,
  kRowMoraleLost = 178,
  kRowMoraleGained = 179,
  kRowLuckLost = 180,
  kRowLuckGained = 181,
  kRowResourceLost = 182,
  kRowGained = 183,
  kRowSpell = 184,
  kRowCreature = 185,
  kRowCreatures = 186,
};

// Picture kinds of the reward boxes.
enum : int32_t {
  kPictureArtifact = 8,
  kPictureSpell = 9,
  kPictureLuckGood = 11,
  kPictureLuckBad = 13,
  kPictureMoraleGood = 14,
  kPictureMoraleBad = 16,
  kPictureExperience = 17,
  kPictureSecondarySkill = 20,
  kPictureCreature = 21,
  kPicturePrimarySkill = 30,
  kPictureSpellPoints = 34,
};
// A resource picture shows a loss as its amount less this.
constexpr int32_t kLossPictureOffset = 100000;
constexpr int32_t kMaxSpellPoints = 999;
constexpr int kMaxPrimarySkill = 99;
constexpr int kMaxSkillsKnown = HERO_MAX_SKILLS;

int8_t AddToByte(int8_t value, int change) {
  return static_cast<int8_t>(std::clamp(value + change, -128, 127));
}

std::string HeroRow(int row, const type_hero& hero) {
  return FormatRow(AdventureEventText(row), {hero.name});
}

// The experience of an event: the amount times the hero's learning factor, truncated and held in 32 bits.
int32_t EventExperience(const type_hero& hero, int32_t amount) {
  const float gained = static_cast<float>(amount) * hero.GetExperienceFactor();
  if (!(gained < static_cast<float>(std::numeric_limits<int32_t>::max())))
    return std::numeric_limits<int32_t>::max();
  return gained > 0.0f ? static_cast<int32_t>(gained) : 0;
}

bool RecordHasGuards(const type_map_event& event) {
  return event.hasMessage && HasGuards(event.guarded);
}

const char* RecordMessage(const type_map_event& event) {
  return event.hasMessage ? event.guarded.message.c_str() : "";
}

// The hero's army against the record's guards through the battle from the map; true when it won.
bool FightEventGuards(type_hero& hero, const type_map_event& event) {
  type_army guards = GuardArmy(event.guarded);
  if (!guards.HasCreatures()) return true;
  if (!FightGuardArmy(hero, guards)) return false;
  RunLevelUps(hero);
  return true;
}

void RunVictoryChecks() {
  if (!gpGame) return;
  if (gpGame->victory.CheckAccumulateCreatures()) CheckVictoryAndLoss(FORCE_NOTHING);
  if (gpGame->victory.CheckAccumulateResources()) CheckVictoryAndLoss(FORCE_NOTHING);
}

void TriggerHook(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  if (gpAdvManager) gpAdvManager->TriggerMapEvent(hero, cell, position, ask);
}

void RewardBoxHandler(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask) {
  if (hero && cell && gpAdvManager) gpAdvManager->VisitRewardBox(*hero, *cell, position, ask);
}

}  // namespace

// --- The message queue -------------------------------------------------------------------------------------

EventRewardQueue::EventRewardQueue(std::string text, bool ask) : text_(std::move(text)), ask_(ask) {}

void EventRewardQueue::Add(int32_t type, int32_t subtype) {
  if (!ask_) return;
  if (text_.empty()) text_ = defaultText_;
  pictures_.push_back({type, subtype});
  if (pictures_.size() >= static_cast<size_t>(DIALOG_MAX_PICTURES)) Flush();
}

void EventRewardQueue::Flush() {
  if (pictures_.empty()) return;
  Show();
}

void EventRewardQueue::Show() {
  ShowNormalDialog(text_.c_str(), DIALOG_MODE_OK, pictures_.data(), static_cast<int>(pictures_.size()));
  text_.clear();
  pictures_.clear();
}

// --- The rewards -------------------------------------------------------------------------------------------

bool advManager::GiveEventRewards(const char* text, type_hero& hero, uint32_t /*position*/, bool ask,
                                  const type_map_event& event) {
  EventRewardQueue queue(text ? text : "", ask);
  queue.SetDefault(HeroRow(kRowDefault, hero));
  bool given = false;

  const int32_t experience = event.experience > 0 ? EventExperience(hero, event.experience) : 0;
  if (experience > 0) {
    queue.Add(kPictureExperience, experience);
    given = true;
  }

  for (int skill = 0; skill < PRIMARY_SKILL_COUNT; ++skill) {
    const int value = static_cast<int8_t>(event.primarySkills[skill]);
    if (value <= 0) continue;
    queue.Add(kPicturePrimarySkill + skill, value);
    hero.primarySkill[skill] =
        static_cast<int8_t>(std::clamp(hero.primarySkill[skill] + value, 0, kMaxPrimarySkill));
    given = true;
  }

  for (const auto& [skill, rawLevel] : event.secondarySkills) {
    if (!ValidSecondarySkill(skill)) continue;
    if (rawLevel < 1) {
      LogBadVisitIndex("event skill level", rawLevel);
      continue;
    }
    const int level = std::min(rawLevel, HERO_MAX_SKILL_LEVEL);
    const int known = hero.GetSkillLevel(skill);
    if (known == 0 && hero.skillCount < kMaxSkillsKnown) {
      hero.AddSecondarySkill(skill, level);
    } else if (known > 0 && known < level) {
      hero.AddSecondarySkill(skill, level - known);
    } else {
      continue;
    }
    queue.Add(kPictureSecondarySkill, 3 * skill + level + 2);
    given = true;
  }

  if (event.spellPoints != 0) {
    const int64_t have = hero.spellPoints;
    const int64_t after = have + event.spellPoints;
    int64_t change = event.spellPoints;
    if (after < 1000) {
      if (after < 0) {
        change = -have;
        queue.SetDefault(HeroRow(kRowSpellPointsLost, hero));
      } else {
        queue.SetDefault(HeroRow(kRowSpellPointsGained, hero));
      }
    } else {
      change = kMaxSpellPoints - have;
    }
    if (change != 0) {
      queue.Add(kPictureSpellPoints, SaturateToInt32(change));
      hero.spellPoints = static_cast<int16_t>(std::clamp<int64_t>(have + change, 0, kMaxSpellPoints));
      given = true;
    }
  }

  if (event.morale != 0) {
    queue.SetDefault(HeroRow(event.morale < 0 ? kRowMoraleLost : kRowMoraleGained, hero));
    queue.Add(event.morale < 0 ? kPictureMoraleBad : kPictureMoraleGood, event.morale);
    hero.tempMorale = AddToByte(hero.tempMorale, event.morale);
    given = true;
  }
  if (event.luck != 0) {
    queue.SetDefault(HeroRow(event.luck < 0 ? kRowLuckLost : kRowLuckGained, hero));
    queue.Add(event.luck < 0 ? kPictureLuckBad : kPictureLuckGood, event.luck);
    hero.tempLuck = AddToByte(hero.tempLuck, event.luck);
    given = true;
  }
  queue.Flush();

  for (int resource = 0; resource < kResourceKinds; ++resource) {
    const int32_t amount = event.resources[resource];
    if (amount == 0) continue;
    if (amount < 1) {
      queue.SetDefault(AdventureEventText(kRowResourceLost));
      queue.Add(resource, SaturateToInt32(static_cast<int64_t>(amount) - kLossPictureOffset));
    } else {
      queue.SetDefault(AdventureEventText(kRowGained));
      queue.Add(resource, amount);
    }
    hero.AddResource(resource, amount);
    given = true;
  }
  queue.Flush();

  for (int32_t artifact : event.artifacts) {
    if (BackpackFull(hero)) continue;
    if (!ValidArtifact(artifact)) continue;
    if (!GiveArtifact(hero, artifact, -1)) continue;
    queue.SetDefault(AdventureEventText(kRowGained));
    queue.Add(kPictureArtifact, artifact);
    given = true;
  }
  queue.Flush();

  if (hero.worn[WORN_SLOT_SPELL_BOOK].id == ARTIFACT_SPELL_BOOK) {
    for (int32_t spell : event.spells) {
      if (!ValidSpell(spell) || KnowsSpell(hero, spell) || !MayLearnSpell(hero, spell)) continue;
      queue.SetDefault(AdventureEventText(kRowSpell));
      queue.Add(kPictureSpell, spell);
      LearnSpell(hero, spell);
      given = true;
    }
  }
  queue.Flush();

  // The creatures are placed from a copy: a repeating event gives its whole army every time.
  type_army leftover;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int32_t kind = event.creatureKinds[slot];
    const int32_t count = event.creatureCounts[slot];
    if (kind == ARMY_EMPTY) continue;
    if (!IsCreatureKind(kind)) {
      LogBadVisitIndex("event creature kind", kind);
      continue;
    }
    if (count < 1) continue;
    if (ask) {
      queue.SetDefault(FormatRow(AdventureEventText(count == 1 ? kRowCreature : kRowCreatures),
                                 {GetCreatureName(kind, count), hero.name}));
      const uint32_t packed = static_cast<uint32_t>(count) << 16 | static_cast<uint32_t>(kind);
      queue.Add(kPictureCreature, static_cast<int32_t>(packed));
    }
    given = true;
    if (hero.army.Add(kind, count)) continue;
    if (ask)
      leftover.Add(kind, count);
    else
      gCreatureVisitServices.aiRedistributeArmy(hero, kind, count);
  }

  if (ask && !queue.Text().empty()) queue.Show();
  if (leftover.HasCreatures()) gCreatureVisitServices.runMonsterJoinWindowForArmy(hero, leftover);
  if (experience > 0) hero.GainExperience(experience, hero.owner >= 0, true);
  if (ask && window) UpdateHeroList(-1, 1, 1);
  if (window) UpdateBottomView(true, true, true);
  return given;
}

// --- The two objects ---------------------------------------------------------------------------------------

const type_map_event* MapEventRecordOf(int32_t data) {
  const uint32_t index = static_cast<uint32_t>(data) & MAP_EVENT_INDEX_MASK;
  if (!gpGame || index >= gpGame->map.events.size()) {
    LogBadVisitIndex("map event index", index);
    return nullptr;
  }
  return &gpGame->map.events[index];
}

void advManager::VisitRewardBox(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  const type_map_event* found = MapEventRecordOf(cell.objectData);
  if (!found) return;
  // The record is read, never changed; a copy keeps it steady through the battle and the boxes.
  const type_map_event event = *found;
  if (ask) {
    if (*RecordMessage(event)) Show(RecordMessage(event));
    if (!AskRow(kRowBoxQuestion)) return;
  } else if (!ComputerWantsObject(hero, position)) {
    return;
  }
  if (RecordHasGuards(event)) {
    if (ask) ShowRow(kRowGuards);
    if (!FightEventGuards(hero, event)) return;
  }
  if (!GiveEventRewards("", hero, position, ask, event) && ask) ShowRow(kRowBoxEmpty);
  RemoveObject(cell, position);
}

void advManager::TriggerMapEvent(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  const type_map_event* found = MapEventRecordOf(cell.objectData);
  if (!found) return;
  const type_map_event event = *found;
  std::string text = RecordMessage(event);
  if (RecordHasGuards(event)) {
    if (ask) {
      if (!text.empty())
        Show(text);
      else
        ShowRow(kRowGuards);
      text.clear();
    }
    // A lost battle leaves the event where it is, to fire on the next crossing.
    if (!FightEventGuards(hero, event)) return;
  }
  GiveEventRewards(text.c_str(), hero, position, ask, event);
  if (static_cast<uint32_t>(cell.objectData) & MAP_EVENT_ONCE) {
    cell.flags = static_cast<uint16_t>(cell.flags & ~CELL_ENTRY);
    cell.objectData = 0;
    cell.objectKind = 0;
  }
  RunVictoryChecks();
}

void InstallMapEventHandlers() {
  gObjectVisitHandlers[OBJECT_KIND_REWARD] = RewardBoxHandler;
  gHeroMoveHooks.triggerMapEvent = TriggerHook;
}
