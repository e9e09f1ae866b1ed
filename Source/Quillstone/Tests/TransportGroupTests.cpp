// The transport's formation group: its member records and slots from the definition, its areas and their events,
// the regroup pause, slot swaps, the members' listeners, its saved record and its speed.
#include "AI/Transport/QuillstoneTransportGroupPS.h"
#include "ActorStubDoubles.h"
#include "CombatDoubles.h"
#include "CourtDouble.h"
#include "Characters/HumanoidNPCBase.h"
#include "Framework/BoxComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Navigation/NavigationSystem.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "OstraAIEvent.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraFormationDefinition.h"
#include "OstraFormationGroup_PawnData.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "ServiceDoubles.h"
#include "TransportTestFixture.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{
// A registered, ready agent of a member's pawn.
class UTransportMemberStub : public UTestAIStub
{
    QS_CLASS(UTransportMemberStub, UTestAIStub)
public:
    // Puts the definition straight into the inherited cache. MakeAgent does this before it
    // registers the stub.
    void UseDefinition(const UOstraAIDef* Definition) { CachedAIDefinition = Definition; }
};

class FTransportGroupTest : public FTransportTest
{
protected:
    void SetUp() override
    {
        // Both lists are filled before the base SetUp runs. The court double stands in for the
        // real court service and lets a test choose the alert stage by setting its Stage.
        ExtraDoubles = {UTestCourt::StaticClass()};
        ExtraReplaced = {UCourtSubsystem::StaticClass()};
        // The console manager is one shared object that outlives a test, so what is switched on
        // here is switched off again in TearDown; otherwise later tests would start with it on.
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        FTransportTest::SetUp();
        AI = World()->GetSubsystem<UOstraAISubsystem>();
        // Each reported event becomes one line of the pawn's name and the tag. An event without a
        // recipient, or whose recipient has no pawn, is listed under "all". Tests clear the list
        // before the step they look at.
        AI->OnEventReported.AddLambda([this](const FOstraAIEvent& Event) {
            const UOstraAIStub* To = Event.Recipient.Get();
            Sent.push_back((To && To->GetPawn() ? To->GetPawn()->GetName() : FString("all")) + " " + Event.EventTag.ToString());
        });
    }
    void TearDown() override
    {
        FTransportTest::TearDown();
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    }

    // A travelling transport of two guards and one transport member whose formation puts the guards side by side in
    // column 0 and the transport member in column 1.
    AQuillstoneTransportActor* SpawnGroup(float Alert = 1000.0f, float Guard = 600.0f, float HardGuard = 300.0f)
    {
        FTransportSetup Setup;
        Setup.Formation = NewObject<UOstraFormationDefinition>(World());
        // In a slot the first number is the place across the column and the second the column
        // itself. So the guards stand at 0 and 2 in column 0, and the transport member at 0 in
        // column 1.
        Setup.Formation->FormationSlots = {{{0, 0}}, {{2, 0}}};
        Setup.Formation->TransportSlots = {{{0, 1}}};
        AQuillstoneTransportActor* Transport = SpawnTravelling(Setup);
        // The names cross over: the alert size goes into the guard area field, the guard size into
        // the aggression field and the hard guard size into the combat area field. They can be set
        // after the spawn because the group reads the definition when it is asked for a size.
        Transport->Definition->TransportGuardAreaSize = Alert;
        Transport->Definition->TransportAggressionAreaSize = Guard;
        Transport->Definition->TransportCombatArea = HardGuard;
        Group = Transport->GroupFormation;
        return Transport;
    }
    // A pawn of 180 cm without collision (the navigation stays as built) with a combat component.
    APawn* SpawnMemberPawn(const FVector& Location) const
    {
        auto* Pawn = World()->SpawnActor<APawn>();
        auto* Body = Cast<UBoxComponent>(Pawn->AddComponentByClass(UBoxComponent::StaticClass()));
        Body->SetBoxExtent(FVector(30, 30, 90));
        Body->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        // The box becomes the root before the pawn is placed, because an actor's location is that
        // of its root component.
        Pawn->SetRootComponent(Body);
        Pawn->SetActorLocation(Location);
        Pawn->AddComponentByClass(UTestNPCCombat::StaticClass());
        return Pawn;
    }
    // A registered, ready agent with a board for the pawn.
    UTransportMemberStub* MakeAgent(APawn* Pawn, uint32 Id)
    {
        // The stub gets its definition, id, board and pawn before it is registered, and stub and
        // board point at each other. The initialized state is set by hand after the registration,
        // so the agent counts as ready without a start-up of its own.
        auto* Stub = NewObject<UTransportMemberStub>(World());
        Stub->UseDefinition(NewObject<UOstraAIDef>(Stub));
        Stub->Id = Id;
        Stub->Board = NewObject<UOstraAIBoard>(Stub);
        Stub->Board->AIStub = Stub;
        Stub->Pawn = Pawn;
        UTestStubComponent::AddTo(*Pawn, Stub);
        AI->RegisterStub(Stub);
        Stub->StubState = UOstraAIStub::StubStateInitialized;
        return Stub;
    }
    // Gives member Index a pawn at Location with a ready agent and a combat component, as its spawner's answer
    // would; a humanoid NPC with bHumanoid.
    APawn* GivePawn(int32 Index, const FVector& Location, bool bHumanoid = false)
    {
        // Plays the spawner's part: the record gets its pawn and the wish for one, then the group
        // is told. Calling it again for the same index replaces the pawn in the record and goes
        // through the group's spawn handling a second time.
        UOstraFormationGroup_PawnData* Data = Group->FormationPawnsData[size_t(Index)];
        APawn* Pawn = nullptr;
        if (bHumanoid)
        {
            Pawn = World()->SpawnActor<AHumanoidNPCBase>(nullptr, FTransform(Location));
        }
        else
        {
            Pawn = SpawnMemberPawn(Location);
        }
        // The agent has to exist before OnPawnSpawned, which links the member's board to the group
        // and registers listeners for it.
        MakeAgent(Pawn, NextId++);
        Data->PawnPtr = Pawn;
        Data->bWantsPawn = true;
        Group->OnPawnSpawned(Data);
        // Placed again because OnPawnSpawned can itself move a pawn, as it does when the group is
        // restoring members.
        Pawn->SetActorLocation(Location);
        return Pawn;
    }
    APawn* SpawnPlayer(const FVector& Location)
    {
        auto* Player = World()->SpawnActor<APawn>(nullptr, FTransform(Location));
        Player->SetRootComponent(Cast<USceneComponent>(Player->AddComponentByClass(USceneComponent::StaticClass())));
        Player->SetActorLocation(Location);
        // Possession by the first player controller is what makes this pawn the player for the
        // group's area checks.
        World()->GetFirstPlayerController()->Possess(Player);
        return Player;
    }
    // Puts every slot of the layout where the test wants it.
    void PlaceSlots(const std::vector<FVector>& Column0, const std::vector<FVector>& Column1 = {})
    {
        // Overwrites the world positions of the rows and leaves the rest of the column data alone.
        // Both columns exist afterwards; without a second argument column 1 has no rows.
        Group->ColumnsData.resize(2);
        Group->ColumnsData[0].RowPositions = Column0;
        Group->ColumnsData[1].RowPositions = Column1;
    }
    // The guards come first and the transport members after them, so in the default group 0 and 1
    // are guards and 2 is the transport member.
    UOstraFormationGroup_PawnData* Member(int32 Index) const { return Group->FormationPawnsData[size_t(Index)]; }

