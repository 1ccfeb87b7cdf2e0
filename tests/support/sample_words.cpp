/*
 * Turns the numbers of creatures, heroes, classes, skills, spells, artifacts and towns into
 * invented English names, and supplies whole tables of object names and event texts. A name lookup
 * checks its number against a fixed range first and answers a stock word outside it, so a bad
 * number still gives readable text. Inside the range it reads a table directly or splits the
 * number by division and remainder to join two word parts. The table builders at the end return
 * vectors in which a text's position is its number, so order matters there as much as wording. The
 * word tables are constant, and no call leaves anything behind for the next one.
 */
#include "support/sample_words.h"

#include <map>

#include "game/builtintables.h"

namespace {

// The plural of an English noun phrase, by its last word.
std::string Plural(const std::string& name) {
  // Tells whether the name finishes with the given tail, comparing case as written.
  auto ends = [&](const std::string& tail) {
    // The size test has to come first: the sizes are unsigned, so for a name shorter than the tail
    // the subtraction would wrap to a huge position and compare would throw.
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  };
  // Turns "Amber Spearman" into "Amber Spearmen". The rules run from special to general and the
  // first match returns, so a new irregular word belongs above the rule that would otherwise catch
  // it.
  if (ends("man")) return name.substr(0, name.size() - 3) + "men";
  // Drops "us" and adds "i", giving "Colossi". It must stay above the next rule, which would match
  // the final s and give "Colossuses".
  if (ends("Colossus")) return name.substr(0, name.size() - 2) + "i";
  if (ends("s") || ends("x") || ends("ch")) return name + "es";
  // The f itself is cut off before "ves" is added, as in "Wolf" to "Wolves".
  if (ends("f")) return name.substr(0, name.size() - 1) + "ves";
  return name + "s";
}

}  // namespace

// Kinds 0 to 111 are composed from a people and a rank, 112 to 121 are read from a list, and any
// other number is a "Wanderer". The singular is always built first and the plural derived from it,
// so the two forms cannot drift apart.
std::string SampleCreatureName(int kind, bool plural) {
  // Eight peoples of seven ranks, each rank in a plain and an upgraded form (the shooters of a rank named
  // as shooters); then the wild creatures and the war machines.
  static const char* const kPeoples[8] = {"Amber", "Frost", "Grove", "Stone",
                                          "Storm", "Dusk",  "Ash",   "Marsh"};
  // One row for each rank, with the plain form first and the upgraded form second.
  static const char* const kRanks[7][2] = {
      {"Spearman", "Halberdier"}, {"Warden", "Guardian"}, {"Hound", "Warhound"}, {"Rider", "Lancer"},
      {"Seer", "Oracle"},         {"Drake", "Firedrake"}, {"Giant", "Colossus"}};
  // Same shape as kRanks, row for row, so that one pair of indexes works in either table. Changing
  // the size of one means changing the other.
  static const char* const kShooters[7][2] = {
      {"Slinger", "Sharpshooter"},     {"Bowman", "Marksman"}, {"Spitter", "Venom Spitter"},
      {"Crossbowman", "Arbalest"},     {"Mage", "Archmage"},   {"Hurler", "Boulder Hurler"},
      {"Stormcaller", "Thundercaller"}};
  // Kinds 112 to 117 are the creatures and 118 to 121 the machines, so the order here fixes which
  // number gets which name.
  static const char* const kOthers[10] = {"Wild Boar",    "Cave Troll", "Marsh Imp", "Dune Runner",
                                          "Night Owl",    "Old Bear",   "Catapult",  "Bolt Thrower",
                                          "Healing Tent", "Supply Cart"};
  std::string name;
  // 112 is 8 peoples times 14 kinds, that is 7 ranks in 2 forms. The bound protects the table
  // reads below.
  if (kind >= 0 && kind < 112) {
    // Only the noun depends on whether the kind shoots; the people and the rank come from the
    // number alone. A reference can bind to either table because both have the same array type.
    const auto& nouns = IsBuiltInShooter(kind) ? kShooters : kRanks;
    // Kind 37 is people 37 / 14 = 2, "Grove"; 37 % 14 = 9 and 9 / 2 = 4 pick the fifth rank, and
    // 37 % 2 = 1 its upgraded form: "Grove Oracle", or "Grove Archmage" for a shooter. Taking kind
    // % 2 directly works because 14 is even, so each people starts on a plain form.
    name = std::string(kPeoples[kind / 14]) + " " + nouns[kind % 14 / 2][kind % 2];
  } else if (kind >= 112 && kind < 122) {
    name = kOthers[kind - 112];
  } else {
    name = "Wanderer";
  }
  // Works on the finished name, fallback included, and changes only its ending, so the people's
  // word in front stays as it is.
  return plural ? Plural(name) : name;
}

