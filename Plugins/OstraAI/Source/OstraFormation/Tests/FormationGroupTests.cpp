/*
 * Exercises a formation group in a fixture world: how its columns march and turn, how its pawns
 * are spawned, despawned and steered, and how content over the size limits is refused. A test adds
 * slots and pawn data to an otherwise empty group, feeds it marching points through
 * SetMoveLocation and reads the resulting columns and pawn data straight from their public fields.
 * Tests that read slot positions move the group at least twice, because the first call lays the
 * columns out and a later one places the slots. Spawning ends at a population double: the test
 * queues stubs for it, then plays the population's part by calling the spawner's callbacks itself.
 */
#include "ActorStubDoubles.h"
#include "AI/AIController.h"
#include "AI/PathFollowingComponent.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "EngineTestFixture.h"
#include "GeneratedContent.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "OstraCharacterMovement.h"
#include "OstraFormationConsoleVariables.h"
#include "OstraFormationDefinition.h"
#include "OstraFormationGroup.h"
#include "OstraFormationGroupDefinition.h"
#include "OstraFormationGroup_PawnData.h"
#include "OstraFormationMoveLocation.h"
#include "OstraFormationPopulationSimpleSpawner.h"
#include "PopulationDoubles.h"
#include "ServiceDoubles.h"
#include "Tags/NativeGameplayTags.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Two different tags, so that a spawner entry which dropped the quest tag or the faction, or
// swapped them, fails the spawning test.
QS_DEFINE_NATIVE_TAG(TAG_TestFormationMemberQuest, "Quest.Formation.Member", "");
QS_DEFINE_NATIVE_TAG(TAG_TestFormationFaction, "Faction.Formation", "");

// A group that reports the alert level the test sets (−1: none).
class UAlertTestFormationGroup : public UOstraFormationGroup
{
    QS_CLASS(UAlertTestFormationGroup, UOstraFormationGroup)
public:
    // Reads the field on each call, so a test can change the level between two checks of the same
    // pawn data.
    int32 GetAlertLevel() const override { return AlertLevel; }
    // With −1 the alert ranges play no part in a test that leaves this alone; the pawn
    // definitions' default range is 0 to 0.
    int32 AlertLevel = -1;
};
} // namespace

QS_IMPLEMENT_CLASS(UAlertTestFormationGroup, "OstraFormationTests")

// A character on the locomotion movement, whose root-speed scales the direct steering sets.
class AFormationTestCharacter : public ACharacter
{
    QS_CLASS(AFormationTestCharacter, ACharacter)
};
// The constant below exists for its initialiser, which gives this character
// UOstraCharacterMovement as its movement component before a test spawns one.
QS_IMPLEMENT_CLASS(AFormationTestCharacter, "OstraFormationTests")
const bool bFormationTestMovement =
    ACharacter::SetDefaultSubobjectClass<AFormationTestCharacter, UOstraCharacterMovement>(ACharacter::CharacterMovementComponentName);

