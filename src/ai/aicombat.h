// The computer player's move-and-attack choice in battle for a stack toward a chosen target (the berserk
// stack uses it too). A plain baseline until the computer player's combat tactics exist: it strikes
// from where it stands when the target is beside it, else from the free hex beside the target nearest
// to it within its speed, else it moves as near as its speed allows. Distances are hex distances; the
// battlefield search's paths replace them here and only here. Game thread only.
#pragma once

struct type_battle_stack;

// Sets the stack's target and the combat manager's pending action (6 melee, or 2 move).
void AIMoveToAttack(type_battle_stack& stack, const type_battle_stack& target);