// Joins one of 13 beginnings to one of 10 endings, which covers heroes 0 to 129. The beginnings
// all start with different letters, so no two heroes in the range share a name.
std::string SampleHeroName(int hero) {
  static const char* const kFirst[13] = {"Al",  "Bel", "Cor", "Dar", "El",  "Fen", "Gar",
                                         "Hal", "Is",  "Jor", "Kel", "Lor", "Mor"};
  static const char* const kSecond[10] = {"dric", "wen",  "ian", "a",    "eth",
                                          "rin",  "mund", "ora", "vald", "ith"};
  // Must come before the table reads: a negative number, or 130 and above, would index outside the
  // arrays.
  if (hero < 0 || hero >= 130) return "Nameless";
  // Ten heroes in a row share a beginning. Hero 47 takes 47 / 10 = 4, "El", and 47 % 10 = 7,
  // "ora", giving "Elora". The explicit std::string is needed because two character pointers
  // cannot be added.
  return std::string(kFirst[hero / 10]) + kSecond[hero % 10];
}

// The class number is the position in the table; numbers outside 0 to 15 give "Wanderer", the same
// word as an unknown creature.
std::string SampleClassName(int heroClass) {
  static const char* const kClasses[16] = {"Warden",   "Sage",   "Ranger", "Druid", "Smith",  "Alchemist",
                                           "Marshal",  "Seer",   "Reaver", "Witch", "Raider", "Shaman",
                                           "Sentinel", "Mystic", "Drover", "Oracle"};
  return heroClass >= 0 && heroClass < 16 ? kClasses[heroClass] : "Wanderer";
}

// The skill number is the position in the table, so entries may be reworded but not reordered.
// Numbers outside 0 to 27 give "Craft".
std::string SampleSkillName(int skill) {
  static const char* const kSkills[28] = {
      "Wayfinding",  "Bowcraft",   "Supply",      "Scouting",   "Parley",    "Seafaring",  "Leadership",
      "Wisdom",      "Spellcraft", "Fortune",     "Ballistics", "Eagle Eye", "Grave Lore", "Stewardship",
      "Flame Lore",  "Wind Lore",  "Tide Lore",   "Stone Lore", "Sharing",   "Tactics",    "Artillery",
      "Quick Study", "Swordplay",  "Shieldcraft", "Insight",    "Sorcery",   "Resolve",    "First Aid"};
  return skill >= 0 && skill < 28 ? kSkills[skill] : "Craft";
}

