// Treasure and resource objects: piles and chests that are picked up and vanish, caches and stores that
// are emptied once, producers that the week fills again, and piles announced by a map message with
// guards. Also what the artifact and spell objects share with them (treasureobjects.h).
#include "adventure/treasureobjects.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "ai/aiartifacts.h"
#include "base/format.h"
#include "base/saturate.h"
#include "combat/spell.h"
#include "game/army.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/texttables.h"
#include "game/victory.h"
#include "shell/kb.h"
#include "shell/normaldialog.h"
#include "shell/winmgr.h"

namespace treasure {

// Reads width bits starting at bit shift, as an unsigned number. With word 0x1A0, shift 4 and
// width 4, the shift gives 0x1A and the mask leaves 0xA, so 10. Width 32 has its own mask because
// shifting a 32-bit 1 by 32 is undefined in C++.
uint32_t Field(int32_t word, int shift, int width) {
  const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
  return (static_cast<uint32_t>(word) >> shift) & mask;
}

// Sign-extends the field by flipping its top bit and then subtracting that bit's weight. For width
// 4, a field of 15 becomes 15 ^ 8 = 7, then 7 - 8 = -1, while 6 becomes 14 - 8 = 6. The
// subtraction runs in 64 bits so that width 32 cannot overflow. Width must be at least 1.
int32_t SignedField(int32_t word, int shift, int width) {
  const uint32_t field = Field(word, shift, width);
  const uint32_t sign = 1u << (width - 1);
  return static_cast<int32_t>(static_cast<int64_t>(field ^ sign) - static_cast<int64_t>(sign));
}

// Replaces one field and leaves the other bits of the word as they were. Bits of value that do not
// fit the width are masked off and cannot spill into the next field. WithField(word, 6, 8, 0)
// clears bits 6 to 13, which lets a handler wipe two adjacent fields at once.
int32_t WithField(int32_t word, int shift, int width, uint32_t value) {
  const uint32_t mask = ((width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u)) << shift;
  const uint32_t w = (static_cast<uint32_t>(word) & ~mask) | ((value << shift) & mask);
  return static_cast<int32_t>(w);
}

// Like the other Valid checks below, it logs the rejected number as well as returning false.
// Handlers call it before using a kind read from map data, so a bad cell gives nothing instead of
// indexing past a table.
bool ValidResource(int32_t resource) {
  if (resource >= 0 && resource < kResourceKinds) return true;
  LogBadVisitIndex("resource kind", resource);
  return false;
}

bool ValidArtifact(int32_t artifact) {
  if (IsArtifactId(artifact)) return true;
  LogBadVisitIndex("artifact id", artifact);
  return false;
}

bool ValidSpell(int32_t spell) {
  if (spell >= 0 && spell < SPELL_COUNT) return true;
  LogBadVisitIndex("spell id", spell);
  return false;
}

bool ValidSecondarySkill(int32_t skill) {
  if (skill >= 0 && skill < SECONDARY_SKILL_COUNT) return true;
  LogBadVisitIndex("secondary skill", skill);
  return false;
}

bool ValidPrimarySkill(int32_t skill) {
  if (skill >= 0 && skill < PRIMARY_SKILL_COUNT) return true;
  LogBadVisitIndex("primary skill", skill);
  return false;
}

// Looks at the backpack alone. Handlers that test this before GiveArtifact turn the artifact down
// on a full backpack even if the hero could still wear it.
bool BackpackFull(const type_hero& hero) {
  return hero.CountBackpackArtifacts(true) >= HERO_BACKPACK_SIZE;
}

// Tries to wear the artifact first and falls back to the backpack; false means neither took it.
// The victory check and the computer hero's re-equipping run only after a successful placement,
// since otherwise nothing on the hero has changed.
bool GiveArtifact(type_hero& hero, int artifact, int32_t extra) {
  const type_artifact_slot item{artifact, extra};
  const bool placed = hero.EquipArtifact(item, -1) || hero.AddToBackpack(item, -1);
  if (placed && gpGame && gpGame->victory.CheckAcquireArtifact()) CheckVictoryAndLoss(FORCE_NOTHING);
  if (placed && !IsHumanPlayer(hero.owner)) AIEquipArtifactsFromBackpack(hero);
  return placed;
}

void RemoveObject(type_map_cell& cell, uint32_t position) {
  if (gpAdvManager) gpAdvManager->RemoveObjectWithFade(&cell, position, 1);
}

// The record index sits in bits 19 to 30, between a pile's amount (bits 0 to 18) and its guard
// flag (bit 31). The pointer goes into the map's own vector, so it must not be kept across a
// change to that vector. Null means there is no game or the index is out of range.
const type_map_guarded_message* GuardRecordOf(int32_t data) {
  const uint32_t index = Field(data, 19, 12);
  if (!gpGame || index >= gpGame->map.guardedMessages.size()) {
    LogBadVisitIndex("guard message index", index);
    return nullptr;
  }
  return &gpGame->map.guardedMessages[index];
}

// The flag alone is not enough: a record with hasGuards set but -1 in each slot counts as
// unguarded, so no battle is started against an empty army.
bool HasGuards(const type_map_guarded_message& record) {
  if (!record.hasGuards) return false;
  return std::any_of(std::begin(record.guardKinds), std::end(record.guardKinds),
                     [](int32_t kind) { return kind != -1; });
}

// The guard army of a record: its slots whose creature kind is in the table.
type_army GuardArmy(const type_map_guarded_message& record) {
  // Builds a separate army from the record, keeping the slot positions. Empty slots and unknown
  // kinds are skipped, and a negative count becomes 0. The battle works on this copy and leaves
  // the record itself alone.
  type_army guards;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int32_t kind = record.guardKinds[slot];
    if (kind == -1) continue;
    if (!IsCreatureKind(kind)) {
      LogBadVisitIndex("guard creature kind", kind);
      continue;
    }
    guards.kind[slot] = kind;
    guards.count[slot] = std::max(record.guardCounts[slot], 0);
  }
  return guards;
}

