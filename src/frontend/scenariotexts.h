// The texts the scenario list shows beside each scenario: the victory conditions ("vcdesc.txt": line 0
// the standard victory, line k + 1 victory kind k), the loss conditions ("lcdesc.txt": line 0 the standard
// loss, line k + 1 loss kind k) and the turn durations of a network game ("turndur.txt", by the set-up's
// turn duration, 10 for no limit). Read once at start-up; each table is kept for the program's life and
// its lines point into it. Game thread only.
#pragma once

constexpr int VICTORY_TEXT_COUNT = 12;
constexpr int LOSS_TEXT_COUNT = 4;
constexpr int TURN_DURATION_TEXT_COUNT = 11;

extern const char* gVictoryTexts[VICTORY_TEXT_COUNT];
extern const char* gLossTexts[LOSS_TEXT_COUNT];
extern const char* gTurnDurationTexts[TURN_DURATION_TEXT_COUNT];

// Each false (the error recorded, naming the table) when its table is missing or has fewer lines than it
// keeps; the texts are then left as they were.
bool LoadVictoryConditionTexts();
bool LoadLossConditionTexts();
bool LoadTurnDurationTexts();

// Forgets the texts (the tests empty the resource cache whole). Tests only.
void ForgetScenarioTextsForTests();
