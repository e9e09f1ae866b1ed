#pragma once
// The game's AI board: who may attack whom by the difficulty's rules, the combat flag told to the NPC's combat
// component and movement, the combat origin, and the look-at target passed to the locomotion character.
#include "OstraAIBoard.h"

class UVantrelAIBoard : public UOstraAIBoard
{
    QS_CLASS(UVantrelAIBoard, UOstraAIBoard)
public:
    void RegisterFragments() override;
    // False as soon as another live aggressive agent (not ignored) blocks by the current action difficulty's
    // bAllowAttackingWhile... flags: one performing a best-node inject, one attacking (or having finished an attack
    // within 0.1 s), one in a parried, blocked or omniblocked reaction.
    bool CanBeAttacked(const std::vector<UOstraAIStub*>& StubsToIgnore) const override;
    // The NPC combat component (with the pawn), then the movement's combat request, then the flag; a change of the
    // flag makes the pawn's controller take the follower of its new state.
    void SetInCombat(bool bInCombat) override;
    void UpdateCombatOrigin() override;
    // The pawn, when it is a locomotion character, looks at the target's pawn (none stops).
    void AddLookAtTarget(UOstraAIStub* InTarget) override;
    // Attackers entered or left: the player's combat mark follows at once.
    void OnAttackersChanged() override;
};
