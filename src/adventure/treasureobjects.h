// The objects that give things: treasure and resource objects (treasureobjects.cpp), artifacts lying on
// the map (artifactobjects.cpp), and spell and skill objects (spellobjects.cpp). Their handlers are
// advManager members (advmgr.h); InstallTreasureVisitHandlers points the dispatcher's slots of their
// types at them.
//
// What the three families share lives here: the fields of a data word, the artifact hand-over, the
// guard records of the map's list, the fight with guards, the object's removal and the learn rule of
// spells. Every field read from a data word is checked before use; a bad one gives nothing and is
// logged once (LogBadVisitIndex).
//
// Game thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "shell/dialoghooks.h"

class type_hero;
class type_army;
struct type_map_cell;
struct type_map_guarded_message;

// Fills gObjectVisitHandlers for types 5, 12, 22, 29, 39, 55, 63, 79, 81, 82, 86, 88-90, 93, 101, 105,
// 108, 109, 112 and 113.
void InstallTreasureVisitHandlers();

namespace treasure {

// Resources 0..6, 6 being gold.
constexpr int kGold = 6;
constexpr int kResourceKinds = 7;
// A type 63 treasure keeps its spell above the eight visitor bits (5-12) so that marking the object
// visited by player 7's team cannot change the spell; the map set-up writes it there too.
constexpr int kSpellTreasureSpellShift = 13;
constexpr int kSpellTreasureSpellBits = 8;

// Bits shift..shift+width-1 of a data word, unsigned and sign-extended.
uint32_t Field(int32_t word, int shift, int width);
int32_t SignedField(int32_t word, int shift, int width);
// The word with the field replaced by value (cut to the width).
int32_t WithField(int32_t word, int shift, int width, uint32_t value);

// Range checks of fields read from map data: false (logged once) when the value cannot be used.
bool ValidResource(int32_t resource);
bool ValidArtifact(int32_t artifact);
bool ValidSpell(int32_t spell);
bool ValidSecondarySkill(int32_t skill);
bool ValidPrimarySkill(int32_t skill);

// Whether the hero carries the most artifacts its backpack can hold.
bool BackpackFull(const type_hero& hero);

// Hands an artifact to a hero: the first worn slot its slot set allows, else the backpack; then the
// scenario's acquire-artifact victory is checked; a computer player's hero then wears what raises its
// value. False when it went nowhere (a full backpack).
bool GiveArtifact(type_hero& hero, int artifact, int32_t extra);

// Sets the object's visitor bits (5-12) of every player of the hero owner's team.
void MarkVisitorBits(type_map_cell& cell, const type_hero& hero);
// The hero takes the levels its experience gives (owned heroes only).
void RunLevelUps(type_hero& hero);
// The experience a chest offers instead of gold: (gold - 500) x (1 + learning factor), truncated after
// the multiplication and held within 32 bits.
int32_t ExperienceForGold(const type_hero& hero, int32_t gold);

// Takes the placed object off the map with the pick-up fade (its erase message and replay record).
void RemoveObject(type_map_cell& cell, uint32_t position);

// The guard record of the map's list a data word names in bits 19-30; null (logged once) outside it.
const type_map_guarded_message* GuardRecordOf(int32_t data);
// A record guards its object when its flag is set and at least one of its slots holds a creature kind.
bool HasGuards(const type_map_guarded_message& record);

// The guard army of a record: its slots whose creature kind is in the table (others logged, left out).
type_army GuardArmy(const type_map_guarded_message& record);
// The hero's army against a guard army (no defending player): true when the hero won.
bool FightGuardArmy(type_hero& hero, type_army& guards);

// Whether the hero may learn the spell: a spell book worn, and the spell's level at most the hero's
// wisdom level + 2.
bool MayLearnSpell(const type_hero& hero, int spell);
bool KnowsSpell(const type_hero& hero, int spell);
void LearnSpell(type_hero& hero, int spell);

// The name of a resource, an artifact, a spell or a secondary skill ("" outside their tables).
std::string ResourceNameLower(int resource);
const char* ArtifactName(int artifact);
const char* SpellName(int spell);
const char* SecondarySkillName(int skill);

// A text row formatted with texts (a row that asks for other arguments shows as it stands).
std::string FormatRow(const char* row, std::initializer_list<const char*> texts);
// Boxes of the visits: a message (OK), a Yes/No question (true for Yes).
void Show(const std::string& text, std::initializer_list<DialogPicture> pictures = {});
bool Ask(const std::string& text, std::initializer_list<DialogPicture> pictures = {});
// Clears the bottom panel's request before a question that waits on the player.
void ClearBottomPanelRequest();
// The computer's rule for a visit that asks first: only when it values the object above 0.
bool ComputerWantsObject(const type_hero& hero, uint32_t position);

}  // namespace treasure
