#pragma once
// The AI agents as blueprints and the game's AI code reach them. Declared with the lookups the game's
// framework and combat use.
#include "Object/BlueprintFunctionLibrary.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class APawn;
class UOstraAIStub;

class UOstraAIBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UOstraAIBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // The stub the pawn's actor-stub component holds when it is an AI agent; null otherwise or for no pawn.
    static UOstraAIStub* GetAIStub(const APawn* Pawn);

    // A stub argument that is null or not initialised makes these answer null or nothing.
    // The first holder of a ticket of exactly that type on the owner's board; null when the type is absent or none is
    // out.
    static UOstraAIStub* GetFirstTicketHolder(const UOstraAIStub* TicketBoardOwner, const FGameplayTag& TicketType);
    // The stub's attackers in the order tickets are offered to them (the tickets controller's order).
    static void GetTicketCandidates(std::vector<UOstraAIStub*>& OutArray, const UOstraAIStub* Stub);
    // Those in front of the stub: in the horizontal plane, the cosine between its pawn's facing and the direction to
    // the candidate is above 0.5 (60 degrees off is not in front). None without a pawn.
    static void GetTicketCandidatesInFront(std::vector<UOstraAIStub*>& OutArray, const UOstraAIStub* Stub);
    // The enemy the stub hit last, while that enemy is among the stub's own attackers; null otherwise.
    static UOstraAIStub* GetRecentHitEnemy(const UOstraAIStub* Stub);
};