    UOstraAISubsystem* AI = nullptr;
    // Null until SpawnGroup has run or a test has set it, so the helpers that go through it must
    // come after that.
    UQuillstoneFormationGroup* Group = nullptr;
    // Starts clear of id 1, which the combat fixture gives to the player's agent.
    uint32 NextId = 10;
    std::vector<FString> Sent;
};
} // namespace

QS_IMPLEMENT_CLASS(UTransportMemberStub, "QuillstoneTests")

TEST_F(FTransportGroupTest, MemberRecordsComeFromTheDefinitionAndAreReusedWhenItIsSetAgain)
{
    SpawnGroup();
    ASSERT_EQ(Group->FormationPawnsData.size(), 3u);
    std::vector<std::tuple<int32, int32, FString>> Records;
    for (const UOstraFormationGroup_PawnData* Data : Group->FormationPawnsData)
    {
        Records.emplace_back(Data->Type, Data->PositionIndex, Data->RowName.ToString());
    }
    // The number in the row name runs through all members, while the position index starts again
    // for each type: the driver is [2] but has position 0 under type 1.
    EXPECT_THAT(Records, ElementsAre(std::make_tuple(0, 0, "[0]Guard_C"), std::make_tuple(0, 1, "[1]Guard_C"), std::make_tuple(1, 0, "[2]Driver_C")));

    UOstraFormationGroup_PawnData* FirstGuard = Member(0);
    auto* Shorter = NewObject<UQuillstoneTransportDefinition>(World());
    Shorter->GroupDefinition = Members(1, "Guard");
    // Going from three members to one must shorten the list and keep the first object, as the
    // pointer comparison below shows, so whoever holds that record still has a valid one.
    Group->SetFormationDefinition(Shorter);
    ASSERT_EQ(Group->FormationPawnsData.size(), 1u) << "cut to the new count";
    EXPECT_EQ(Member(0), FirstGuard) << "the record is reused";
    // The last positions are kept in a list parallel to the records and indexed alike, so it has
    // to shrink with them.
    EXPECT_EQ(Group->LastPawnPosition.size(), 1u);
}

TEST_F(FTransportGroupTest, OnlyATransportMemberTakesTheDefinitionsHostilityOverride)
{
    struct FCase
    {
        const char* What;
        bool bGuard;
        EHostileOverride Override;
        bool bOverridden;
        bool bHostile;
    };
    // Two flags tell "overridden as neutral" from "not overridden": both have bHostile false, and
    // they differ in bOverridden. The last row sets the override on a guard, where it has no
    // effect.
    const FCase Cases[] = {
        {"hostile transport member", false, EHostileOverride::Hostile, true, true},
        {"neutral transport member", false, EHostileOverride::Neutral, true, false},
        {"default transport member", false, EHostileOverride::Default, false, false},
        {"hostile guard", true, EHostileOverride::Hostile, false, false},
    };
    for (const FCase& Case : Cases)
    {
        // The same list of one pawn is hung either under the guards or under the transport
        // members, so a row's outcome depends on that place and on the override alone.
        auto* Definition = NewObject<UQuillstoneTransportDefinition>(World());
        UOstraFormationGroupDefinition* Pawns = Members(1, "Pawn");
        Pawns->Pawns[0].OverrideIsEnemy = Case.Override;
        (Case.bGuard ? Definition->GroupDefinition : Definition->TransportDefinition) = Pawns;
        auto* Fresh = NewObject<UQuillstoneFormationGroup>(World());
        Fresh->SetFormationDefinition(Definition);
        ASSERT_EQ(Fresh->FormationPawnsData.size(), 1u);
        EXPECT_EQ(Fresh->FormationPawnsData[0]->bHostilityOverridden, Case.bOverridden) << Case.What;
        EXPECT_EQ(Fresh->FormationPawnsData[0]->bHostile, Case.bHostile) << Case.What;
    }
}

TEST_F(FTransportGroupTest, TransportSlotsJoinTheGuardsColumnLayoutUnderTypeOne)
{
    auto* Definition = NewObject<UQuillstoneTransportDefinition>(World());
    Definition->Formation = NewObject<UOstraFormationDefinition>(World());
    Definition->Formation->FormationSlots = {{{0, 0}}, {{1, 0}}};
    Definition->Formation->TransportSlots = {{{0, 1}}, {{-1, 0}}};
    auto* Fresh = NewObject<UQuillstoneFormationGroup>(World());
    Fresh->SetFormationDefinition(Definition);
    Fresh->BuildColumns(FVector(0, 0, 0), FVector(1, 0, 0));
    ASSERT_EQ(Fresh->ColumnsData.size(), 2u);
    // Rows are numbered in the order the slots are added, guards first. The guards bring 0 and 1,
    // then the transport slot {-1, 0} joins column 0 as its third row.
    EXPECT_THAT(Fresh->ColumnsData[0].PositionModifiers, ElementsAre(0, 1, -1));
    EXPECT_THAT(Fresh->ColumnsData[1].PositionModifiers, ElementsAre(0));
    // Reads a slot back by type and by its index within that type, as column, row and place across
    // the column.
    const auto Slot = [&](int32 Type, int32 Index) {
        const FOstraFormationGroup_PositionData& Data = Fresh->SlotPositions.at(Type).at(Index);
        return std::make_tuple(Data.Column, Data.Row, Data.RowPosition);
    };
    EXPECT_EQ(Slot(1, 0), std::make_tuple(1, 0, 0));
    // The second transport slot lies in the guards' column: column 0, row 2 behind the two guards,
    // place -1. The index 1 is counted among the transport slots alone.
    EXPECT_EQ(Slot(1, 1), std::make_tuple(0, 2, -1));
    EXPECT_EQ(Slot(0, 1), std::make_tuple(0, 1, 1));
}

