// The war machines as artifacts and as creatures: a hero carries a machine as a war-machine artifact
// (3 to 6) and takes it into battle as its creature (118 to 121). The town's recruitment, the battle's
// losses and the computer player's purchases share this one mapping. Game thread only.
#pragma once

// The creature a war-machine artifact stands for: 3 -> 118, 4 -> 119, 5 -> 121, 6 -> 120; -1 for any
// other artifact.
int WarMachineCreatureOfArtifact(int artifact);
// The inverse: the artifact of a war-machine creature, -1 for any other kind.
int WarMachineArtifactOfCreature(int creatureKind);
