/*
 * Builds a battle stack's record and manages what it holds between actions: its creature copy,
 * timings, sprites, sounds, auras, binds, retaliations and hit points. The timing table has to be
 * filled before stacks load their resources, since each copies its kind's row. PlaceOnField runs
 * Setup, which starts with Reset, and then ties the stack to the field. Auras and binds are
 * recorded in both partners' lists, so either end can undo them through GetLinkedStack. Sprites
 * and sounds are requested only while the battle is shown.
 */
#include "combat/battlestack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/saturate.h"
#include "combat/combatmgr.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "platform/ticks.h"
#include "render/csprite.h"
#include "render/cspriteframe.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/soundmgr_linux.h"
#include "render/textresource.h"

type_creature_anim gCreatureAnimTable[CREATURE_KIND_COUNT];

namespace {

constexpr int kAnimBlocks = 10;

// Kinds 0..111 fall in eight blocks of 14, 112..117 in block 8 and the rest in block 9: 111 gives
// 7, 112 gives 8, 118 gives 9.
int AnimBlockOf(int kind) {
  if (kind < 112) return kind / 14;
  return kind < 118 ? 8 : 9;
}

}  // namespace

CSprite* GetBattleSprite(const char* name) {
  // A sprite the data set lacks is drawn as nothing: the default sprite would ask for a sheet of its own.
  return name && *name && ResourceManager::HasSprite(name) ? ResourceManager::GetSprite(name) : nullptr;
}

namespace {

// The battle is shown on a combat screen: only then are sprites and sounds loaded and played.
bool IsBattleShown() {
  return gpCombatManager && gpCombatManager->presented;
}

// A hero's attack or defence as a stack gains it: above 99 counts as 99, below 1 as 0.
int ClampSkill(int value) {
  return std::clamp(value, 0, 99);
}

}  // namespace

// Kind 0 is on row 2, kind 14 on 2 + 14 + 3 = 19, and kind 121 on 2 + 121 + 27 = 150, the last row
// the minimum of 151 guarantees.
int GetCreatureAnimRow(int kind) {
  return 2 + kind + 3 * AnimBlockOf(kind);
}

bool ParseCreatureAnimRow(type_creature_anim& record, const TableRow& row) {
  if (!row.Need(CREATURE_ANIM_COLUMNS)) return false;
  // Filled in a local and assigned only at the end, so a caller's record is not left half read.
  type_creature_anim read;
  // A cell's timing is in single precision times its unit: a large cell is beyond an int, or infinite.
  read.idleTime = TruncToInt32(row.Float(0) * 9000.0f);
  read.walkTime = TruncToInt32(row.Float(1) * 500.0f);
  read.attackTime = TruncToInt32(row.Float(2) * 500.0f);
  read.flightStep = TruncToInt32(row.Float(3) * 115.0f);
  for (size_t i = 0; i < 6; ++i) read.missileOrigin[i] = static_cast<int16_t>(row.Int(4 + i));
  for (size_t i = 0; i < 12; ++i) read.missileAngles[i] = row.Float(10 + i);
  read.countBoxOffset = row.Int(22);
  read.missileFrameCount = row.Int(23);
  record = read;
  return true;
}

bool FillCreatureAnimTable(const SpreadsheetRows& rows) {
  if (!NeedRows("cranim.txt", rows, CREATURE_ANIM_MIN_ROWS)) return false;
  // Ties the row formula to the row minimum: NeedRows has checked only that count, and the loop
  // below indexes rows without a test of its own.
  static_assert(2 + (CREATURE_KIND_COUNT - 1) + 3 * (kAnimBlocks - 1) < CREATURE_ANIM_MIN_ROWS);
  // The kinds are parsed into a scratch table and copied over in one go, so a bad row late in the
  // sheet leaves the live table as it was.
  auto read = std::make_unique<type_creature_anim[]>(CREATURE_KIND_COUNT);
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
    const size_t index = static_cast<size_t>(GetCreatureAnimRow(kind));
    if (!ParseCreatureAnimRow(read[static_cast<size_t>(kind)], TableRow{rows[index], "cranim.txt", index}))
      return false;
  }
  std::copy(read.get(), read.get() + CREATURE_KIND_COUNT, gCreatureAnimTable);
  return true;
}

