// Steps of quest nodes on actor references: the teleport pass over NPC stubs and pawns, the teleport node (a pawn at
// once, the player behind the loading screen), the spline actor's restore after a load, the processed-NPC count and
// the finality of combat and cinematic conditions.
#include "ActorStubDoubles.h"
#include "AI/AIController.h"
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "MappinSystemInterface.h"
#include "Framework/CharacterMovementComponent.h"
#include "Object/ClassRegistration.h"
#include "PopulationDoubles.h"
#include "PresentationDoubles.h"
#include "Quest/Conditions/QuestConditionCinematicType.h"
#include "Quest/Conditions/QuestConditionCombatType.h"
#include "Quest/Conditions/QuestConditionNpcDeathType.h"
#include "Quest/Conditions/QuestConditionReferenceUsers.h"
#include "Quest/Conditions/QuestConditionTransportEvent.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "AI/Transport/QuillstoneTransportSubsystem.h"
#include "Quest/Conditions/QuestConditionDistanceType.h"
#include "Quest/QuestNodeSteps.h"
#include "Quest/ScriptedMontagePlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/Character.h"
#include "OstraLoadingSystem.h"
#include "Settings/QuillstoneSettings.h"
#include "Interfaces/CharacterInterfaces.h"
#include "QuestComponent.h"
#include "QuestSpot.h"
#include "QuestNodeController_WaitForATick.h"
#include "QuestSystemDouble.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{
// Collects the reports instead of passing them on, so tests can compare their texts and order. The
// hostile action, NPC death and transport controllers below also get this node, simply as the
// place their reports go.
class UReportingQuestNode : public UQuestNodeTeleportPawnToActor
{
    QS_CLASS(UReportingQuestNode, UQuestNodeTeleportPawnToActor)
public:
    void ReportError(const FText& Text) override { Reports.push_back(Text.ToString()); }
    std::vector<FString> Reports;
};

// The same collecting override for the spline node, which has a base class of its own.
class USplineReportingNode : public UQuestNodeControlActorOnSpline
{
    QS_CLASS(USplineReportingNode, UQuestNodeControlActorOnSpline)
public:
    void ReportError(const FText& Text) override { Reports.push_back(Text.ToString()); }
    std::vector<FString> Reports;
};

// A pawn that remembers its movement mode at the moment of its teleport, and can refuse to move.
class ATeleportTestPawn : public APawn
{
    QS_CLASS(ATeleportTestPawn, APawn)
public:
    ATeleportTestPawn() { Movement = CreateDefaultSubobject<UCharacterMovementComponent>("Movement"); }
    // Added to the destination height when the pawn is teleported: a destination at Z 0 puts it at
    // 88, one at Z 30 at 118.
    float GetTeleportHeightOffset() const override { return 88.0f; }
    bool TeleportTo(const FVector& Location, const FRotator& Rotation) override
    {
        // Recorded before the refusal is considered, so a refused teleport leaves an entry too.
        ModesAtTeleport.push_back(Movement->MovementMode);
        // When bRefuse is set the base call is skipped, so the pawn stays where it is and the
        // caller gets false.
        return !bRefuse && APawn::TeleportTo(Location, Rotation);
    }
    UCharacterMovementComponent* Movement = nullptr;
    std::vector<EMovementMode> ModesAtTeleport;
    bool bRefuse = false;
};

// Besides the spline tests, many others use this as an ordinary placed actor. Its root component
// gives it a readable location, and its quest component can be registered with the quest system.
class ASplineTestActor : public AActor
{
    QS_CLASS(ASplineTestActor, AActor)
public:
    ASplineTestActor()
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        Quest = CreateDefaultSubobject<UQuestComponent>("Quest");
    }
    // Counts its calls, so a second delivery after a restore would show. The class registration
    // exposes it as a script event, which is what the spline step looks for by name.
    void Quest_LoadPosition() { ++Loads; }
    UQuestComponent* Quest = nullptr;
    int32 Loads = 0;
};

// Has a function of the expected name, but registered as a plain function and not as a script
// event, so the spline step must tell the two apart. It has no root component either, which the
// map pin test relies on.
class ASplinePlainFunctionActor : public AActor
{
    QS_CLASS(ASplinePlainFunctionActor, AActor)
public:
    void Quest_LoadPosition() {}
};

class UOneTickTestController : public UQuestNodeController_WaitForATick
{
    QS_CLASS(UOneTickTestController, UQuestNodeController_WaitForATick)
};

class QuestNodeStepsTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Installed before the base SetUp, because the lines after it already fetch UTestCommunity
        // from the new world.
        FServiceDoubles::Install({UTestCommunity::StaticClass(), UTestQuestSystem::StaticClass(), UTestQuestMiddleman::StaticClass(), UTestMappins::StaticClass()});
        FEngineTest::SetUp();
        Communities = World()->GetSubsystem<UTestCommunity>();
        // A community id of 0 stands for a community that is not active. No table gives 0, and the
        // village gives 3, the id its entries' events are keyed by further down. Tests make the
        // village inactive by setting its id to 0.
        Communities->Communities[nullptr] = 0;
        Village = NewObject<UDataTable>(World(), UDataTable::StaticClass(), FName("DT_Village"));
        Communities->Communities[Village] = 3;
        Node = NewObject<UReportingQuestNode>(World());
        Controller = NewObject<UQuestNodeTeleportPawnToActor_Controller>(World());
        // The controller is linked to its node but not started, so a test can either run Start or
        // fill in the destination and call the teleport pass directly.
        Controller->Node = Node;
    }
    void TearDown() override
    {
        // The reverse of SetUp: the world is torn down while the doubles are still installed.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Adds a stub to the village's Guards row, the row GuardsReference points to. A null pawn
    // makes an unspawned NPC. Location is the stub's own and is not taken from the pawn, so a test
    // can tell which of the two was moved. The yaw of 30 differs from the yaws the tests expect,
    // so a stub left unturned is noticed.
    UTestActorStub* AddStub(uint32 Id, APawn* Pawn, const FVector& Location)
    {
        auto* Stub = NewObject<UTestActorStub>(World());
        Stub->Id = Id;
        Stub->Pawn = Pawn;
        Stub->Location = Location;
        Stub->Yaw = 30.0f;
        // The row comes into being with its first stub. Before that GuardsReference finds nobody,
        // which several tests use as their empty case.
        Communities->Rows[{Village, FName("Guards")}].Stubs.push_back(Stub);
        return Stub;
    }
    FActorReference GuardsReference()
    {
        auto* Type = NewObject<UCommunityStubReferenceType>(World());
        Type->CommunityStubDefinition.DataTable = Village;
        Type->CommunityStubDefinition.RowName = FName("Guards");
        return FActorReference{Type};
    }
    ATeleportTestPawn* SpawnPawn(const FVector& Location)
    {
        auto* Pawn = World()->SpawnActor<ATeleportTestPawn>(nullptr, FTransform(Location));
        // Possessed by an AI controller, so that GetController is not null where the control
        // rotation is checked, and so that the pawn does not count as the player, whose teleport
        // takes the loading screen path.
        World()->SpawnActor<AAIController>()->Possess(Pawn);
        return Pawn;
    }

    UTestCommunity* Communities = nullptr;
    UDataTable* Village = nullptr;
    UReportingQuestNode* Node = nullptr;
    UQuestNodeTeleportPawnToActor_Controller* Controller = nullptr;
};