// Runs the battle through the service hook. Callers treat true as leave to hand out the guarded
// reward and false as a reason to stop with the object still in place.
bool FightGuardArmy(type_hero& hero, type_army& guards) {
  return gVisitServices.battleFromMap(hero, guards, -1);
}

// The range test comes first, so a bad spell id reads as not known and never indexes
// learnedSpells.
bool KnowsSpell(const type_hero& hero, int spell) {
  return spell >= 0 && spell < SPELL_COUNT && hero.learnedSpells[spell] != 0;
}

// The hero needs a spell book in its worn slot and enough wisdom for the spell's level. Without
// wisdom (skill level 0) spells up to level 2 pass; with skill level 3 the limit is 5.
bool MayLearnSpell(const type_hero& hero, int spell) {
  if (spell < 0 || spell >= SPELL_COUNT) return false;
  if (hero.worn[WORN_SLOT_SPELL_BOOK].id != ARTIFACT_SPELL_BOOK) return false;
  return gSpellTable[spell].level <= hero.GetSkillLevel(SKILL_WISDOM) + 2;
}

// Sets both the learned flag, which KnowsSpell reads, and the available flag. Neither the spell
// book nor wisdom is tested here; that is the job of MayLearnSpell.
void LearnSpell(type_hero& hero, int spell) {
  if (spell < 0 || spell >= SPELL_COUNT) return;
  hero.learnedSpells[spell] = 1;
  hero.availableSpells[spell] = 1;
}

std::string ResourceNameLower(int resource) {
  if (resource < 0 || resource >= kResourceKinds || !gResourceNames[resource]) return "";
  std::string name = gResourceNames[resource];
  // Only the first letter is lowered. The cast to unsigned char is needed because tolower is
  // undefined for negative values, which plain char can hold for accented letters.
  if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

// Returns a pointer into the artifact table's string, not a copy, so it is good only as long as
// that entry is unchanged. An unknown id gives an empty text, never null. SpellName and
// SecondarySkillName follow the same rule.
const char* ArtifactName(int artifact) {
  return IsArtifactId(artifact) ? gArtifactTable[artifact].name.c_str() : "";
}

const char* SpellName(int spell) {
  return spell >= 0 && spell < SPELL_COUNT ? gSpellTable[spell].name.c_str() : "";
}

const char* SecondarySkillName(int skill) {
  return skill >= 0 && skill < SECONDARY_SKILL_COUNT ? gSecondarySkillTable[skill].name.c_str() : "";
}

std::string FormatRow(const char* row, std::initializer_list<const char*> texts) {
  std::vector<FormatArg> args;
  for (const char* t : texts) args.emplace_back(t);
  std::string out;
  // If the row cannot be formatted with these texts, it is shown unformatted, so the player still
  // gets a message. A null row counts as an empty one.
  if (!FormatChecked(out, row ? row : "", args)) out = row ? row : "";
  return out;
}

void Show(const std::string& text, std::initializer_list<DialogPicture> pictures) {
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, pictures.begin(), static_cast<int>(pictures.size()));
}