TEST_F(FTransportGroupTest, AreaSizesComeFromTheDefinitionByAreaAndAlertStage)
{
    UQuillstoneTransportDefinition* Definition = SpawnGroup(1000.0f, 600.0f, 300.0f)->Definition;
    // Three lists with one value per stage and no number used twice, so a wrong list or a wrong
    // stage shows in the result. Low takes the first entry and High the third.
    Definition->TransportGuardAreaSizePerAlertLevel = {1.0f, 2.0f, 3.0f};
    Definition->TransportAggressionAreaSizePerAlertLevel = {4.0f, 5.0f, 6.0f};
    Definition->TransportCombatAreaPerAlertLevel = {7.0f, 8.0f, 9.0f};
    auto* Court = Cast<UTestCourt>(World()->GetGameInstance()->GetSubsystem<UCourtSubsystem>());
    ASSERT_NE(Court, nullptr);
    struct FCase
    {
        bool bByStage;
        EAlertStage Stage;
        std::array<float, 4> Sizes; // Alert, Guard, HardGuard, CombatArea
    };
    const FCase Cases[] = {
        {false, EAlertStage::High, {1000.0f, 600.0f, 300.0f, 0.0f}},
        {true, EAlertStage::Low, {1.0f, 4.0f, 7.0f, 0.0f}},
        {true, EAlertStage::High, {3.0f, 6.0f, 9.0f, 0.0f}},
    };
    for (const FCase& Case : Cases)
    {
        Definition->bBasedOnAlertLevel = Case.bByStage;
        Court->Stage = Case.Stage;
        EXPECT_EQ(Group->GetAlertLevel(), int32(Case.Stage));
        // The area type is made from the loop counter, so the sizes in the table must stand in the
        // enum's order. The fourth, the combat area, has no size from the definition and stays 0
        // in each row.
        for (int32 Area = 0; Area < 4; ++Area)
        {
            EXPECT_FLOAT_EQ(Group->GetAreaSize(EOstraFormationAreaType(Area)), Case.Sizes[size_t(Area)]) << "area " << Area << " stage " << int32(Case.Stage);
        }
    }
    // A stage outside the lists has to give 0 and must not index past their three entries.
    Court->Stage = EAlertStage(7);
    EXPECT_FLOAT_EQ(Group->GetAreaSize(EOstraFormationAreaType::Guard), 0.0f) << "an unknown stage";
    Group->Position = FVector(100, 0, 0);
    // With a size of 0 the border still belongs to the area, and height is not counted: 500 above
    // the group's spot is inside, 1 beside it is outside.
    EXPECT_TRUE(Group->IsPointInArea(FVector(100, 0, 500), EOstraFormationAreaType::Guard)) << "only the group's own spot";
    EXPECT_FALSE(Group->IsPointInArea(FVector(101, 0, 0), EOstraFormationAreaType::Guard));
}

TEST_F(FTransportGroupTest, ThePlayerEnteringAndLeavingAnAreaIsFoundOnce)
{
    SpawnGroup(1000.0f, 600.0f, 300.0f);
    GivePawn(0, FVector(0, 0, 0));
    GivePawn(1, FVector(1000, 0, 0));
    APawn* Player = SpawnPlayer(FVector(0, 2000, 0));
    // The calls share the presence the group remembers for the area, so their order matters: the
    // entry check notes the player as inside, the leave check then sees no change, and the last
    // one gives the standing state.
    const auto Step = [&](const FVector& At) {
        Player->SetActorLocation(At);
        const bool bEntered = Group->CheckEnteredArea(EOstraFormationAreaType::HardGuard, true);
        const bool bLeft = Group->CheckLeftArea(EOstraFormationAreaType::HardGuard, true);
        return std::make_tuple(bEntered, bLeft, Group->CheckIsInArea(EOstraFormationAreaType::HardGuard, true));
    };
    EXPECT_EQ(Step(FVector(0, 2000, 0)), std::make_tuple(false, false, false));
    // The plane distance to the second member is 250, below 300, and the height of 5000 is
    // ignored. One member close enough will do; the first is more than 1000 away.
    EXPECT_EQ(Step(FVector(1000, 250, 5000)), std::make_tuple(true, false, true)) << "near the second member, in the plane";
    EXPECT_EQ(Step(FVector(1000, 200, 0)), std::make_tuple(false, false, true)) << "staying";
    // Halfway between the members the player is 500 from each, so outside both circles of 300
    // although between them.
    EXPECT_EQ(Step(FVector(500, 0, 0)), std::make_tuple(false, true, false)) << "300 from neither";
    EXPECT_EQ(Step(FVector(500, 0, 0)), std::make_tuple(false, false, false));
}

TEST_F(FTransportGroupTest, TheUpdateSendsAreaEventsToTheFightingMembersAndStateEventsToAllInOrder)
{
    AQuillstoneTransportActor* Transport = SpawnGroup(1000.0f, 600.0f, 300.0f);
    Transport->OnTransportPlayerEnterGuardArea.Add(FOnTransportEvent::FDelegate::Create(Listener, "EnteredGuardArea", &UTransportEventListener::EnteredGuardArea));
    Transport->OnTransportPlayerLeftGuardArea.Add(FOnTransportEvent::FDelegate::Create(Listener, "LeftGuardArea", &UTransportEventListener::LeftGuardArea));
    // The pawns given below stand exactly on these places, so that no member counts as left behind
    // and the regroup pause does not add events of its own.
    PlaceSlots({FVector(0, 0, 0), FVector(120, 0, 0)}, {FVector(-180, 0, 0)});
    APawn* Guard = GivePawn(0, FVector(0, 0, 0));
    GivePawn(2, FVector(-180, 0, 0)); // the transport member, neutral by default
    // At 800 the player is inside the alert area of 1000 but outside the guard area of 600, so a
    // single event is due. At 200, further down, the other two areas are entered in the same
    // update.
    APawn* Player = SpawnPlayer(FVector(0, 800, 0));
    Sent.clear();
    Group->UpdateTransportState();
    // The transport member is near enough as well but gets no area event, because it is neutral
    // and does not fight. The second guard has no pawn that could be told.
    EXPECT_THAT(Sent, ElementsAre(Guard->GetName() + " OstraAI.Event.Transport.AlertArea.Entered"));
    Player->SetActorLocation(FVector(0, 200, 0));
    Sent.clear();
    Group->UpdateTransportState();
    EXPECT_THAT(Sent, ElementsAre(Guard->GetName() + " OstraAI.Event.Transport.GuardArea.Entered",
                                  Guard->GetName() + " OstraAI.Event.Transport.HardGuardArea.Entered"));
    Player->SetActorLocation(FVector(0, 5000, 0));
    Sent.clear();
    Group->UpdateTransportState();
    EXPECT_THAT(Sent, ElementsAre(Guard->GetName() + " OstraAI.Event.Transport.AlertArea.Left", Guard->GetName() + " OstraAI.Event.Transport.GuardArea.Left",
                                  Guard->GetName() + " OstraAI.Event.Transport.HardGuardArea.Left"));
    // The listener hears other transport events too, so this checks for presence. The count below
    // makes sure that the guard area was entered once over the three updates.
    EXPECT_THAT(Listener->Heard, testing::IsSupersetOf({"entered guard area", "left guard area"}));
    EXPECT_EQ(std::count(Listener->Heard.begin(), Listener->Heard.end(), "entered guard area"), 1);

    // The state events go by another rule than the area events: the neutral transport member gets
    // this one too. Two lines come from the two members that have a pawn.
    Transport->ForcePauseGroup();
    Sent.clear();
    Group->UpdateTransportState();
    EXPECT_EQ(Sent.size(), 2u) << "the stop goes to every living member";
    EXPECT_THAT(Sent, testing::Each(testing::EndsWith("OstraAI.Event.Transport.Stopped")));
    // With the guard dead, the transport member is the one living member with a pawn, and so the
    // sole recipient of the combat event.
    Member(0)->PawnState = EOstraFormationPawnState::Dead;
    Group->FormationState = EOstraFormationState::InCombat;
    Sent.clear();
    Group->UpdateTransportState();
    EXPECT_THAT(Sent, ElementsAre(Member(2)->PawnPtr->GetName() + " OstraAI.Event.Transport.InCombat"));
    EXPECT_TRUE(Transports->IsTransportPaused(Transport)) << "a fighting group's route stands";
}