bool LoadCreatureAnimTimings() {
  TSpreadsheetResource* sheet = ResourceManager::GetSpreadsheet("cranim.txt");
  if (!sheet) return TableError("Text table %s is missing.", "cranim.txt");
  // The records take plain numbers from the cells, so the sheet can be released whatever the
  // result.
  const bool ok = FillCreatureAnimTable(sheet->rows);
  ResourceManager::Release(sheet);
  return ok;
}

bool AddStackToList(type_stack_list& list, type_stack_link stack) {
  if (std::find(list.begin(), list.end(), stack) != list.end()) return false;
  list.push_back(stack);
  return true;
}

void RemoveStackFromList(type_stack_list& list, type_stack_link stack) {
  // The search runs backwards. A reverse iterator's base() is one element past the one it names,
  // hence the std::next before erasing: in {A, B, A}, removing A erases index 2.
  auto last = std::find(list.rbegin(), list.rend(), stack);
  if (last != list.rend()) list.erase(std::next(last).base());
}

// Checks both indexes before touching the array, so the default link (-1, -1) gives null. The
// record returned may belong to a stack that is gone; callers that care must test IsGone.
type_battle_stack* GetLinkedStack(type_stack_link link) {
  if (!gpCombatManager || link.side < 0 || link.side >= BATTLE_SIDES || link.slot < 0 ||
      link.slot >= BATTLE_SLOTS)
    return nullptr;
  return &gpCombatManager->stacks[link.side][link.slot];
}

type_battle_stack::type_battle_stack() = default;

// The sound and sprite pointers are dropped here, not released, so a stack that still holds them
// needs ReleaseResources first.
void type_battle_stack::Reset() {
  std::fill(std::begin(sounds), std::end(sounds), nullptr);
  lifeRounds = -1;
  // Count, durations and list describe the same effects and must be cleared together.
  effectCount = 0;
  std::fill(std::begin(effectDuration), std::end(effectDuration), 0);
  effectList.clear();
  animationClock = vorlix_getTicks();
  sprite = nullptr;
  bodyHeight = 0;
  hitMarker = 0;
  turnStarted = 0;
  highlighted = 0;
  pendingReactionEffect = -1;
  cloneSource = -1;
  clone = -1;
  armySlot = -1;
  countShown = -1;
  hexesWalked = 0;
  auraTargets.clear();
  auraSources.clear();
}

void type_battle_stack::Setup(int kind_, int count_, const type_hero* hero, int side_, int slot_, int hex_) {
  Reset();
  count = count_;
  kind = kind_;
  layerState = 4;
  // A private copy, so the bonuses below do not reach the shared table; a kind outside the table
  // gets a default record. IsWarMachine reads this copy's flags and so has to come after it.
  creature = IsCreatureKind(kind) ? gCreatureTable[kind] : type_creature();
  const bool warMachine = IsWarMachine();
  if (hero) {
    creature.attack += ClampSkill(hero->primarySkill[0]);
    creature.defence += ClampSkill(hero->primarySkill[1]);
    if (IsCreatureKind(kind) && IsCreatureSpecialtyKind(hero->id, kind)) {
      // Whole steps of hero level, 5% each, on the table's value rather than the raised one,
      // rounded up. Hero level 10 and creature level 3 give 10 / 4 = 2 steps, 10%; a table attack
      // of 12 gains 1.2, so 2. A hero level below creature level + 1 gains nothing here.
      const float f = static_cast<float>(hero->heroLevel / (creature.level + 1)) * 0.05f;
      creature.attack += static_cast<int32_t>(std::ceil(static_cast<float>(gCreatureTable[kind].attack) * f));
      creature.defence +=
          static_cast<int32_t>(std::ceil(static_cast<float>(gCreatureTable[kind].defence) * f));
      if (!warMachine) creature.speed += 1;
    }
    if (!warMachine) creature.speed += hero->GetSpeedBonus();
    creature.hitPoints += hero->GetHitPointBonus();
  }
  nativeTerrain = 0;
  // Applies with or without a hero. Cursed ground cancels it, and neutral creatures have no native
  // ground even if the terrain compares equal.
  if (gpCombatManager && !gpCombatManager->cursedGround && IsCreatureKind(kind) &&
      gpCombatManager->terrain == GetFactionNativeTerrain(creature.faction) &&
      creature.faction != FACTION_NEUTRAL) {
    nativeTerrain = 1;
    creature.attack += 1;
    creature.defence += 1;
    if (!warMachine) creature.speed += 1;
  }
  // Side 0 faces right (1), side 1 faces left (0).
  facing = 1 - side_;
  slot = slot_;
  hex = hex_;
  startingCount = count;
  // Taken after the hero and terrain bonuses, so it includes them.
  startingSpeed = creature.speed;
  luckyStrike = 0;
  damage = 0;
  strikeMarker = 0;
  retaliatingBlind = 0;
  retaliatingParalysed = 0;
  wasHit = 0;
  dying = 0;
  group = 2;
  frame = 0;
  targetSide = -1;
  targetSlot = -1;
  side = side_;
  // Includes the hero's bonus. RecomputeHitPoints starts from this value, so it must be stored
  // after the last change to hitPoints above.
  baseHitPoints = creature.hitPoints;
  hitPointFactor = 1.0f;
}

