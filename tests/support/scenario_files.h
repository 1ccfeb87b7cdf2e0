// Scenario files for the front end's tests and the sample data set: the four-kingdom map "Fourways"
// (72 x 72; red and blue may be people or the computer, green only a person, orange only the computer)
// and the header-only map files of the list's tests.
#pragma once

#include <string>

#include "support/map_writer.h"

// Fourways' header: its name, description and the four seats with their allowed towns.
MapHeaderSpec FourwaysHeader();
// A map file of the header alone (all a header reader opens), compressed; written under the path with
// its folders made. False with a reason.
bool WriteHeaderOnlyMap(const std::string& path, const MapHeaderSpec& header, std::string& error);
