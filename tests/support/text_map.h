// Adventure maps drawn as text pictures, for the path search's tests, benchmarks and the world tool: one
// picture per level, rows from the top, one character per cell, every row as long as the picture is
// high (the map is square). Every cell is explored by every player unless drawn '?'; every player is a
// team of its own.
//
//   .  grass          d  dirt           s  sand          n  snow          w  swamp
//   r  rough          u  subterranean   l  lava          ~  water         #  rock
//   x  grass under an impassable object (blocked)        ?  grass nobody has explored
//   =  cobblestone road on grass        -  dirt road on grass             :  gravel road on grass
//   C  cobblestone road on swamp
//   %  swamp under cursed ground (21)   *  grass under magic plains (46)
//   H  the searching hero: hero 0 of player 0, on grass
//   E  an enemy hero (the next free hero of player 1) on grass    F  an allied hero of player 0
//   M  a wandering monster (its neighbours are marked guarded)    R  a resource pile (kind 79)
//   G  a garrison of player 0 (kind 33)    g  a garrison of player 1
//   T  a town of player 0, faction 3 (kind 98)                    t  the same with its town gate
//   K  a coast cell (kind 3) where a hero lands from a boat       B  a boat on water (kind 8)
//   S  water where player 0's kingdom can buy a boat (a boat spot)
//   O  a two-way teleporter of subtype 0 (kind 45)                W  a whirlpool on water (kind 111)
//   U  an underground gate (kind 103), paired with the next 'U' of the other level in reading order
//   k  a key gate of key colour 0 (kind 9) on grass
//
// Game thread only; the game must be gpGame.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class type_game;

struct TextMap {
  uint32_t hero = 0;  // the packed position of 'H' (NO_POSITION without one)
  // The packed positions of every letter, in reading order, level by level.
  std::map<char, std::vector<uint32_t>> marks;
  // The i-th position of a letter; NO_POSITION when there is none.
  uint32_t At(char mark, size_t i = 0) const;
};

// Replaces the game's map by the pictures (one or two levels) and sets the map size: false with the
// reason for a picture that is not square, levels of different sizes or an unknown character.
bool BuildTextMap(type_game& game, const std::vector<std::vector<std::string>>& levels, TextMap& out,
                  std::string& error);
// A square picture of one character.
std::vector<std::string> FilledPicture(int size, char fill);
