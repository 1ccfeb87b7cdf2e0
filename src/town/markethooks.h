// Installs the marketplace's windows where the adventure map's trading post and black market ask for
// them. Called once at the program's start. Game thread only.
#pragma once

void InstallMarketHooks();