// Compares by component with a small tolerance, since offsets turned by a yaw carry rounding
// errors that an exact comparison would reject.
void ExpectNear(const FVector& Actual, const FVector& Expected)
{
    EXPECT_NEAR(Actual.X, Expected.X, 1e-6);
    EXPECT_NEAR(Actual.Y, Expected.Y, 1e-6);
    EXPECT_NEAR(Actual.Z, Expected.Z, 1e-6);
}
} // namespace

QS_IMPLEMENT_CLASS(UReportingQuestNode, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UOneTickTestController, "QuillstoneTests")
QS_IMPLEMENT_CLASS(USplineReportingNode, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ATeleportTestPawn, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ASplineTestActor, "QuillstoneTests", [](auto& C) { C.template ScriptEvent<&ASplineTestActor::Quest_LoadPosition>("Quest_LoadPosition"); })
QS_IMPLEMENT_CLASS(ASplinePlainFunctionActor, "QuillstoneTests",
                   [](auto& C) { C.template Function<&ASplinePlainFunctionActor::Quest_LoadPosition>("Quest_LoadPosition"); })

TEST_F(QuestNodeStepsTest, MovesUnspawnedStubsAndTeleportsPawnsWithTheOffsetsOfTheDestinationsFacing)
{
    // The pawn starts away from both its stub and the destination, so each of the three places can
    // be told from the others.
    ATeleportTestPawn* Spawned = SpawnPawn(FVector(5, 5, 5));
    UTestActorStub* First = AddStub(1, nullptr, FVector(1, 0, 0));
    UTestActorStub* WithPawn = AddStub(2, Spawned, FVector(2, 0, 0));
    UTestActorStub* Second = AddStub(3, nullptr, FVector(3, 0, 0));
    // The distance runs along the destination's own facing and the rotation is added to its yaw.
    // With yaw 0, a distance of 100 turns (1000, 0, 0) into (1100, 0, 0), and the new yaw is 0 +
    // 90. Had the distance followed the turned yaw, the result would be (1000, 100, 0).
    Node->bDefineOffsetDistanceOrRotation = true;
    Node->OffsetDistance = 100.0f;
    Node->OffsetRotation = 90.0f;
    // The destination is given directly, which leaves out the lookup that Start does and tests the
    // pass alone.
    Controller->bDestinationKnown = true;
    Controller->DestinationLocation = FVector(1000, 0, 0);
    Controller->DestinationRotation = FRotator(0, 0, 0);

    Controller->TeleportPawnsOfReference(GuardsReference());

    for (UTestActorStub* Stub : {First, Second})
    {
        ExpectNear(Stub->Location, FVector(1100, 0, 0));
        EXPECT_FLOAT_EQ(Stub->Yaw, 90.0f);
    }
    // A stub whose NPC is spawned keeps its location; the pawn is moved in its place.
    ExpectNear(WithPawn->Location, FVector(2, 0, 0));
    // The pawn gets its height offset of 88 on top of the destination, while the stubs above stay
    // at Z 0.
    ExpectNear(Spawned->GetActorLocation(), FVector(1100, 0, 88));
    EXPECT_NEAR(Spawned->GetActorRotation().Yaw, 90.0, 1e-4);
    // The controller's rotation must turn too, otherwise a pawn that follows its control rotation
    // would turn back.
    EXPECT_NEAR(Spawned->GetController()->GetControlRotation().Yaw, 90.0, 1e-4);
    // One teleport, made with movement already switched off; the next line checks that walking is
    // restored after it succeeds.
    EXPECT_THAT(Spawned->ModesAtTeleport, ElementsAre(EMovementMode::MOVE_None));
    EXPECT_EQ(Spawned->Movement->MovementMode, EMovementMode::MOVE_Walking);
    EXPECT_EQ(Controller->TeleportState, EQuestTeleportState::Teleported);
    EXPECT_TRUE(Node->Reports.empty());
}

TEST_F(QuestNodeStepsTest, WithoutOffsetsOnlyPitchAndRollAreClearedAndTheHeightIsAdded)
{
    UTestActorStub* Stub = AddStub(1, nullptr, FVector(7, 8, 9));
    ATeleportTestPawn* Pawn = SpawnPawn(FVector(0, 0, 0));
    AddStub(2, Pawn, FVector());
    Controller->bDestinationKnown = true;
    Controller->DestinationLocation = FVector(10, 20, 30);
    // The rotator takes pitch, yaw and roll in that order, so the 45 is the yaw that must survive
    // while the pitch of 10 and the roll of 5 are dropped.
    Controller->DestinationRotation = FRotator(10, 45, 5);
    Controller->TeleportPawnsOfReference(GuardsReference());
    ExpectNear(Stub->Location, FVector(10, 20, 30));
    EXPECT_FLOAT_EQ(Stub->Yaw, 45.0f);
    ExpectNear(Pawn->GetActorLocation(), FVector(10, 20, 118));
    EXPECT_NEAR(Pawn->GetActorRotation().Pitch, 0.0, 1e-4);
    EXPECT_NEAR(Pawn->GetActorRotation().Roll, 0.0, 1e-4);
    EXPECT_NEAR(Pawn->GetActorRotation().Yaw, 45.0, 1e-4);

    // Without a destination every one turns about its own position: a stub keeps its place and yaw.
    Controller->bDestinationKnown = false;
    // The first pass left the stub at (10, 20, 30) with yaw 45. A distance of 10 along that yaw
    // adds 10/√2, about 7.07, to both X and Y, giving about (17.07, 27.07, 30).
    Node->bDefineOffsetDistanceOrRotation = true;
    Node->OffsetDistance = 10.0f;
    Controller->TeleportPawnsOfReference(GuardsReference());
    ExpectNear(Stub->Location, FVector(10 + 10 / std::sqrt(2.0), 20 + 10 / std::sqrt(2.0), 30));
}

TEST_F(QuestNodeStepsTest, AFailedTeleportIsReportedKeepsMovementOffAndALaterSuccessClearsIt)
{
    ATeleportTestPawn* Refusing = SpawnPawn(FVector(1, 0, 0));
    Refusing->bRefuse = true;
    AddStub(1, Refusing, FVector());
    Controller->TeleportPawnsOfReference(GuardsReference());
    EXPECT_EQ(Controller->TeleportState, EQuestTeleportState::TeleportFailed);
    // A pawn that could not be moved is left with its movement off; walking comes back only with a
    // successful teleport.
    EXPECT_EQ(Refusing->Movement->MovementMode, EMovementMode::MOVE_None);
    EXPECT_THAT(Node->Reports, ElementsAre("Teleport failed"));

    // The next pass visits both pawns, the refusing one first. It still refuses, but the success
    // after it decides the state, so the pass ends as Teleported and reports nothing.
    ATeleportTestPawn* Willing = SpawnPawn(FVector(2, 0, 0));
    AddStub(2, Willing, FVector());
    Node->Reports.clear();
    Controller->TeleportPawnsOfReference(GuardsReference());
    EXPECT_EQ(Controller->TeleportState, EQuestTeleportState::Teleported);
    EXPECT_TRUE(Node->Reports.empty());

    // The state is a field of the controller and still says Teleported from the pass before, so it
    // is set back by hand. With the rows gone there is nobody to visit, and NoPawnFound is what
    // gets reported.
    Controller->TeleportState = EQuestTeleportState::NoPawnFound;
    Communities->Rows.clear();
    Controller->TeleportPawnsOfReference(GuardsReference());
    EXPECT_THAT(Node->Reports, ElementsAre("No pawn found"));
}

