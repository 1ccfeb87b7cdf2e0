// The computer player's move-and-attack choice in battle for a stack toward a chosen target (the berserk
// stack uses it too): it strikes from where it stands when the target is beside it, else from the hex
// beside the target on the searched way when the target lies within the stack's speed, else it walks
// along that way as far as this turn carries it; with no way at all it skips its turn. Game thread only.
#pragma once

struct type_battle_stack;

// Sets the stack's target and the combat manager's pending action (6 melee, 2 move, or 12 skip).
void AIMoveToAttack(type_battle_stack& stack, const type_battle_stack& target);