TEST_F(FTransportGroupTest, AMemberFarBehindItsSlotPausesTheGroupUntilItIsBackUnlessTheStateIsHeld)
{
    // Areas of size 0 and no player keep area events out of the way, so the regroup pause is what
    // the updates decide on.
    AQuillstoneTransportActor* Transport = SpawnGroup(0.0f, 0.0f, 0.0f);
    PlaceSlots({FVector(0, 0, 0), FVector(120, 0, 0)});
    // Slot 0 lies at the origin, so the guard is 301 away, just over the limit of 300. The later
    // move to -299 brings it back just under, which fixes the limit from both sides.
    APawn* Guard = GivePawn(0, FVector(-301, 0, 0));
    GivePawn(1, FVector(120, 0, 0));
    Listener->Heard.clear();
    Group->UpdateTransportState();
    EXPECT_EQ(Group->GetFormationState(), EOstraFormationState::Paused);
    EXPECT_TRUE(Group->bPausedForRegroup);
    EXPECT_TRUE(Transports->IsTransportPaused(Transport));
    Guard->SetActorLocation(FVector(-299, 0, 0));
    Group->UpdateTransportState();
    EXPECT_EQ(Group->GetFormationState(), EOstraFormationState::Active);
    EXPECT_FALSE(Group->bPausedForRegroup);
    EXPECT_FALSE(Transports->IsTransportPaused(Transport));
    EXPECT_THAT(Listener->Heard, ElementsAre("stopped", "resumed"));

    // Held: an active group stays on the road, a paused one only drops the mark.
    Group->bHoldState = true;
    // At 400 the guard is well past the limit, yet with the state held the group must not pause.
    Guard->SetActorLocation(FVector(-400, 0, 0));
    Group->UpdateTransportState();
    EXPECT_EQ(Group->GetFormationState(), EOstraFormationState::Active);
    Group->PauseTransport(false);
    // The mark is set by hand to get a group that is paused for a regroup while its state is held.
    // With the guard back on its slot, the update clears the mark but must not resume the
    // transport.
    Group->bPausedForRegroup = true;
    Guard->SetActorLocation(FVector());
    Group->UpdateTransportState();
    EXPECT_EQ(Group->GetFormationState(), EOstraFormationState::Paused);
    EXPECT_FALSE(Group->bPausedForRegroup);
}

TEST_F(FTransportGroupTest, MembersFarFromTheirSlotsSwapToFreeNearerSlots)
{
    struct FCase
    {
        const char* What;
        // Where the pawns stand, not their slots: each member begins with the slot of its own
        // index. In the first case A stands 601 from its slot and 1 from B's, so it takes slot 1
        // and B is given slot 0 although it was on its own.
        std::vector<FVector> Standing; // guards 0, 1, 2 on slots at X 0, 600, 1200
        bool bFirstBusy;
        bool bThirdCandidate;
        std::vector<int32> Slots;
        std::vector<bool> Changing;
    };
    const std::vector<FCase> Cases = {
        {"A on B's slot, B on its own", {FVector(601, 0, 0), FVector(600, 0, 0), FVector(1200, 0, 0)}, false, false, {1, 0, 2}, {true, true, false}},
        {"nobody far", {FVector(0, 0, 0), FVector(600, 0, 0), FVector(1200, 0, 0)}, false, true, {0, 1, 2}, {false, false, false}},
        {"a busy member stays", {FVector(601, 0, 0), FVector(600, 0, 0), FVector(1200, 0, 0)}, true, true, {0, 1, 2}, {false, false, false}},
        // The centroid is (600, 1000); the member nearest the group goes first and keeps the farthest slot, its own.
        {"all off", {FVector(0, 1000, 0), FVector(600, 1000, 0), FVector(1200, 1000, 0)}, false, true, {1, 0, 2}, {true, true, false}},
    };
    for (const FCase& Case : Cases)
    {
        FTransportSetup Setup;
        Setup.Guards = 3;
        Setup.Crew = 0;
        // GivePawn raises NextId by three in each case, so the seeds are 10, 13, 16 and 19 and the
        // transports that share this world get different ones.
        Setup.GuidSeed = NextId;
        Setup.Formation = NewObject<UOstraFormationDefinition>(World());
        Setup.Formation->FormationSlots = {{{0, 0}}, {{10, 0}}, {{20, 0}}};
        Group = SpawnTravelling(Setup)->GroupFormation;
        // Replaces the places that came from the formation with fixed ones 600 apart. It has to
        // follow the spawn, which sets up the group and its columns.
        PlaceSlots({FVector(0, 0, 0), FVector(600, 0, 0), FVector(1200, 0, 0)});
        Group->Position = FVector(0, 1000, 0);
        for (int32 Index = 0; Index < 3; ++Index)
        {
            // The first two may change places in each case; the third just where the table says
            // so. It is set before the pawns arrive and well before the assignment runs.
            Member(Index)->PawnSpawnData.bAllowChangePositionInFormation = Index < 2 || Case.bThirdCandidate;
            GivePawn(Index, Case.Standing[size_t(Index)]);
        }
        if (Case.bFirstBusy)
        {
            // A running reaction on the board is what makes a member busy. The first guard then
            // keeps slot 0 though it stands 601 away, and as the other two are on their own slots,
            // nothing moves.
            auto* Stub = Cast<UTransportMemberStub>(UOstraAISubsystem::GetAIStubFromActor(Member(0)->PawnPtr));
            FOstraAIRunningReactionContext Running;
            Running.Params = FInstancedStruct::Make(FOstraAIParams_Reaction());
            Stub->Board->CurrentReaction = FInstancedStruct::Make(Running);
        }
        Group->UpdateSlotAssignment();
        std::vector<int32> Slots;
        std::vector<bool> Changing;
        for (int32 Index = 0; Index < 3; ++Index)
        {
            Slots.push_back(Member(Index)->PositionIndex);
            Changing.push_back(Member(Index)->IsChangingPosition());
        }
        EXPECT_EQ(Slots, Case.Slots) << Case.What;
        EXPECT_EQ(Changing, Case.Changing) << Case.What;
        // A member that is changing position is not listed again.
        Group->UpdateSlotAssignment();
        // In the swapped cases a second run must not undo the first: the members still stand where
        // they were, but are now marked as changing position.
        EXPECT_EQ(Member(0)->PositionIndex, Case.Slots[0]) << Case.What;
    }
}