void type_battle_stack::PlaceOnField(int kind_, int count_, const type_hero* hero, int side_, int slot_,
                                     int hex_, int armySlot_) {
  // Setup comes first because its Reset clears armySlot and the effects, and the later steps read
  // the kind, flags, side and facing it sets. LinkAuras comes last, as it finds neighbours through
  // the field's hex records.
  Setup(kind_, count_, hero, side_, slot_, hex_);
  if (gpCombatManager) gpCombatManager->SetStackHexes(*this, hex);
  armySlot = armySlot_;
  ResetRetaliations();
  LinkAuras();
}

bool HasExtraMoveSounds(int kind) {
  return kind == 54 || kind == 55 || kind == 62 || kind == 63;
}

void type_battle_stack::LoadResources() {
  if (!IsCreatureKind(kind)) return;
  // The timings are copied even for a hidden battle; only the sounds and sprites below are skipped
  // then.
  anim = gCreatureAnimTable[kind];
  baseWalkTime = anim.walkTime;
  if (!IsBattleShown()) return;
  const char* prefix = creature.soundPrefix ? creature.soundPrefix : "";
  const bool warMachine = IsWarMachine();
  const bool shooter = (creature.flags & CREATURE_SHOOTS) != 0;
  // The entries are in the order of the STACK_SOUND_ values, and null leaves a slot silent. Kinds
  // 37 and 91 get a shot sound even without the shooter flag.
  const char* endings[BATTLE_SOUNDS] = {
      warMachine ? nullptr : "move",
      warMachine ? (kind == CREATURE_BALLISTA ? "shot" : "wnce") : "attk",
      "wnce",
      shooter || kind == 37 || kind == 91 ? "shot" : nullptr,
      "kill",
      warMachine ? "wnce" : "dfnd",
      nullptr,
      nullptr,
  };
  if (HasExtraMoveSounds(kind)) {
    endings[STACK_SOUND_EXTRA1] = "ext1";
    endings[STACK_SOUND_EXTRA2] = "ext2";
  }
  for (int i = 0; i < BATTLE_SOUNDS; ++i) {
    if (!endings[i]) continue;
    char name[64];
    snprintf(name, sizeof name, "%s%s.82M", prefix, endings[i]);
    sample* s = ResourceManager::GetSample(name);
    // A sample that cannot be had leaves its slot null, which the sound methods test for.
    if (!s) continue;
    s->group = 2;
    s->volume = 64;
    // The move sound has a play count of 0 because it repeats until StopMoveSound halts it; the
    // others play once.
    s->playCount = i == STACK_SOUND_MOVE ? 0 : 1;
    sounds[i] = s;
  }
  sprite = GetBattleSprite(creature.spriteName);
  bodyHeight = 0;
  if (sprite) {
    // Measured on the first standing frame: a CroppedY of 150 gives 267 - 150 = 117. Without a
    // sprite or that frame the height stays 0.
    if (const CSpriteFrame* first = sprite->GetFrame(2, 0)) bodyHeight = 267 - first->CroppedY;
  }
  static const struct {
    int kind;
    const char* name;
  } kMissiles[] = {{2, "plcbowx.def"},  {3, "plcbowx.def"},  {8, "cprzeax.def"},   {9, "cprzeax.def"},
                   {18, "pelfx.def"},   {19, "pelfx.def"},   {29, "cprgre.def"},   {34, "pmagex.def"},
                   {35, "pmagex.def"},  {74, "pmagex.def"},  {75, "pmagex.def"},   {41, "cprgtix.def"},
                   {44, "cprgogx.def"}, {45, "cprgogx.def"}, {64, "PLICH.def"},    {65, "PLICH.def"},
                   {76, "pmedusx.def"}, {77, "pmedusx.def"}, {88, "porchx.def"},   {89, "porchx.def"},
                   {94, "PCYCLBX.def"}, {95, "PCYCLBX.def"}, {100, "pplizax.def"}, {101, "pplizax.def"},
                   {118, "SMCatx.def"}, {119, "SMBalx.def"}};
  if (shooter) {
    // The loop does not stop at a match, so a kind must be listed only once: a second row would
    // overwrite a sprite already obtained without releasing it.
    for (const auto& m : kMissiles) {
      if (m.kind == kind) missileSprite = GetBattleSprite(m.name);
    }
  }
}

