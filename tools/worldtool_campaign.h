// The world tool's look into a campaign file (worldtool.cpp lists the command).
#pragma once

#include <string>
#include <vector>

// campaign FILE [--extract DIR]: FILE from disk or, when no such file exists, from the bitmap archives
// of the data set in dataFolder ("<dataFolder>/data/z8bitmap.lod", then each language folder's).
int CommandCampaignFile(const std::vector<std::string>& args, const std::string& dataFolder);
