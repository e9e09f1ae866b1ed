/*
 * Checks who may pass a door, who has to queue and what each NPC is told, using controllers with
 * fixed answers that write every message to a shared log. NPCs are moved by setting their
 * location: X 0 lies in the traversal area, X 150 only in the approach, X 260 outside both. The
 * fixture points the global log at its own list before it spawns the door and takes it back first
 * in TearDown. Tests often clear the log after the setup moves, so that only later messages are
 * compared.
 */
#include "AI/AIController.h"
#include "AIDoubles.h"
#include "OstraAISendEvent.h"
#include "OstraAITags.h"
#include "DoorTestTypes.h"
#include "Framework/BoxComponent.h"
#include "Object/ClassRegistration.h"
#include "Passage/VantrelPassageUser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace
{
// Points at the running test's list without owning it. It is null outside a test, and Tell then
// drops the message.
std::vector<FString>* GPassageLog = nullptr;
} // namespace

// An NPC's controller that records what the door tells it, under its name.
class APassageTestController : public AAIController, public IVantrelPassageUser
{
    QS_CLASS(APassageTestController, AAIController)
public:
    bool WantsToUsePassages() const override { return bCanEnter; }
    // With an occupant in the door, true sends the pawn to the queue and false lets it pass
    // alongside. An empty door admits a pawn even when this answers true.
    bool CanEnterPassage(const std::vector<APawn*>&) const override { return bMustWait; }
    bool WillCrossPassage(UObject*, const UBoxComponent*, const FBox&) const override { return true; }
    // The comma logs first and then returns true, which accepts the wait.
    bool WaitForPassage(UObject*) override { return Tell("wait"), true; }
    void OnPassageReleasedWithoutResume(UObject*) override { Tell("wait cancelled"); }
    void OnPassageReleasedWithResume(UObject*) override { Tell("wait ended"); }
    // Logged when the door admits the pawn. For one that was queued it comes before "wait ended".
    void AddUsedPassage(UObject*) override { Tell("entered"); }

    bool bCanEnter = true;
    // True by default so that a second NPC queues. A test that wants it to pass alongside clears
    // this before moving the NPC to the door.
    bool bMustWait = true;
    FString Label;

private:
    void Tell(const char* What) const
    {
        if (GPassageLog)
            GPassageLog->push_back(Label + " " + What);
    }
};

// The interface is named in the class registration too, since the C++ base alone does not enter it
// there.
QS_IMPLEMENT_CLASS(APassageTestController, "VantrelWorldTests", [](auto& C) { C.template Interface<IVantrelPassageUser>(); })

class DoorPassageTest : public FDoorTest
{
protected:
    void SetUp() override
    {
        FDoorTest::SetUp();
        GPassageLog = &Log;
        Door = SpawnDoor(FVector(0, 0, 0));
    }
    void TearDown() override
    {
        // The list belongs to the fixture, so the pointer goes before the base tears down and
        // nothing can write through it later.
        GPassageLog = nullptr;
        FDoorTest::TearDown();
    }
    // An NPC far from the door, driven by a recording controller.
    ACharacter* SpawnNPC(const char* Label, const FVector& Location = FVector(0, 0, 5000))
    {
        // Two NPCs in one test need different places, hence 5000 and 6000 in Z. The label is set
        // before Possess so that no message can go out without a name.
        auto* NPC = SpawnStandingCharacter<ACharacter>(Location);
        auto* Controller = World()->SpawnActor<APassageTestController>();
        Controller->Label = Label;
        Controller->Possess(NPC);
        return NPC;
    }
    // An NPC on the locomotion movement, its AI agent's board answering its combat path as told.
    ADoorTestWalker* SpawnAgentNPC(const char* Label, bool bHasCombatPath)
    {
        // Only the combat path is settled here. The target is left to the test, which sets it on
        // the board before the NPC moves to the door.
        ADoorTestWalker* NPC = SpawnWalker(FVector(0, 0, 5000));
        auto* Controller = World()->SpawnActor<APassageTestController>();
        Controller->Label = Label;
        Controller->Possess(NPC);
        GiveAgent(*NPC, bHasCombatPath);
        return NPC;
    }
    static APassageTestController* ControllerOf(ACharacter* NPC) { return Cast<APassageTestController>(NPC->GetController()); }

