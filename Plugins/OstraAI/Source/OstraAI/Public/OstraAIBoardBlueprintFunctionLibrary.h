#pragma once
// Questions about an AI agent's board as blueprints and the game's code ask them. Declared with the ones the road
// following of the game's NPCs asks; the AI's board issues add the rest.
#include "Object/BlueprintFunctionLibrary.h"

class UOstraAIStub;

class UOstraAIBoardBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UOstraAIBoardBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // The agent leads the player and waits for them, follows them or follows them for a while; false for no stub.
    static bool IsLeaderOrFollowerOfPlayer(const UOstraAIStub* Stub);

    // A null agent or one without a board answers false and changes nothing.
    static bool GetIsInCombat(const UOstraAIStub* AIStub);
    // Following, and not on its way back to its action point.
    static bool GetIsInFollowerMode(const UOstraAIStub* AIStub);
    static bool GetIsInLeaderMode(const UOstraAIStub* AIStub);
    // The board holds a running reaction; one that must interrupt the community behaviours.
    static bool GetIsInReaction(const UOstraAIStub* AIStub);
    static bool GetIsInReactionAndShouldAbortCommunityBehavior(const UOstraAIStub* AIStub);
    static bool GetIsReadyForFinisher(const UOstraAIStub* AIStub);
    // Leading or following, on its way back or not.
    static bool IsLeaderOrFollower(const UOstraAIStub* AIStub);
    // The running reaction survives the next behaviour change and runs again after it.
    static void RequestRestoreCurrentReactionAfterBehaviorChange(UOstraAIStub* AIStub);
    static void SetIgnoreGuardAreas(UOstraAIStub* AIStubm, bool bIgnore);
    // The running reaction interrupts the community behaviours, and the agent leaves its action point quickly;
    // nothing without a running reaction.
    static void SetReactionToShouldAbortCommunityBehavior(UOstraAIStub* AIStub);
};
