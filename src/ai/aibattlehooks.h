// Points the map's battles at the computer player's battle work: the simulated battle of two computer
// sides, the spreading of a computer hero's stacks before a fought battle, and the stack tactics of a
// computer side in a fought battle. Installed at the
// program's start. Game thread only.
#pragma once

void InstallComputerBattleHooks();