bool Ask(const std::string& text, std::initializer_list<DialogPicture> pictures) {
  // Resets the result first, so that an answer left over from an earlier box cannot be taken for a
  // yes. Without a window manager the answer is no.
  if (gpWindowManager) gpWindowManager->result = -1;
  ShowNormalDialog(text.c_str(), DIALOG_MODE_YES_NO, pictures.begin(), static_cast<int>(pictures.size()));
  return gpWindowManager && gpWindowManager->result == DIALOG_RESULT_YES;
}

void ClearBottomPanelRequest() {
  if (!gpAdvManager) return;
  gpAdvManager->bottomPanelRequested = 0;
  if (gpAdvManager->window) gpAdvManager->UpdateBottomView(true, true, true);
}

// The computer's counterpart to Ask: a value of zero or less means the object is left alone.
bool ComputerWantsObject(const type_hero& hero, uint32_t position) {
  return gVisitServices.aiMapObjectValue(hero, position) > 0;
}

}  // namespace treasure

using namespace treasure;

namespace {

// Rows of advevent.txt.
enum : int {
  kRowPileAndGold = 23,
  kRowCacheArtifact = 37,
  kRowCacheEmpty = 38,
  kRowWoodAndGold = 51,  // 51..54 by content
  kRowResourceOnce = 64,
  kRowResourceOnceEmpty = 65,
  kRowRenewable = 92,
  kRowRenewableEmpty = 93,
  kRowPile = 113,
  kRowChestEmpty = 116,
  kRowChestArtifact = 117,
  kRowChestGold = 118,
  kRowGift = 125,
  kRowGiftBackpackFull = 126,
  kRowTreasureArtifact = 145,
  kRowGoldOrExperience = 146,
  kRowStoreArtifact = 155,
  kRowStoreResource = 154,
  kRowStoreEmpty = 156,
  kRowGoldProducer = 164,
  kRowGoldProducerEmpty = 165,
  kRowProducerEmpty = 169,
  kRowProducer = 170,
};
// This row belongs to GeneralText, unlike the rows above, which are read through
// AdventureEventText.
constexpr int kGeneralRowCacheGold = 47;
constexpr int32_t kCacheGold = 1000;
constexpr int32_t kChestGold = 1500;
constexpr int32_t kChestArtifactGold = 1000;
constexpr int32_t kTreasureFullBackpackGold = 1000;
// Chests and gold producers store gold in these units, so a stored 3 means 1500. ExperienceForGold
// also takes one unit off before it converts gold to experience.
constexpr int32_t kGoldUnit = 500;
constexpr int32_t kRenewableAmount = 5;
constexpr int32_t kRenewableGold = 500;
constexpr int32_t kPileGoldFactor = 100;
constexpr int kWood = 0;
// The choice box's answer that takes the first picture besides clicking it.
constexpr int32_t kChoiceFirstAnswer = 30725;

DialogPicture Resource(int resource, int32_t amount) {
  return {resource, amount};
}
DialogPicture ArtifactPicture(int artifact) {
  return {PICTURE_ARTIFACT, artifact};
}

// The amount of a resource a pile holds: gold counts in hundreds.
int32_t PileAmount(int resource, int64_t amount) {
  // A stored 7 is 700 gold but 7 of any other resource. The product is taken in 64 bits and then
  // clamped to the 32-bit range.
  return SaturateToInt32(resource == kGold ? amount * kPileGoldFactor : amount);
}

}  // namespace