TEST_F(FTransportGroupTest, EachSpawnRegistersTwoListenersAndADespawnDropsThem)
{
    SpawnGroup();
    GivePawn(0, FVector());
    // One handle for each of the two listeners. They are kept per member record, so that a later
    // spawn or despawn can find and unregister them.
    EXPECT_EQ(Group->MemberListenerHandles.at(Member(0)).size(), 2u);
    EXPECT_TRUE(Member(0)->bBoardLinked);
    auto* Stub = Cast<UTransportMemberStub>(UOstraAISubsystem::GetAIStubFromActor(Member(0)->PawnPtr));
    EXPECT_TRUE(Stub->Board->Tags.HasTagExact(TAG_OstraAI_Transport));
    EXPECT_EQ(Stub->Board->Formation.Get(), Group);
    // The same record gets a second pawn with a new agent. If the old handles were kept, the list
    // would hold four.
    GivePawn(0, FVector());
    EXPECT_EQ(Group->MemberListenerHandles.at(Member(0)).size(), 2u) << "the first two were unregistered and dropped";
    Group->OnPawnDespawned(Member(0));
    // The record's entry stays in the map with an empty list, so looking it up with at() still
    // works after the despawn.
    EXPECT_TRUE(Group->MemberListenerHandles.at(Member(0)).empty());
}

TEST_F(FTransportGroupTest, SavingFillsTheRecordFromTheMembersAndLoadingTakesOnlyMatchingTypes)
{
    SpawnGroup();
    PlaceSlots({FVector(0, 0, 0), FVector(120, 0, 0)}, {FVector(-180, 0, 0)});
    APawn* Alive = GivePawn(0, FVector(10, 20, 30));
    const auto* Combat = Alive->FindComponentByClass<UTestNPCCombat>();
    GivePawn(1, FVector(40, 50, 60));
    Member(1)->PawnState = EOstraFormationPawnState::Dead;
    // The record calls this set FilterTags; on the member it is Situations. Neither field needs a
    // pawn, so both are saved for the member that has none.
    Member(2)->FilterMode = 2;
    Member(2)->Situations.AddTag(TAG_OstraAI_Transport);
    Group->LastPawnPosition[2] = FVector(7, 8, 9);
    // The first flag loads the record into the group, the second saves the group into the record.
    // With both false the call just hands out the record, here to prepare it.
    FQuillstoneTransportGroupPS* Record = Group->SyncPersistentState(false, false);
    ASSERT_NE(Record, nullptr);
    Record->Members.resize(3);
    // Rotation and health are put into the record beforehand. The third member has no pawn to read
    // them from, so the save below has to leave these values standing.
    Record->Members[2].Rotation = FRotator(1, 2, 3);
    Record->Members[2].Health = 0.5f;
    Group->Position = FVector(1, 2, 3);

    ASSERT_EQ(Group->SyncPersistentState(false, true), Record);
    EXPECT_EQ(Record->Owner.Get(), Group);
    EXPECT_EQ(Record->GroupPosition, FVector(1, 2, 3));
    EXPECT_EQ(Record->Columns.size(), 2u);
    EXPECT_EQ(Record->Members[0].Location, FVector(10, 20, 30));
    EXPECT_FLOAT_EQ(Record->Members[0].Health, Combat->GetHealthPercentage());
    EXPECT_EQ(Record->Members[1].Location, FVector(40, 50, 60)) << "a dead member with pawn";
    // A dead member is saved with health 0 whatever its combat component says, while its location
    // still comes from the pawn.
    EXPECT_FLOAT_EQ(Record->Members[1].Health, 0.0f);
    EXPECT_EQ(Record->Members[2].Location, FVector(7, 8, 9)) << "without pawn: its saved member location";
    EXPECT_EQ(Record->Members[2].Rotation, FRotator(1, 2, 3));
    EXPECT_FLOAT_EQ(Record->Members[2].Health, 0.5f);
    EXPECT_EQ(Record->Members[2].Type, 1);
    EXPECT_EQ(Record->Members[2].FilterMode, 2);
    EXPECT_TRUE(Record->Members[2].FilterTags.HasTagExact(TAG_OstraAI_Transport));

    // A load: the record's columns beyond the group's are left out, a member of another type keeps its own values.
    Record->Columns.resize(3);
    // Two column fields are changed, but just the turns may arrive in the group. The row positions
    // are not part of the save and must keep the places set above.
    Record->Columns[0].Turns = {FVector(5, 5, 5)};
    Record->Columns[0].RowPositions = {FVector(9, 9, 9)};
    Record->Members[0].PositionIndex = 1;
    // The second member is a guard, type 0, and its entry now claims type 1. The whole entry is
    // therefore passed over, and the index 7 must not reach the member.
    Record->Members[1].Type = 1;
    Record->Members[1].PositionIndex = 7;
    Record->Members[2].Location = FVector(3, 3, 3);
    Record->GroupPosition = FVector(4, 4, 4);
    Group->SyncPersistentState(true, false);
    EXPECT_EQ(Group->Position, FVector(4, 4, 4));
    EXPECT_EQ(Group->ColumnsData.size(), 2u);
    EXPECT_THAT(Group->ColumnsData[0].Turns, ElementsAre(FVector(5, 5, 5)));
    EXPECT_THAT(Group->ColumnsData[0].RowPositions, ElementsAre(FVector(0, 0, 0), FVector(120, 0, 0))) << "not saved";
    EXPECT_EQ(Member(0)->PositionIndex, 1);
    EXPECT_EQ(Member(1)->PositionIndex, 1) << "the saved entry's type differs";
    EXPECT_EQ(Group->LastPawnPosition[2], FVector(3, 3, 3));
    // Counts the entries that were applied: the first and third members match by type, the second
    // does not.
    EXPECT_EQ(Group->RestoredMembers, 2);
}

