#pragma once
// The game's NPC combat component. As the AI's combat-state receiver it keeps the combat flag and target that the
// game gives it and, while the NPC's agent takes part in the AI, hands both to the agent's board.
#include "NPCCombatComponent.h"
#include "OstraAICombatStateInterface.h"

class UQuillstoneNPCCombatComponent : public UNPCCombatComponent, public IOstraAICombatStateInterface
{
    QS_CLASS(UQuillstoneNPCCombatComponent, UNPCCombatComponent)
public:
    void SetAICombatState(bool bInCombat) override;
    bool GetAICombatState() const override { return bAICombatState; }
    void SetAICombatTarget(const FOstraAICombatTarget& Target) override;
    FOstraAICombatTarget GetAICombatTarget() const override { return AICombatTarget; }

private:
    // The board of the NPC's agent while the agent takes part in the AI; none otherwise.
    UOstraAIBoard* GetActiveBoard() const;

    bool bAICombatState = false;
    FOstraAICombatTarget AICombatTarget;
};
