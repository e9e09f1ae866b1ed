/*
 * Gives Blueprint callers null-tolerant questions and switches about one agent's board. Calls that
 * need the board go from stub to board through BoardOf, and reaction calls go one step further
 * through RunningReactionOf. If a link in that chain is null, a query answers false and a setter
 * does nothing, so callers need no checks of their own. The setters leave flags on the board or on
 * the running reaction, for other code to act on.
 */
#include "OstraAIBoardBlueprintFunctionLibrary.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "Reactions/OstraAIRunningReactionContext.h"

QS_IMPLEMENT_CLASS(UOstraAIBoardBlueprintFunctionLibrary, "OstraAI")

bool UOstraAIBoardBlueprintFunctionLibrary::IsLeaderOrFollowerOfPlayer(const UOstraAIStub* Stub) { return Stub && Stub->IsLeaderOrFollowerOfPlayer(); }

namespace OstraAIBoardLibrary
{
UOstraAIBoard* BoardOf(const UOstraAIStub* Stub) { return Stub ? Stub->GetAIBoard() : nullptr; }

FOstraAIRunningReactionContext* RunningReactionOf(const UOstraAIStub* Stub)
{
    UOstraAIBoard* Board = BoardOf(Stub);
    return Board ? Board->GetRunningReaction() : nullptr;
}
} // namespace OstraAIBoardLibrary

bool UOstraAIBoardBlueprintFunctionLibrary::GetIsInCombat(const UOstraAIStub* AIStub)
{
    const UOstraAIBoard* Board = OstraAIBoardLibrary::BoardOf(AIStub);
    return Board && Board->Combat.bInCombat;
}

bool UOstraAIBoardBlueprintFunctionLibrary::GetIsInFollowerMode(const UOstraAIStub* AIStub)
{
    const UOstraAIBoard* Board = OstraAIBoardLibrary::BoardOf(AIStub);
    // An agent on its way back (bReturnToAP) is not in follower mode here, although
    // IsLeaderOrFollower, which ignores that flag, still answers true for it.
    return Board && Board->Follower.bFollowerModeEnabled && !Board->Follower.bReturnToAP;
}

bool UOstraAIBoardBlueprintFunctionLibrary::GetIsInLeaderMode(const UOstraAIStub* AIStub)
{
    const UOstraAIBoard* Board = OstraAIBoardLibrary::BoardOf(AIStub);
    return Board && Board->Leader.bLeaderModeEnabled;
}

bool UOstraAIBoardBlueprintFunctionLibrary::GetIsReadyForFinisher(const UOstraAIStub* AIStub)
{
    const UOstraAIBoard* Board = OstraAIBoardLibrary::BoardOf(AIStub);
    return Board && Board->Combat.bIsReadyForFinisher;
}

bool UOstraAIBoardBlueprintFunctionLibrary::GetIsInReaction(const UOstraAIStub* AIStub) { return OstraAIBoardLibrary::RunningReactionOf(AIStub) != nullptr; }

bool UOstraAIBoardBlueprintFunctionLibrary::GetIsInReactionAndShouldAbortCommunityBehavior(const UOstraAIStub* AIStub)
{
    const FOstraAIRunningReactionContext* Running = OstraAIBoardLibrary::RunningReactionOf(AIStub);
    // False can mean that no reaction runs or that the running one does not ask for the abort.
    return Running && Running->bShouldAbortCommunityBehavior;
}

bool UOstraAIBoardBlueprintFunctionLibrary::IsLeaderOrFollower(const UOstraAIStub* AIStub)
{
    const UOstraAIBoard* Board = AIStub && IsValid(AIStub) ? OstraAIBoardLibrary::BoardOf(AIStub) : nullptr;
    return Board && (Board->Leader.bLeaderModeEnabled || Board->Follower.bFollowerModeEnabled);
}

void UOstraAIBoardBlueprintFunctionLibrary::RequestRestoreCurrentReactionAfterBehaviorChange(UOstraAIStub* AIStub)
{
    if (FOstraAIRunningReactionContext* Running = OstraAIBoardLibrary::RunningReactionOf(AIStub))
    {
        // The request lives on the running reaction's context, so a call made while no reaction
        // runs leaves no trace.
        Running->bRestoreAfterBehaviorChange = true;
    }
}

void UOstraAIBoardBlueprintFunctionLibrary::SetIgnoreGuardAreas(UOstraAIStub* AIStubm, bool bIgnore)
{
    if (UOstraAIBoard* Board = OstraAIBoardLibrary::BoardOf(AIStubm))
    {
        Board->Combat.bIgnoreGuardAreas = bIgnore;
    }
}

void UOstraAIBoardBlueprintFunctionLibrary::SetReactionToShouldAbortCommunityBehavior(UOstraAIStub* AIStub)
{
    if (FOstraAIRunningReactionContext* Running = OstraAIBoardLibrary::RunningReactionOf(AIStub))
    {
        Running->bShouldAbortCommunityBehavior = true;
        // AIStub needs no check of its own: a null stub would have given no running reaction. The
        // flag is set first, so that whatever the exit request triggers already finds it.
        AIStub->RequestQuickActionPointExit();
    }
}