namespace
{
// Unlike GuardsReference this names one concrete actor, whether or not a community knows it.
FActorReference StaticReference(UWorld* World, AActor* Actor)
{
    auto* Static = NewObject<UStaticActorReference>(World);
    Static->Actor = Actor;
    return FActorReference{Static};
}

// Puts the fired outputs into a vector for gmock, keeping their order.
std::vector<int32> Results(const FQuestNodeActivation& Activation) { return {Activation.Result.begin(), Activation.Result.end()}; }
} // namespace

TEST_F(QuestNodeStepsTest, APawnIsTeleportedWithinTheActivationToTheFeetOfADestinationPawn)
{
    // The destination pawn's origin is at Z 100 and its height offset is 88, so its feet are at
    // 12. Adding the moved pawn's own 88 gives 100 again, which is why the expected location
    // equals the destination's.
    ATeleportTestPawn* Destination = SpawnPawn(FVector(500, 0, 100));
    ATeleportTestPawn* Pawn = SpawnPawn(FVector(0, 0, 0));
    Node->PawnRef = StaticReference(World(), Pawn);
    Node->DestinationRef = StaticReference(World(), Destination);
    FQuestRunContext Run{World(), GameInstance(), EQuestActivationMode::Normal};
    Controller->Start(Run);
    // Done when Start returns, with no frame ticked and no wake-up needed, because this pawn is
    // not the player.
    EXPECT_TRUE(Controller->bDone);
    ExpectNear(Pawn->GetActorLocation(), FVector(500, 0, 100));

    // The node leaves through "Out" in the activation that found its controller done.
    GameInstance()->GetSubsystem<UTestQuestSystem>()->WaitControllers.push_back({Node->GetRuntimeId(), Controller});
    FQuestNodeActivation Activation(Node, 0);
    Node->Activate(Run, nullptr, Activation);
    EXPECT_THAT(Results(Activation), ElementsAre(0));
    EXPECT_TRUE(Node->Reports.empty());
}

TEST_F(QuestNodeStepsTest, WithoutADestinationOrAPawnTheTeleportReportsAndIsDone)
{
    ATeleportTestPawn* Pawn = SpawnPawn(FVector(3, 0, 0));
    Node->PawnRef = StaticReference(World(), Pawn);
    FQuestRunContext Run{World(), GameInstance(), EQuestActivationMode::Normal};
    // The node has a pawn but no destination. The pawn must stay where it is, and the controller
    // still has to be done, or the quest would wait on it for good.
    Controller->Start(Run);
    EXPECT_TRUE(Controller->bDone);
    ExpectNear(Pawn->GetActorLocation(), FVector(3, 0, 0));
    // An assertion, because the next lines index the first report.
    ASSERT_EQ(Node->Reports.size(), 1u);
    // Only the start and the end are compared, since the node's own path stands between them.
    EXPECT_THAT(Node->Reports[0], testing::StartsWith("QuestNodePath: "));
    EXPECT_THAT(Node->Reports[0], testing::EndsWith(" | No destination actor found"));

    Node->Reports.clear();
    // The first controller is already done, so the second half needs a new one. Its destination is
    // now valid, and the Guards row has no stubs, so the missing pawn is the one thing left to
    // report.
    auto* Fresh = NewObject<UQuestNodeTeleportPawnToActor_Controller>(World());
    Fresh->Node = Node;
    Node->DestinationRef = StaticReference(World(), Pawn);
    Node->PawnRef = GuardsReference();
    Fresh->Start(Run);
    EXPECT_TRUE(Fresh->bDone);
    EXPECT_THAT(Node->Reports, ElementsAre("No pawn found"));
}

TEST_F(QuestNodeStepsTest, ThePlayerIsMovedBehindTheLoadingScreenAndTheNodeWakesOnceTheScreenIsGone)
{
    // The spot faces yaw 90 and the player starts with yaw 0, so the arrival checks cover both
    // place and facing.
    auto* Destination = World()->SpawnActor<AQuestSpot>(nullptr, FTransform(FRotator(0, 90, 0), FVector(2000, 0, 0)));
    auto* Player = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(0, 0, 0)));
    // Possession is what makes this character the player: the reference below is an ordinary
    // static one, so the node has to recognise the player by its controller.
    World()->GetFirstPlayerController()->Possess(Player);
    Node->PawnRef = StaticReference(World(), Player);
    Node->DestinationRef = StaticReference(World(), Destination);
    auto* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
    ASSERT_TRUE(Loading);
    auto* Quests = GameInstance()->GetSubsystem<UTestQuestSystem>();
    FQuestRunContext Run{World(), GameInstance(), EQuestActivationMode::Normal};
    // Other systems may hold the loading screen as well, so the checks compare against this count
    // instead of fixed numbers.
    const int32 OtherProviders = Loading->GetNumLoadingProviders();

    Controller->Start(Run);
    // Held weakly, so that it can be asked after the platform has been destroyed, when a raw
    // pointer would dangle.
    TWeakObjectPtr<AActor> Platform(Controller->TeleportSafetyPlatform);
    EXPECT_FALSE(Controller->bDone);
    EXPECT_TRUE(Controller->IsLoading());
    // Besides keeping the screen up, the controller still has to move the player, who has not left
    // (0, 0, 0) yet.
    EXPECT_FALSE(Controller->OnlyHoldsLoadingScreen());
    EXPECT_EQ(Loading->GetNumLoadingProviders(), OtherProviders + 1);
    EXPECT_TRUE(Platform.IsValid());
    ExpectNear(Player->GetActorLocation(), FVector(0, 0, 0));
    // While the controller is not done, an activation gives -1 and the node stays waiting; a
    // finished controller gave 0, the output "Out", in the pawn test above.
    Quests->WaitControllers.push_back({Node->GetRuntimeId(), Controller});
    FQuestNodeActivation Waiting(Node, 0);
    Node->Activate(Run, nullptr, Waiting);
    EXPECT_THAT(Results(Waiting), ElementsAre(-1));

    // The first poll finds the destination streamed in; the next one the player ready.
    Loop.TickSeconds(0.25);
    EXPECT_NEAR(Player->GetActorLocation().X, 2000.0, 1e-6);
    EXPECT_NEAR(Player->GetActorRotation().Yaw, 90.0, 1e-4);
    EXPECT_FALSE(Platform.IsValid());
    // The controller has given up its hold and the provider count is back, but the loading system
    // itself is still in its loading state. The wake-up must wait for that to end, so the list is
    // still empty.
    EXPECT_FALSE(Controller->IsLoading());
    EXPECT_EQ(Loading->GetNumLoadingProviders(), OtherProviders);
    EXPECT_TRUE(Loading->IsInLoadingState());
    EXPECT_TRUE(Quests->WakeUps.empty());

    // Long enough for the loading system to leave its loading state, which is the moment the node
    // is woken.
    Loop.TickSeconds(4.0);
    EXPECT_FALSE(Loading->IsInLoadingState());
    EXPECT_THAT(Quests->WakeUps, ElementsAre(UQuestNodeTeleportPawnToActor::WakeTeleported));
    EXPECT_TRUE(Controller->bDone);
    // The double has only recorded the wake-up, so the test delivers it to the node and checks
    // that it leads out through output 0.
    FQuestNodeActivation Woken(Node, UQuestNodeTeleportPawnToActor::WakeTeleported);
    Node->OnWakeUp(Run, nullptr, Woken);
    EXPECT_THAT(Results(Woken), ElementsAre(0));
    EXPECT_TRUE(Node->Reports.empty());
}

