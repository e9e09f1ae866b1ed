// A cutscene starting in the agent's world interrupts the reaction it runs, when that reaction lets a cutscene do so.
#include "AIAgentFixture.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Reactions/OstraAIRunningReactionContext.h"

namespace
{
class AIStubCutsceneTest : public AIAgentTest
{
protected:
    UCinematicSubsystem* Cinematics() const { return World()->GetSubsystem<UCinematicSubsystem>(); }
    template <typename FParams>
    static void RunReaction(UOstraAIStub& Stub)
    {
        FOstraAIRunningReactionContext Running;
        Running.Params = FInstancedStruct::Make(FParams());
        Stub.GetAIBoard()->CurrentReaction = FInstancedStruct::Make(Running);
    }
};

TEST_F(AIStubCutsceneTest, ACutsceneStopsOnlyAReactionThatACutsceneMayInterrupt)
{
    ASSERT_NE(Cinematics(), nullptr);
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    ASSERT_TRUE(Stub->IsReady());

    RunReaction<FOstraAIParams_Reaction_AlertGuard>(*Stub);
    Cinematics()->OnDialogueStarted.Broadcast();
    EXPECT_TRUE(Stub->GetAIBoard()->HasActiveReaction()) << "alerting a guard goes on through a cutscene";

    RunReaction<FOstraAIParams_Reaction_InvestigateSuspiciousIntruder>(*Stub);
    Cinematics()->OnDialogueStarted.Broadcast();
    EXPECT_FALSE(Stub->GetAIBoard()->HasActiveReaction());
    EXPECT_FALSE(Stub->GetAIBoard()->CurrentReaction.IsValid());
    Cinematics()->OnDialogueStarted.Broadcast(); // nothing running: nothing to stop
}

TEST_F(AIStubCutsceneTest, TheAgentListensForCutscenesOnceAndOnlyWhileInitialised)
{
    UAgentTestStub* Stub = MakeStub(7);
    GivePawn(Stub);
    AI()->RegisterStub(Stub);
    EXPECT_TRUE(Cinematics()->OnDialogueStarted.IsBoundToObject(Stub));
    Stub->Initialize(); // again, without letting go in between
    Stub->Deinitialize();
    EXPECT_FALSE(Cinematics()->OnDialogueStarted.IsBoundToObject(Stub)) << "one binding, gone";

    // Initialised again for a new pawn it listens again; a reaction left on a stub that is let go is not its concern.
    Stub->Initialize();
    EXPECT_TRUE(Cinematics()->OnDialogueStarted.IsBoundToObject(Stub));
    RunReaction<FOstraAIParams_Reaction_InvestigateSuspiciousIntruder>(*Stub);
    Stub->StubState |= UOstraAIStub::StubStateDeinitialized;
    Stub->OnCutsceneStart();
    EXPECT_TRUE(Stub->GetAIBoard()->HasActiveReaction()) << "not initialised: nothing is interrupted";
    Stub->StubState &= uint8(~UOstraAIStub::StubStateDeinitialized);
}
} // namespace