TEST_F(FTransportGroupTest, ARestoringGroupPutsASpawnedMemberOnTheNavigationNearItsSavedPlaceWithItsHealth)
{
    auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
    Floor->SetBoxExtent(FVector(2000, 2000, 50));
    // The box is 50 thick each way and its centre lies at -50, so the top of the floor is at
    // height 0. The heights expected below are measured from there.
    Floor->SetWorldTransform(FTransform(FQuat(), FVector(0, 0, -50)));
    // Built after the floor exists, since the mesh is made from it. The member pawns have no
    // collision, so they do not change it.
    UNavigationSystemV1::GetCurrent(World())->Build();
    SpawnGroup();
    FQuillstoneTransportGroupPS* Record = Group->SyncPersistentState(false, false);
    ASSERT_NE(Record, nullptr);
    Record->Members.resize(3);
    struct FCase
    {
        const char* What;
        FVector Saved;
        FRotator Rotation;
        bool bMoved;
    };
    // A place is restored if it is set, has a real rotation and lies near the mesh. 360 and -720
    // degrees come to no turn at all and count as no saved rotation; a height of 100 is still near
    // enough, 900 is not.
    const FCase Cases[] = {
        {"on the floor", FVector(500, 500, 100), FRotator(0, 90, 0), true},
        {"a rotation of whole turns", FVector(500, 500, 100), FRotator(360, -720, 0), false},
        {"no saved place", FVector(), FRotator(0, 90, 0), false},
        {"far off the mesh", FVector(500, 500, 900), FRotator(0, 90, 0), false},
    };
    for (const FCase& Case : Cases)
    {
        Record->Members[0].Location = Case.Saved;
        Record->Members[0].Rotation = Case.Rotation;
        Record->Members[0].Health = 0.75f;
        Group->bRestoringMembers = true;
        UOstraFormationGroup_PawnData* Data = Member(0);
        // Starts far from the saved place on both axes, so an X of 500 can come from the restore
        // alone.
        APawn* Pawn = SpawnMemberPawn(FVector(-1500, -1500, 0));
        // The call log is shared, so it is emptied for each case; the check at the end then sees
        // this pawn's calls and no others.
        DoubleCalls().clear();
        Data->PawnPtr = Pawn;
        Data->bWantsPawn = true;
        Group->OnPawnSpawned(Data);
        if (Case.bMoved)
        {
            EXPECT_NEAR(Pawn->GetActorLocation().X, 500.0, 1.0) << Case.What;
            // The pawn's half height is 90, and 0.6 of it puts the centre at about 54 above the
            // floor. The tolerance of 15 leaves room for the mesh not lying exactly on the floor.
            EXPECT_NEAR(Pawn->GetActorLocation().Z, 0.6 * 90.0, 15.0) << Case.What << ": raised above the mesh";
            EXPECT_NEAR(Pawn->GetActorRotation().Yaw, 90.0, 0.01) << Case.What;
        }
        else
        {
            EXPECT_NE(Pawn->GetActorLocation().X, 500.0) << Case.What;
        }
        EXPECT_THAT(DoubleCalls(), ElementsAre(Pawn->GetName() + " SetHealthPercent 0.75")) << Case.What << ": the health in every case";
    }
}

TEST_F(FTransportGroupTest, ADespawnDuringADialogueWaitsASecondAtATime)
{
    SpawnGroup();
    FQuillstoneTransportGroupPS* Record = Group->SyncPersistentState(false, false);
    ASSERT_NE(Record, nullptr);
    // Both flags are set by hand, so that the test can see the despawn happen by their being
    // cleared in the record and in the group.
    Record->bSpawned = Group->bSpawned = true;
    PlayCinematic();
    Group->Despawn();
    EXPECT_TRUE(Record->bSpawned) << "waiting";
    // Slightly more than the one-second wait, so one retry falls into the tick. The cinematic is
    // still running then, and the despawn has to wait again.
    Loop.TickSeconds(1.05f);
    EXPECT_TRUE(Record->bSpawned) << "still waiting";
    EndCinematic();
    // The end of the cinematic does not itself despawn the group; the next retry does, which is
    // why time has to pass once more.
    Loop.TickSeconds(1.05f);
    EXPECT_FALSE(Record->bSpawned);
    EXPECT_FALSE(Group->bSpawned);
}

TEST_F(FTransportGroupTest, TheSpeedScaleSetsBothSpeedsOfTheTransportsMoveTarget)
{
    SpawnGroup();
    Group->SetSpeedScale(1.0f);
    // A reference to the stored target, so the checks after the second call see that call's values
    // without another lookup. A scale of 1 gives 90 and 0.5 gives 45.
    const FOstraRoadsMoveTarget& Target = Targets->Targets.at(1);
    EXPECT_FLOAT_EQ(Target.DesiredSpeed, 90.0f);
    EXPECT_FLOAT_EQ(Target.CurrentSpeed, 90.0f);
    EXPECT_FLOAT_EQ(Group->SpeedScale, 1.0f);
    Group->SetSpeedScale(0.5f);
    EXPECT_FLOAT_EQ(Target.DesiredSpeed, 45.0f);
}

TEST_F(FTransportGroupTest, TheResetAnswersComeFromATransportDefinitionOnly)
{
    struct FCase
    {
        bool bTransportDefinition;
        bool bReset;
        uint32 Delay;
        bool bAfterDefeat;
        bool bAfterDelay;
    };
    // A delay of 0 still allows the reset after a defeat but not the one after a delay, which
    // needs both the switch and a time above 0. The last row shows that a plain formation
    // definition answers no to both.
    const FCase Cases[] = {
        {true, true, 0, true, false}, {true, true, 5, true, true}, {true, false, 5, false, false}, {false, true, 5, false, false},
    };
    for (const FCase& Case : Cases)
    {
        auto* Fresh = NewObject<UQuillstoneFormationGroup>(World());
        auto* Definition = NewObject<UQuillstoneTransportDefinition>(World());
        Definition->bResetTransportAfterDefeat = Case.bReset;
        Definition->ResetAfterTime = Case.Delay;
        Fresh->SetFormationDefinition(Case.bTransportDefinition ? Definition : NewObject<UOstraFormationDataDefinition>(World()));
        EXPECT_EQ(Fresh->ShouldResetAfterDefeat(), Case.bAfterDefeat);
        EXPECT_EQ(Fresh->ShouldResetAfterDelay(), Case.bAfterDelay);
        // The combat area tells the two kinds of definition apart as well: 0 with a transport
        // definition, -1 with a plain one.
        EXPECT_FLOAT_EQ(Fresh->GetActiveCombatAreaSize(), Case.bTransportDefinition ? 0.0f : -1.0f);
    }
}

// --- combat, deaths and cinematics ------------------------------------------------------------------------------------