namespace treasure {

// Sets the mask of the hero's whole team in bits 5 to 12, so teammates count as visitors too. A
// mask of binary 101 sets bits 5 and 7. The bits are ORed in, which keeps earlier visitors. Types
// 105, 109 and 112 leave this range free in their own layouts.
void MarkVisitorBits(type_map_cell& cell, const type_hero& hero) {
  if (!gpGame || hero.owner < 0 || hero.owner >= MAX_PLAYERS) return;
  const uint32_t team = gpGame->GetTeamMask(hero.owner) & 0xFFu;
  cell.objectData = static_cast<int32_t>(static_cast<uint32_t>(cell.objectData) | (team << 5));
}

void RunLevelUps(type_hero& hero) {
  if (hero.owner >= 0) hero.LevelUp();
}

// Experience is the gold less 500, times the hero's factor. With a factor of 1, 1000 gold gives
// 500 and 500 gold gives 0; less than 500 gold gives a negative result, which
// OfferGoldOrExperience does not award.
int32_t ExperienceForGold(const type_hero& hero, int32_t gold) {
  const float offered = static_cast<float>(gold - kGoldUnit) * hero.GetExperienceFactor();
  // Converting a float outside the int32 range is undefined, so both ends are clamped first. The
  // negated comparison also catches NaN, which fails every ordering test and therefore returns the
  // maximum here.
  if (!(offered < static_cast<float>(std::numeric_limits<int32_t>::max())))
    return std::numeric_limits<int32_t>::max();
  if (!(offered > static_cast<float>(std::numeric_limits<int32_t>::min())))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(offered);
}

}  // namespace treasure

namespace {

// The resource message of a pile on the bottom panel: row 113 with the resource's name.
void PostPileMessage(int resource, int32_t amount) {
  if (!gpAdvManager) return;
  const std::string text = FormatRow(AdventureEventText(kRowPile), {ResourceNameLower(resource).c_str()});
  // PostResourceMessage is passed only the resource and amount, so the text is put in the shared
  // gTextBuffer beforehand. The "%s" keeps any percent sign in the text from being read as a
  // format.
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  gpAdvManager->PostResourceMessage(resource, amount);
}

// Compares both offers by the computer's own weights, each cut to a whole number first. 1000 gold
// at weight 1 beats 500 experience at weight 1.5 (1000 against 750), but at weight 2 the values
// tie and experience wins. Without a player the gold is worth 0.
bool ComputerTakesGold(const type_hero& hero, int32_t gold, int32_t experience) {
  const type_player* player = hero.GetPlayer();
  const double goldWeight = player ? player->aiResourceWeights[kGold] : 0.0;
  const int64_t goldValue = static_cast<int64_t>(std::trunc(static_cast<double>(gold) * goldWeight));
  const int64_t experienceValue =
      static_cast<int64_t>(std::trunc(static_cast<double>(experience) * static_cast<double>(hero.aiWeight)));
  return goldValue > experienceValue;
}

}  // namespace

// --- Type 12 ------------------------------------------------------------------------------------------
void advManager::VisitResourceAndGoldPile(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  // Bits 0 to 3 hold the resource and bits 4 to 19 a signed amount that pays out twice: 5 means 5
  // of the resource and 500 gold. With a bad resource neither is given, yet the pile still goes.
  const int32_t resource = static_cast<int32_t>(Field(cell.objectData, 0, 4));
  const int32_t n = SignedField(cell.objectData, 4, 16);
  if (ValidResource(resource)) {
    const int32_t gold = SaturateToInt32(static_cast<int64_t>(n) * kPileGoldFactor);
    if (ask) Show(AdventureEventText(kRowPileAndGold), {Resource(resource, n), Resource(kGold, gold)});
    hero.AddResource(kGold, gold);
    hero.AddResource(resource, n);
  }
  RemoveObject(cell, position);
  // Runs after the removal, so the sounds are worked out for a map without the pile.
  if (ask) UpdateAmbientSounds(hero.Position(), 0);
}

// --- Type 22 ------------------------------------------------------------------------------------------
void advManager::VisitArtifactCache(type_hero& hero, type_map_cell& cell, bool ask) {
  // The player is marked as a visitor whether the cache is full or empty, so this stands before
  // the early return.
  if (type_player* player = hero.GetPlayer())
    MarkPlayerVisited(*player, PLAYER_MASK_ARTIFACT_CACHE, cell.objectData);
  if (!Field(cell.objectData, 13, 1)) {
    if (ask) Show(AdventureEventText(kRowCacheEmpty));
    return;
  }
  // Bits 6 to 12 hold the artifact id and bit 13 tells whether the cache is still full.
  const int32_t artifact = static_cast<int32_t>(Field(cell.objectData, 6, 7));
  if (ValidArtifact(artifact)) {
    if (!BackpackFull(hero)) {
      if (ask) {
        Show(std::string(AdventureEventText(kRowCacheArtifact)) + " " + ArtifactName(artifact),
             {ArtifactPicture(artifact)});
      }
      GiveArtifact(hero, artifact, -1);
    } else {
      if (ask) Show(std::string(GeneralText(kGeneralRowCacheGold)) + ".", {Resource(kGold, kCacheGold)});
      // With a full backpack the hero gets 1000 gold in place of the artifact, which is lost
      // because the cache is emptied either way.
      hero.AddResource(kGold, kCacheGold);
    }
  }
  // Clears the artifact id and the full flag together. This also happens for a bad id, so the next
  // visitor finds an empty cache.
  cell.objectData = WithField(cell.objectData, 6, 8, 0);
}

