#pragma once
// The game's NPC combat component. As the AI's combat-state receiver it keeps the combat flag and target that the
// game gives it and, while the NPC's agent takes part in the AI, hands both to the agent's board. While it is active
// (the NPC fights) it marks the NPC as moving: every move its game AI controller requests adds a count of the loose
// tag "AI.Behavior.Combat.Move" (and raises the gameplay event of that tag), every finished move removes one. A move
// still under way when the fight ends keeps its count.
#include "NPCCombatComponent.h"
#include "OstraAICombatStateInterface.h"
#include "AI/AITypes.h"
#include "Core/Delegate.h"

class UQuillstoneNPCCombatComponent : public UNPCCombatComponent, public IOstraAICombatStateInterface
{
    QS_CLASS(UQuillstoneNPCCombatComponent, UNPCCombatComponent)
public:
    void SetAICombatState(bool bInCombat) override;
    bool GetAICombatState() const override { return bAICombatState; }
    void SetAICombatTarget(const FOstraAICombatTarget& Target) override;
    FOstraAICombatTarget GetAICombatTarget() const override { return AICombatTarget; }

    // Entering combat: listens to the moves of the owner's game AI controller.
    void Activate(bool bReset = false) override;
    // Leaving combat: stops listening, then deactivates.
    void Deactivate() override;
    void OnMoveRequest();
    void OnMoveCompleted(FAIRequestID RequestID, EPathFollowingResult Result);

private:
    // The board of the NPC's agent while the agent takes part in the AI; none otherwise.
    UOstraAIBoard* GetActiveBoard() const;

    bool bAICombatState = false;
    FOstraAICombatTarget AICombatTarget;
    // The subscriptions to the controller's move requests and finished moves while the component is active.
    FDelegateHandle MoveRequestHandle;
    FDelegateHandle MoveCompletedHandle;
};