namespace
{
class FTransportGroupCombatTest : public FTransportGroupTest
{
protected:
    void SetUp() override
    {
        FTransportGroupTest::SetUp();
        Transport = SpawnGroup(1000.0f, 600.0f, 300.0f);
        Transport->OnTransportCombatStarted.Add(FOnTransportEvent::FDelegate::Create(Listener, "CombatStarted", &UTransportEventListener::CombatStarted));
        Transport->OnTransportCombatStopped.Add(FOnTransportEvent::FDelegate::Create(Listener, "CombatStopped", &UTransportEventListener::CombatStopped));
        // The player starts 5000 away, beyond the largest area of 1000, so no test begins with the
        // player near the group.
        PlayerPawn = SpawnPlayer(FVector(0, 5000, 0));
        // The player needs an agent with a board of its own, because hostility is noted on both
        // sides and the tests look at the player's side too.
        Player = MakeAgent(PlayerPawn, 1);
    }
    UOstraAIBoard* BoardOf(int32 Index) const { return AgentOf(Index)->Board; }
    // Goes from the record's pawn to the agent, so it works for a member that has been through
    // GivePawn. BoardOf builds on it and has the same condition.
    UTransportMemberStub* AgentOf(int32 Index) const { return Cast<UTransportMemberStub>(UOstraAISubsystem::GetAIStubFromActor(Member(Index)->PawnPtr)); }
    // Reads the flag from the combat double that SpawnMemberPawn adds, so it is meant for members
    // made without the humanoid option.
    bool IsInvincible(int32 Index) const { return Member(Index)->PawnPtr->FindComponentByClass<UTestNPCCombat>()->GetWindows().bInvincibleFromNotify; }
    // An agent outside the group that fights it.
    UTransportMemberStub* MakeHostile(const FVector& Location)
    {
        // The agent gets a pawn and a board but no record in the group, so that it can be an enemy
        // without being counted as a member.
        auto* Pawn = World()->SpawnActor<APawn>(nullptr, FTransform(Location));
        Pawn->SetRootComponent(Cast<USceneComponent>(Pawn->AddComponentByClass(USceneComponent::StaticClass())));
        Pawn->SetActorLocation(Location);
        return MakeAgent(Pawn, NextId++);
    }
    // Writes the remembered presence directly, without moving the player or running an update, so
    // no area event is sent and the pawn's position stays free for the test.
    void PutPlayerInHardGuardArea(bool bInside) { Group->AreaPresence[EOstraFormationAreaType::HardGuard].bPlayerInside = bInside; }

    AQuillstoneTransportActor* Transport = nullptr;
    APawn* PlayerPawn = nullptr;
    UTransportMemberStub* Player = nullptr;
};
} // namespace

TEST_F(FTransportGroupCombatTest, AnAgentFightMakesTheGuardsInvincibleUntilThePlayerComesWhoThenFightsOneGuardOnly)
{
    GivePawn(0, FVector(0, 0, 0));
    GivePawn(1, FVector(100, 0, 0));
    GivePawn(2, FVector(-200, 0, 0)); // neutral transport member
    // About 54 from the second guard at (100, 0) and 130 from the first at the origin, so the
    // nearest guard is clearly the second.
    PlayerPawn->SetActorLocation(FVector(120, 50, 0));
    UTransportMemberStub* Hostile = MakeHostile(FVector(0, 400, 0));
    Sent.clear();
    Group->StartCombatWithHostiles({Hostile});
    EXPECT_EQ(Group->GetFormationState(), EOstraFormationState::InCombat);
    EXPECT_TRUE(Group->bInCombatWithHostiles);
    EXPECT_THAT(Sent, ElementsAre(Member(0)->PawnPtr->GetName() + " OstraAI.Event.Transport.CombatStarted",
                                  Member(1)->PawnPtr->GetName() + " OstraAI.Event.Transport.CombatStarted"));
    EXPECT_EQ(std::make_tuple(IsInvincible(0), IsInvincible(1), IsInvincible(2)), std::make_tuple(true, true, false));
    EXPECT_TRUE(BoardOf(0)->HasHostile(Hostile));
    // Hostility is entered on both boards: the guards know the enemy and the enemy knows the
    // guards.
    EXPECT_TRUE(Hostile->Board->HasHostile(AgentOf(1)));
    EXPECT_FALSE(Hostile->Board->HasHostile(AgentOf(2))) << "the neutral member is never engaged";
    EXPECT_TRUE(Listener->Heard.empty()) << "no transport event for an agent fight";

    PutPlayerInHardGuardArea(true);
    // The player's arrival changes a running fight: the guards lose their invincibility, and this
    // is also the first time the transport reports combat.
    Group->StartCombatWithPlayer();
    EXPECT_TRUE(Group->bInCombatWithPlayer);
    EXPECT_EQ(std::make_tuple(IsInvincible(0), IsInvincible(1)), std::make_tuple(false, false));
    // Both guards are in the fight, as the player's board shows, but just one is given the player
    // as its target.
    EXPECT_EQ(BoardOf(0)->Target.Get(), nullptr);
    EXPECT_EQ(BoardOf(1)->Target.Get(), Player) << "the guard nearest the player";
    EXPECT_TRUE(Player->Board->HasHostile(AgentOf(0)));
    EXPECT_FALSE(Player->Board->HasHostile(AgentOf(2)));
    EXPECT_THAT(Listener->Heard, ElementsAre("combat started"));
}

TEST_F(FTransportGroupCombatTest, StopCombatEndsThePlayerFightAndOnlyForcedTheAgentFight)
{
    GivePawn(0, FVector(0, 0, 0));
    GivePawn(1, FVector(100, 0, 0));
    UTransportMemberStub* Hostile = MakeHostile(FVector(0, 400, 0));
    // Even a forced stop must do nothing when no fight is running, neither to the state nor by an
    // event.
    Group->StopCombat(true);
    EXPECT_EQ(Group->GetFormationState(), EOstraFormationState::Active) << "nothing without a fight";

    Group->StartCombatWithHostiles({Hostile});
    Group->StopCombat(false);
    EXPECT_TRUE(Group->bInCombatWithHostiles) << "not fighting the player: nothing";
    Group->StartCombatWithPlayer();
    // The members are put into the fighting state by hand, as no combat events arrive here. The
    // stop then works on members that are really fighting.
    Member(0)->SetFighting();
    Member(1)->SetFighting();
    // Unforced, this ends the fight with the player alone. The group stays in combat with the
    // agents, so the guards become invincible again and both sides forget each other as enemies.
    Group->StopCombat(false);
    EXPECT_FALSE(Group->bInCombatWithPlayer);
    EXPECT_TRUE(Group->bInCombatWithHostiles);
    EXPECT_EQ(Group->GetFormationState(), EOstraFormationState::InCombat);
    EXPECT_EQ(std::make_tuple(IsInvincible(0), IsInvincible(1)), std::make_tuple(true, true)) << "invincible again against agents";
    EXPECT_FALSE(BoardOf(0)->HasHostile(Player));
    EXPECT_FALSE(Player->Board->HasHostile(AgentOf(0)));
    EXPECT_NE(BoardOf(1)->Target.Get(), Player);

    Group->StopCombat(true);
    EXPECT_FALSE(Group->bInCombatWithHostiles);
    EXPECT_EQ(Group->GetFormationState(), EOstraFormationState::Active);
    // One pair of events for the whole run: neither the start nor the end of the agent fight is
    // told to the transport's listeners.
    EXPECT_THAT(Listener->Heard, ElementsAre("combat started", "combat stopped"));
}