TEST_F(QuestNodeStepsTest, ASplineActorRestoredFromASaveGetsQuestLoadPositionOnce)
{
    // Both kinds of start must find the actor, but the load event belongs to a restore: the
    // expected count is 1 when restoring and 0 otherwise.
    for (const bool bRestoring : {true, false})
    {
        auto* Actor = World()->SpawnActor<ASplineTestActor>();
        auto* SplineNode = NewObject<USplineReportingNode>(World());
        auto* Static = NewObject<UStaticActorReference>(World());
        Static->Actor = Actor;
        SplineNode->SplinePathRef.ReferenceType = Static;
        auto* Spline = NewObject<UQuestNodeControlActorOnSpline_Controller>(World());
        Spline->Node = SplineNode;
        Spline->StartWatching(bRestoring);
        // The watcher hears of the actor again when its quest component registers.
        GameInstance()->GetSubsystem<UTestQuestSystem>()->Register(Actor->Quest);
        // Watching again reports the same actor once more. The count must stay at 1, since a
        // second call would load the position again over whatever the actor has done since.
        Spline->StartWatching(bRestoring);
        EXPECT_EQ(Actor->Loads, bRestoring ? 1 : 0);
        EXPECT_EQ(Spline->ControlledActor.Get(), Actor);
        EXPECT_TRUE(SplineNode->Reports.empty());
    }
}

TEST_F(QuestNodeStepsTest, TheSplineStepReportsAMissingActorOrEvent)
{
    auto* SplineNode = NewObject<USplineReportingNode>(World());
    // Calls the resolve step directly, skipping the watcher. Each call has its own controller but
    // shares the node, so the reports pile up in call order and the list below can be compared as
    // a whole.
    auto Restore = [&](AActor* Actor) {
        auto* Spline = NewObject<UQuestNodeControlActorOnSpline_Controller>(World());
        Spline->Node = SplineNode;
        // The event is looked for only on a restore, so without this flag the two event reports
        // would not come.
        Spline->bRestoringSave = true;
        Spline->OnSplineActorResolved(Actor);
    };
    // The three actors fail at successive checks: no actor, an actor without the function, and an
    // actor whose function is not a script event.
    Restore(nullptr);
    Restore(World()->SpawnActor<AActor>());
    Restore(World()->SpawnActor<ASplinePlainFunctionActor>());
    EXPECT_THAT(SplineNode->Reports,
                ElementsAre("Actor not found", "Event [Quest_LoadPosition] not found", "Event [Quest_LoadPosition] is not a BP event"));
}

TEST_F(QuestNodeStepsTest, ALostStubMustBeProcessedAgainAndOnlyEventConditionsAreFinal)
{
    auto* Reset = NewObject<UQuestNodeResetReactionProfileForNPCs>(World());
    // Losing a stub takes one off the count, 2 to 1, so the node does not finish on an NPC whose
    // change was lost with its stub.
    Reset->ProcessedCount = 2;
    Reset->OnStubLost();
    EXPECT_EQ(Reset->ProcessedCount, 1);

    // Indexed by the numeric value of both enums: kinds 0 and 1 are final, 2 and 3 are not.
    // Reordering the values of either enum shifts what this table checks.
    const bool Final[] = {true, true, false, false};
    for (uint8 Kind = 0; Kind < 4; ++Kind)
    {
        auto* Combat = NewObject<UQuestConditionCombatType>(World());
        Combat->PauseUntil = ECombatConditionType(Kind);
        auto* Cinematic = NewObject<UQuestConditionCinematicType>(World());
        Cinematic->PauseUntil = ECinematicConditionType(Kind);
        Cinematic->CinematicType = ECinematicConditionFilter::CinematicGameplay;
        EXPECT_EQ(Combat->IsFinal(), Final[Kind]) << int(Kind);
        EXPECT_EQ(Cinematic->IsFinal(), Final[Kind]) << int(Kind);
    }
}

TEST_F(QuestNodeStepsTest, ADistanceReferenceHasNoLocationOnItsFirstEvaluationAndTheActorsFromTheSecond)
{
    auto* Actor = World()->SpawnActor<ASplineTestActor>(nullptr, FTransform(FVector(4, 5, 6)));
    auto* Static = NewObject<UStaticActorReference>(World());
    Static->Actor = Actor;
    // Carried from one call to the next. The first call finds the actor and keeps it here but
    // gives no location; the second reads the location from it. A caller that passed a new pointer
    // each time would never get one.
    TWeakObjectPtr<AActor> Cached;
    FVector Location(-1, -1, -1);
    EXPECT_FALSE(UQuestConditionDistanceType_Controller::GetActorReferenceLocation(World(), FActorReference{Static}, Cached, Location));
    // A false result leaves the output untouched, so a caller's previous value survives.
    EXPECT_EQ(Location, FVector(-1, -1, -1));
    EXPECT_TRUE(UQuestConditionDistanceType_Controller::GetActorReferenceLocation(World(), FActorReference{Static}, Cached, Location));
    EXPECT_EQ(Location, FVector(4, 5, 6));

    // A community NPC is where its stub is, at once; without a stub there is no location.
    TWeakObjectPtr<AActor> Unused;
    EXPECT_FALSE(UQuestConditionDistanceType_Controller::GetActorReferenceLocation(World(), GuardsReference(), Unused, Location));
    // The stub has no pawn, so the location can come only from the stub itself.
    AddStub(1, nullptr, FVector(7, 8, 9));
    EXPECT_TRUE(UQuestConditionDistanceType_Controller::GetActorReferenceLocation(World(), GuardsReference(), Unused, Location));
    EXPECT_EQ(Location, FVector(7, 8, 9));
}

TEST_F(QuestNodeStepsTest, OnlyThePlayersTriggerMovesTimeOn)
{
    auto* Trigger = NewObject<UQuestConditionTriggerType>(World());
    Trigger->TimeProgressionType = EQuestTimeProgressionType::HalfDay;
    // The type set on the trigger counts only if its reference is the player. An empty reference
    // and a community reference both yield None, although HalfDay is set throughout.
    EXPECT_EQ(Trigger->GetEffectiveTimeProgressionType(), EQuestTimeProgressionType::None);
    Trigger->ActorRef = GuardsReference();
    EXPECT_EQ(Trigger->GetEffectiveTimeProgressionType(), EQuestTimeProgressionType::None);
    MakeDefaultPlayerReference(Trigger->ActorRef, Trigger);
    EXPECT_EQ(Trigger->GetEffectiveTimeProgressionType(), EQuestTimeProgressionType::HalfDay);
}

