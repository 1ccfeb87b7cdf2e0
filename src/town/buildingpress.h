// What a press on a building of the town screen opened. The town manager's press table (buildingpress.cpp)
// notes every window or box it runs here; the tools' dumps print it and the tests read it.
//
// Game thread only.
#pragma once

#include <string>

struct TownPressRecord {
  // The window or box that ran: "mageguild", "tavern", "shipyard", "castle", "buildmenu", "market",
  // "blacksmith", "recruit", "outside" (the outside dwelling's recruitment), "gate", "skeletons", "info" (the
  // dwelling's creature panel), "description" (the building's text in a box), "box" (a text table entry in a
  // box); "" for nothing.
  std::string opened;
  // For "box": the table and entry; for "description": the box's mode; for "recruit" and "info": the
  // dwelling 0..13; for "market": the building.
  const char* table = "";
  int entry = -1;
  int mode = 0;
  int dwelling = -1;
  int building = -1;
};

extern TownPressRecord gTownPressRecord;

// A new press: nothing opened yet.
void ResetTownPressRecord();
// A text table entry shown in a box.
void RecordTownPressBox(const char* table, int entry);
// A window that ran.
void RecordTownPressWindow(const char* opened);
// The record as the tools' dumps print it: "opened=NAME" with the fields that belong to it.
std::string DescribeTownPressRecord();
