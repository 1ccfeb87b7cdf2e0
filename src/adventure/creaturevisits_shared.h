// What the visits of creature objects (dwellingvisits.cpp, monstervisits.cpp) share: their boxes, the
// guards' fight and the removal of a monster. Game thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "base/format.h"
#include "shell/dialoghooks.h"

class type_hero;
struct type_map_cell;

// An OK box; a Yes/No box that answers whether Yes closed it.
void ShowVisitText(const std::string& text, const DialogPicture* pictures = nullptr, int pictureCount = 0);
bool AskVisitQuestion(const std::string& text, const DialogPicture* pictures = nullptr, int pictureCount = 0);
// The Yes/No box's result as it closed (-1 when nothing closed it).
int AskVisitQuestionResult(const std::string& text);
// Appends a formatted line to a message being built.
void AppendVisitText(std::string& message, const std::string& line);
// The bottom panel's pending request is dropped and the panel redrawn before a question.
void ClearBottomPanelRequest();
// A row of the event table formatted with the arguments ("" when they do not fit it).
std::string FormatEventRow(int row, std::initializer_list<FormatArg> args);

// The hero's army against count guards of one kind at the position, split into stacks by the hero's
// strength and the position's seed. True when the hero won; survivors is the count of the guards' own kind
// left after the battle (count itself when no battle was fought).
bool FightGuardStack(type_hero& hero, int kind, int32_t count, uint32_t position, int32_t& survivors);
// Takes the monster or another picked object off the map on every machine, with the kill fade.
void RemoveMapObject(type_map_cell& cell, uint32_t position);