// --- Type 29 ------------------------------------------------------------------------------------------
void advManager::VisitWoodAndGold(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  struct Content {
    int32_t wood, gold;
  };
  static constexpr Content kContents[] = {{0, 0}, {5, 0}, {5, 200}, {10, 500}};
  // The whole data word is an index into kContents, and the event rows run parallel to it. Content
  // 2 gives 5 wood and 200 gold and shows row 53. A new entry needs its row at the matching place
  // and a wider range check.
  const int32_t content = cell.objectData;
  if (content >= 0 && content < 4) {
    const Content& c = kContents[content];
    if (ask) {
      if (c.gold > 0) {
        Show(AdventureEventText(kRowWoodAndGold + content),
             {Resource(kWood, c.wood), Resource(kGold, c.gold)});
      } else if (c.wood > 0) {
        Show(AdventureEventText(kRowWoodAndGold + content), {Resource(kWood, c.wood)});
      } else {
        Show(AdventureEventText(kRowWoodAndGold + content));
      }
    }
    if (c.wood) hero.AddResource(kWood, c.wood);
    if (c.gold) hero.AddResource(kGold, c.gold);
  } else {
    LogBadVisitIndex("wood and gold content", content);
  }
  RemoveObject(cell, position);
}

// --- Type 39 ------------------------------------------------------------------------------------------
void advManager::VisitResourceOnce(type_hero& hero, type_map_cell& cell, bool ask) {
  // Bits 6 to 9 hold the amount and bits 10 to 13 the resource. An amount of 0 is the only sign of
  // an empty object, so there is no separate flag to keep in step.
  const int32_t amount = static_cast<int32_t>(Field(cell.objectData, 6, 4));
  const int32_t resource = static_cast<int32_t>(Field(cell.objectData, 10, 4));
  if (amount == 0) {
    if (ask) Show(AdventureEventText(kRowResourceOnceEmpty));
  } else if (ValidResource(resource)) {
    if (ask) Show(AdventureEventText(kRowResourceOnce), {Resource(resource, amount)});
    hero.AddResource(resource, amount);
    // Clears amount and resource in one write. A bad resource never gets here and leaves the cell
    // as it was.
    cell.objectData = WithField(cell.objectData, 6, 8, 0);
  }
  if (type_player* player = hero.GetPlayer())
    MarkPlayerVisited(*player, PLAYER_MASK_RESOURCE_ONCE, cell.objectData);
}

// --- Type 55 ------------------------------------------------------------------------------------------
void advManager::VisitRenewableResource(type_hero& hero, type_map_cell& cell, bool ask) {
  // Bit 10 says whether there is stock. An empty object returns before the visited mark below, so
  // only a visit that finds stock marks the player.
  if (!Field(cell.objectData, 10, 1)) {
    if (ask) Show(AdventureEventText(kRowRenewableEmpty));
    return;
  }
  const int32_t resource = SignedField(cell.objectData, 6, 4);
  if (ValidResource(resource)) {
    const int32_t amount = resource == kGold ? kRenewableGold : kRenewableAmount;
    if (ask) Show(AdventureEventText(kRowRenewable), {Resource(resource, amount)});
    hero.AddResource(resource, amount);
  }
  if (type_player* player = hero.GetPlayer())
    MarkPlayerVisited(*player, PLAYER_MASK_RENEWABLE_RESOURCE, cell.objectData);
  // Only the stock bit is cleared. The resource kind in bits 6 to 9 stays, so setting bit 10 again
  // is enough to restock the object.
  cell.objectData = WithField(cell.objectData, 10, 1, 0);
}

// --- Type 79 ------------------------------------------------------------------------------------------
void advManager::VisitResourcePile(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  // Bit 31 marks a pile with a message record. The resource comes from the cell's subtype, not
  // from the data word, whose low 19 bits are the amount.
  if (Field(cell.objectData, 31, 1)) {
    VisitResourcePileGuarded(hero, cell, position, ask);
    return;
  }
  const int32_t resource = cell.subtype;
  if (ValidResource(resource)) {
    const int32_t amount = PileAmount(resource, Field(cell.objectData, 0, 19));
    hero.AddResource(resource, amount);
    if (ask) PostPileMessage(resource, amount);
  }
  RemoveObject(cell, position);
}