TEST_F(QuestNodeStepsTest, AOneTickControllersCleanUpClearsItsRunningTimerAndForgetsIt)
{
    auto* OneTick = NewObject<UOneTickTestController>(World());
    EXPECT_FALSE(OneTick->TickTimerHandle.IsValid());
    // Cleaning up with no timer set must be harmless, since a controller can end before its timer
    // was started.
    OneTick->Cleanup();

    int32 Fired = 0;
    // The timer is set on the controller's handle by the test, so that Cleanup has a running one
    // to deal with.
    World()->GetTimerManager().SetTimer(OneTick->TickTimerHandle, FTimerDelegate::CreateLambda([&Fired] { ++Fired; }), 0.01f, false);
    ASSERT_TRUE(OneTick->TickTimerHandle.IsValid());
    OneTick->Cleanup();
    EXPECT_FALSE(OneTick->TickTimerHandle.IsValid());
    // Resetting the handle without clearing the timer would pass the check above; running some
    // frames gives such a forgotten timer the chance to fire.
    Loop.TickFrames(3);
    EXPECT_EQ(Fired, 0);
}

TEST_F(QuestNodeStepsTest, APopulationAreaMatchesOnlyReferencedActorsAndFinishesOnce)
{
    auto* Placed = World()->SpawnActor<ASplineTestActor>();
    auto* Other = World()->SpawnActor<ASplineTestActor>();
    auto* Condition = NewObject<UQuestConditionPopulationAreaType>(World());
    auto* Static = NewObject<UStaticActorReference>(World());
    Condition->PopulationAreaRef = FActorReference{Static};

    // A placed actor of a level that is not loaded never matches.
    Static->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath("/Game/Maps/Empty.Empty:PersistentLevel.NoSuchActor"));
    // Neither side of this comparison may be taken as null equals null: the reference resolves to
    // nothing here, and a null report is turned down further down as well.
    EXPECT_FALSE(Condition->IsReportedActorReferenced(World(), Placed));
    Static->Actor = Placed;
    EXPECT_TRUE(Condition->IsReportedActorReferenced(World(), Placed));
    EXPECT_FALSE(Condition->IsReportedActorReferenced(World(), Other));
    EXPECT_FALSE(Condition->IsReportedActorReferenced(World(), nullptr));

    // Other kinds resolve: a community NPC matches through its live pawn.
    ATeleportTestPawn* Guard = SpawnPawn(FVector());
    // The stub's pawn is what gets reported by an area, so the reference has to lead from the row
    // to the stub and on to its pawn.
    AddStub(1, Guard, FVector());
    Condition->PopulationAreaRef = GuardsReference();
    EXPECT_TRUE(Condition->IsReportedActorReferenced(World(), Guard));
    EXPECT_FALSE(Condition->IsReportedActorReferenced(World(), Placed));

    auto* Area = NewObject<UQuestConditionPopulationAreaType_Controller>(World());
    Area->Condition = Condition;
    // The condition now refers to the Guards row, so the placed actor, which matched earlier, no
    // longer latches it, while the guard does.
    Area->HandleActorReported(Placed);
    EXPECT_FALSE(Area->IsLatched());
    Area->HandleActorReported(Guard);
    EXPECT_TRUE(Area->IsLatched());
}

TEST_F(QuestNodeStepsTest, ATransportEventReportsReferencesThatCannotWorkAndStaysUnmet)
{
    auto* Placed = World()->SpawnActor<ASplineTestActor>();
    auto* Static = NewObject<UStaticActorReference>(World());
    Static->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath("/Game/Maps/Empty.Empty:PersistentLevel.NoSuchCart"));
    auto* Condition = NewObject<UQuestConditionTransportEvent>(World());
    auto* Evaluator = NewObject<UQuestConditionTransportEvent_Controller>(World());
    // Evaluate is called directly, without Start, so nothing is observed and the answer rests on
    // the reference alone.
    Evaluator->Condition = Condition;
    Evaluator->Node = Node;

    const FString NotFound = "Transport Event condition: reference to transport actor has not been found!";
    const FString NotSupported = "Transport Event condition: Community Stub as a reference not supported, condition expects Actor or Transport Ref!";
    const struct
    {
        FActorReference Reference;
        // A community stub and an empty reference are both of an unsupported kind. A static
        // reference is supported, but this one points to an actor that cannot be found and so gets
        // the other report.
        FString Report;
    } Cases[] = {{GuardsReference(), NotSupported}, {FActorReference{Static}, NotFound}, {FActorReference{}, NotSupported}};
    for (const auto& Case : Cases)
    {
        // Cleared for each case, because the match demands exactly one report.
        Node->Reports.clear();
        Condition->TransportReference = Case.Reference;
        EXPECT_FALSE(Evaluator->Evaluate(World()));
        EXPECT_THAT(Node->Reports, ElementsAre(Case.Report));
    }

    // A found transport is not an error, but the event has not happened.
    Node->Reports.clear();
    // Any actor that resolves is enough to stop the report, even one that is no transport.
    Static->Actor = Placed;
    Condition->TransportReference = FActorReference{Static};
    EXPECT_FALSE(Evaluator->Evaluate(World()));
    EXPECT_TRUE(Node->Reports.empty());
}

TEST_F(QuestNodeStepsTest, AnAreaOrTransportConditionLatchesItsEvent)
{
    auto* Placed = World()->SpawnActor<ASplineTestActor>();
    auto* Static = NewObject<UStaticActorReference>(World());
    Static->Actor = Placed;

    // The area latches on the referenced actor only.
    auto* AreaCondition = NewObject<UQuestConditionPopulationAreaType>(World());
    AreaCondition->PopulationAreaRef = FActorReference{Static};
    auto* Area = NewObject<UQuestConditionPopulationAreaType_Controller>(World());
    Area->Condition = AreaCondition;
    // A newly spawned actor of the same class, so a match by class instead of by identity would
    // latch here.
    Area->HandleActorReported(World()->SpawnActor<ASplineTestActor>());
    EXPECT_FALSE(Area->IsLatched());
    Area->HandleActorReported(Placed);
    EXPECT_TRUE(Area->IsLatched());

    // A latched transport condition is met before the reference is looked at.
    auto* Transport = NewObject<UQuestConditionTransportEvent>(World());
    Transport->TransportReference = GuardsReference();
    auto* Evaluator = NewObject<UQuestConditionTransportEvent_Controller>(World());
    Evaluator->Condition = Transport;
    Evaluator->Node = Node;
    // The unsupported reference gives one report and an unmet condition, the starting point for
    // the comparison below.
    EXPECT_FALSE(Evaluator->Evaluate(World()));
    EXPECT_EQ(Node->Reports.size(), 1u);
    // After latching, the result turns true and the count of reports stays at 1. A second report
    // would mean that the reference was still examined first.
    Evaluator->SetLatched(true);
    EXPECT_TRUE(Evaluator->Evaluate(World()));
    EXPECT_EQ(Node->Reports.size(), 1u);
}

TEST_F(QuestNodeStepsTest, AReferenceTestStopsAtTheFirstActorThatPasses)
{
    // Both stubs need pawns, since the predicate is called with actors and an unspawned stub has
    // none to give.
    AddStub(1, SpawnPawn(FVector()), FVector());
    AddStub(2, SpawnPawn(FVector()), FVector());
    int32 Checked = 0;
    // The predicate passes on its first call, so the second pawn must not be visited and Checked
    // stays at 1.
    EXPECT_TRUE(AnyReferencedActor(World(), GuardsReference(), [&](AActor*) { return ++Checked == 1; }));
    EXPECT_EQ(Checked, 1);
    Checked = 0;
    // With two pawns Checked reaches 2 and never exceeds 5, so nothing passes and both are
    // visited.
    EXPECT_FALSE(AnyReferencedActor(World(), GuardsReference(), [&](AActor*) { return ++Checked > 5; }));
    EXPECT_EQ(Checked, 2);
}