// Adventure spells take numbers 0 to 9, battle spells 10 to 69 and creature abilities 70 to 79;
// anything else is a "Charm".
std::string SampleSpellName(int spell) {
  // The size is written out, so an entry too many fails to compile, but one too few leaves a null
  // pointer at the end, which must not be turned into a string. A lost comma has that effect too:
  // it glues two names together and moves all later ones down by one.
  static const char* const kSpells[80] = {
      // The adventure spells.
      "Summon Boat", "Scuttle Boat", "Visions", "Far Sight", "Veil", "Wind Sight", "Fly", "Water Walk",
      "Dimension Door", "Town Portal",
      // The battle spells.
      "Quicksand", "Land Mine", "Force Field", "Fire Wall", "Earthquake", "Magic Arrow", "Ice Bolt",
      "Lightning Bolt", "Decay", "Chain Lightning", "Frost Ring", "Combustion", "Inferno", "Meteor",
      "Death Ripple", "Sacred Breath", "Fire Storm", "Shield", "Air Shield", "Fire Shield", "Ward of Air",
      "Ward of Fire", "Ward of Water", "Ward of Earth", "Ward", "Dispel", "Backlash", "Cure", "Resurrection",
      "Animate Dead", "Sacrifice", "Bless", "Curse", "Bloodlust", "Precision", "Weakness", "Tough Skin",
      "Disruptor", "Prayer", "Mirth", "Sorrow", "Fortune", "Misfortune", "Tailwind", "Muckmire", "Slayer",
      "Frenzy", "Fear", "Counterstrike", "Berserk", "Hypnotise", "Forget", "Blind", "Teleport",
      "Remove Obstacle", "Clone", "Fire Spirit", "Earth Spirit", "Water Spirit", "Air Spirit",
      // The creatures' abilities.
      "Stone Gaze", "Poison", "Bind", "Disease", "Paralyze", "Age", "Death Cloud", "Lightning Strike",
      "Dispel Ability", "Death Stare"};
  return spell >= 0 && spell < 80 ? kSpells[spell] : "Charm";
}

// Numbers 0 to 6 have names of their own; 7 to 134 combine 8 materials with 16 things.
std::string SampleArtifactName(int artifact) {
  static const char* const kFirst[7] = {"Spell Book", "Spell Scroll", "Grail",       "Catapult",
                                        "Ballista",   "Supply Cart",  "Healing Tent"};
  // Settles the named ones before 7 is subtracted further down. A negative number falls through to
  // the next range test.
  if (artifact >= 0 && artifact < 7) return kFirst[artifact];
  static const char* const kMaterials[8] = {"Oaken", "Iron",    "Silver", "Golden",
                                            "Amber", "Crystal", "Ember",  "Frost"};
  static const char* const kThings[16] = {"Helm",    "Cloak", "Amulet",  "Sword", "Shield", "Mail",
                                          "Ring",    "Band",  "Boots",   "Charm", "Orb",    "Horn",
                                          "Lantern", "Quill", "Chalice", "Crown"};
  if (artifact < 0 || artifact >= 7 + 8 * 16) return "Trinket";
  const int i = artifact - 7;
  // Sixteen artifacts in a row share a material. Artifact 60 gives i = 53, so 53 / 16 = 3 is
  // "Golden" and 53 % 16 = 5 is "Mail": "Golden Mail". The last one, 134, is "Frost Crown".
  return std::string(kMaterials[i / 16]) + " " + kThings[i % 16];
}

// Combines 16 beginnings with 8 endings for towns 0 to 127; other numbers give "Outpost".
std::string SampleTownName(int index) {
  static const char* const kFirst[16] = {"Ember",  "Frost", "Oak",    "Stone", "Storm", "Dusk",
                                         "Ash",    "Reed",  "Bright", "Moss",  "Iron",  "Raven",
                                         "Willow", "Thorn", "Salt",   "Elder"};
  static const char* const kSecond[8] = {"hold", "gate", "ford", "wick", "vale", "haven", "crest", "mere"};
  if (index < 0 || index >= 128) return "Outpost";
  // The remainder picks the beginning here, the reverse of the hero names, so neighbouring towns
  // start differently while sixteen in a row share an ending. Town 37 takes 37 % 16 = 5, "Dusk",
  // and 37 / 16 = 2, "ford": "Duskford".
  return std::string(kFirst[index % 16]) + kSecond[index / 16];
}