    std::vector<FString> Log;
    ARecordingDoor* Door = nullptr;
};

TEST_F(DoorPassageTest, TheSecondOfTwoNPCsWaitsAndPassesOnceTheFirstLeavesTheTraversalArea)
{
    ACharacter* First = SpawnNPC("first");
    ACharacter* Second = SpawnNPC("second", FVector(0, 0, 6000));
    First->SetActorLocation(FVector(0, 0, 0));
    Second->SetActorLocation(FVector(150, 0, 0));
    EXPECT_THAT(Log, ElementsAre("first entered", "second wait"));
    EXPECT_EQ(Door->CurrentOccupants.size(), 1u);
    ASSERT_EQ(Door->WaitingPawns.size(), 1u);
    EXPECT_TRUE(Door->IsUsableBy(Second));

    Log.clear();
    // Stepping into the traversal area does not admit a queued pawn: the log was just cleared and
    // shows "second entered" only once, when the first leaves.
    Second->SetActorLocation(FVector(30, 0, 0));
    First->SetActorLocation(FVector(0, 0, 5000));
    EXPECT_THAT(Log, ElementsAre("second entered", "second wait ended"));
    EXPECT_FALSE(Door->IsUsableBy(First)) << "the first learns it left from the door";
    EXPECT_TRUE(Door->WaitingPawns.empty());
}

TEST_F(DoorPassageTest, ReleasingTheOccupantServesTheQueue)
{
    ACharacter* First = SpawnNPC("first");
    ACharacter* Second = SpawnNPC("second", FVector(0, 0, 6000));
    First->SetActorLocation(FVector(0, 0, 0));
    Second->SetActorLocation(FVector(150, 0, 0));
    Log.clear();
    // The first still stands in the doorway. The release alone frees its place, and the queue is
    // served within the call.
    Door->ReleaseUser(First);
    EXPECT_THAT(Log, ElementsAre("second entered", "second wait ended"));
    // A null user changes nothing: the log keeps its two entries.
    Door->ReleaseUser(nullptr);
    EXPECT_EQ(Log.size(), 2u);
}

TEST_F(DoorPassageTest, AnNPCThatNeedNotWaitPassesAlongsideTheFirst)
{
    ACharacter* First = SpawnNPC("first");
    ACharacter* Second = SpawnNPC("second", FVector(0, 0, 6000));
    ControllerOf(Second)->bMustWait = false;
    First->SetActorLocation(FVector(0, 0, 0));
    Second->SetActorLocation(FVector(150, 0, 0));
    EXPECT_THAT(Log, ElementsAre("first entered", "second entered"));
}

// Leaving the approach starts a delay before the wait is cancelled, and coming back must stop it.
// The first half shows that the place is kept, the second that staying out loses it.
TEST_F(DoorPassageTest, AWaitingNPCThatStepsOutAndBackWithinTheReleaseDelayKeepsItsPlace)
{
    ACharacter* First = SpawnNPC("first");
    ACharacter* Second = SpawnNPC("second", FVector(0, 0, 6000));
    First->SetActorLocation(FVector(0, 0, 0));
    Second->SetActorLocation(FVector(150, 0, 0));
    Log.clear();
    Second->SetActorLocation(FVector(260, 0, 0));
    Step(0.1f);
    Second->SetActorLocation(FVector(150, 0, 0));
    // By now 0.1 + 0.3 = 0.4 seconds have passed since the NPC stepped out. The second half shows
    // that 0.3 is enough for a cancellation, so a delay still running would have shown here.
    Step(0.15f, 2);
    EXPECT_TRUE(Log.empty()) << ::testing::PrintToString(Log);
    EXPECT_EQ(Door->WaitingPawns.size(), 1u);

    Second->SetActorLocation(FVector(260, 0, 0));
    Step(0.15f, 2);
    EXPECT_THAT(Log, ElementsAre("second wait cancelled"));
    EXPECT_TRUE(Door->WaitingPawns.empty());
}