TEST_F(FTransportGroupCombatTest, AMembersOwnCombatPausesTheRouteAndTheLastOnesEndResumesIt)
{
    GivePawn(0, FVector(0, 0, 0));
    GivePawn(1, FVector(100, 0, 0));
    // Reporting puts the event in the queue; ProcessEvents in the same call delivers it to the
    // member's listeners, so the effect can be checked right after.
    const auto Report = [&](int32 Index, const FGameplayTag& Tag) {
        FOstraAIEvent Event;
        Event.EventTag = Tag;
        Event.Recipient = AgentOf(Index);
        AI->ReportEvent(Event);
        AI->ProcessEvents(1.0f);
    };
    Report(0, TAG_OstraAI_Event_Combat_Started);
    Report(1, TAG_OstraAI_Event_Combat_Started);
    EXPECT_EQ(Member(0)->PawnState, EOstraFormationPawnState::Fighting);
    EXPECT_TRUE(Transports->IsTransportPaused(Transport));
    EXPECT_EQ(Group->GetFormationState(), EOstraFormationState::Active) << "the group's state stays";
    // Set by hand in the middle of the fight to show that the end of the last member's combat also
    // clears the group's fight with agents.
    Group->bInCombatWithHostiles = true;
    Report(0, TAG_OstraAI_Event_Combat_Stopped);
    EXPECT_TRUE(Transports->IsTransportPaused(Transport)) << "one member still fights";
    Report(1, TAG_OstraAI_Event_Combat_Stopped);
    EXPECT_FALSE(Transports->IsTransportPaused(Transport));
    EXPECT_FALSE(Group->bInCombatWithHostiles);
    EXPECT_EQ(Member(1)->PawnState, EOstraFormationPawnState::Active);
}

TEST_F(FTransportGroupCombatTest, AMembersDeathIsToldOnceAndStartsTheFightWithThePlayerInTheHardGuardArea)
{
    Transport->OnTransportPawnKilled.Add(FOnTransportPawnKilled::FDelegate::Create(Listener, "Killed", &UTransportEventListener::Killed));
    Group->BindEvents();
    // Binding twice must leave one handler. A second one would tell the death twice, and the
    // strict list of heard events below would show it.
    Group->BindEvents();
    APawn* Guard = GivePawn(0, FVector(0, 0, 0));
    GivePawn(1, FVector(100, 0, 0));
    // Needed before the death is broadcast, because the group decides on the fight with the player
    // while it handles the death.
    PutPlayerInHardGuardArea(true);
    AI->GetCombatController()->OnCharacterPreDeathDelegate.Broadcast(AgentOf(0), Player);
    // The order is part of the check: the death is told first, then the combat it starts, and last
    // the stop of the transport.
    EXPECT_THAT(Listener->Heard, ElementsAre("killed " + Guard->GetName(), "combat started", "stopped"));
    EXPECT_EQ(Member(0)->PawnState, EOstraFormationPawnState::Dead);
    EXPECT_TRUE(Group->MemberListenerHandles.at(Member(0)).empty());
    EXPECT_TRUE(Group->bInCombatWithPlayer);
    EXPECT_EQ(Group->GetFormationState(), EOstraFormationState::InCombat);
    // Called directly, past the listeners that were dropped with the death, so it is the member's
    // dead state that has to stop a second report.
    Group->OnMemberDied(Member(0));
    EXPECT_EQ(std::count(Listener->Heard.begin(), Listener->Heard.end(), "killed " + Guard->GetName()), 1) << "a dead member dies once";
    // One call is enough after two bindings. The second guard still has its pawn and agent, so its
    // unchanged state is due to the missing handler.
    Group->UnbindEvents();
    AI->GetCombatController()->OnCharacterPreDeathDelegate.Broadcast(AgentOf(1), Player);
    EXPECT_NE(Member(1)->PawnState, EOstraFormationPawnState::Dead) << "unbound";
}

TEST_F(FTransportGroupCombatTest, TheGuardsAreDefeatedWhenEveryStandingFighterIsUnconscious)
{
    GivePawn(0, FVector(0, 0, 0), true);
    GivePawn(1, FVector(100, 0, 0), true);
    GivePawn(2, FVector(-200, 0, 0), true);
    const auto Flag = [&](int32 Index, const FGameplayTag& Tag) {
        // The flags are tags on the ability system, which is why this test gives its members
        // humanoid pawns and not the plain ones.
        Cast<AHumanoidNPCBase>(Member(Index)->PawnPtr)->GetAbilitySystemComponent()->AddLooseGameplayTag(Tag);
    };
    EXPECT_FALSE(Group->IsGuardDefeated());
    Flag(0, TAG_OstraAI_Flag_Unconscious);
    EXPECT_FALSE(Group->IsGuardDefeated()) << "one guard stands";
    // A different tag from the first guard's: either of the two counts as unconscious.
    Flag(1, TAG_OstraAI_Flag_BloodDirnkingUnconscious);
    EXPECT_TRUE(Group->IsGuardDefeated()) << "the neutral transport member does not count";
    Member(2)->bHostile = true;
    EXPECT_FALSE(Group->IsGuardDefeated()) << "a hostile one does";
    // A dead member drops out of the count, so the hostile transport member, which stood a moment
    // ago, no longer prevents the defeat.
    Member(2)->PawnState = EOstraFormationPawnState::Dead;
    EXPECT_TRUE(Group->IsGuardDefeated());
    // A missing pawn counts as not defeated, so guards that are not spawned cannot pass for beaten
    // ones.
    Member(1)->PawnPtr = nullptr;
    EXPECT_FALSE(Group->IsGuardDefeated()) << "a guard without pawn";
}

TEST_F(FTransportGroupCombatTest, ACinematicLongerThanTwoAndAHalfSecondsHidesTheMembersUntilItEnds)
{
    UCinematicSubsystem* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    Group->UnbindEvents();
    // Counted after unbinding, so the number covers other listeners alone, and the check after two
    // bindings expects exactly one more.
    const int32 Unbound = Cinematics->OnDialogueStarted.Num();
    Group->BindEvents();
    Group->BindEvents();
    EXPECT_EQ(Cinematics->OnDialogueStarted.Num(), Unbound + 1) << "bound once";
    APawn* Guard = GivePawn(0, FVector(0, 0, 0));
    Cinematics->OnDialogueStarted.Broadcast();
    Loop.TickSeconds(2.0f);
    Cinematics->OnDialogueFinished.Broadcast(nullptr, false);
    // Three seconds have passed since the start, more than the 2.5 needed. The guard stays visible
    // because the finish after 2 seconds cancels the wait.
    Loop.TickSeconds(1.0f);
    EXPECT_FALSE(Guard->IsHidden()) << "a short cinematic";
    Cinematics->OnDialogueStarted.Broadcast();
    Loop.TickSeconds(2.6f);
    EXPECT_TRUE(Guard->IsHidden());
    // The members are shown again by the event itself; no time passes between it and the check.
    Cinematics->OnDialogueFinished.Broadcast(nullptr, false);
    EXPECT_FALSE(Guard->IsHidden());
}