// Returns 165 names, indexed by object kind. Several kinds share a name, "Monster" for one, so a
// name cannot be traced back to a single kind.
std::vector<std::string> SampleObjectNames() {
  // Fills every place beforehand, so kinds with no entry below, such as 0, 18 or 21, still read
  // "Landmark" and not an empty string.
  std::vector<std::string> names(165, "Landmark");
  // Keyed by number so that gaps need no filler rows. If a number is written twice, only one of
  // its texts survives, without any error.
  const std::map<int, const char*> kNames = {
      {1, "Rocks"},
      {2, "Altar of Offerings"},
      {3, "Landing"},
      {4, "Training Ground"},
      {5, "Artifact"},
      {6, "Chest of Rewards"},
      {7, "Artifact Market"},
      {8, "Boat"},
      {9, "Key Gate"},
      {10, "Key Keeper's Tent"},
      {11, "Banner Stone"},
      {12, "Camp of Plenty"},
      {13, "Map Seller"},
      {14, "Clover Field"},
      {15, "Shrouding Tower"},
      {16, "Creature Bank"},
      {17, "Creature Dwelling"},
      {20, "Creature Dwelling"},
      {22, "Cache"},
      {23, "Shield Post"},
      {24, "Haunted Ruins"},
      {25, "Dragon Lair"},
      {27, "Lookout"},
      {28, "Lucky Spring"},
      {29, "Woodcutter's Hut"},
      {30, "Wishing Well"},
      {31, "Oasis"},
      {32, "Library Stone"},
      {33, "Garrison"},
      {34, "Hero"},
      {35, "Hill Fort"},
      {37, "Beacon"},
      {38, "Sundial"},
      {39, "Lean-to"},
      {41, "Tree of Lore"},
      {42, "Watchtower"},
      {43, "Portal"},
      {44, "Standing Stones"},
      {45, "Two-way Portal"},
      {47, "Sage's Hut"},
      {48, "Moonwell"},
      {49, "Spring of Power"},
      {51, "Sword Post"},
      {52, "Fairy Ring"},
      {53, "Mine"},
      {54, "Monster"},
      {55, "Mystic Garden"},
      {56, "Crossroads Inn"},
      {57, "Obelisk"},
      {58, "Star Tower"},
      {59, "Message in a Bottle"},
      {60, "Sky Tower"},
      {61, "Mage's Stone"},
      {62, "Prison"},
      {63, "Sealed Vault"},
      {64, "Rainbow"},
      {65, "Artifact"},
      {66, "Artifact"},
      {67, "Artifact"},
      {68, "Artifact"},
      {69, "Artifact"},
      {70, "Hero"},
      {71, "Monster"},
      {72, "Monster"},
      {73, "Monster"},
      {74, "Monster"},
      {75, "Monster"},
      {76, "Resource"},
      {77, "Town"},
      {78, "Refugee Camp"},
      {79, "Resource"},
      {80, "Sanctuary"},
      {81, "Scholar"},
      {82, "Sea Chest"},
      {83, "Seer's Hut"},
      {84, "Crypt"},
      {85, "Shipwreck"},
      {86, "Survivor"},
      {87, "Shipyard"},
      {88, "Shrine of Sparks"},
      {89, "Shrine of Currents"},
      {90, "Shrine of Storms"},
      {91, "Signpost"},
      {92, "Siren Rock"},
      {93, "Spell Scroll"},
      {94, "Stables"},
      {95, "Tavern"},
      {96, "Temple"},
      {97, "Thieves' Den"},
      {98, "Town"},
      {99, "Trading Post"},
      {100, "Teacher's Tent"},
      {101, "Treasure Chest"},
      {102, "Tree of Growth"},
      {103, "Gate"},
      {104, "University"},
      {105, "Wagon"},
      {106, "War Machine Yard"},
      {107, "Armoury"},
      {108, "Wreck"},
      {109, "Water Wheel"},
      {110, "Fountain"},
      {111, "Whirlpool"},
      {112, "Windmill"},
      {113, "Wandering Teacher"},
      {114, "Brush"},
      {115, "Cactus"},
      {116, "Canyon"},
      {117, "Crater"},
      {118, "Dead Tree"},
      {119, "Dirt"},
      {120, "Dunes"},
      {121, "Flowers"},
      {122, "Frozen Lake"},
      {123, "Gully"},
      {124, "Hill"},
      {125, "Hole"},
      {126, "Kelp"},
      {127, "Lake"},
      {128, "Lava Flow"},
      {129, "Lava Lake"},
      {130, "Mushrooms"},
      {131, "Log"},
      {132, "Mandrake"},
      {133, "Moss"},
      {134, "Mound"},
      {135, "Mountain"},
      {136, "Oak Trees"},
      {137, "Outcropping"},
      {138, "Pine Trees"},
      {139, "Plant"},
      {140, "River Delta"},
      {141, "Rock"},
      {142, "Sand Dune"},
      {143, "Sand Pit"},
      {144, "Shrub"},
      {145, "Skull"},
      {146, "Stalagmite"},
      {147, "Stump"},
      {148, "Tar Pit"},
      {149, "Trees"},
      {150, "Vine"},
      {151, "Volcanic Vent"},
      {152, "Volcano"},
      {153, "Willow Trees"},
      {154, "Yucca Trees"},
      {155, "Reef"},
      {156, "Bones"},
      {157, "Ice Block"},
      {158, "Ice Floe"},
      {159, "Snow Drift"},
      {160, "Sea Rocks"},
      {161, "Kelp Bed"},
      {162, "Monster"},
      {163, "Monster"},
      {164, "Monster"},
  };
  // The index is not checked, so each key must lie between 0 and 164. A higher kind needs a larger
  // vector above first.
  for (const auto& [kind, name] : kNames) names[static_cast<size_t>(kind)] = name;
  return names;
}