void advManager::VisitResourcePileGuarded(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  const type_map_guarded_message* record = GuardRecordOf(cell.objectData);
  const int32_t resource = cell.subtype;
  // A bad record or resource ends the visit with the pile still on the map, whereas an unguarded
  // pile with a bad resource is removed.
  if (!record || !ValidResource(resource)) return;
  const int32_t amount = PileAmount(resource, Field(cell.objectData, 0, 19));
  if (HasGuards(*record)) {
    if (ask) {
      // A human is asked only if the record has a message; with an empty one the battle starts at
      // once. Declining leaves the pile and its guards untouched.
      if (!record->message.empty()) {
        ClearBottomPanelRequest();
        if (!Ask(record->message)) return;
      }
    } else if (!ComputerWantsObject(hero, position)) {
      return;
    }
    type_army guards = GuardArmy(*record);
    // The reward and the removal come only after a won battle, so a lost one leaves the pile to be
    // tried again.
    if (!FightGuardArmy(hero, guards)) return;
    RunLevelUps(hero);
    hero.AddResource(resource, amount);
    if (ask) PostPileMessage(resource, amount);
  } else {
    if (ask && !record->message.empty()) Show(record->message);
    if (ask) PostPileMessage(resource, amount);
    hero.AddResource(resource, amount);
  }
  RemoveObject(cell, position);
}

// --- Type 82 ------------------------------------------------------------------------------------------
void advManager::VisitChest(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  // Bits 0 to 2 are a signed content code from -4 to 3 and bits 3 to 10 a signed artifact id.
  // Codes other than 0, 1 and 2 are logged and give nothing, but the chest is still removed.
  int32_t content = SignedField(cell.objectData, 0, 3);
  const int32_t artifact = SignedField(cell.objectData, 3, 8);
  // A chest's artifact that would not fit becomes the gold of a plain chest.
  if (content == 2 && BackpackFull(hero)) content = 1;
  switch (content) {
    case 0:
      if (ask) Show(AdventureEventText(kRowChestEmpty));
      break;
    case 1:
      if (ask) Show(AdventureEventText(kRowChestGold), {Resource(kGold, kChestGold)});
      hero.AddResource(kGold, kChestGold);
      break;
    case 2:
      // A bad id skips the 1000 gold as well as the artifact, because the box shows them as one
      // reward.
      if (!ValidArtifact(artifact)) break;
      if (ask) {
        Show(FormatRow(AdventureEventText(kRowChestArtifact), {ArtifactName(artifact)}),
             {ArtifactPicture(artifact), {PICTURE_LARGE_GOLD, kChestArtifactGold}});
      }
      GiveArtifact(hero, artifact, -1);
      hero.AddResource(kGold, kChestArtifactGold);
      break;
    default:
      LogBadVisitIndex("chest content", content);
      break;
  }
  RemoveObject(cell, position);
}

// --- Type 86 ------------------------------------------------------------------------------------------
void advManager::VisitArtifactGift(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  // The whole data word is the artifact id. The object is removed in each case, so a hero with a
  // full backpack loses the gift for good.
  const int32_t artifact = cell.objectData;
  if (ValidArtifact(artifact)) {
    if (BackpackFull(hero)) {
      if (ask) Show(AdventureEventText(kRowGiftBackpackFull));
    } else {
      if (ask)
        Show(FormatRow(AdventureEventText(kRowGift), {ArtifactName(artifact)}), {ArtifactPicture(artifact)});
      GiveArtifact(hero, artifact, -1);
    }
  }
  RemoveObject(cell, position);
}

