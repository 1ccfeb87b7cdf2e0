// The sample data set for tests that start the program: written once per build of the test program into
// a folder beside it, shared by every test process of a run, and copied from there into each test's own
// folder (a copy, not links: tests remove and rewrite files of theirs). Under ctest the set that the tool
// scripts' fixture writes (ARDENT_SAMPLE_SET names its folder, tests/tools/sample_set.sh) is taken instead
// when it was written after this build of the test program, so that a run writes the set once.
#pragma once

#include <string>

// Copies the sample data set ("data/..." and "icon.png") into root, writing the shared copy first when
// this build has none yet; files already under root are overwritten. False with a reason on failure.
bool CopySampleData(const std::string& root, std::string& error);