// Returns 187 rows, indexed by row number. When rewording a row, keep the count, order and types
// of its %s and %d: row 88 takes a name and then a price, row 90 a number, a name and a price.
// Keep edge spaces and lower-case openings too, as in rows 90, 106 and 108, which are worded as
// parts of a longer sentence.
std::vector<std::string> SampleAdventureEventLines() {
  // The rows not written here keep a numbered stand-in: the world tool names a row by its text, and the
  // end-to-end runs refuse a stand-in on screen, so a row the main road shows cannot go unwritten.
  std::vector<std::string> lines;
  // Each row gets its own number in its text, so unwritten rows also stay distinct from one
  // another.
  for (int row = 0; row < 187; ++row) lines.push_back("Adventure event " + std::to_string(row) + ".");
  // The rows the visits show, each with the conversions its visit formats it with; every text differs
  // from every other.
  const std::map<int, const char*> kRows = {
      {2, "Your hero's backpack is full: there is no room for more."},
      {3, "Only a hero who knows Wisdom may take this treasure."},
      {4, "Only a hero who knows Leadership may take this treasure."},
      {5, "A keeper asks 2000 gold for the treasure. Will you pay?"},
      {6, "A keeper asks 2500 gold and a measure of ore for the treasure. Will you pay?"},
      {7, "A keeper asks 3000 gold and a measure of crystal for the treasure. Will you pay?"},
      {8, "The guards are beaten, and the %s is yours."},
      {11, "You leave the guards and their treasure alone."},
      {12, "You cannot pay what the keeper asks."},
      {13, "You walk on without paying."},
      {14, "A chest lies here, bound with iron. Will you open it?"},
      {15, "The chest is empty."},
      {16, "Guards spring out to defend what lies here!"},
      {23, "You find a pile of goods and a purse of gold."},
      {24, "You have already bought this map."},
      {25, "A cartographer offers a map of the seas for 1000 gold. Will you buy it?"},
      {26, "A cartographer offers a map of the lands for 1000 gold. Will you buy it?"},
      {27, "A cartographer offers a map of the underground for 1000 gold. Will you buy it?"},
      {28, "You cannot pay the cartographer's 1000 gold."},
      {32, "The %s is guarded. Will you fight for its treasure?"},
      {33, "The %s has already been emptied."},
      {35, "Creatures of the %s would join you: %s. Will you recruit them?"},
      {36, "Creatures of the %s would join you: %s, %s, %s and %s. Will you recruit them?"},
      {37, "Among the cache's goods you find:"},
      {38, "The cache has been emptied."},
      {44, "The %s stands empty."},
      {47, "A dragon sleeps on its hoard. Will you wake it?"},
      {48, "From the lookout you see far across the land."},
      {51, "A woodcutter gives you wood and gold."},
      {52, "A woodcutter gives you wood."},
      {53, "A woodcutter gives you gold."},
      {54, "The woodcutter has nothing to give today."},
      {61, "The seer shows you the land around."},
      {64, "You find a store of goods left by travellers."},
      {65, "Someone has already taken the goods."},
      {69, "You raise your flag over the structure."},
      {70, "The stones stand silent."},
      {84, "The mine is guarded. Will you fight for it?"},
      {85, "The guards of the mine are beaten."},
      {86, "The %s admire your army and would join you for nothing. Will you take them?"},
      {87, "The creatures turn you away."},
      {88, "A %s would join your army for %d gold. Will you pay?"},
      {89, "The creatures would join your army."},
      {90, " %d %s would join for %d gold. Will you pay?"},
      {91, "The %s flee before your army. Will you pursue them?"},
      {92, "You gather what has grown here."},
      {93, "Nothing has grown here since your last visit."},
      {96, "You find a piece of the old map carved in the obelisk."},
      {97, "You have already read this obelisk."},
      {98, "From the top of the tower the land lies open to you."},
      {99, "From the top of the tower the sky lies open to you."},
      {102, "The prisoner is free and joins your kingdom."},
      {103, "You have too many heroes to free another."},
      {104, "The cell stands empty."},
      {105, "A sealed vault lies here. Will you break its seal?"},
      {106, "Inside the vault you learn the spell "},
      {107, "The vault is empty, and its curse falls upon you."},
      {108, "but it is beyond your hero's wisdom."},
      {109, "but your hero has no spell book."},
      {112, "The %s offers %s for hire. Will you recruit them?"},
      {113, "You find a heap of %s."},
      {114, "The sanctuary's peace keeps you safe."},
      {115, "You learn something new."},
      {116, "Someone has emptied this chest before you."},
      {117, "In the chest you find the %s."},
      {118, "The chest is full of gold."},
      {125, "A grateful traveller gives you the %s."},
      {126, "Your backpack is too full to take the traveller's gift."},
      {130, "but your hero's wisdom does not reach that far."},
      {131, "but your hero carries no spell book to write it in."},
      {135, "You find a scroll of %s."},
      {142, "The thieves share what they know."},
      {145, "Among the treasure lies the %s."},
      {146, "You find a chest of gold. Keep the gold, or give it to the poor for experience?"},
      {153, "The gate leads nowhere."},
      {154, "The wagon holds goods."},
      {155, "On the wagon lies the %s."},
      {156, "The wagon is empty."},
      {157, "The yard sells war machines. Will you look at them?"},
      {161, "A wreck lies here. Will you search it?"},
      {162, "In the wreck you find the %s, but the sight of the dead saddens your army."},
      {163, "The wreck holds nothing but sorrow."},
      {164, "The water wheel turns out gold."},
      {165, "The water wheel has nothing for you until next week."},
      {169, "The windmill has nothing for you until next week."},
      {170, "The windmill gives you its goods."},
      {171, "The teacher shows you %s."},
      {172, "You already know %s."},
      {173, "You have no room to learn %s."},
      {174, "you know it already."},
      {175, "%s finds something here."},
      {176, "%s feels weaker in magic."},
      {177, "%s feels stronger in magic."},
      {178, "%s's army loses heart."},
      {179, "%s's army takes heart."},
      {180, "%s feels less lucky."},
      {181, "%s feels lucky."},
      {182, "You lose some of your goods."},
      {183, "You gain:"},
      {184, "You learn a spell."},
      {185, "A %s joins the army of %s."},
      {186, "%s join the army of %s."},
  };
  // Replaces the numbered text of the written rows only. Keys must stay within 0 to 186, as
  // nothing checks the index.
  for (const auto& [row, text] : kRows) lines[static_cast<size_t>(row)] = text;
  return lines;
}

// One line for each kind of mine, found by position: wood, mercury, ore, sulfur, crystal, gems and
// gold, the order the view-world legend's texts also follow, then the abandoned mine. The list
// alone sets the length, so inserting or removing a line shifts those after it.
std::vector<std::string> SampleMineEventLines() {
  return {"You take over the sawmill: it brings wood every day.",
          "You take over the laboratory: it brings mercury every day.",
          "You take over the ore pit: it brings ore every day.",
          "You take over the sulfur dune: it brings sulfur every day.",
          "You take over the crystal cavern: it brings crystal every day.",
          "You take over the gem pond: it brings gems every day.",
          "You take over the gold mine: it brings gold every day.",
          "You take over the abandoned mine."};
}