namespace
{
// Records the calls in order, so a test sees repeated or missing ones and not just the final
// state.
class AJumpBlockingTestActor : public AActor, public ICharacterAbilitiesInterface
{
    QS_CLASS(AJumpBlockingTestActor, AActor)
public:
    void SetJumpBlocked(bool bBlocked) override { Calls.push_back(bBlocked); }
    std::vector<bool> Calls;
};
} // namespace

// The interface is registered with the class as well as inherited in C++, so that the object
// system can find it on this actor.
QS_IMPLEMENT_CLASS(AJumpBlockingTestActor, "QuillstoneTests", [](auto& C) { C.template Interface<ICharacterAbilitiesInterface>(); })

TEST_F(QuestNodeStepsTest, AScriptedMontageBlocksJumpingOnceAndUnblocksItWhenItEnds)
{
    auto* Player = World()->SpawnActor<AJumpBlockingTestActor>();
    auto* Montage = NewObject<UScriptedMontagePlayer>(World());
    Montage->Player = Player;
    Montage->BlockJump();
    // The second call must not reach the player again. Calls are kept in pairs, so End sends one
    // false for the one true, and a second End sends nothing.
    Montage->BlockJump();
    EXPECT_THAT(Player->Calls, ElementsAre(true));
    Montage->End();
    Montage->End();
    EXPECT_THAT(Player->Calls, ElementsAre(true, false));
    EXPECT_FALSE(Montage->IsJumpBlocked());

    // A player that cannot block jumping is left alone, and nothing is given back at the end.
    Montage->Player = World()->SpawnActor<ASplineTestActor>();
    Montage->BlockJump();
    EXPECT_FALSE(Montage->IsJumpBlocked());
    Montage->End();
    EXPECT_EQ(Montage->Player.Get(), nullptr);
}

TEST_F(QuestNodeStepsTest, APlacedActorsMapPinStandsAtItsRootOnlyWhileItIsLoaded)
{
    auto* Static = NewObject<UStaticActorReference>(World());
    Static->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath("/Game/Maps/Empty.Empty:PersistentLevel.NoSuchShrine"));
    // An empty optional means there is no place for a pin, which callers can tell apart from a
    // real location at the origin.
    EXPECT_EQ(GetStaticReferenceMappinLocation(*Static), std::nullopt);
    Static->Actor = World()->SpawnActor<ASplineTestActor>(nullptr, FTransform(FVector(1, 2, 3)));
    EXPECT_EQ(GetStaticReferenceMappinLocation(*Static), std::optional<FVector>(FVector(1, 2, 3)));
    // Without a root component the spawn place is nowhere to be read.
    Static->Actor = World()->SpawnActor<ASplinePlainFunctionActor>(nullptr, FTransform(FVector(4, 4, 4)));
    EXPECT_EQ(GetStaticReferenceMappinLocation(*Static), std::optional<FVector>(FVector()));
}

TEST_F(QuestNodeStepsTest, AReferencesMapPinFollowsItsCommunityStubOrStandsAtItsLoadedActor)
{
    // The call list is shared by the doubles, so it is emptied to leave only this test's calls for
    // the comparison at the end.
    DoubleCalls().clear();
    const FGuid Quest(1, 2, 3, 4);
    const FGuid Item(5, 6, 7, 8);
    // The row has no stub yet, so there is nothing to follow and no pin is added.
    EXPECT_FALSE(ShowReferenceMappin(World(), GuardsReference(), Quest, Item));
    AddStub(7, nullptr, FVector(9, 9, 9));
    EXPECT_TRUE(ShowReferenceMappin(World(), GuardsReference(), Quest, Item));

    auto* Static = NewObject<UStaticActorReference>(World());
    Static->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath("/Game/Maps/Empty.Empty:PersistentLevel.NoSuchShrine"));
    EXPECT_FALSE(ShowReferenceMappin(World(), FActorReference{Static}, Quest, Item));
    auto* Shrine = World()->SpawnActor<ASplineTestActor>(nullptr, FTransform(FVector(1, 2, 3)));
    Static->Actor = Shrine;
    EXPECT_TRUE(ShowReferenceMappin(World(), FActorReference{Static}, Quest, Item));
    // The actor is moved and the pin asked for again. The second entry, 4 5 6, shows that the
    // location is read at each call and not kept from the first.
    Shrine->SetActorLocation(FVector(4, 5, 6));
    EXPECT_TRUE(ShowReferenceMappin(World(), FActorReference{Static}, Quest, Item));

    FActorReference Player;
    MakeDefaultPlayerReference(Player, World());
    // The player and an empty reference get no pin at all.
    EXPECT_FALSE(ShowReferenceMappin(World(), Player, Quest, Item));
    EXPECT_FALSE(ShowReferenceMappin(World(), FActorReference{}, Quest, Item));
    // Three entries for the three calls that returned true: the refused requests must not have
    // reached the map pin service.
    EXPECT_THAT(DoubleCalls(), ElementsAre("Mappins.AddQuest 0 0  9 9 9", "Mappins.AddQuest 0 0  1 2 3", "Mappins.AddQuest 0 0  4 5 6"));
}


namespace
{
// Gives the fixture's village the rows Archers (index 0) and Guards (index 1).
void AddVillageRows(UDataTable& Village)
{
    // The row struct is set before the rows are added, as it defines what a row of the table is.
    // The order of the AddRow calls then gives the indices that the community events below carry.
    Village.SetRowStruct(FTableRowBase::StaticStruct());
    Village.AddRow(FName("Archers"), FTableRowBase());
    Village.AddRow(FName("Guards"), FTableRowBase());
}
} // namespace


