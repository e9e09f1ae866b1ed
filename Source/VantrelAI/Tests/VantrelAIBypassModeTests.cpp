// How the game's agent takes part in bypassing: the first of its rules that applies gives the mode.
#include "AI/AIController.h"
#include "AI/BlackboardComponent.h"
#include "Actors/ActionPoint.h"
#include "CommunityController.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"
#include "OstraAIDef.h"
#include "OstraAITags.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "VantrelAIBoard.h"
#include "VantrelAIStub.h"
#include "VantrelAITestAgents.h"

#include <gtest/gtest.h>

class UBypassTestStub : public TTestVantrelStub<UVantrelAIStub>
{
    QS_CLASS(UBypassTestStub, UVantrelAIStub)
};
QS_IMPLEMENT_CLASS(UBypassTestStub, "VantrelAITests")

namespace
{
// Adds nothing to the base fixture. Its own name groups the test, and the base supplies the world.
class VantrelAIBypassModeTest : public FEngineTest
{
};

// Several cases also set what a later rule would answer to, so they prove the order as well as the
// rule. A missing pawn, a stub that is not ready, the board's switch and a reached action point
// all give None, whatever else applies.
TEST_F(VantrelAIBypassModeTest, TheFirstRuleThatAppliesGivesTheMode)
{
    // Each case starts from a ready agent with a pawn and a board, then changes one thing.
    struct FCase
    {
        const char* What;
        // Runs after MakeReady, so it can undo any part of the ready state.
        std::function<void(UBypassTestStub&, UOstraAIBoard&)> Change;
        EOstraBypassMode Expected;
    };
    const FCase Cases[] = {
        {"ready", [](UBypassTestStub&, UOstraAIBoard&) {}, EOstraBypassMode::Bypass},
        {"in a reaction", [](UBypassTestStub&, UOstraAIBoard& Board) { Board.CurrentReaction = FInstancedStruct::Make(FOstraAIRunningReactionContext()); },
         EOstraBypassMode::Bypass},
        {"the pawn is gone", [](UBypassTestStub& Stub, UOstraAIBoard&) { Stub.Pawn->Destroy(); }, EOstraBypassMode::None},
        {"not initialised, whatever its tags",
         [](UBypassTestStub& Stub, UOstraAIBoard& Board) {
             // Undoes what MakeReady set up. The combat flag and the tag below would call for
             // another mode if readiness were not asked first.
             Stub.StubState = 0;
             Board.Combat.bInCombat = true;
             Board.AddTag(TAG_OstraAI_Bypassing_Mode_FullCapsule);
         },
         EOstraBypassMode::None},
        {"deinitialised", [](UBypassTestStub& Stub, UOstraAIBoard&) { Stub.StubState |= UOstraAIStub::StubStateDeinitialized; }, EOstraBypassMode::None},
        {"the board keeps it out", [](UBypassTestStub&, UOstraAIBoard& Board) { Board.bBypassOff = true; }, EOstraBypassMode::None},
        {"using its action point",
         [](UBypassTestStub& Stub, UOstraAIBoard& Board) {
             // Without the action point this flag alone gives Combat, as the "fighting" case
             // shows, so None must come from the keys below.
             Board.Combat.bInCombat = true;
             auto* Controller = Stub.Pawn->GetWorld()->SpawnActor<AAIController>();
             // The pawn must be possessed, since the blackboard sits on the controller and is
             // reached from the agent through its pawn.
             Controller->Possess(Cast<APawn>(Stub.Pawn.Get()));
             auto* Keys = Cast<UBlackboardComponent>(Controller->AddComponentByClass(UBlackboardComponent::StaticClass()));
             Keys->SetValueAsObject(CommunityBlackboardKeys::CurrentCommunityObject, Stub.Pawn->GetWorld()->SpawnActor<AActionPoint>());
             // The case needs both keys: an action point as the current object, and the mark that
             // it has been reached.
             Keys->SetValueAsBool(CommunityBlackboardKeys::TargetCommunityObjectReached, true);
         },
         EOstraBypassMode::None},
        {"fighting", [](UBypassTestStub&, UOstraAIBoard& Board) { Board.Combat.bInCombat = true; }, EOstraBypassMode::Combat},
        {"fighting, called back to its guard area, with the full-capsule tag",
         [](UBypassTestStub&, UOstraAIBoard& Board) {
             // Differs from the last case by the full-capsule tag alone, which turns Bypass into
             // FullCapsule.
             Board.Combat.bInCombat = true;
             Board.AddTag(TAG_OstraAI_Flag_ForceReturnToGuardArea);
             Board.AddTag(TAG_OstraAI_Bypassing_Mode_FullCapsule);
         },
         EOstraBypassMode::FullCapsule},
        {"fighting, called back to its guard area",
         [](UBypassTestStub&, UOstraAIBoard& Board) {
             // Being called back overrides the fight: the combat flag alone would give Combat.
             Board.Combat.bInCombat = true;
             Board.AddTag(TAG_OstraAI_Flag_ForceReturnToGuardArea);
         },
         EOstraBypassMode::Bypass},
    };
    for (const FCase& Case : Cases)
    {
        // A new stub, pawn and board for each case, so one case's change cannot leak into the
        // next.
        auto* Stub = NewObject<UBypassTestStub>(World());
        Stub->Pawn = World()->SpawnActor<ACharacter>();
        auto* Board = NewObject<UVantrelAIBoard>(Stub);
        Stub->MakeReady(Board, NewObject<UOstraAIDef>(Stub));
        Case.Change(*Stub, *Board);
        EXPECT_EQ(Stub->GetBypassMode(), Case.Expected) << Case.What;
    }

    // MakeReady is left out, so this agent has a pawn but was never given a board.
    auto* Boardless = NewObject<UBypassTestStub>(World());
    Boardless->Pawn = World()->SpawnActor<ACharacter>();
    EXPECT_EQ(Boardless->GetBypassMode(), EOstraBypassMode::None) << "no board";
}
} // namespace