namespace
{
// Compares each axis within 1e-6, since the positions come out of floating-point steps. A failing
// axis does not stop the others from being reported, and What names the slot or column in the
// message.
void ExpectNear(const FVector& Actual, const FVector& Expected, const char* What)
{
    EXPECT_NEAR(Actual.X, Expected.X, 1e-6) << What;
    EXPECT_NEAR(Actual.Y, Expected.Y, 1e-6) << What;
    EXPECT_NEAR(Actual.Z, Expected.Z, 1e-6) << What;
}

class FormationGroupTest : public FEngineTest
{
protected:
    // The population double is installed before the base set-up and looked up after it, so that
    // the world it brings up already offers the double as its subsystem.
    void SetUp() override
    {
        FServiceDoubles::Install({UTestPopulation::StaticClass()}, {UPopulationSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Population = World()->GetSubsystem<UTestPopulation>();
        Group = NewObject<UAlertTestFormationGroup>(World());
        Data = NewObject<UOstraFormationDataDefinition>(Group);
        Formation = NewObject<UOstraFormationDefinition>(Data);
        Data->Formation = Formation;
        // This stores the definition and lays nothing out; the columns are built at the first
        // SetMoveLocation, which is why tests can still add slots after the set-up.
        Group->SetFormationDefinition(Data);
    }
    // Undoes the set-up in reverse: the base fixture is taken down while the doubles are still
    // installed. The console variables outlive a test, so each one it set goes back to its default
    // first.
    void TearDown() override
    {
        for (IConsoleVariable* Variable : Touched)
            Variable->ResetToDefault();
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // ASSERT_TRUE returns from this helper and not from the test that called it: an unknown name
    // or a refused value marks the test failed, and the test runs on. The variable is recorded
    // after a successful set, so the tear-down has no null to reset.
    void SetCVar(const char* Name, const char* Value)
    {
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
        ASSERT_TRUE(Variable && Variable->Set(Value, EConsoleSetBy::Console)) << Name;
        Touched.push_back(Variable);
    }
    // The order of the calls matters: the first slot added gets position index 0, the next 1,
    // whatever their columns.
    void AddSlot(int8 X, int8 Y) { Formation->FormationSlots.push_back({{X, Y}}); }
    // Puts the pawn data straight into the group's list. Its PositionIndex stays −1 until the
    // group assigns the indices or the test sets one.
    UOstraFormationGroup_PawnData* AddPawnData(int32 Type = 0, EOstraFormationPawnState State = EOstraFormationPawnState::NotExisting)
    {
        auto* PawnData = NewObject<UOstraFormationGroup_PawnData>(Group);
        PawnData->Type = Type;
        PawnData->PawnState = State;
        Group->FormationPawnsData.push_back(PawnData);
        return PawnData;
    }
    // A character standing at Location, its AI controller possessing it.
    ACharacter* SpawnCharacter(const FVector& Location, UClass* Class = nullptr)
    {
        auto* Character = Cast<ACharacter>(World()->SpawnActor(Class ? Class : ACharacter::StaticClass(), FTransform(FRotator(), Location)));
        auto* Controller = World()->SpawnActor<AAIController>();
        // The controller is what walks the pawn along a path to its helper, so a pawn without one
        // could not show the far case of the movement.
        Controller->Possess(Character);
        return Character;
    }
    // Counts 60 frames to the second: 0.1 s is six ticks. Rounding keeps a product just below a
    // whole number from losing a frame.
    void TickSeconds(double Seconds)
    {
        for (int32 Frame = 0; Frame < int32(std::lround(Seconds * 60.0)); ++Frame)
            Loop.Tick();
    }

    UTestPopulation* Population = nullptr;
    UAlertTestFormationGroup* Group = nullptr;
    UOstraFormationDataDefinition* Data = nullptr;
    UOstraFormationDefinition* Formation = nullptr;
    // The variables a test has set, in order; one set several times is listed, and reset, as
    // often.
    std::vector<IConsoleVariable*> Touched;
};

TEST_F(FormationGroupTest, SlotsAreLaidOutInColumnsOf180BehindEachOtherWithTheirLateralOffsets)
{
    AddSlot(0, 0);
    AddSlot(1, 0);
    AddSlot(-1, 0);
    AddSlot(0, 1);
    AddSlot(2, 1);
    // Interpolation speeds of 0 snap, so the positions checked below are final ones and not steps
    // on the way.
    Group->SetMoveLocation(FVector(1000, 0, 0), FVector(1, 0, 0), 0.1f, 0.0f, 0.0f);
    // The first move lays the slots out; a column heads for the point ahead of it.
    Group->SetMoveLocation(FVector(1010, 0, 0), FVector(1, 0, 0), 0.1f, 0.0f, 0.0f);

    ASSERT_EQ(Group->ColumnsData.size(), 2u);
    EXPECT_EQ(Group->ColumnsData[0].PositionModifiers, (std::vector<int8>{0, 1, -1}));
    EXPECT_EQ(Group->ColumnsData[1].PositionModifiers, (std::vector<int8>{0, 2}));
    EXPECT_EQ(Group->ColumnsData[1].ColumnPosition, 1);
    // Type 0 holds the guards' slots by position index. Index 3 is the slot (0, 1), the first of
    // column 1; index 4 is (2, 1), so its Row is 1, its place within the column, while its
    // RowPosition is 2, its lateral X.
    const auto& Guards = Group->SlotPositions[0];
    EXPECT_EQ(Guards.at(3).Column, 1);
    EXPECT_EQ(Guards.at(4).Row, 1);
    EXPECT_EQ(Guards.at(4).RowPosition, 2);
    // A positive X sits to the right of the marching direction (towards −y along +x), 60 per step.
    ExpectNear(Group->ColumnsData[0].RowPositions[1], FVector(1010, -60, 0), "slot (1, 0)");
    ExpectNear(Group->ColumnsData[0].RowPositions[2], FVector(1010, 60, 0), "slot (-1, 0)");
    // Column 1 marches 1 × 180 behind the point: 1010 − 180 = 830. Its second slot stands 2 × 60 =
    // 120 to the right, at y = −120.
    ExpectNear(Group->ColumnsData[1].RowPositions[0], FVector(830, 0, 0), "slot (0, 1)");
    ExpectNear(Group->ColumnsData[1].RowPositions[1], FVector(830, -120, 0), "slot (2, 1)");
}

TEST_F(FormationGroupTest, WithoutAFormationNoColumnsAreBuiltButTheMarchingPointFollows)
{
    // The group still has its data definition; what is missing is the formation that the
    // definition names.
    Data->Formation = nullptr;
    Group->SetMoveLocation(FVector(50, 0, 0), FVector(1, 0, 0), 0.1f, 0.0f, 0.0f);
    EXPECT_TRUE(Group->ColumnsData.empty());
    EXPECT_EQ(Group->Position, FVector(50, 0, 0));
    ASSERT_NE(Group->FormationActor, nullptr);
    EXPECT_EQ(Group->FormationActor->GetActorLocation(), FVector(50, 0, 0));
}

TEST_F(FormationGroupTest, ATurnSlowsTheColumnsByItsAngle)
{
    AddSlot(0, 0);
    struct FCase
    {
        double Degrees;
        float Factor;
    };
    for (const FCase& Case : {FCase{45.0, 0.6f}, FCase{90.0, 0.2f}, FCase{135.0, 0.2f}, FCase{0.0, 1.0f}})
    {
        // Without columns the next move lays them out afresh facing +x, so the direction left by
        // the previous case does not count towards this one's angle.
        Group->ColumnsData.clear();
        Group->SetMoveLocation(FVector(), FVector(1, 0, 0), 0.1f, 0.0f, 0.0f);
        const double Radians = FMath::DegreesToRadians(Case.Degrees);
        // A new direction counts as a turn; the same one makes the column head for the marching point.
        const FVector Turned(std::cos(Radians), std::sin(Radians), 0.0);
        // In the turning cases the marching point stays put and the change of direction alone sets
        // the factor. One slot makes one column, so the mean over the columns is that column's own
        // factor.
        Group->SetMoveLocation(Case.Degrees == 0.0 ? FVector(10, 0, 0) : FVector(), Turned, 0.1f, 0.0f, 0.0f);
        EXPECT_NEAR(Group->SpeedFactor, Case.Factor, 1e-5) << Case.Degrees << " degrees";
    }
}

TEST_F(FormationGroupTest, ASlotFarFromWhereItShouldBeSnapsWhileANearOneInterpolates)
{
    AddSlot(0, 0);
    Group->SetMoveLocation(FVector(), FVector(1, 0, 0), 0.1f, 1.0f, 0.0f);
    // The slot has no earlier position to interpolate from, so it takes its place at once although
    // the speed is 1.
    Group->SetMoveLocation(FVector(10, 0, 0), FVector(1, 0, 0), 0.1f, 1.0f, 0.0f);
    ExpectNear(Group->ColumnsData[0].RowPositions[0], FVector(10, 0, 0), "new slot");
    Group->SetMoveLocation(FVector(60, 0, 0), FVector(1, 0, 0), 0.5f, 1.0f, 0.0f);
    // Half of the way: 0.5 s at speed 1.
    ExpectNear(Group->ColumnsData[0].RowPositions[0], FVector(35, 0, 0), "near slot");
    // From 35 the slot is now 165 away. Interpolating would bring it half of the way, to 117.5;
    // the expected 200 shows the snap.
    Group->SetMoveLocation(FVector(200, 0, 0), FVector(1, 0, 0), 0.5f, 1.0f, 0.0f);
    ExpectNear(Group->ColumnsData[0].RowPositions[0], FVector(200, 0, 0), "far slot");
}

TEST_F(FormationGroupTest, AFollowingColumnPassesTheTurnPointsOfTheOneAhead)
{
    AddSlot(0, 0);
    AddSlot(0, 1);
    Group->SetMoveLocation(FVector(0, 0, 0), FVector(1, 0, 0), 0.1f, 0.0f, 0.0f);
    // The front turns left at (0, 0): the second column walks on to that corner first.
    Group->SetMoveLocation(FVector(0, 0, 0), FVector(0, 1, 0), 0.1f, 0.0f, 0.0f);
    // The turn is made on the spot, so the corner is the origin, 180 ahead of column 1.
    ASSERT_EQ(Group->ColumnsData[1].Turns.size(), 1u);
    Group->SetMoveLocation(FVector(0, 50, 0), FVector(0, 1, 0), 0.1f, 0.0f, 0.0f);
    // Column 1 started at −180 and walks the same 50 as the front, still along the old direction:
    // −180 + 50 = −130.
    ExpectNear(Group->ColumnsData[1].Position, FVector(-130, 0, 0), "column 1 after 50");
    // The front has now gone 250 since the corner, more than the 180 that column 1 had to walk to
    // reach it, so the column is past the corner and drops it from its list.
    Group->SetMoveLocation(FVector(0, 250, 0), FVector(0, 1, 0), 0.1f, 0.0f, 0.0f);
    EXPECT_TRUE(Group->ColumnsData[1].Turns.empty());
}

// The dead guard and the payload stand between the two living guards. Counting the dead, or
// sharing one counter between the types, would give the last guard 2 instead of 1, and both
// together 3.
TEST_F(FormationGroupTest, PositionIndicesCountEachTypeApartAndSkipTheDead)
{
    auto* Guard = AddPawnData(0);
    auto* Dead = AddPawnData(0, EOstraFormationPawnState::Dead);
    auto* Payload = AddPawnData(1);
    auto* SecondGuard = AddPawnData(0);
    Group->AssignPositionIndices();
    EXPECT_EQ(Guard->PositionIndex, 0);
    EXPECT_EQ(Dead->PositionIndex, -1);
    EXPECT_EQ(Payload->PositionIndex, 0);
    EXPECT_EQ(SecondGuard->PositionIndex, 1);
}

TEST_F(FormationGroupTest, CombatAndDefeatFollowTheMembersStates)
{
    auto* Guard = AddPawnData(0, EOstraFormationPawnState::Active);
    auto* Payload = AddPawnData(1, EOstraFormationPawnState::Fighting);
    // The payload pawn fights, but a payload pawn counts as a fighter only when it is hostile.
    EXPECT_FALSE(Group->IsInCombat());
    Payload->bHostile = true;
    EXPECT_TRUE(Group->IsInCombat());
    // The two queries are not opposites: with an active guard and a fighting hostile payload both
    // answer true, so neither can stand in for the negation of the other.
    EXPECT_TRUE(Group->IsNotInCombat());
    EXPECT_FALSE(Group->IsGuardDefeated());
    Guard->SetDead();
    // The defeat is about the guards: the hostile payload pawn is still fighting here.
    EXPECT_TRUE(Group->IsGuardDefeated());
    // SetActive leaves a dead member dead, so a late activation cannot bring it back.
    Guard->SetActive();
    EXPECT_EQ(Guard->PawnState, EOstraFormationPawnState::Dead);
}

TEST_F(FormationGroupTest, RowNamesAreFoundIgnoringCase)
{
    AddPawnData()->RowName = FName("Guard_Front");
    AddPawnData()->RowName = FName("Payload_Cart");
    EXPECT_EQ(Group->FindPawnDataIndexByRowName("payload_CART"), 1);
    EXPECT_EQ(Group->FindPawnDataIndexByRowName("Rear"), -1);
}

TEST_F(FormationGroupTest, AnAlertRangeWithItsMinimumAboveItsMaximumNeverSpawnsWhileTheGroupReportsALevel)
{
    auto* PawnData = AddPawnData();
    PawnData->PawnSpawnData.AlertLevels = {2, 1};
    // The group reports −1 here, so the range is not looked at, not even one that no level can
    // meet.
    EXPECT_TRUE(PawnData->IsInAlertRange());
    // No level is both at least 2 and at most 1. The four levels try below the range, each of its
    // bounds and above it.
    for (const int32 Level : {0, 1, 2, 3})
    {
        Group->AlertLevel = Level;
        EXPECT_FALSE(PawnData->IsInAlertRange()) << Level;
    }
    PawnData->PawnSpawnData.AlertLevels = {1, 2};
    // Level 2 equals the maximum: the bounds belong to the range.
    Group->AlertLevel = 2;
    EXPECT_TRUE(PawnData->IsInAlertRange());
}

TEST_F(FormationGroupTest, SpawningGoesThroughOneSpawnerPerPawnDataAndPlacesThePawnAtItsSlot)
{
    AddSlot(0, 0);
    // Away from the slot on purpose, so that the place where the pawn is requested and the place
    // where it is put afterwards can be told apart.
    Group->FormationPositionData.SpawnPosition = FVector(5, 5, 0);
    Group->SetMoveLocation(FVector(290, 0, 0), FVector(1, 0, 0), 0.1f, 0.0f, 0.0f);
    Group->SetMoveLocation(FVector(300, 0, 0), FVector(1, 0, 0), 0.1f, 0.0f, 0.0f);
    auto* PawnData = AddPawnData();
    // What the member's definition asks of its NPC goes to its spawner's entry as it stands.
    FOstraFormationPawnDefinition& Definition = PawnData->PawnSpawnData;
    Definition.QuestTag = TAG_TestFormationMemberQuest;
    Definition.OverrideIsEnemy = EHostileOverride::Neutral;
    Definition.AIFaction = TAG_TestFormationFaction;
    Definition.SpawnLevelSettings.LevelModifier = ESpawnLevelModifier::Hard;
    Definition.SpawnLevelSettings.MaxLevel = 12.0f;
    Definition.ReactionConfig = UObject::StaticClass();
    auto* Stub = NewObject<UTestActorStub>(World());
    Stub->Id = 7;
    // A queued stub makes the request succeed, and it then stays pending until the test answers
    // for the population.
    Population->SimpleSpawnStubs = {Stub};

    Group->SpawnPawns();
    ASSERT_NE(PawnData->Spawner, nullptr);
    const FPopulationSimpleSpawnerEntry& Entry = PawnData->Spawner->Entry;
    EXPECT_EQ(Entry.QuestTag, Definition.QuestTag);
    EXPECT_EQ(Entry.OverrideIsEnemy, EHostileOverride::Neutral);
    EXPECT_EQ(Entry.AIFaction, Definition.AIFaction);
    EXPECT_EQ(Entry.SpawnLevelSettings.LevelModifier, ESpawnLevelModifier::Hard);
    EXPECT_EQ(Entry.SpawnLevelSettings.MaxLevel, std::optional<float>(12.0f));
    EXPECT_EQ(Entry.ReactionConfig.Get(), UObject::StaticClass());
    // The group counts as spawned from the request on, before any pawn exists; the member itself
    // is still Spawning.
    EXPECT_TRUE(Group->bSpawned);
    EXPECT_EQ(PawnData->PawnState, EOstraFormationPawnState::Spawning);
    ASSERT_EQ(Population->SimpleSpawnBinds.size(), 1u);
    EXPECT_EQ(Population->SimpleSpawnBinds[0].second, PawnData->Spawner);
    EXPECT_EQ(Population->SimpleSpawnRequests[0].second.GetLocation(), FVector(5, 5, 0));
    // A second request while the first is pending asks nothing more.
    Group->SpawnPawn(0);
    EXPECT_EQ(Population->SimpleSpawnRequests.size(), 1u);

    ACharacter* Pawn = SpawnCharacter(FVector(0, 0, 500));
    // The spawner's callback hands the pawn to the group, which records it, clears the pending
    // request and moves it from x = 0 to its slot.
    PawnData->Spawner->OnStubPawnSpawned(*Stub, *Pawn);
    EXPECT_EQ(PawnData->PawnPtr, Pawn);
    EXPECT_TRUE(PawnData->bWantsPawn);
    EXPECT_FALSE(PawnData->bSpawnRequested);
    EXPECT_EQ(PawnData->PawnState, EOstraFormationPawnState::Active);
    EXPECT_EQ(Group->FindPawnData(Pawn), PawnData);
    // Slot 0 stands at the marching point, x = 300. The test set no position index, and a member
    // without a slot would get a zero position, so this also shows that spawning assigned the
    // index.
    EXPECT_NEAR(Pawn->GetActorLocation().X, 300.0, 1e-6);
    EXPECT_TRUE(Group->IsFormationSpawned());
}

TEST_F(FormationGroupTest, AFailedSpawnLetsThePawnDataBeRequestedAgain)
{
    auto* PawnData = AddPawnData();
    // No stub: the request fails at once.
    Group->SpawnPawn(0);
    EXPECT_FALSE(PawnData->bSpawnRequested);
    EXPECT_EQ(PawnData->PawnState, EOstraFormationPawnState::NotExisting);

    auto* Stub = NewObject<UTestActorStub>(World());
    Population->SimpleSpawnStubs = {Stub};
    Group->SpawnPawn(0);
    // The count includes the first request, which reached the population although it produced no
    // stub.
    EXPECT_EQ(Population->SimpleSpawnRequests.size(), 2u);
    // The population's later failure report does the same.
    PawnData->Spawner->OnStubSpawnFailed(*Stub);
    EXPECT_FALSE(PawnData->bSpawnRequested);
    EXPECT_EQ(PawnData->PawnState, EOstraFormationPawnState::NotExisting);

    // A pawn data that died while its request was pending stays dead.
    Population->SimpleSpawnStubs = {Stub};
    Group->SpawnPawn(0);
    PawnData->SetDead();
    PawnData->Spawner->OnStubSpawnFailed(*Stub);
    // The failure report takes a waiting member back to NotExisting, but a death in the meantime
    // outlasts it.
    EXPECT_EQ(PawnData->PawnState, EOstraFormationPawnState::Dead);
}

TEST_F(FormationGroupTest, TwoDespawnRequestsWithinTheDelayDespawnOnceAndTheDeadStayDead)
{
    auto* Living = AddPawnData();
    auto* Dead = AddPawnData();
    auto* StubA = NewObject<UTestActorStub>(World());
    // The ids tell the two members apart in the population's list of despawns below.
    StubA->Id = 1;
    auto* StubB = NewObject<UTestActorStub>(World());
    StubB->Id = 2;
    Population->SimpleSpawnStubs = {StubA, StubB};
    Group->SpawnPawns();
    Living->Spawner->OnStubPawnSpawned(*StubA, *SpawnCharacter(FVector(0, 0, 100)));
    Dead->Spawner->OnStubPawnSpawned(*StubB, *SpawnCharacter(FVector(0, 300, 100)));
    Dead->SetDead();

    Group->RequestDespawn();
    // One frame is well within the 0.05 s delay, so the second request meets a despawn already
    // under way.
    TickSeconds(1.0 / 60.0);
    Group->RequestDespawn();
    EXPECT_EQ(Population->SimpleSpawnDespawns.size(), 0u);
    // Six more frames carry the clock past the delay, and would also run a second timer if the
    // repeated request had started one.
    TickSeconds(0.1);
    // Each id appears once. The dead member's pawn is despawned as well; what it keeps is its Dead
    // state.
    EXPECT_EQ(Population->SimpleSpawnDespawns, (std::vector<uint32>{1, 2}));
    EXPECT_FALSE(Group->bSpawned);
    EXPECT_FALSE(Group->bDespawnRequested);
    EXPECT_EQ(Living->PawnState, EOstraFormationPawnState::NotExisting);
    EXPECT_EQ(Dead->PawnState, EOstraFormationPawnState::Dead);
    EXPECT_EQ(Living->PawnPtr, nullptr);
    EXPECT_TRUE(Group->PawnToData.empty());
}

TEST_F(FormationGroupTest, AGroupFarFromThePlayerAndUnseenDoesNotSpawnWhileOneNearItDoes)
{
    APawn* Player = World()->GetFirstPlayerController() ? World()->GetFirstPlayerController()->GetPawn() : nullptr;
    ASSERT_NE(Player, nullptr);
    AddSlot(0, 0);
    auto* PawnData = AddPawnData();
    // Set by hand, since nothing is spawned here that would assign it.
    PawnData->PositionIndex = 0;
    const FVector Far = Player->GetActorLocation() + FVector(0, 0, 20000);
    // Straight above the player, out of view, its slot too.
    Group->SetMoveLocation(Far, FVector(1, 0, 0), 0.1f, 0.0f, 0.0f);
    Group->SetMoveLocation(Far, FVector(1, 0, 0), 0.1f, 0.0f, 0.0f);
    // A member without a pawn is measured from the world origin.
    Player->SetActorLocation(FVector(20000, 0, 0));
    EXPECT_FALSE(Group->ShouldSpawn());
    // The group stays where it is and the player moves, from 20000 to 9000 units away from the
    // origin, which brings the member within the distance at which a group may spawn.
    Player->SetActorLocation(FVector(9000, 0, 0));
    EXPECT_TRUE(Group->ShouldSpawn());
}

TEST_F(FormationGroupTest, TheDebugLabelSaysWhereEachMemberStands)
{
    auto* PawnData = AddPawnData(1, EOstraFormationPawnState::Active);
    PawnData->PositionIndex = 2;
    PawnData->bHostile = true;
    PawnData->bActive = true;
    PawnData->AnimSpeed = 0.5f;
    PawnData->ActualSteering = FVector2D(0.25, -1.0);
    // The label is matched character for character, so a change to its wording or spacing has to
    // be made here too. Numbers print with six decimals, and the animation speed is shown even
    // while it is not overridden.
    EXPECT_EQ(Group->BuildDebugLabel(*PawnData),
              "Position: 2\nState: Active\nType: Payload (Hostile)\nClose movement: false\nAnimspeed overriden: false\nnAnimspeed: 0.500000\n"
              "Steering enabled: true\nActual steering: (0.250000, -1.000000)");
}

TEST_F(FormationGroupTest, TheSwayDrawsOnTheSharedGeneratorAndEasesTowardsItsTarget)
{
    auto* PawnData = AddPawnData(0, EOstraFormationPawnState::Active);
    PawnData->PawnSpawnData.Sterring = FVector2D(2.0, 4.0);
    // Seeding twice with the same value lets the test draw the two numbers first and
    // UpdateSteering draw the same ones again. An extra draw in between, or Y drawn before X,
    // would break the match.
    FMath::SRand(11);
    const double R1 = double(FMath::FRand());
    const double R2 = double(FMath::FRand());
    FMath::SRand(11);
    PawnData->UpdateSteering(0.5f);
    // A draw between 0 and 1 is spread over the amplitude to both sides: with 2 for X, 0 gives −2,
    // 0.5 gives 0 and 1 gives 2.
    EXPECT_DOUBLE_EQ(PawnData->TargetSteering.X, R1 * 4.0 - 2.0);
    EXPECT_DOUBLE_EQ(PawnData->TargetSteering.Y, R2 * 8.0 - 4.0);
    // 0.5 s at speed 0.5: a quarter of the way.
    EXPECT_DOUBLE_EQ(PawnData->ActualSteering.X, PawnData->TargetSteering.X * 0.25);
    // Paused groups do not sway.
    const FVector2D Before = PawnData->ActualSteering;
    Group->PauseTransport(false);
    PawnData->UpdateSteering(0.5f);
    EXPECT_EQ(PawnData->ActualSteering, Before);
}

TEST_F(FormationGroupTest, APawnFarFromItsHelperFollowsAPathAndANearOneSteersDirectly)
{
    AddSlot(0, 0);
    Group->SetMoveLocation(FVector(0, 0, 0), FVector(1, 0, 0), 0.1f, 0.0f, 0.0f);
    Group->SetMoveLocation(FVector(0, 0, 0), FVector(1, 0, 0), 0.1f, 0.0f, 0.0f);
    auto* PawnData = AddPawnData(0, EOstraFormationPawnState::Active);
    PawnData->PositionIndex = 0;
    PawnData->bWantsPawn = true;
    struct FCase
    {
        double Distance;
        bool bRegroupAt101;
        bool bClose;
    };
    // At a regroup distance of 300 a pawn exactly 300 away still steers directly. With 50 the
    // change lies between 99 and 101, so the variable alone does not set the limit. One pawn data
    // runs through all the cases, so the third also shows it leaving direct steering again.
    for (const FCase& Case : {FCase{400.0, false, false}, FCase{300.0, false, true}, FCase{101.0, true, false}, FCase{99.0, true, true}})
    {
        // The pawn stands on the −x side and faces +x, so its helper is straight ahead and no turn
        // holds back the first step.
        ACharacter* Pawn = SpawnCharacter(FVector(-Case.Distance, 0, 90));
        PawnData->PawnPtr = Pawn;
        SetCVar("ov.ai.OstraFormation.RegroupDistance", Case.bRegroupAt101 ? "50" : "300");
        // The target at the pawn's height: the distance to the helper is the case's.
        PawnData->UpdatePawn(0.1f, FVector(0, 0, 90), FVector(1, 0, 0), false);
        EXPECT_EQ(PawnData->bCloseMovement, Case.bClose) << Case.Distance;
        EXPECT_EQ(PawnData->CloseMoveVelocity.IsZero(), !Case.bClose) << Case.Distance;
        Pawn->Destroy();
    }
}

TEST_F(FormationGroupTest, DirectSteeringNeitherStepsBackNorWalksWhileTurningFar)
{
    auto* PawnData = AddPawnData(0, EOstraFormationPawnState::Active);
    ACharacter* Pawn = SpawnCharacter(FVector(0, 0, 90), AFormationTestCharacter::StaticClass());
    PawnData->PawnPtr = Pawn;
    PawnData->MovingHelper = World()->SpawnActor<AOstraFormationMoveLocation>();
    // The helper is set at the height of the pawn's feet, which leaves the horizontal offset as
    // the whole distance between them.
    const double Feet = Pawn->GetCharacterMovement()->GetActorFeetLocation().Z;
    // Behind the pawn, within the slow-down distance: no step.
    PawnData->MovingHelper->SetActorLocation(FVector(-50, 0, Feet));
    PawnData->MoveClose(FVector(1, 0, 0));
    // The helper is 50 behind a pawn that should keep facing +x: it waits for the formation to
    // come up instead of walking backwards, and without a step its animation speed is left alone.
    EXPECT_EQ(PawnData->CloseMoveVelocity, FVector());
    EXPECT_FALSE(PawnData->bAnimSpeedOverridden);
    // Ahead but 61 degrees off the pawn's facing: it only turns this update.
    const double Radians = FMath::DegreesToRadians(61.0);
    // At 200 units the helper is beyond the slow-down distance, so the angle decides. This case
    // and the next place the limit between 59 and 61 degrees.
    PawnData->MovingHelper->SetActorLocation(FVector(std::cos(Radians), std::sin(Radians), 0) * 200.0 + FVector(0, 0, Feet));
    PawnData->MoveClose(FVector(1, 0, 0));
    EXPECT_EQ(PawnData->CloseMoveVelocity, FVector());
    // 59 degrees: it walks at full speed.
    const double Walkable = FMath::DegreesToRadians(59.0);
    PawnData->MovingHelper->SetActorLocation(FVector(std::cos(Walkable), std::sin(Walkable), 0) * 200.0 + FVector(0, 0, Feet));
    PawnData->MoveClose(FVector(1, 0, 0));
    EXPECT_NEAR(PawnData->CloseMoveVelocity.Size(), double(Pawn->GetCharacterMovement()->MaxWalkSpeed), 1e-3);
    // Walking by direct steering takes over the pawn's animation speed, and EndAnimSpeed has to
    // give it back.
    EXPECT_TRUE(PawnData->bAnimSpeedOverridden);
    PawnData->EndAnimSpeed();
    EXPECT_FALSE(PawnData->bAnimSpeedOverridden);
}

TEST(FormationConsoleVariablesTest, TheSpawnAndTeleportDistancesKeepTheirHelpTexts)
{
    struct FCase
    {
        const char* Name;
        const char* Help;
    };
    for (const FCase& Case : {FCase{"ov.ai.OstraFormation.AlwaysVisible", "Distance bellow which formation is always spawned"},
                              FCase{"ov.ai.OstraFormation.MaxSpawnDistance", "Distance bellow which formation can be spawned"},
                              FCase{"ov.ai.OstraFormation.TooCloseToTeleportDistance", "Distance bellow which formation's panw can be teleported"}})
    {
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Case.Name);
        // Ends the test at the first variable that is not registered, before its help text is read
        // through a null pointer.
        ASSERT_NE(Variable, nullptr) << Case.Name;
        EXPECT_EQ(Variable->GetHelp(), Case.Help);
    }
}
} // namespace

// A group's pawns and a formation's slots are each a pawn the group spawns and lays out: a document giving more
// than the group can hold is refused at load naming the document, the property and the limit.
TEST(FormationDefinitionContent, AGroupOrFormationBeyondItsLimitIsRefusedNamingTheDocumentThePropertyAndTheLimit)
{
    using FJson = nlohmann::json;
    // Existing documents serve as templates, so the generated ones differ from them in the length
    // of one list and cannot be refused for some other missing property.
    const FJson Crew = FGeneratedContent::ReadSource("Content/AI/Transport/DA_DemoTransportCrew.json");
    const FJson Formation = FGeneratedContent::ReadSource("Content/AI/Transport/DA_DemoTransportFormation.json");
    const auto Repeated = [](FJson Document, const char* Field, int32 Count) {
        // Replaces the list with Count copies of its first entry, so the template needs at least
        // one. The document is passed by value and the template stays as it was.
        Document[Field] = FJson(size_t(Count), Document[Field][0]);
        return Document;
    };
    FGeneratedContent Content;
    const struct
    {
        const char* Name;
        FJson Document;
        // What the refusal has to contain: 257 is the first count beyond the limit, and 100000
        // shows that large counts are written with a thousands separator.
        const char* Refusal;
    } Cases[] = {
        {"DA_ManyPawns", Repeated(Crew, "Pawns", UOstraFormationGroupDefinition::MaxPawns + 1), "OstraFormationGroupDefinition.Pawns: 257 values, beyond the limit of 256"},
        {"DA_ManySlots", Repeated(Formation, "FormationSlots", 100000), "OstraFormationDefinition.FormationSlots: 100,000 values, beyond the limit of 256"},
    };
    for (const auto& Case : Cases)
    {
        Content.Write(FString("/Game/AI/Transport/") + Case.Name, Case.Document);
        // Returns the text of the refusal, which is empty when the document loads.
        const FString Refusal = FGeneratedContent::LoadFails(FString("/Game/AI/Transport/") + Case.Name);
        EXPECT_NE(Refusal.find(FString(Case.Name) + ".json: "), FString::npos) << Refusal;
        EXPECT_NE(Refusal.find(Case.Refusal), FString::npos) << Refusal;
    }
    // Exactly 256 pawns still load, so the limit itself is allowed.
    Content.Write("/Game/AI/Transport/DA_FullCrew", Repeated(Crew, "Pawns", UOstraFormationGroupDefinition::MaxPawns));
    EXPECT_EQ(FGeneratedContent::LoadFails("/Game/AI/Transport/DA_FullCrew"), "");
}