// Each pointer is nulled after its release, so calling this twice is harmless. It does not ask
// whether the battle is shown, so resources are given back even if that has changed since loading.
void type_battle_stack::ReleaseResources() {
  if (missileSprite) ResourceManager::ReleaseSprite(missileSprite);
  missileSprite = nullptr;
  if (sprite) ResourceManager::ReleaseSprite(sprite);
  sprite = nullptr;
  for (sample*& s : sounds) {
    if (s) ResourceManager::Release(s);
    s = nullptr;
  }
}

void type_battle_stack::PlaySound(int slot_) {
  // The parameter is a sound slot, not the stack's battle slot.
  if (slot_ < 0 || slot_ >= BATTLE_SOUNDS || !sounds[slot_] || !IsBattleShown()) return;
  PlaySample(sounds[slot_], 0);
}

void type_battle_stack::StopMoveSound() {
  sample* s = sounds[STACK_SOUND_MOVE];
  if (gNoSound || !s || s->channel < 0) return;
  // Halted only: the stack keeps its sample for the next move.
  gSoundMixer.haltChannel(s->channel);
}

void type_battle_stack::WaitForShotSound() {
  sample* s = sounds[STACK_SOUND_SHOT];
  if (gNoSound || !s || s->channel < 0) return;
  WaitForChannel(s->channel);
}

// The text belongs to the stack's own creature record, so the pointer is good only until that
// record is replaced, as Setup does. A count of 0 takes the plural.
const char* type_battle_stack::GetNameForCount(int n) const {
  if (!IsCreatureKind(kind)) return "";
  return n == 1 ? creature.singularName.c_str() : creature.pluralName.c_str();
}

int type_battle_stack::GetControllingSide() const {
  // Only control changes: `side` stays as it is, so links to the stack still find it.
  return HasEffect(EFFECT_HYPNOTISED) ? 1 - side : side;
}

type_hero* type_battle_stack::GetHero() const {
  if (!gpCombatManager) return nullptr;
  const int controlling = GetControllingSide();
  if (controlling < 0 || controlling >= BATTLE_SIDES) return nullptr;
  return gpCombatManager->heroes[controlling];
}

int type_battle_stack::GetSecondHex() const {
  if (!IsTwoHex()) return hex;
  return facing == 1 ? hex + 1 : hex - 1;
}

bool type_battle_stack::IsIncapacitated() const {
  return HasEffect(EFFECT_BLIND) || HasEffect(EFFECT_STONE) || HasEffect(EFFECT_PARALYSED);
}

// Works from the hex passed in, not the stack's own, so positions it does not occupy can be tried.
// For a two-hex body facing right at 50 the front is 51: direction 1 is asked of 51, direction 4
// of 50, and 6 is neighbour 0 of 50.
int type_battle_stack::GetAdjacentHexOfBody(int reference, int direction) const {
  if (!IsHexOnField(reference) || direction < 0 || direction > 7) return -1;
  const bool right = facing == 1;
  if (!IsTwoHex()) {
    if (direction == 6) direction = right ? 5 : 0;
    if (direction == 7) direction = right ? 3 : 2;
    return GetHexNeighbour(reference, direction);
  }
  const int front = right ? reference + 1 : reference - 1;
  // A body that would stick out of the field has no neighbours in any direction.
  if (!IsHexOnField(front)) return -1;
  // The right-hand hex of the body answers the right-hand directions.
  const int rightHex = right ? front : reference;
  const int leftHex = right ? reference : front;
  switch (direction) {
    case 6:
      return GetHexNeighbour(leftHex, 0);
    case 7:
      return GetHexNeighbour(leftHex, 2);
    default:
      return GetHexNeighbour(direction <= 2 ? rightHex : leftHex, direction);
  }
}