TEST_F(DoorPassageTest, LockingLetsTheOccupantGoAndTellsTheWaitingNPCItsWaitIsCancelled)
{
    ACharacter* First = SpawnNPC("first");
    ACharacter* Second = SpawnNPC("second", FVector(0, 0, 6000));
    First->SetActorLocation(FVector(0, 0, 0));
    Second->SetActorLocation(FVector(150, 0, 0));
    Log.clear();
    Door->SetDoorState(EDoorState::Locked);
    // The occupant is let go without a message; only the waiting NPC hears of the lock.
    EXPECT_THAT(Log, ElementsAre("second wait cancelled"));
    EXPECT_TRUE(Door->CurrentOccupants.empty());
    EXPECT_TRUE(Door->WaitingPawns.empty());

    // Unlocking admits the NPCs already standing there.
    Log.clear();
    Door->SetDoorState(EDoorState::Open);
    // The order of the two messages is left open, but not the roles: the one in the traversal area
    // gets in and the one in the approach waits.
    EXPECT_THAT(Log, ::testing::UnorderedElementsAre("first entered", "second wait"));
}

TEST_F(DoorPassageTest, EndOfPlayCancelsTheWaitsAndLetsTheOccupantsGo)
{
    ACharacter* First = SpawnNPC("first");
    ACharacter* Second = SpawnNPC("second", FVector(0, 0, 6000));
    First->SetActorLocation(FVector(0, 0, 0));
    Second->SetActorLocation(FVector(150, 0, 0));
    // Stepping out leaves a delayed release pending when the door is destroyed. Half a second
    // later it would have run out and added a second entry.
    Second->SetActorLocation(FVector(260, 0, 0));
    Log.clear();
    Door->Destroy();
    EXPECT_THAT(Log, ElementsAre("second wait cancelled"));
    Step(0.5f);
    EXPECT_TRUE(Log.size() == 1u) << "no release timer outlives the door";
}

// A request to the movement is expected only with a target and no combat path to it. The other two
// cases must leave Requests empty, though the flag comes and goes in all three.
TEST_F(DoorPassageTest, AnNPCUsingTheDoorIsFlaggedAndAChaserWithoutACombatPathLeavesTheNavigationMeshWhileCrossing)
{
    using FRequest = std::tuple<int32, bool, bool>;
    struct FCase
    {
        const char* What;
        bool bHasTarget;
        bool bHasCombatPath;
        std::vector<FRequest> Requests;
    };
    const FCase Cases[] = {
        {"without a target", false, false, {}},
        {"with a combat path to its target", true, true, {}},
        {"without a combat path to its target", true, false, {FRequest(4, true, false), FRequest(4, false, false)}},
    };
    // All cases share one door, so each NPC has to leave it completely before the next arrives, or
    // the next would queue. A new NPC per case also starts with an empty list of requests.
    for (const FCase& Case : Cases)
    {
        ADoorTestWalker* NPC = SpawnAgentNPC(Case.What, Case.bHasCombatPath);
        UTestAIBoard* Board = Cast<UTestAIBoard>(GetAIBoardOf(NPC));
        ASSERT_NE(Board, nullptr);
        if (Case.bHasTarget)
            Board->Target = NewObject<UTestAIStub>(World());

        NPC->SetActorLocation(FVector(150, 0, 0));
        EXPECT_TRUE(Board->Tags.HasTagExact(TAG_OstraAI_Flag_UsingDoor)) << Case.What << ": flagged on the approach";
        EXPECT_TRUE(NPC->Movement()->Requests.empty()) << Case.What << ": the approach alone keeps the lock";
        // Entering the traversal area makes the first expected request, with true as its second
        // value, and leaving makes the other, with false.
        NPC->SetActorLocation(FVector(0, 0, 0));
        NPC->SetActorLocation(FVector(0, 0, 5000));
        EXPECT_FALSE(Board->Tags.HasTagExact(TAG_OstraAI_Flag_UsingDoor)) << Case.What << ": the flag goes on leaving";
        EXPECT_EQ(NPC->Movement()->Requests, Case.Requests) << Case.What;
        EXPECT_TRUE(Door->PawnsWithNavmeshLockDisabledByThisDoor.empty()) << Case.What;
    }
}
