#pragma once
// The game's manager of the player's encounters: the agents the player holds (a blood drink's struggle), the reactions
// sent to an agent's board, and the circle around the player that other characters keep out of. Created with every
// world that runs the AI; the record of the player is the plug-in's, read from his agent and board. Game thread only.
#include "OstraAIManager.h"

#include <vector>

class UVantrelAIManager final : public UOstraAIManager
{
    QS_CLASS(UVantrelAIManager, UOstraAIManager)
public:
    // An agent held stays in the list until it is let go or gone; holding one already held changes nothing.
    void AIManagerHoldStub(UOstraAIStub* Stub, bool bHeld) override;
    // The agent performs the reaction's action ("OstraAI.Action.Reaction.Died" plays its death); nothing for a null
    // agent, an invalid tag or an agent not initialised.
    void SendReaction(UOstraAIStub* Stub, FGameplayTag Reaction) override;
    // One circle per player, replaced by the next request.
    void RequestExclusionCircle(AActor* Player, const FVector& Centre, float Radius, AActor* Except) override;
    void ClearExclusionCircle(AActor* Player) override;

    bool IsStubHeld(const UOstraAIStub* Stub) const;
    struct FExclusionCircle
    {
        TWeakObjectPtr<AActor> Player;
        FVector Centre;
        // Centimetres; always above 0.
        float Radius = 0.0f;
        TWeakObjectPtr<AActor> Except;
    };
    // The player's circle; null while he has none.
    const FExclusionCircle* FindExclusionCircle(const AActor* Player) const;

private:
    std::vector<TWeakObjectPtr<UOstraAIStub>> HeldStubs;
    std::vector<FExclusionCircle> Circles;
};
