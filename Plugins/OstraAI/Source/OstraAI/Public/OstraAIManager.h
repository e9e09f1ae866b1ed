#pragma once
// The game AI's manager of the player's encounters, as far as the player's own abilities use it: AI agents held by the
// player (a blood drink), their reactions, and a circle around the player that other characters keep out of. Declared
// with what the abilities ask of it; the game AI's manager (UVantrelAIManager) answers it. Game thread only.
#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class AActor;
class UOstraAIStub;

// What the manager knows of the player in its current encounter.
struct FOstraAIManagerPlayerRecord
{
    TWeakObjectPtr<UOstraAIStub> PlayerStub;
    bool bAlive = false;
    // At least one agent engages the player.
    bool bEngaged = false;
    // The player's board reports an active fight.
    bool bFightActive = false;
    // The agents engaging the player.
    std::vector<TWeakObjectPtr<UOstraAIStub>> EngagingStubs;
};

class UOstraAIManager : public UWorldSubsystem
{
    QS_CLASS(UOstraAIManager, UWorldSubsystem)
public:
    // The world's manager; null without world or manager.
    static UOstraAIManager* Get(const UObject* WorldContextObject);

    // The player holds the agent (true) or lets it go; nothing for a null agent.
    virtual void AIManagerHoldStub(UOstraAIStub* Stub, bool bHeld) = 0;
    // Sends a reaction event ("OstraAI.Action.Reaction.Died") to the agent's board; nothing for a null agent.
    virtual void SendReaction(UOstraAIStub* Stub, FGameplayTag Reaction) = 0;
    // Other characters than Except keep out of the circle (centre in world space, radius in centimetres); a radius of
    // 0 or less clears the player's circle instead.
    virtual void RequestExclusionCircle(AActor* Player, const FVector& Centre, float Radius, AActor* Except) = 0;
    virtual void ClearExclusionCircle(AActor* Player) = 0;

    // The manager's record of the player; false without a player agent. It is read from the player's agent and its
    // board, which keep it.
    virtual bool GetPlayerRecord(FOstraAIManagerPlayerRecord& OutRecord) const;
    // The player is still in a fight once it lets a held agent go: alive and engaged, and either its board reports
    // the fight or an engaging agent is conscious, hostile towards the player and able to fight.
    bool ShouldPlayerReturnToCombat() const;
};
