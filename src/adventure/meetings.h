// Meetings of heroes (object type 34), towns entered, taken or besieged (98), waiting heroes freed (62),
// and the removal of visited objects from the map (advManager::EraseObject and RemoveObjectWithFade in
// meetings.cpp). Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/dialoghooks.h"

class type_hero;

// Message 1058: an object erased from the map (its packed position at offset 20).
constexpr int32_t NET_MSG_ERASE_OBJECT = 1058;
constexpr size_t ERASE_OBJECT_MSG_SIZE = 24;
// Message 1064: two heroes' whole records for the trade screen of two people.
constexpr int32_t NET_MSG_HERO_PAIR = 1064;
constexpr size_t HERO_PAIR_MSG_SIZE = 2264;

// What one spell exchange did: the spells the teacher taught and learned (each sorted by level, then name),
// the two level limits, and the pictures of the report (empty when none was shown).
struct SpellExchange {
  std::vector<int> taught;
  std::vector<int> learned;
  int teacherLimit = 0;
  int pupilLimit = 0;
  std::vector<DialogPicture> pictures;
};
// Two heroes of one team share spells as far as the better of their skills 18 allows; a person at this
// machine is told in one box.
SpellExchange ExchangeSpells(type_hero& hero, type_hero& other);

// NetMsg::InitHeroPair: from-player -1, sender 0, 1064, both heroes' whole records.
std::vector<uint8_t> BuildHeroPairMsg(const type_hero& hero, const type_hero& other);

// Fills the visit handlers of types 34, 62 and 98.
void InstallMeetingHandlers();
