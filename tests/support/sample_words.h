// The sample data set's words: names and short sentences of its own for the rows of the text tables that
// the map, the battles and their windows show, each row with the conversions the game formats it with.
// Names are built from small word lists, so that every row of a table has a name of its own.
#pragma once

#include <string>
#include <vector>

// Creature kind 0..121: its name, singular or plural.
std::string SampleCreatureName(int kind, bool plural);
// Hero 0..127, hero class 0..15, secondary skill 0..27, spell 0..79, artifact 0..126.
std::string SampleHeroName(int hero);
std::string SampleClassName(int heroClass);
std::string SampleSkillName(int skill);
std::string SampleSpellName(int spell);
std::string SampleArtifactName(int artifact);
// The town names by faction: 8 groups of 16.
std::string SampleTownName(int index);
// The 165 map object names by object kind.
std::vector<std::string> SampleObjectNames();
// The adventure event table's rows (advevent.txt): a sentence for every row the visits show.
std::vector<std::string> SampleAdventureEventLines();
// The eight mine-visit messages by resource.
std::vector<std::string> SampleMineEventLines();