void type_battle_stack::LinkAuras() {
  if (!gpCombatManager) return;
  // For a one-hex body directions 6 and 7 only repeat two of the first six.
  const int directions = IsTwoHex() ? 8 : 6;
  const type_stack_link self = Link();
  const int controlling = GetControllingSide();
  for (int d = 0; d < directions; ++d) {
    const int n = GetAdjacentHexOfBody(hex, d);
    if (n < 0) continue;
    type_battle_stack* other = gpCombatManager->hexes[n].GetStack();
    if (!other || other == this) continue;
    const bool auraKind = kind == CREATURE_KIND_AURA_A || kind == CREATURE_KIND_AURA_B;
    const bool otherAuraKind = other->kind == CREATURE_KIND_AURA_A || other->kind == CREATURE_KIND_AURA_B;
    // The giver's controlling side is compared with the receiver's own side, here and in the
    // mirrored test below: a hypnotised aura stack of side 1 serves its neighbours of side 0. When
    // both stacks are aura kinds, both tests can hold and each is linked to the other.
    if (otherAuraKind && !other->IsGone() && other->GetControllingSide() == side) {
      // A two-hex neighbour can be met from several directions; AddStackToList keeps it to a
      // single entry.
      AddStackToList(other->auraTargets, self);
      AddStackToList(auraSources, other->Link());
    }
    if (auraKind && controlling == other->side && !other->IsGone()) {
      AddStackToList(auraTargets, other->Link());
      AddStackToList(other->auraSources, self);
    }
  }
}

// Follows the stored links, not the hexes, so it still finds the partners after the stack has
// moved. The loops edit only the partners' lists; its own are cleared afterwards.
void type_battle_stack::UnlinkAuras() {
  const type_stack_link self = Link();
  for (type_stack_link source : auraSources) {
    if (type_battle_stack* s = GetLinkedStack(source)) RemoveStackFromList(s->auraTargets, self);
  }
  for (type_stack_link target : auraTargets) {
    if (type_battle_stack* t = GetLinkedStack(target)) RemoveStackFromList(t->auraSources, self);
  }
  auraSources.clear();
  auraTargets.clear();
}

void type_battle_stack::ReleaseBindings() {
  const type_stack_link self = Link();
  for (type_stack_link bound : binds) {
    type_battle_stack* b = GetLinkedStack(bound);
    if (!b) continue;
    RemoveStackFromList(b->boundBy, self);
    // The bind effect ends only with its last binder: held by A and B, a stack stays bound when A
    // lets go and is freed when B does. Duration, count and list change together to stay in step.
    if (b->boundBy.empty() && b->effectDuration[EFFECT_BIND] > 0) {
      b->effectDuration[EFFECT_BIND] = 0;
      b->effectCount = std::max(0, b->effectCount - 1);
      auto it = std::find(b->effectList.begin(), b->effectList.end(), EFFECT_BIND);
      if (it != b->effectList.end()) b->effectList.erase(it);
    }
  }
  binds.clear();
  // The other direction: the binders forget this stack. Its own bind effect is not ended here.
  for (type_stack_link binder : boundBy) {
    if (type_battle_stack* b = GetLinkedStack(binder)) RemoveStackFromList(b->binds, self);
  }
  boundBy.clear();
}

void type_battle_stack::ResetRetaliations() {
  if (IsWarMachine()) {
    retaliationsLeft = 0;
    return;
  }
  // Kind 4 answers twice a round, and 5000 for kind 5 is in practice no limit. War machines have
  // returned above, so counterstrike gives them nothing.
  retaliationsLeft = kind == 4 ? 2 : kind == 5 ? 5000 : 1;
  if (HasEffect(EFFECT_COUNTERSTRIKE)) retaliationsLeft += counterstrikeBonus;
}

// Starts from baseHitPoints each time, so repeated calls do not compound the factor or the
// halving.
void type_battle_stack::RecomputeHitPoints() {
  float hp = static_cast<float>(baseHitPoints) * hitPointFactor;
  if (HasEffect(EFFECT_AGING)) hp /= 2.0f;
  // Adding 0.95 before truncating rounds up unless the fraction is tiny: base 35 under aging gives
  // 17.5, then 18.45, so 18; an exact 5 stays 5.
  creature.hitPoints = static_cast<int32_t>(hp + 0.95f);
  // Damage lies on the top creature, which must keep at least 1 hit point: when the maximum falls
  // to 18, a damage of 30 is cut to 17.
  if (damage > creature.hitPoints - 1) damage = std::max(0, creature.hitPoints - 1);
}