// --- Type 101 -----------------------------------------------------------------------------------------
void advManager::VisitTreasureChest(type_hero& hero, type_map_cell& cell, uint32_t position, bool ask) {
  // Bit 8 chooses between an artifact id in bits 0 to 7 and a gold amount in bits 9 to 12. A
  // stored 3 offers 1500 gold, or 1000 experience at a factor of 1. An artifact that does not fit
  // turns into the choice for 1000 gold.
  const bool hasArtifact = Field(cell.objectData, 8, 1) != 0;
  if (hasArtifact) {
    const int32_t artifact = SignedField(cell.objectData, 0, 8);
    if (!BackpackFull(hero)) {
      if (ValidArtifact(artifact)) {
        if (ask) {
          Show(FormatRow(AdventureEventText(kRowTreasureArtifact), {ArtifactName(artifact)}),
               {ArtifactPicture(artifact)});
        }
        GiveArtifact(hero, artifact, -1);
      }
    } else {
      OfferGoldOrExperience(hero, kTreasureFullBackpackGold, ask);
    }
  } else {
    OfferGoldOrExperience(hero, static_cast<int32_t>(Field(cell.objectData, 9, 4)) * kGoldUnit, ask);
  }
  RemoveObject(cell, position);
  // Comes last, when any chosen experience is already on the hero and the chest is off the map.
  RunLevelUps(hero);
}

void advManager::OfferGoldOrExperience(type_hero& hero, int32_t gold, bool ask) {
  // Worked out once up front, so the figure in the box, the one the computer weighs and the one
  // given are the same.
  const int32_t experience = ExperienceForGold(hero, gold);
  bool takesGold;
  if (ask) {
    ClearBottomPanelRequest();
    if (gpWindowManager) gpWindowManager->result = -1;
    const DialogPicture pictures[2] = {{kGold, gold}, {PICTURE_EXPERIENCE, experience}};
    ShowNormalDialog(AdventureEventText(kRowGoldOrExperience), DIALOG_MODE_CHOOSE, pictures, 2);
    const int32_t answer = gpWindowManager ? gpWindowManager->result : -1;
    // Gold is the first picture, and two answer codes stand for it. Any other result, including
    // the -1 set above, means experience.
    takesGold = answer == kChoiceFirstAnswer || answer == DIALOG_RESULT_FIRST_PICTURE;
  } else {
    takesGold = ComputerTakesGold(hero, gold, experience);
  }
  if (takesGold) {
    hero.AddResource(kGold, gold);
  } else if (experience > 0) {
    hero.GainExperience(experience, false, false);
  }
}

// --- Type 105 -----------------------------------------------------------------------------------------
void advManager::VisitResourceOrArtifactOnce(type_hero& hero, type_map_cell& cell, bool ask) {
  // Marks the visitor's team before the stock test, so an empty store is recorded as visited too.
  // The data holds the amount in bits 0 to 4, visitors in 5 to 12, the stock flag in 13, the
  // artifact flag in 14, the artifact in 15 to 22 and the resource in 23 to 26.
  MarkVisitorBits(cell, hero);
  if (!Field(cell.objectData, 13, 1)) {
    if (ask) Show(AdventureEventText(kRowStoreEmpty));
    return;
  }
  const int32_t artifact = SignedField(cell.objectData, 15, 8);
  // The artifact is given only if it is flagged, fits and has a valid id. If any of these fails,
  // the store pays its resource instead.
  if (Field(cell.objectData, 14, 1) && !BackpackFull(hero) && ValidArtifact(artifact)) {
    if (ask)
      Show(FormatRow(AdventureEventText(kRowStoreArtifact), {ArtifactName(artifact)}),
           {ArtifactPicture(artifact)});
    GiveArtifact(hero, artifact, -1);
  } else {
    const int32_t resource = SignedField(cell.objectData, 23, 4);
    const int32_t amount = static_cast<int32_t>(Field(cell.objectData, 0, 5));
    if (ValidResource(resource)) {
      if (ask) Show(AdventureEventText(kRowStoreResource), {Resource(resource, amount)});
      hero.AddResource(resource, amount);
    }
  }
  // Clearing the stock bit is enough to close the store; the contents stay in the word but are not
  // read again while the bit is 0.
  cell.objectData = WithField(cell.objectData, 13, 1, 0);
}

// --- Type 109 -----------------------------------------------------------------------------------------
void advManager::VisitGoldProducer(type_hero& hero, type_map_cell& cell, bool ask) {
  MarkVisitorBits(cell, hero);
  // The stored amount doubles as the stock flag: 2 means 1000 gold, 31 the most at 15500, and 0
  // empty. Clearing these five bits below leaves the visitor bits next to them intact.
  const int32_t gold = static_cast<int32_t>(Field(cell.objectData, 0, 5)) * kGoldUnit;
  if (gold == 0) {
    if (ask) Show(AdventureEventText(kRowGoldProducerEmpty));
    return;
  }
  if (ask) Show(AdventureEventText(kRowGoldProducer), {Resource(kGold, gold)});
  hero.AddResource(kGold, gold);
  cell.objectData = WithField(cell.objectData, 0, 5, 0);
}

