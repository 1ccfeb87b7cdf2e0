// The program's own values for the tables whose content no data set carries: the creature flags the
// rules do not fix (crflags.txt), the fixed fields of the hero traits (hofixed.txt) and the specialty
// kinds and subjects (hsfixed.txt). They are built into the program, in the text-table form the loaders
// read, and a data file of the same name overrides them only when the data set has one. Any thread.
#pragma once

#include <string>

// The built-in text of that table ("crflags.txt", "hofixed.txt" or "hsfixed.txt"), tab-separated rows
// ending in CR LF with two heading rows; empty for any other name.
std::string BuiltInTableText(const std::string& name);
// Whether the built-in creature flags give the kind CREATURE_SHOOTS (a data set's creature traits that
// give it shots agree with that).
bool IsBuiltInShooter(int kind);