TEST_F(QuestNodeStepsTest, AHostileActionCountsOnlyEventsNamingAnEntryOfTheReferencesRows)
{
    AddVillageRows(*Village);
    auto* Condition = NewObject<UQuestConditionHostileActionType>(World());
    Condition->ActorRef = GuardsReference();
    auto* Hostile = NewObject<UQuestConditionHostileActionType_Controller>(World());
    Hostile->Condition = Condition;
    Hostile->Node = Node;
    // Held by reference, so it shows later wake-ups without another lookup.
    std::vector<int32>& Wakes = GameInstance()->GetSubsystem<UTestQuestSystem>()->WakeUps;
    FQuestRunContext Context{World(), GameInstance(), EQuestActivationMode::Normal};
    Hostile->Start(Context);
    // Started a second time on purpose: the single wake-up expected later shows that the event was
    // not bound twice.
    Hostile->Start(Context);

    auto* Elsewhere = NewObject<UDataTable>(World());
    constexpr auto HostileAction = ECommunityEntryEventType::HostileAction;
    // Each entry misses in one respect: no row index, another table, the Archers' row instead of
    // the Guards', no table, and the right row with another kind of event. The matching event
    // differs from the last one only in its type.
    const FCommunityEntryEvent Ignored[] = {{HostileAction, Village, INDEX_NONE}, {HostileAction, Elsewhere, 1}, {HostileAction, Village, 0}, {HostileAction, nullptr, 1},
                                            {ECommunityEntryEventType::Activated, Village, 1}};
    for (const FCommunityEntryEvent& Event : Ignored)
    {
        Communities->CommunityEvent.Broadcast(Event);
    }
    EXPECT_FALSE(Hostile->IsLatched());
    EXPECT_TRUE(Wakes.empty());
    // Table, row index 1 and event type all fit now, so the controller latches and wakes its node
    // once.
    Communities->CommunityEvent.Broadcast({HostileAction, Village, 1});
    EXPECT_TRUE(Hostile->IsLatched());
    EXPECT_THAT(Wakes, ElementsAre(-1));

    // After Stop the service's events no longer arrive; a placed actor is no community entry at all.
    Hostile->Stop(Context);
    Communities->CommunityEvent.Broadcast({HostileAction, Village, 1});
    EXPECT_THAT(Wakes, ElementsAre(-1));
    auto* Static = NewObject<UStaticActorReference>(World());
    Static->Actor = World()->SpawnActor<ASplineTestActor>();
    Condition->ActorRef = FActorReference{Static};
    // Called directly, because Stop has already unbound the event. The event would fit the Guards
    // row, but the reference is now a placed actor, so no further wake-up may follow.
    Hostile->HandleCommunityEvent({HostileAction, Village, 1});
    EXPECT_THAT(Wakes, ElementsAre(-1));
}

TEST_F(QuestNodeStepsTest, AnNpcDeathWatchesItsEntriesByModeAndGivesEveryRegistrationBackAtTheEnd)
{
    AddVillageRows(*Village);
    // The entry needs a stub to exist in the community. The "Nobody" entry at the end has none and
    // is therefore not kept.
    AddStub(1, nullptr, FVector());
    auto* Condition = NewObject<UQuestConditionNpcDeathType>(World());
    Condition->CommunityStubRef = GuardsReference();
    // Quantity events are keyed by community id and row name, here 3 and Guards. Counting the
    // listeners under that key shows whether a registration was given back.
    const auto Listeners = [this] { return Communities->QuantityEvents[{3, FName("Guards")}].Num(); };

    // Any death wakes the node for AtLeastOneDead; only the last of the entry for AllDead.
    for (const EDeathType Mode : {EDeathType::AtLeastOneDead, EDeathType::AllDead})
    {
        Condition->CheckDeathType = Mode;
        auto* Death = NewObject<UQuestConditionNpcDeathType_Controller>(World());
        Death->Condition = Condition;
        Death->Node = Node;
        std::vector<int32>& Wakes = GameInstance()->GetSubsystem<UTestQuestSystem>()->WakeUps;
        Wakes.clear();
        Death->Start();
        ASSERT_EQ(Death->GetObservers().size(), 1u);
        EXPECT_EQ(Death->GetObservers()[0].first, FName("Guards"));
        ASSERT_EQ(Listeners(), 1);
        // Two deaths: the second argument is 2 and then 0. AtLeastOneDead wakes on both, giving 2
        // wake-ups, while AllDead waits for the 0 and gives 1.
        Communities->QuantityEvents[{3, FName("Guards")}].Broadcast(1, 2);
        Communities->QuantityEvents[{3, FName("Guards")}].Broadcast(3, 0);
        EXPECT_EQ(Wakes.size(), Mode == EDeathType::AllDead ? 1u : 2u) << int(Mode);
        // The community found at the end differs from the one registered with: neither keeps the observer.
        Communities->Communities[Village] = 4;
        Death->End();
        // Put back for the next pass, which registers under 3 again.
        Communities->Communities[Village] = 3;
        EXPECT_TRUE(Death->GetObservers().empty());
        EXPECT_EQ(Listeners(), 0);
    }

    // An entry the community does not have is not kept.
    auto* Type = NewObject<UCommunityStubReferenceType>(World());
    Type->CommunityStubDefinition.DataTable = Village;
    Type->CommunityStubDefinition.RowName = FName("Nobody");
    Condition->CommunityStubRef = FActorReference{Type};
    auto* Unknown = NewObject<UQuestConditionNpcDeathType_Controller>(World());
    Unknown->Condition = Condition;
    // The row name is in neither the table nor the community, so Start must end with no observer
    // instead of one that waits for nothing.
    Unknown->Start();
    EXPECT_TRUE(Unknown->GetObservers().empty());
}

TEST_F(QuestNodeStepsTest, AnNpcDeathOfAnInactiveCommunityWaitsForTheEventOfItsEntry)
{
    AddVillageRows(*Village);
    AddStub(1, nullptr, FVector());
    // With id 0 the community counts as inactive, so there is no quantity event to register with
    // and Start has to wait.
    Communities->Communities[Village] = 0;
    auto* Condition = NewObject<UQuestConditionNpcDeathType>(World());
    Condition->CommunityStubRef = GuardsReference();
    auto* Death = NewObject<UQuestConditionNpcDeathType_Controller>(World());
    Death->Condition = Condition;
    Death->Start();
    EXPECT_TRUE(Death->IsWaitingForCommunity());
    EXPECT_TRUE(Death->GetObservers().empty());

    // The id alone does not end the wait: the controller looks again only when an event for its
    // entry arrives.
    Communities->Communities[Village] = 3;
    constexpr auto Activated = ECommunityEntryEventType::Activated;
    // The first event activates the Archers, the second names the Guards but is of another kind.
    // Neither may end the wait.
    Communities->CommunityEvent.Broadcast({Activated, Village, 0});
    Communities->CommunityEvent.Broadcast({ECommunityEntryEventType::HostileAction, Village, 1});
    EXPECT_TRUE(Death->IsWaitingForCommunity());
    // Kind, table and row index fit, so the wait ends and the observer is registered in the same
    // call.
    Communities->CommunityEvent.Broadcast({Activated, Village, 1});
    EXPECT_FALSE(Death->IsWaitingForCommunity());
    EXPECT_EQ(Death->GetObservers().size(), 1u);
    Death->End();
    EXPECT_EQ((Communities->QuantityEvents[{3, FName("Guards")}].Num()), 0);

    // Ending while still waiting unbinds the event.
    Communities->Communities[Village] = 0;
    // The same controller is started again after End, so End must have left it ready for another
    // start.
    Death->Start();
    ASSERT_TRUE(Death->IsWaitingForCommunity());
    Death->End();
    EXPECT_FALSE(Death->IsWaitingForCommunity());
}

