// The thieves guild: every player of the game compared in up to nine ranking categories (each player's
// flag in the column of its place), and one column per player with its colour and, as far as the
// information level allows, its strongest hero with that hero's primary skills, its personality and its
// best creature. The level is the number of thieves guilds the local player owns (-1 asks for that
// count) or a fixed level given by the opener: the tavern opens it with the local player's own, a map
// object with 99.
//
// Game thread only; one thieves guild window at a time (the per-column data below is shared).
#pragma once

#include <cstdint>

#include "game/army.h"
#include "shell/herowindow.h"

class TResourceDisplay;

enum : int32_t {
  GUILD_RANK_ID_BACKGROUND = 0,
  GUILD_RANK_ID_ATTACK = 1,      // 1 + column
  GUILD_RANK_ID_DEFENCE = 10,    // 10 + column
  GUILD_RANK_ID_POWER = 20,      // 20 + column
  GUILD_RANK_ID_KNOWLEDGE = 30,  // 30 + column
  GUILD_RANK_ID_STATUS_BAR = 40,
  GUILD_RANK_ID_STATUS = 41,
  GUILD_RANK_ID_CATEGORY = 604,  // 604 + category
  GUILD_RANK_ID_CAPTION = 620,   // hero, personality, creature lines
  GUILD_RANK_ID_STRIP = 700,     // strips of places 2 to 8
  GUILD_RANK_ID_HERO = 750,      // 750 + column
  GUILD_RANK_ID_HEADING = 800,   // 800 + place
  GUILD_RANK_ID_CREATURE = 850,  // 850 + column
  GUILD_RANK_ID_COLOUR = 900,    // 900 + column
  GUILD_RANK_ID_CLOSE = 30720,
};
constexpr int RANKING_CATEGORIES = 9;
constexpr int RANKING_COLUMNS = 8;

// Where the flags of g tied players (g = 1..8) stand inside one ranking cell: [g - 1][i].
struct RankingFlagOffset {
  int8_t x, y;
};
extern const RankingFlagOffset gRankingFlagOffsets[8][8];
// The colour picture of each player.
extern const char* const gThievesGuildColourPictures[8];

// How many categories (from 0) an information level shows: 2, 4, 6, 8 or 9.
int RankingCategoriesShown(int level);
// The places of a category as the window shows them: groups[place] holds sizes[place] players in ranking
// order. Tied values share a place, the next place follows directly, and a player out of the game is
// never placed. Answers the number of places taken.
int RankPlayers(int category, int groups[RANKING_COLUMNS][RANKING_COLUMNS], int sizes[RANKING_COLUMNS]);
// The player's hero with the largest army strength (the first one on ties), -1 when none has any.
int ThievesGuildBestHero(int player);
// The player's best creature: the towns' defending armies first, then the heroes' armies; the strictly
// greatest army value wins. False when the player has no creature; else the army holding it and its slot.
bool ThievesGuildBestCreature(int player, type_army& army, int& slot);

class TThievesGuildWindow : public CAdvPopup {
 public:
  // Builds the window and fills it for the level (-1: the local player's thieves guilds).
  explicit TThievesGuildWindow(int level);
  ~TThievesGuildWindow() override;

  int WindowHandler(EventMessage& msg) override;
  void FillRankings(int level);
  // The status line for the widget: a primary skill's name, a best hero's name, a best creature's plural
  // name, the close hint, else nothing.
  void SetRolloverText(int32_t id);

  int32_t columnPlayer[RANKING_COLUMNS] = {-1, -1, -1, -1, -1, -1, -1, -1};
  TResourceDisplay* resourceBar = nullptr;
  // The level the window was filled with (after the count for -1).
  int32_t level = 0;
};

// Per-column data of the last filled window.
extern int32_t gThievesGuildBestHeroes[RANKING_COLUMNS];
extern type_army gThievesGuildArmies[RANKING_COLUMNS];
extern int32_t gThievesGuildCreatureSlots[RANKING_COLUMNS];

// Creates, runs and deletes a thieves guild window for the level; the map's thieves guild passes 99.
void RunThievesGuildWindow(int level);