// --- Type 112 -----------------------------------------------------------------------------------------
void advManager::VisitResourceProducer(type_hero& hero, type_map_cell& cell, bool ask) {
  MarkVisitorBits(cell, hero);
  const int32_t amount = static_cast<int32_t>(Field(cell.objectData, 13, 4));
  if (amount == 0) {
    if (ask) Show(AdventureEventText(kRowProducerEmpty));
    return;
  }
  // The kind in bits 0 to 3 outlasts the visit, since only the amount in bits 13 to 16 is cleared.
  // A refill therefore needs to write just the amount.
  const int32_t resource = SignedField(cell.objectData, 0, 4);
  if (!ValidResource(resource)) return;
  if (ask) Show(AdventureEventText(kRowProducer), {Resource(resource, amount)});
  hero.AddResource(resource, amount);
  cell.objectData = WithField(cell.objectData, 13, 4, 0);
}

// --- The dispatcher's slots ---------------------------------------------------------------------------
namespace {

// Turns a member function into a plain function that fits the handler table. The method is a
// template argument, so each slot gets its own function and needs no stored state. Null pointers
// or a missing adventure manager make the visit do nothing.
template <void (advManager::*Handler)(type_hero&, type_map_cell&, uint32_t, bool)>
void WithPosition(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask) {
  if (hero && cell && gpAdvManager) (gpAdvManager->*Handler)(*hero, *cell, position, ask);
}

// The same adapter for objects that stay on the map: their methods do not call RemoveObject and so
// have no use for the position.
template <void (advManager::*Handler)(type_hero&, type_map_cell&, bool)>
void WithoutPosition(type_hero* hero, type_map_cell* cell, uint32_t, bool ask) {
  if (hero && cell && gpAdvManager) (gpAdvManager->*Handler)(*hero, *cell, ask);
}

template <int Row, int Kind>
void Shrine(type_hero* hero, type_map_cell* cell, uint32_t, bool ask) {
  if (hero && cell && gpAdvManager) gpAdvManager->VisitSpellShrine(*hero, *cell, Row, Kind, ask);
}

}  // namespace

// Fills the dispatcher's table, where the index is the object's type number. A slot must match the
// data layout its method expects, because the methods do not check the type themselves. Slots not
// named here are left unchanged.
void InstallTreasureVisitHandlers() {
  ObjectVisitHandler* slots = gObjectVisitHandlers;
  // Treasure and resources.
  slots[12] = WithPosition<&advManager::VisitResourceAndGoldPile>;
  slots[22] = WithoutPosition<&advManager::VisitArtifactCache>;
  slots[29] = WithPosition<&advManager::VisitWoodAndGold>;
  slots[39] = WithoutPosition<&advManager::VisitResourceOnce>;
  slots[55] = WithoutPosition<&advManager::VisitRenewableResource>;
  slots[79] = WithPosition<&advManager::VisitResourcePile>;
  slots[82] = WithPosition<&advManager::VisitChest>;
  slots[86] = WithPosition<&advManager::VisitArtifactGift>;
  slots[101] = WithPosition<&advManager::VisitTreasureChest>;
  slots[105] = WithoutPosition<&advManager::VisitResourceOrArtifactOnce>;
  slots[109] = WithoutPosition<&advManager::VisitGoldProducer>;
  slots[112] = WithoutPosition<&advManager::VisitResourceProducer>;
  // Artifacts.
  slots[5] = WithPosition<&advManager::VisitArtifact>;
  slots[108] = WithoutPosition<&advManager::VisitArtifactWithMoralePenalty>;
  // Spells and skills.
  slots[63] = WithPosition<&advManager::VisitGuardedSpellTreasure>;
  slots[81] = WithPosition<&advManager::VisitTeachingObject>;
  // The three shrines share one method and differ only in text row and visit kind. The additions
  // rely on the three shrine kinds being numbered one after another.
  slots[88] = Shrine<127, VISIT_KIND_SPELL_SHRINE_1>;
  slots[89] = Shrine<128, VISIT_KIND_SPELL_SHRINE_1 + 1>;
  slots[90] = Shrine<129, VISIT_KIND_SPELL_SHRINE_1 + 2>;
  slots[93] = WithPosition<&advManager::VisitSpellScroll>;
  slots[113] = WithoutPosition<&advManager::VisitSkillTeacher>;
}