TEST_F(QuestNodeStepsTest, AnNpcDeathIsJudgedOnTheEntrysStubsWhetherSpawnedOrNot)
{
    AddVillageRows(*Village);
    UTestActorStub* First = AddStub(1, nullptr, FVector());
    UTestActorStub* Second = AddStub(2, nullptr, FVector());
    // Created inside Node, which is how its reports get there: this test evaluates the condition
    // itself and has no controller to name the node.
    auto* Condition = NewObject<UQuestConditionNpcDeathType>(Node);
    Condition->CommunityStubRef = GuardsReference();
    EXPECT_FALSE(Condition->IsFinal());
    EXPECT_EQ(Condition->GetControllerClass(), UQuestConditionNpcDeathType_Controller::StaticClass());

    // The stubs exist, but their entry is not active, so the condition is unmet and says why. The
    // entry is made active right after, under the same key of id 3 and Guards.
    EXPECT_FALSE(Condition->EvaluateCondition());
    EXPECT_THAT(Node->Reports, ElementsAre("NPC Death condition: community not activated"));
    Communities->ActiveEntries.insert({3, FName("Guards")});
    Node->Reports.clear();
    const struct
    {
        bool bFirstDead;
        bool bSecondDead;
        EDeathType Mode;
        bool bHolds;
    } Cases[] = {
        {false, false, EDeathType::AtLeastOneDead, false}, {true, false, EDeathType::AtLeastOneDead, true}, {true, false, EDeathType::AllDead, false},
        {true, true, EDeathType::AllDead, true},
    };
    for (const auto& Case : Cases)
    {
        // Death is set on the stubs, not on pawns, since neither stub has one; an unspawned NPC
        // can still count as dead.
        First->SetPawnDead(Case.bFirstDead);
        Second->SetPawnDead(Case.bSecondDead);
        Condition->CheckDeathType = Case.Mode;
        EXPECT_EQ(Condition->EvaluateCondition(), Case.bHolds) << Case.bFirstDead << Case.bSecondDead << int(Case.Mode);
    }
    EXPECT_TRUE(Node->Reports.empty()) << "none of the stubs is spawned";

    // A placed actor is no community entry.
    auto* Static = NewObject<UStaticActorReference>(World());
    Static->Actor = World()->SpawnActor<ASplineTestActor>();
    Condition->CommunityStubRef = FActorReference{Static};
    // An unsupported kind of reference leaves the condition unmet and adds a report, where the
    // cases above added none.
    EXPECT_FALSE(Condition->EvaluateCondition());
    EXPECT_THAT(Node->Reports, ElementsAre("NPC Death condition: Actor as a reference not supported, condition expects Community Stub as Community Stub Ref!"));
}

TEST_F(QuestNodeStepsTest, ATransportEventLatchesOnTheObservedTransportsNotificationOfItsKind)
{
    auto* Transport = World()->SpawnActor<AQuillstoneTransportActor>();
    auto* Static = NewObject<UStaticActorReference>(World());
    Static->Actor = Transport;
    auto* Condition = NewObject<UQuestConditionTransportEvent>(Node);
    Condition->TransportReference = FActorReference{Static};
    Condition->EventType = ETransportEvent::Defeated;
    auto* Watcher = NewObject<UQuestConditionTransportEvent_Controller>(World());
    // Start reads the condition through Owner, while the tests that call Evaluate without Start
    // set Condition.
    Watcher->Owner = Condition;
    Watcher->Node = Node;
    FQuestRunContext Context{World(), GameInstance(), EQuestActivationMode::Normal};
    Watcher->Start(Context);
    // The actor is already loaded, so Start observes it at once through the reference, with no
    // guid needed.
    EXPECT_EQ(Watcher->GetObservedTransport(), Transport);
    // The transport sends this too, but the condition asks for Defeated, so it must not latch.
    Transport->OnTransportActivated.Broadcast();
    EXPECT_FALSE(Watcher->IsLatched()) << "another kind";
    Transport->OnTransportDefeated.Broadcast();
    EXPECT_TRUE(Watcher->IsLatched());
    EXPECT_TRUE(Watcher->Evaluate(World()));
    Watcher->Stop(Context);
    // Stop has to drop the observed transport and its binding, or the transport would go on
    // calling a controller that has ended.
    EXPECT_EQ(Watcher->GetObservedTransport(), nullptr);
    EXPECT_FALSE(Transport->OnTransportDefeated.IsBound());
}

TEST_F(QuestNodeStepsTest, ATransportGuidObservesATransportThatRegistersLaterAndAZeroGuidNeverRegisters)
{
    auto* Transports = World()->GetSubsystem<UQuillstoneTransportSubsystem>();
    ASSERT_NE(Transports, nullptr);
    auto* Static = NewObject<UStaticActorReference>(World());
    // This reference cannot be resolved, which leaves the guid as the one way to reach the
    // transport.
    Static->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath("/Game/Maps/Empty.Empty:PersistentLevel.NoSuchCart"));
    const FGuid Guid{1, 2, 3, 4};
    auto* Transport = World()->SpawnActor<AQuillstoneTransportActor>();
    FQuestRunContext Context{World(), GameInstance(), EQuestActivationMode::Normal};
    // Builds a condition for the given event and guid and starts a watcher on it. The reference,
    // node and context are shared, so the watchers differ in just these two values.
    const auto WatchFor = [&](ETransportEvent Event, FGuid ConditionGuid) {
        auto* Condition = NewObject<UQuestConditionTransportEvent>(Node);
        Condition->TransportReference = FActorReference{Static};
        Condition->EventType = Event;
        Condition->TransportGuid = ConditionGuid;
        auto* Watcher = NewObject<UQuestConditionTransportEvent_Controller>(World());
        Watcher->Owner = Condition;
        Watcher->Node = Node;
        Watcher->Start(Context);
        return Watcher;
    };

    auto* Never = WatchFor(ETransportEvent::Registered, FGuid());
    // Broadcasts the zero guid itself, which would equal the condition's own. A plain comparison
    // would latch here, so an unset guid must be ruled out before comparing.
    Transports->GetOnTransportRegistered().Broadcast(FGuid(), Transport);
    Transports->GetOnTransportRegistered().Broadcast(Guid, Transport);
    EXPECT_FALSE(Never->IsLatched()) << "a zero guid watches no registration";

    auto* Registered = WatchFor(ETransportEvent::Registered, Guid);
    // A registration under another guid is ignored, even though it carries the same transport.
    Transports->GetOnTransportRegistered().Broadcast(FGuid{9, 9, 9, 9}, Transport);
    EXPECT_FALSE(Registered->IsLatched());
    Transports->GetOnTransportRegistered().Broadcast(Guid, Transport);
    EXPECT_TRUE(Registered->IsLatched());

    auto* Stopped = WatchFor(ETransportEvent::Stopped, Guid);
    EXPECT_EQ(Stopped->GetObservedTransport(), nullptr) << "not loaded yet";
    // For events other than Registered, the registration does not latch the condition; it supplies
    // the transport to observe.
    Transports->GetOnTransportRegistered().Broadcast(Guid, Transport);
    EXPECT_EQ(Stopped->GetObservedTransport(), Transport);
    Transports->GetOnTransportUnregistered().Broadcast(Guid);
    EXPECT_EQ(Stopped->GetObservedTransport(), nullptr) << "let go when it unregisters";
    // Fired after the transport was let go: the watcher must have unbound from it, not just
    // cleared its pointer.
    Transport->OnTransportStopped.Broadcast();
    EXPECT_FALSE(Stopped->IsLatched());
    // The same guid registers again and is observed again, so the watcher goes on listening for
    // registrations after losing its transport.
    Transports->GetOnTransportRegistered().Broadcast(Guid, Transport);
    Transport->OnTransportStopped.Broadcast();
    EXPECT_TRUE(Stopped->IsLatched());
    // Stopped by hand, so that no watcher stays bound to the subsystem or the transport.
    for (UQuestConditionTransportEvent_Controller* Watcher : {Never, Registered, Stopped})
    {
        Watcher->Stop(Context);
    }
}
