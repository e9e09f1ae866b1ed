// The transports: their travel around the closed route on the roads (against the doubles of the road network and the
// move-target service), their spawn and despawn, defeat and reset, the enables asked for while away, the pause of
// their movement, the community rows of their members, and their saved state under every save version.
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "AI/Transport/QuillstoneTransportActorPS.h"
#include "AI/Transport/QuillstoneTransportDefinition.h"
#include "AI/Transport/QuillstoneTransportRoute.h"
#include "AI/Transport/QuillstoneTransportSubsystem.h"
#include "Actors/QuillstoneTransportActorReference.h"
#include "Actors/QuillstoneTransportActorSelector.h"
#include "Actors/QuillstoneTransportReference.h"
#include "Actors/WayPoint.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "CommunityRow.h"
#include "Content/DataTable.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraFormationGroupDefinition.h"
#include "OstraAISubsystem.h"
#include "OstraFormationGroup_PawnData.h"
#include "OstraFormationMoveLocation.h"
#include "OstraRoadsGraphData.h"
#include "OstraRoadsNavigationPath.h"
#include "PersistencyComponent.h"
#include "PersistencySystemInterface.h"
#include "PersistentStateRegistry.h"
#include "ActorStubDoubles.h"
#include "PopulationDoubles.h"
#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestSystemDouble.h"
#include "Quest/QuillstoneTransportMappings.h"
#include "RoadsDoubles.h"
#include "SaveSystemDouble.h"
#include "TransportTestFixture.h"
#include "VantrelCharacterTags.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <optional>

// Spawns transports in a test world whose road network and move-target service are doubles, then
// checks what each transport asked of them and what it kept in its persistent record. Most tests
// change a transport through its setters or a saved record, and then read the requests, calls and
// delegates gathered by the move-target double, or the events heard by the listener. The version
// tests need no world: they write and read the record's bytes directly and compare them with a
// layout spelled out by hand. The remaining tests point references, selectors and map sources at a
// spawned transport by GUID or pointer, and change its group or its rows to reach each fallback.
QS_IMPLEMENT_CLASS(UTransportEventListener, "QuillstoneTests", [](auto&) {})

TEST_F(FTransportTest, TravelsItsClosedRouteLegByLegWithoutEnd)
{
    AQuillstoneTransportActor* Transport = SpawnTravelling();
    ASSERT_EQ(Targets->Requests.size(), 2u) << "the target, then its first leg";
    // First, and Leg below, are references into the recorded list of requests, so they are read
    // before FinishLeg makes the service record more.
    const FOstraRoadsMoveTargetRequest& First = Targets->Requests[0];
    EXPECT_EQ(First.Path, nullptr);
    EXPECT_EQ(First.Flags, FOstraRoadsMoveTargetRequest::bKeepPath) << "the service refuses an empty path otherwise";
    EXPECT_EQ(First.MoveTargetId, -1);
    EXPECT_EQ(First.FormationGroup, Transport->GroupFormation);
    EXPECT_EQ(First.Agent, Transport);
    // Neither request carries a place or a start index: a zero location and -1 mean the beginning
    // of the leg. A resumed leg fills in both.
    for (const FOstraRoadsMoveTargetRequest& Request : Targets->Requests)
    {
        EXPECT_TRUE(Request.Location.IsZero());
        EXPECT_EQ(Request.StartIndex, -1);
        EXPECT_EQ(Request.LaneSide, 255);
        EXPECT_FLOAT_EQ(Request.SideOffset, 0.5f);
        EXPECT_FLOAT_EQ(Request.Speed, 90.0f);
    }
    // The first request named target -1 because there was none yet; this one names target 1, which
    // the first request created, and now brings the path along.
    const FOstraRoadsMoveTargetRequest& Leg = Targets->Requests[1];
    EXPECT_EQ(Leg.MoveTargetId, 1);
    EXPECT_EQ(Leg.Flags, 0);
    ASSERT_NE(Leg.Path, nullptr);
    EXPECT_EQ(Transport->GroupFormation->FormationPositionData.SpawnPosition, RoadPointAt(0)) << "the group starts on the road";

    std::vector<int32> Reached;
    // The default route has three way points, so four arrivals go 1, 2, 0, 1: the third closes the
    // loop and the fourth shows that travel goes on after it. Five legs are listed because the
    // first was already requested at the start.
    for (int32 Leg = 0; Leg < 4; ++Leg)
    {
        FinishLeg();
        Reached.push_back(Transport->WaypointIndex);
    }
    EXPECT_THAT(Legs(), testing::ElementsAre("0 -> 1", "1 -> 2", "2 -> 0", "0 -> 1", "1 -> 2"));
    EXPECT_THAT(Reached, testing::ElementsAre(1, 2, 0, 1));
    EXPECT_EQ(Transport->PersistentState->WaypointIndex, 1) << "the record follows";
}

TEST_F(FTransportTest, OnlyTheDoneStatusOfAStartedTransportsTargetMovesItOn)
{
    AQuillstoneTransportActor* Transport = SpawnTravelling();
    // Speaks on target 1's delegate directly. The accepted message is (1, Status, Done), and each
    // of the three calls below differs from it in one argument: the state, the kind or the handle.
    // So a failure points at the one check that is missing.
    const auto Tell = [&](int32 Handle, EOstraRoadsMoveTargetDelegateType Kind, EOstraRoadsMoveTargetState State) {
        Targets->Delegates[1].Broadcast(Handle, Kind, State);
    };
    Tell(1, EOstraRoadsMoveTargetDelegateType::Status, EOstraRoadsMoveTargetState::Paused);
    Tell(1, EOstraRoadsMoveTargetDelegateType::None, EOstraRoadsMoveTargetState::Done);
    Tell(7, EOstraRoadsMoveTargetDelegateType::Status, EOstraRoadsMoveTargetState::Done);
    EXPECT_EQ(Transport->WaypointIndex, 0);
    EXPECT_THAT(Legs(), testing::ElementsAre("0 -> 1"));

    // The set is emptied by hand instead of disabling the transport, because disabling would also
    // destroy the target and drop its binding. Here the Done message still reaches the transport,
    // and its absence from the set is what must stop it.
    Transports->StartedTransports.clear();
    FinishLeg();
    EXPECT_EQ(Transport->WaypointIndex, 0) << "no longer started";
}

TEST_F(FTransportTest, EnabledAndActiveAtBeginPlayWithoutRoadsItStartsOnItsNextTickOnce)
{
    // Set before the spawn, since begin play is where the graph data is looked for. The test never
    // turns it back on, so the later start comes from the transport's tick and not from data that
    // has arrived.
    Roads->bHasGraphData = false;
    FTransportSetup Setup;
    Setup.Saved = SavedState(true, true);
    AQuillstoneTransportActor* Transport = Spawn(Setup);
    EXPECT_TRUE(Transport->bActivationPending);
    EXPECT_TRUE(Targets->Requests.empty());
    // After 0.5 s the one-second tick has not come; the next step brings the total to 1.5 s, which
    // takes in the first tick.
    Loop.TickSeconds(0.5);
    EXPECT_TRUE(Targets->Requests.empty()) << "the tick comes once a second";
    Loop.TickSeconds(1.0);
    EXPECT_FALSE(Transport->bActivationPending);
    EXPECT_EQ(Targets->Requests.size(), 2u);
    // Three more seconds bring further ticks. The pending flag was cleared by the first, so they
    // must not request a second target or restart the leg.
    Loop.TickSeconds(3.0);
    EXPECT_EQ(Targets->Requests.size(), 2u);
    EXPECT_THAT(Transports->StartedTransports, testing::ElementsAre(Transport->TransportGuid));
}

TEST_F(FTransportTest, SpawnTransportDoesNothingUnlessEnabledActiveUndefeatedAndNotSpawned)
{
    struct FCase
    {
        const char* What;
        bool bEnabled;
        bool bActive;
        bool bDefeated;
        bool bSpawned;
    };
    // Each row breaks one of the four conditions and keeps the other three, so no case can pass
    // thanks to a different check.
    const FCase Cases[] = {
        {"disabled", false, true, false, false},
        {"inactive", true, false, false, false},
        {"defeated", true, true, true, false},
        {"spawned", true, true, false, true},
    };
    uint32 Seed = 10;
    for (const FCase& Case : Cases)
    {
        FTransportSetup Setup;
        // The transports of earlier cases stay in the world, so each case needs a GUID of its own
        // to be registered and looked up separately.
        Setup.GuidSeed = Seed++;
        AQuillstoneTransportActor* Transport = Spawn(Setup);
        // The fields are written directly because SetEnabled and SetActive can start the transport
        // themselves. This way the explicit SpawnTransport call is the one thing that could start
        // it.
        Transport->bEnabled = Case.bEnabled;
        Transport->bActive = Case.bActive;
        Transport->bDefeated = Case.bDefeated;
        Transport->bSpawned = Case.bSpawned;
        // The double's list runs on across the cases, so the count is compared with the one just
        // before the call and not with zero.
        const size_t Before = Targets->Requests.size();
        Transport->SpawnTransport();
        EXPECT_EQ(Targets->Requests.size(), Before) << Case.What;
        // This holds for the spawned case too: its flag was set by hand, so the subsystem was
        // never told of a start.
        EXPECT_FALSE(Transports->IsStarted(Transport->TransportGuid)) << Case.What;
        EXPECT_FALSE(Transport->GroupFormation->bGroupActive) << Case.What;
    }
}

TEST_F(FTransportTest, DisablingKeepsThePlaceInTheLegAndEnablingResumesThatLegFromTheGroup)
{
    AQuillstoneTransportActor* Transport = SpawnTravelling();
    // One leg is finished first so that the interrupted leg is 1 -> 2. Had it been 0 -> 1,
    // resuming could not be told apart from starting the route over.
    FinishLeg();
    // Stands for progress along the path. It lives in the move target, so disabling has to copy it
    // out before the target is destroyed, or the place in the leg is lost.
    Targets->Targets[1].Movement.StartIndex = 3;
    Transport->SetEnabled(false);
    EXPECT_EQ(Transport->LegStartIndex, 3);
    EXPECT_EQ(Transport->PersistentState->LegStartIndex, 3);
    EXPECT_FALSE(Transports->IsStarted(Transport->TransportGuid));
    EXPECT_EQ(Targets->Calls.back(), "Destroy 1");
    EXPECT_FALSE(Targets->Delegates[1].IsBound()) << "the status binding goes with the target";
    EXPECT_FALSE(Transport->IsActorTickEnabled());

    // A place that matches no road point, so the location in the resume request can only have come
    // from the group itself.
    Transport->GroupFormation->Position = FVector(1500, 60, 5);
    const size_t Before = Targets->Requests.size();
    Transport->SetEnabled(true);
    // Two requests again, as at the first start: the old target was destroyed, so a new one must
    // be created before it can be given the leg.
    ASSERT_EQ(Targets->Requests.size(), Before + 2);
    const FOstraRoadsMoveTargetRequest& Resumed = Targets->Requests.back();
    EXPECT_EQ(Resumed.Location, FVector(1500, 60, 5));
    EXPECT_EQ(Resumed.StartIndex, 3);
    EXPECT_EQ(Legs().back(), "1 -> 2") << "the same leg";
    EXPECT_EQ(Transport->WaypointIndex, 1);
    EXPECT_TRUE(Transport->IsActorTickEnabled());
}

TEST_F(FTransportTest, TheSavedRecordTakesTheMoveTargetsCurrentPlaceInTheLeg)
{
    AQuillstoneTransportActor* Transport = SpawnTravelling();
    // The transport is not told about this change and no tick runs before the save, so the 4 read
    // back below shows that saving asks the move target for its current index.
    Targets->Targets[1].Movement.StartIndex = 4;
    // The save goes through the registered type and its Save and Load functions, as a save of the
    // world's persistent states would, instead of calling the record's serializer directly.
    const FPersistentStateType* Type = PersistentStateRegistry::Get().Find(FName("QuillstoneTransportActorPS"));
    ASSERT_NE(Type, nullptr) << "registered by the module's start-up";
    const std::vector<uint8> Bytes = SaveTestUtil::WriteRootSave([&](FSaveWriterImpl& Writer) { EXPECT_TRUE(Type->Save(Transport->PersistentState, Writer)); });
    FQuillstoneTransportActorPS Read;
    ASSERT_TRUE(SaveTestUtil::ReadRootSave(Bytes, [&](FSaveReaderImpl& Reader) { EXPECT_TRUE(Type->Load(&Read, Reader)); }));
    EXPECT_EQ(Read.LegStartIndex, 4);
    EXPECT_TRUE(Read.bEnabled);
    EXPECT_TRUE(Read.bActive);
    EXPECT_EQ(Read.WaypointIndex, 0);
}

TEST_F(FTransportTest, LeavingTheWorldStopsTheTransportAndKeepsItActiveInItsRecord)
{
    AQuillstoneTransportActor* Transport = SpawnTravelling();
    FinishLeg();
    Targets->Targets[1].Movement.StartIndex = 2;
    // The record is fetched before the actor is destroyed and read afterwards: it has to outlive
    // the actor, as it is what a later spawn resumes from.
    const FQuillstoneTransportActorPS* Record = Transport->PersistentState;
    World()->DestroyActor(Transport);
    EXPECT_EQ(Targets->Calls.back(), "Destroy 1");
    // Leaving the world stops the movement but is not a disable or a deactivation. If either flag
    // were cleared here, the transport would stand still when it comes back.
    EXPECT_TRUE(Record->bEnabled);
    EXPECT_TRUE(Record->bActive);
    EXPECT_EQ(Record->WaypointIndex, 1);
    EXPECT_EQ(Record->LegStartIndex, 2);
    // The GUID is spelled out with the default seed 1 in its second word, so the destroyed actor
    // need not be read for it.
    EXPECT_EQ(Transports->FindTransport(FGuid(0x7B, 1, 2, 2)), nullptr);
}

TEST_F(FTransportTest, ARestoredTransportResumesItsSavedLeg)
{
    FTransportSetup Setup;
    // The arguments are enabled, active, the way point index and the start index in the leg. Index
    // 2 is the last of three way points, so the restored leg is the one that closes the route, 2
    // -> 0.
    Setup.Saved = SavedState(true, true, 2, 5);
    Spawn(Setup);
    EXPECT_THAT(Legs(), testing::ElementsAre("2 -> 0"));
    EXPECT_EQ(Targets->Requests.back().StartIndex, 5);
}

TEST_F(FTransportTest, ARestoredLegWhoseSavedPathPointIsGoneStartsOverInsteadOfStandingForGood)
{
    // As the road service does: a start index with no path point after it is refused.
    Targets->Refuses = [](const FOstraRoadsMoveTargetRequest& Request) {
        // Start index 5 needs a path of at least 7 points, since 5 + 1 must be below the count. An
        // index of -1 counts as 0 and passes with 2 points. Requests without a path, such as the
        // one that creates the target, are never refused.
        return Request.Path && size_t(std::max(Request.StartIndex, 0)) + 1 >= Request.Path->PathPoints.size();
    };
    FTransportSetup Setup;
    Setup.Saved = SavedState(true, true, 2, 5);
    AQuillstoneTransportActor* Transport = Spawn(Setup);
    ASSERT_EQ(Targets->Requests.size(), 3u) << "the target, the refused resume, the leg from its start";
    EXPECT_EQ(Targets->Requests[1].StartIndex, 5);
    EXPECT_EQ(Targets->Requests[2].StartIndex, -1);
    EXPECT_TRUE(Targets->Requests[2].Location.IsZero());
    // The pointers are equal, so the retry reuses the path already found. Only the start index and
    // the location are dropped.
    EXPECT_EQ(Targets->Requests[2].Path, Targets->Requests[1].Path) << "the same leg";
    EXPECT_EQ(Targets->Targets[1].State, EOstraRoadsMoveTargetState::Moving);
    EXPECT_EQ(Transport->WaypointIndex, 2);
    EXPECT_EQ(Transport->LegStartIndex, -1);
    EXPECT_EQ(Transport->PersistentState->LegStartIndex, -1) << "the next save holds the new place";

    FinishLeg();
    EXPECT_THAT(Legs(), testing::ElementsAre("2 -> 0", "0 -> 1")) << "and it travels on";
}

TEST_F(FTransportTest, RoutesThatCannotBeTravelledAsSavedAreHandledSoundly)
{
    {
        // None of its way points resolves: no road point, so the transport stays idle.
        FTransportSetup Setup;
        // Spawned without way points and given one by hand below, whose soft path names an object
        // that is not loaded. The route is therefore not empty; its entry simply leads nowhere.
        Setup.WayPoints = 0;
        AQuillstoneTransportActor* Transport = Spawn(Setup);
        Transport->Route.Get()->Waypoints = {TSoftObjectPtr<AWayPoint>(FSoftObjectPath("/Game/Maps/Elsewhere.Elsewhere:PersistentLevel.WayPoint_1"))};
        // Both switches are turned on, so the lack of road points is the one thing left to keep
        // the transport idle.
        Transport->SetEnabled(true);
        Transport->SetActive(true);
        EXPECT_FALSE(Transports->IsStarted(Transport->TransportGuid));
        EXPECT_TRUE(Targets->Requests.empty());
    }
    {
        // A route shortened since the save: the saved leg no longer exists, so it starts afresh.
        FTransportSetup Setup;
        Setup.GuidSeed = 2;
        // Way point 5 does not exist on a route of three, so the index falls back to 0. The start
        // index 9 must go with it: it belonged to the lost leg and would put the transport partway
        // into a different one.
        Setup.Saved = SavedState(true, true, 5, 9);
        AQuillstoneTransportActor* Transport = Spawn(Setup);
        EXPECT_EQ(Transport->WaypointIndex, 0);
        EXPECT_EQ(Legs().back(), "0 -> 1");
        EXPECT_EQ(Targets->Requests.back().StartIndex, -1);
    }
    {
        // The saved index is one byte: a route keeps its first 127 road points.
        FTransportSetup Setup;
        Setup.GuidSeed = 3;
        // An int8 reaches 127. Of 130 way points the first 127 are kept, with indices 0 to 126, so
        // the index one past the end still fits while it is being wrapped. The cut comes off the
        // tail, which the check of the last point confirms.
        Setup.WayPoints = 130;
        AQuillstoneTransportActor* Transport = SpawnTravelling(Setup);
        const std::vector<FVector>& Points = Transports->TransportRoutes[Transport->TransportGuid].RoadPoints;
        ASSERT_EQ(Points.size(), 127u);
        EXPECT_EQ(Points.back(), RoadPointAt(126));
        // Jumps to the last index instead of finishing 126 legs; the next arrival must then wrap
        // from 126 to 0.
        Transport->WaypointIndex = 126;
        // The handle is looked up because the transport of the previous block already has a target
        // in the same double, so this one's is not the first.
        FinishLeg(Transports->TransportRoutes[Transport->TransportGuid].MoveTargetHandle);
        EXPECT_EQ(Transport->WaypointIndex, 0);
    }
}

TEST_F(FTransportTest, RemovingThePawnsOfADefeatedTransportWaitsForTheCinematicToEnd)
{
    FTransportSetup Setup;
    Setup.bRemovePawnsOnDefeat = true;
    AQuillstoneTransportActor* Transport = SpawnTravelling(Setup);
    // The cinematic must be running before the defeat, otherwise the pawns would be removed on the
    // first try and nothing would have to wait.
    PlayCinematic();
    Transport->SetDefeated(true);
    EXPECT_THAT(Listener->Heard, testing::ElementsAre("defeated"));
    // Six steps of 0.05 s cover several retries of the removal timer. None may get through, and
    // the transport stays enabled until its group has really gone.
    for (int32 Frame = 0; Frame < 6; ++Frame)
    {
        Loop.TickSeconds(0.05);
        EXPECT_THAT(Listener->Heard, testing::ElementsAre("defeated")) << "frame " << Frame;
        EXPECT_TRUE(Transport->IsEnabled()) << "frame " << Frame;
    }
    EXPECT_TRUE(World()->GetTimerManager().IsTimerActive(Transport->RemovePawnsTimerHandle)) << "tried again every 0.05 s";
    EndCinematic();
    // Slightly longer than the 0.05 s between tries, so one retry falls within it. The end of the
    // cinematic does not remove the pawns itself; the timer has to find that it is over.
    Loop.TickSeconds(0.06);
    EXPECT_THAT(Listener->Heard, testing::ElementsAre("defeated", "despawned"));
    EXPECT_FALSE(Transport->IsEnabled()) << "a defeated transport whose group goes is switched off";
    EXPECT_FALSE(Transports->IsStarted(Transport->TransportGuid));
}

TEST_F(FTransportTest, ASetActiveDuringACinematicIsAppliedWhenItEnds)
{
    AQuillstoneTransportActor* Transport = Spawn(FTransportSetup());
    Transport->SetEnabled(true);
    PlayCinematic();
    Transport->SetActive(true);
    EXPECT_FALSE(Transport->IsActive());
    // No time passes between this call and the checks: the held activation is applied by the end
    // of the cinematic itself, unlike the removal of pawns, which is polled by a timer.
    EndCinematic();
    EXPECT_TRUE(Transport->IsActive());
    EXPECT_TRUE(Transports->IsStarted(Transport->TransportGuid));
}

TEST_F(FTransportTest, ADefeatedTransportResetsAtOnceOrOnceItsTimeHasPassed)
{
    struct FCase
    {
        const char* What;
        uint32 ResetAfterTime;
        // Seconds after the defeat that the test waits, and whether the transport is still defeated then.
        double Waited;
        bool bStillDefeated;
    };
    const FCase Cases[] = {
        {"no time: at the deactivation", 0, 0.0, false},
        {"before the sum", 10, 9.5, true},
        {"past the sum", 10, 12.5, false},
        // A 32-bit sum would wrap round to just below the defeat time.
        {"a time beyond the clock's range", 4294967295u, 20.0, true},
    };
    uint32 Seed = 20;
    for (const FCase& Case : Cases)
    {
        FTransportSetup Setup;
        Setup.GuidSeed = Seed++;
        Setup.bResetTransportAfterDefeat = true;
        Setup.ResetAfterTime = Case.ResetAfterTime;
        AQuillstoneTransportActor* Transport = SpawnTravelling(Setup);
        // The clock starts ticking: whole seconds from here on.
        Loop.TickSeconds(2.0);
        Transport->SetDefeated(true);
        // The defeat time is the world's clock cut down to whole seconds, which is why the waits
        // below keep clear of the exact sum.
        EXPECT_EQ(Transport->DefeatTime, int32(World()->GetTimeSeconds())) << Case.What;
        // With a reset time of 0 the deactivation itself undoes the defeat. In the other cases the
        // transport is now inactive but still enabled, and waits for its time.
        Transport->SetActive(false);
        EXPECT_TRUE(Transport->IsEnabled()) << Case.What;
        // With a reset time of 10, waiting 9.5 s stays short of the sum. 12.5 s leaves more than
        // two seconds over, enough for the cut-off fraction, the strict comparison and a check
        // that comes once a second.
        Loop.TickSeconds(Case.Waited);
        EXPECT_EQ(Transport->IsDefeated(), Case.bStillDefeated) << Case.What;
        World()->DestroyActor(Transport);
    }

    // The sum must lie before the clock: equal is not yet.
    FTransportSetup Setup;
    Setup.GuidSeed = 29;
    Setup.bResetTransportAfterDefeat = true;
    Setup.ResetAfterTime = 10;
    AQuillstoneTransportActor* Transport = Spawn(Setup);
    // The comparison is made against the AI subsystem's clock. A defeat at Now - 10 gives a sum of
    // Now, which is not before the clock; one at Now - 11 gives Now - 1, which is.
    const int32 Now = int32(World()->GetSubsystem<UOstraAISubsystem>()->GetAITime());
    Transport->DefeatTime = Now - 10;
    EXPECT_FALSE(Transport->IsResetTimeReached());
    Transport->DefeatTime = Now - 11;
    EXPECT_TRUE(Transport->IsResetTimeReached());
}

TEST_F(FTransportTest, AnEnableAskedForWhileAwayIsAppliedWithItsValueAtBeginPlay)
{
    for (const bool bEnabled : {true, false})
    {
        FTransportSetup Setup;
        Setup.GuidSeed = bEnabled ? 30 : 31;
        // The saved flag is the opposite of the one asked for, so the value found after the spawn
        // can only have come from the pending request.
        Setup.Saved = SavedState(!bEnabled, true, 1, 4);
        // No transport is registered under this GUID yet, so the subsystem keeps the value as
        // pending. The GUID must match the one that Spawn builds from the same seed.
        Transports->SetTransportEnabled(FGuid(0x7B, Setup.GuidSeed, 2, 2), bEnabled);
        AQuillstoneTransportActor* Transport = Spawn(Setup);
        EXPECT_EQ(Transport->IsEnabled(), bEnabled);
        EXPECT_EQ(Transport->PersistentState->bEnabled, bEnabled);
        // The rest of the saved state stands.
        EXPECT_TRUE(Transport->IsActive());
        EXPECT_EQ(Transport->WaypointIndex, 1);
        EXPECT_EQ(Transports->IsStarted(Transport->TransportGuid), bEnabled);
        // The entry is used up when it is applied. If it stayed, it would override a later change
        // of the flag the next time the transport begins play.
        EXPECT_TRUE(Transports->PendingEnabledTransports.empty());
        EXPECT_EQ(Transports->FindTransport(Transport->TransportGuid), Transport);
    }
}

TEST_F(FTransportTest, PauseResumeAndIsPausedActOnlyForARegisteredTransport)
{
    AQuillstoneTransportActor* Transport = SpawnTravelling();
    Transports->PauseTransport(Transport);
    EXPECT_TRUE(Transports->IsTransportPaused(Transport));
    Transports->ResumeTransport(Transport);
    EXPECT_FALSE(Transports->IsTransportPaused(Transport));
    EXPECT_THAT(Listener->Heard, testing::ElementsAre("stopped", "resumed"));
    // A superset, because the list also holds the calls made while the transport was being
    // started.
    EXPECT_THAT(Targets->Calls, testing::IsSupersetOf({"Pause 1", "Resume 1"}));

    // A transport that has left the world.
    FTransportSetup Other;
    Other.GuidSeed = 2;
    AQuillstoneTransportActor* Stranger = SpawnTravelling(Other);
    World()->DestroyActor(Stranger);
    // Copied after the destruction, so the calls and events caused by leaving the world are
    // already counted. Any difference later comes from the pause.
    const std::vector<FString> CallsBefore = Targets->Calls;
    const std::vector<FString> HeardBefore = Listener->Heard;
    // The pointer is still passed after the actor has left the world. The subsystem must notice
    // that this transport is no longer registered, and neither touch a move target nor announce a
    // stop.
    Transports->PauseTransport(Stranger);
    EXPECT_EQ(Targets->Calls, CallsBefore);
    EXPECT_EQ(Listener->Heard, HeardBefore);
    EXPECT_FALSE(Transports->IsTransportPaused(Stranger));
    EXPECT_FALSE(Transports->IsTransportPaused(Transport));

    // Pauses the formation through the actor, without going through the subsystem.
    // IsTransportPaused has to notice it all the same, so it cannot rely on its own pauses alone.
    Transport->ForcePauseGroup();
    EXPECT_EQ(Transport->GroupFormation->GetFormationState(), EOstraFormationState::ForcePaused);
    EXPECT_TRUE(Transports->IsTransportPaused(Transport));
    Transport->ResumeGroup();
    EXPECT_EQ(Transport->GroupFormation->GetFormationState(), EOstraFormationState::Active);
    EXPECT_FALSE(Transports->IsTransportPaused(Transport));
}

TEST_F(FTransportTest, EachMemberGetsANumberedCommunityRowGuardsFirst)
{
    // The default group has two guards and one crew member, which makes three rows: 0 and 1 for
    // the guards, 2 for the driver.
    AQuillstoneTransportActor* Transport = Spawn(FTransportSetup());
    ASSERT_NE(Transport->CommunityDataTable, nullptr);
    ASSERT_EQ(Transport->DataTableNames.size(), 3u);
    for (size_t Index = 0; Index < 3; ++Index)
    {
        const FName Name = Transport->DataTableNames[Index];
        // The number keeps the row names apart even for members of the same class, such as the two
        // guards; rows of one table need different names.
        EXPECT_TRUE(Name.ToString().starts_with("[" + std::to_string(Index) + "]")) << Name.ToString();
        // The lookup hands back an untyped row, so the cast is right only as long as the transport
        // fills its table with FCommunityRow.
        const auto* Row = static_cast<const FCommunityRow*>(Transport->CommunityDataTable->FindRowUnchecked(Name));
        ASSERT_NE(Row, nullptr);
        // One index links everything that belongs to a member: the prefix of the row name, the
        // spawn point tag, the action point tag and the entry in FormationPawnsData. Selectors and
        // references pick members by the same index, so changing the order in one place breaks the
        // others.
        EXPECT_EQ(Row->SpawnpointTag.GetTagName().ToString(), "Internal.Transport.DynamicSpawnPoint." + std::to_string(Index));
        EXPECT_EQ(Row->NPCRole, ENPCRole::Follower_FullSave);
        EXPECT_EQ(Row->SpawnPriority, ESpawnPriority::AlwaysSpawned);
        EXPECT_EQ(Row->SpawnPlace, ECommunityObjectType::SpawnPoint);
        EXPECT_EQ(Row->SpawnStyle, ESpawnStyle::Instant);
        EXPECT_TRUE(Row->bIgnoreGuardAreas);
        ASSERT_EQ(Row->Phases.size(), 1u);
        EXPECT_EQ(Row->Phases[0].PhaseName, FName("Phase"));
        EXPECT_EQ(Row->Phases[0].CommunityObjectType, ECommunityObjectType::None);
        EXPECT_EQ(Row->Phases[0].CommunityObjectTag.GetTagName().ToString(), "Internal.Transport.DynamicActionPoint." + std::to_string(Index));
        EXPECT_EQ(Row->Phases[0].Quantity, 0u);
    }
    EXPECT_THAT(Transport->DataTableNames[2].ToString(), testing::HasSubstr("Driver")) << "the crew after the guards";
    EXPECT_EQ(Transport->GroupFormation->FormationPawnsData.size(), 3u);
}

// --- the saved state ----------------------------------------------------------------------------------------------

namespace
{
// Builds the expected record by hand, field by field and without padding: flags as 32-bit words
// and the way point index as a single byte. That makes 4 + 4 + 1 + 4 + 4 = 17 bytes, or 21 with
// the defeat time. Copying a struct instead could add padding after the single byte.
std::vector<uint8> TransportRecordBytes(uint32 bEnabled, uint32 bActive, int8 WaypointIndex, int32 LegStartIndex, uint32 bDefeated,
                                        std::optional<int32> DefeatTime)
{
    std::vector<uint8> Out;
    const auto Put = [&Out](const void* V, size_t N) { Out.insert(Out.end(), static_cast<const uint8*>(V), static_cast<const uint8*>(V) + N); };
    Put(&bEnabled, 4);
    Put(&bActive, 4);
    Put(&WaypointIndex, 1);
    Put(&LegStartIndex, 4);
    Put(&bDefeated, 4);
    // Left out entirely when there is no value, not written as zero: a version without the defeat
    // time has a shorter record.
    if (DefeatTime)
        Put(&*DefeatTime, 4);
    return Out;
}

// A save of the version whose root section holds exactly these bytes.
std::vector<uint8> RawSave(std::vector<uint8> Bytes, ESaveVersion Version = ESaveVersion::Current)
{
    // The bytes are taken by value because the writer's Serialize wants a pointer it may write
    // through. The version must match that of the save being compared, since the two saves are
    // compared whole.
    return SaveTestUtil::WriteRootSave([&](FSaveWriterImpl& Writer) { Writer.Serialize(Bytes.data(), int64(Bytes.size())); }, Version);
}

// Needs no world, since the record's serializers work on plain structs and an archive.
class TransportRecordVersions : public testing::TestWithParam<ESaveVersion>
{
};
} // namespace

TEST_P(TransportRecordVersions, TheRecordHoldsWhatItsVersionHoldsAndReadingLeavesTheRest)
{
    const ESaveVersion Version = GetParam();
    // The record grew in two steps: the flags, the indices and the defeat came first and the
    // defeat time in a later version. Before the first step it writes no bytes at all.
    const bool bState = Version >= ESaveVersion::SavingTransportState;
    const bool bTime = Version >= ESaveVersion::TransportTimeToReactivate;
    FQuillstoneTransportActorPS Written;
    Written.bEnabled = true;
    Written.bActive = false;
    Written.bDefeated = true;
    Written.WaypointIndex = 2;
    Written.LegStartIndex = 7;
    Written.DefeatTime = 1234;
    const std::vector<uint8> Save = SaveTestUtil::WriteRootSave([&](FSaveWriterImpl& Writer) { EXPECT_TRUE(SerializeTransportActorPS(Written, Writer)); }, Version);
    ASSERT_FALSE(Save.empty());
    // Compares whole saves, so a field with the wrong width, order or version check shows up even
    // if reading would make the same mistake and hide it.
    EXPECT_EQ(Save, RawSave(bState ? TransportRecordBytes(1, 0, 2, 7, 1, bTime ? std::optional<int32>(1234) : std::nullopt) : std::vector<uint8>(), Version));

    FQuillstoneTransportActorPS Read;
    // These values differ from the ones written, so a field that the version does not hold must
    // still show them after reading. With defaults, an untouched field and one reset to its
    // default would look the same.
    Read.bActive = true;
    Read.WaypointIndex = -1;
    Read.DefeatTime = 99;
    const FQuillstoneTransportActorPS Before = Read;
    ASSERT_TRUE(SaveTestUtil::ReadRootSave(Save, [&](FSaveReaderImpl& Reader) { EXPECT_TRUE(SerializeTransportActorPS(Read, Reader)); }));
    FQuillstoneTransportActorPS Expected = Before;
    if (bState)
    {
        Expected.bEnabled = true;
        Expected.bActive = false;
        Expected.bDefeated = true;
        Expected.WaypointIndex = 2;
        Expected.LegStartIndex = 7;
    }
    if (bTime)
    {
        Expected.DefeatTime = 1234;
    }
    EXPECT_EQ(Read, Expected);
}

TEST_P(TransportRecordVersions, ThePendingEnablesRoundTripFromTheirVersion)
{
    const ESaveVersion Version = GetParam();
    // Older versions have no such section, so there is nothing to read back for them.
    if (Version < ESaveVersion::SavingTransportEnabledInfo)
    {
        GTEST_SKIP() << "the section is newer";
    }
    FPendingEnabledTransports Written{{FGuid(1, 2, 3, 4), true}, {FGuid(5, 6, 7, 8), false}};
    // The two entries take 4 + 2 x (16 + 4) = 44 bytes. The disabled one is stored as well, with a
    // flag of 0: a request to disable is as much a request as one to enable.
    const std::vector<uint8> Save = SaveTestUtil::WriteRootSave([&](FSaveWriterImpl& Writer) { EXPECT_TRUE(SerializePendingEnabledTransports(Written, Writer)); }, Version);
    // A count, then per entry in GUID order its four words and a 32-bit flag.
    EXPECT_EQ(Save, RawSave({2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0},
                            Version));
    // Starts with an entry that is not in the save. It must be gone afterwards: reading replaces
    // the map instead of merging into it.
    FPendingEnabledTransports Read{{FGuid(9, 9, 9, 9), true}};
    ASSERT_TRUE(SaveTestUtil::ReadRootSave(Save, [&](FSaveReaderImpl& Reader) { EXPECT_TRUE(SerializePendingEnabledTransports(Read, Reader)); }));
    EXPECT_EQ(Read, Written);
}

// The suffix is the version's number, as in Version65. GoogleTest demands unique names within a
// suite, so a number listed here must not equal that of Current.
INSTANTIATE_TEST_SUITE_P(SavesOfTheTransportsVersions, TransportRecordVersions,
                         testing::Values(ESaveVersion(65), ESaveVersion(66), ESaveVersion(72), ESaveVersion(73), ESaveVersion(132), ESaveVersion(133),
                                         ESaveVersion::Current),
                         [](const testing::TestParamInfo<ESaveVersion>& Info) { return "Version" + std::to_string(uint16(Info.param)); });

TEST(TransportRecordTest, AStoredFlagOtherThanZeroReadsAsTrue)
{
    // The flags are 7, 0x100 and 2. The lowest byte of 0x100 is zero, so a reader that looked at a
    // single byte, or compared with 1, would give false here.
    const std::vector<uint8> Save = RawSave(TransportRecordBytes(7, 0x100, -3, -1, 2, 55));
    FQuillstoneTransportActorPS Read;
    ASSERT_TRUE(SaveTestUtil::ReadRootSave(Save, [&](FSaveReaderImpl& Reader) { EXPECT_TRUE(SerializeTransportActorPS(Read, Reader)); }));
    EXPECT_TRUE(Read.bEnabled);
    EXPECT_TRUE(Read.bActive);
    EXPECT_TRUE(Read.bDefeated);
    // The byte is signed: -3 must not come back as 253. The reader passes it on as stored and does
    // not check it against a route.
    EXPECT_EQ(Read.WaypointIndex, -3);
    EXPECT_EQ(Read.DefeatTime, 55);
}

TEST(TransportRecordTest, APendingCountThatCannotBeTrueFailsTheArchiveAndLeavesNoEntry)
{
    // A negative count, and one that would need 20,000,000 bytes of entries at 20 bytes each while
    // the section holds just the 4 bytes of the count. Both must be refused instead of being
    // looped over or reserved.
    for (const int32 Count : {-1, 1000000})
    {
        const std::vector<uint8> Save = SaveTestUtil::WriteRootSave([&](FSaveWriterImpl& Writer) {
            int32 Stored = Count;
            Writer << Stored;
        });
        // Filled beforehand, so the empty map at the end shows that a failed read also clears what
        // was there.
        FPendingEnabledTransports Read{{FGuid(9, 9, 9, 9), true}};
        ASSERT_TRUE(SaveTestUtil::ReadRootSave(Save, [&](FSaveReaderImpl& Reader) {
            EXPECT_FALSE(SerializePendingEnabledTransports(Read, Reader)) << Count;
            EXPECT_TRUE(Reader.IsError()) << Count;
        }));
        EXPECT_TRUE(Read.empty()) << Count;
    }
}

// --- references, selectors and map sources ------------------------------------------------------------------------

TEST_F(FTransportTest, AMemberReferenceResolvesAPickedMemberOfARegisteredTransportOnly)
{
    AQuillstoneTransportActor* Transport = Spawn(FTransportSetup());
    APawn* Guard = World()->SpawnActor<APawn>(nullptr, FTransform(FVector(10, 20, 0)));
    // Only member 1 gets a pawn. Member 0 stays without one, for the case of a valid pick with
    // nobody to hand over.
    Transport->GroupFormation->FormationPawnsData[1]->PawnPtr = Guard;
    struct FCase
    {
        const char* What;
        bool bGuid;
        bool bPointer;
        int32 Index;
        EActorReferenceResolveResult Expected;
        APawn* Pawn;
    };
    // A valid member without a pawn is Resolved and hands over nothing, whereas a bad pick or an
    // unknown transport is Failed. Callers can thus tell somebody who is not there yet from a
    // reference that is wrong. Index 3 is the first one past the group of three.
    const FCase Cases[] = {
        {"by GUID with an empty pointer", true, false, 1, EActorReferenceResolveResult::Resolved, Guard},
        {"by the pointer's transport", false, true, 1, EActorReferenceResolveResult::Resolved, Guard},
        {"a member without a pawn", true, false, 0, EActorReferenceResolveResult::Resolved, nullptr},
        {"no member picked", true, true, -1, EActorReferenceResolveResult::Failed, nullptr},
        {"beyond the group", true, true, 3, EActorReferenceResolveResult::Failed, nullptr},
        {"nothing names the transport", false, false, 1, EActorReferenceResolveResult::Failed, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        auto* Reference = NewObject<UQuillstoneTransportActorReference>(World());
        // The GUID and the pointer are switched on separately, which shows that either alone is
        // enough to find the transport.
        Reference->TransportGuid = Case.bGuid ? Transport->TransportGuid : FGuid();
        Reference->Transport = Case.bPointer ? TSoftObjectPtr<AQuillstoneTransportActor>(Transport) : TSoftObjectPtr<AQuillstoneTransportActor>();
        Reference->SelectedActor.SelectedIndex = Case.Index;
        FActorReference Holder;
        Holder.ReferenceType = Reference;
        std::vector<AActor*> Handed;
        const EActorReferenceResolveResult Result = FActorReferenceResolveContext(World(), Holder).ResolveActors([&](AActor* Actor) {
            Handed.push_back(Actor);
            return uint8(0);
        });
        EXPECT_EQ(Result, Case.Expected) << Case.What;
        EXPECT_EQ(Handed, Case.Pawn ? std::vector<AActor*>{Case.Pawn} : std::vector<AActor*>()) << Case.What;
    }
}

TEST_F(FTransportTest, AMemberReferenceReadsAsItsMembersKindAndIndex)
{
    AQuillstoneTransportActor* Transport = Spawn(FTransportSetup());
    // Only the second guard gets an AI definition, so the options below show both forms of the
    // text. The class name is read from the soft path; nothing is loaded for it.
    Transport->Definition->GroupDefinition->Pawns[1].AIDefinitionClass = TSoftClassPtr<UObject>(FSoftObjectPath("/Game/AI/Escort.Escort_C"));
    // The number in brackets starts again for each kind, so the driver reads [Transport][0]
    // although its index in the whole group is 2.
    EXPECT_THAT(QuillstoneTransports::GetMemberOptions(Transport->Definition),
                testing::ElementsAre("[Guard][0] Guard_C | No AI Def", "[Guard][1] Guard_C | Escort_C", "[Transport][0] Driver_C | No AI Def"));
    EXPECT_TRUE(QuillstoneTransports::GetMemberOptions(nullptr).empty());
    struct FCase
    {
        int32 Type;
        int32 Index;
        const char* Long;
        const char* Short;
    };
    // The long text prints the stored type and index as they are, even when they do not fit
    // together. The short one ignores the type and looks up the index in the whole group: type 1
    // with index 0 reads [Transport][0] in the long form, but describes the first guard in the
    // short one. An unknown type is left out, and an index outside the group gives an empty short
    // text.
    const FCase Cases[] = {
        {1, 0, "[Transport][0]", "[Guard][0] Guard_C | No AI Def"},
        {0, -3, "[Guard][-3]", ""},
        {2, 2, "[2]", "[Transport][0] Driver_C | No AI Def"},
        {0, 3, "[Guard][3]", ""},
    };
    for (const FCase& Case : Cases)
    {
        auto* Reference = NewObject<UQuillstoneTransportActorReference>(World());
        Reference->SelectedActor.TransportDefinition = Transport->Definition;
        Reference->SelectedActor.SelectedType = Case.Type;
        Reference->SelectedActor.SelectedIndex = Case.Index;
        EXPECT_EQ(Reference->ToString(false), Case.Long);
        EXPECT_EQ(Reference->ToString(true), Case.Short) << Case.Long;
    }
    // Both default to -1, so a freshly made selection picks nobody instead of the first guard.
    EXPECT_EQ(FQuillstoneSelectedTransportActor().SelectedType, -1);
    EXPECT_EQ(FQuillstoneSelectedTransportActor().SelectedIndex, -1);
}

TEST_F(FTransportTest, AMemberReferencesLocationIsTheMembersElseTheTransports)
{
    AQuillstoneTransportActor* Transport = Spawn(FTransportSetup());
    Transport->SetActorLocation(FVector(700, 0, 0));
    auto* Reference = NewObject<UQuillstoneTransportActorReference>(World());
    Reference->TransportGuid = Transport->TransportGuid;
    Reference->SelectedActor.SelectedIndex = 2;
    EXPECT_EQ(Reference->GetReferenceLocation(), FVector(700, 0, 0)) << "the member has no place yet";
    // The group's position was zero until now, which counted as having no place and led to the
    // transport's own location. Any other value is used instead.
    Transport->GroupFormation->Position = FVector(40, 50, 0);
    EXPECT_EQ(Reference->GetReferenceLocation(), FVector(40, 50, 0));
    Reference->SelectedActor.SelectedIndex = -1;
    // Without a picked member there is no fallback to the transport: the result is the zero
    // vector, although the transport and its group both have places.
    EXPECT_EQ(Reference->GetReferenceLocation(), FVector());
    EXPECT_FALSE(Reference->IsLoadRequested()) << "nothing to load";

    int32 Entries = 0;
    Reference->SelectedActor.SelectedIndex = 0;
    EXPECT_EQ(Reference->ForEachCommunityEntry([&](const UDataTable* Table, FName Row) {
        EXPECT_EQ(Table, Transport->CommunityDataTable);
        EXPECT_EQ(Row, Transport->DataTableNames[0]) << "the first row";
        ++Entries;
        return uint8(0);
    }),
              0);
    EXPECT_EQ(Entries, 1);
}

TEST_F(FTransportTest, ATransportReferenceGivesTheTransportOrItsGroupsActorMovedOffTheOrigin)
{
    AQuillstoneTransportActor* Transport = Spawn(FTransportSetup());
    Transport->SetActorLocation(FVector(300, 400, 0));
    auto* Reference = NewObject<UQuillstoneTransportReference>(World());
    Reference->TransportGuid = Transport->TransportGuid;
    EXPECT_EQ(Reference->Resolve(World()).Get(), Transport);

    // In this mode the reference gives the formation's own actor. It still stands at the origin,
    // so resolving first moves it to the transport.
    Reference->Type = ETransportReferenceType::Position;
    AActor* Position = Reference->Resolve(World()).Get();
    ASSERT_NE(Position, nullptr);
    EXPECT_EQ(Position, static_cast<AActor*>(Transport->GroupFormation->FormationActor));
    EXPECT_EQ(Position->GetActorLocation(), FVector(300, 400, 0));
    // Placed by hand and resolved again: an actor already away from the origin keeps its place.
    // Otherwise each resolve would pull a travelling group's actor back to the transport.
    Position->SetActorLocation(FVector(5, 6, 7));
    Reference->Resolve(World());
    EXPECT_EQ(Position->GetActorLocation(), FVector(5, 6, 7)) << "moved only from the origin";

    Reference->TransportGuid = FGuid(1, 1, 1, 1);
    EXPECT_EQ(Reference->Resolve(World()).Get(), nullptr);
}

TEST_F(FTransportTest, ASelectorPicksTheMembersTableAndItsRowNameWhileThereIsOne)
{
    AQuillstoneTransportActor* Transport = Spawn(FTransportSetup());
    auto* Selector = NewObject<UQuillstoneTransportActorSelector>(World());
    Selector->TransportGuid = Transport->TransportGuid;
    Selector->SelectedActor.SelectedIndex = 1;
    EXPECT_EQ(Selector->GetRowHandle().DataTable, Transport->CommunityDataTable);
    EXPECT_EQ(Selector->GetRowHandle().RowName, Transport->DataTableNames[1]);
    EXPECT_TRUE(Selector->IsSelectorValid());

    // Cuts the names down to row 0, so the picked index 1 has no name any more. The table is still
    // given with an empty row name, and the selector still counts as valid.
    Transport->DataTableNames.resize(1);
    EXPECT_EQ(Selector->GetRowHandle().DataTable, Transport->CommunityDataTable) << "beyond the names";
    EXPECT_TRUE(Selector->GetRowHandle().RowName.IsNone());
    EXPECT_TRUE(Selector->IsSelectorValid());

    // The two ways to be invalid are tried one at a time: first no member with a known transport,
    // then a picked member with an unknown one.
    Selector->SelectedActor.SelectedIndex = -1;
    EXPECT_FALSE(Selector->IsSelectorValid());
    Selector->SelectedActor.SelectedIndex = 1;
    Selector->TransportGuid = FGuid(1, 1, 1, 1);
    EXPECT_TRUE(Selector->GetRowHandle().IsNull()) << "an unknown transport selects nothing";
    EXPECT_FALSE(Selector->IsSelectorValid());
}

namespace
{
// A member's NPC definition that records the stubs it is applied to.
class UTransportMemberTestDefinition : public UCommunityNPCDefinitionBase
{
    QS_CLASS(UTransportMemberTestDefinition, UCommunityNPCDefinitionBase)
public:
    void ApplyToStub(UActorStub& Stub) const override { Applied().push_back(&Stub); }
    // One list shared by all instances, because the test never sees the instance the definition is
    // applied through. It outlives a single test and holds raw pointers, so a test clears it
    // before use.
    static std::vector<const UActorStub*>& Applied()
    {
        static std::vector<const UActorStub*> Stubs;
        return Stubs;
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UTransportMemberTestDefinition, "QuillstoneTests")

TEST_F(FTransportTest, ASelectorsClassAndTheDefinitionItAppliesAreThePickedMembersGuardsFirst)
{
    FTransportSetup Setup;
    Setup.Guards = 2;
    Setup.Crew = 1;
    AQuillstoneTransportActor* Transport = Spawn(Setup);
    // The crew member's definition is loaded; the guards' are not.
    Transport->Definition->TransportDefinition->Pawns[0].NPCDefinitionClass = UTransportMemberTestDefinition::StaticClass();
    auto* Selector = NewObject<UQuillstoneTransportActorSelector>(World());
    Selector->TransportGuid = Transport->TransportGuid;
    auto* Stub = NewObject<UTestActorStub>(World());
    UTransportMemberTestDefinition::Applied().clear();
    struct FCase
    {
        int32 Index;
        bool bDefinition;
    };
    // The crew member comes first: after two guards its index is 2. That round applies the
    // definition once, and the count must then stay at 1 for the guards, for index 3 past the end
    // and for -1.
    for (const FCase Case : {FCase{2, true}, FCase{0, false}, FCase{1, false}, FCase{3, false}, FCase{-1, false}})
    {
        Selector->SelectedActor.SelectedIndex = Case.Index;
        EXPECT_EQ(Selector->GetSelectedClass(), Case.bDefinition ? UTransportMemberTestDefinition::StaticClass() : nullptr) << Case.Index;
        Selector->ApplyNPCDefinitionToStub(*Stub);
        EXPECT_EQ(UTransportMemberTestDefinition::Applied().size(), 1u) << "applied only for the crew member: " << Case.Index;
    }
    EXPECT_THAT(UTransportMemberTestDefinition::Applied(), testing::ElementsAre(Stub));
}

namespace
{
// A cast member: a cinematic character with identity tags.
class ACastTestCharacter : public ACinematicCharacter
{
    QS_CLASS(ACastTestCharacter, ACinematicCharacter)
public:
    // The identity tags live on this component, and the observer lists such components too; a
    // character is reached from there through the component's owner.
    ACastTestCharacter() { Quest = CreateDefaultSubobject<UQuestComponent>("Quest"); }
    UQuestComponent* Quest = nullptr;
};

// Transports whose selectors cast characters through the community's stubs and the quest actor observer.
class FTransportCastingTest : public FTransportTest
{
protected:
    // The two lists go together in order: the community double for the community interface, the
    // quest double for the quest one. Filling them in the constructor has them ready before
    // GoogleTest calls SetUp.
    FTransportCastingTest()
    {
        ExtraDoubles = {UTestCommunity::StaticClass(), UTestQuestSystem::StaticClass()};
        ExtraReplaced = {UCommunitySystemInterface::StaticClass(), UQuestSystemInterface::StaticClass()};
    }
    // Gives the character its tags but does not enter it in the observer. The test does that
    // itself, so it can choose who is found through a stub and who through the list.
    ACastTestCharacter* Member(const std::vector<FGameplayTag>& Tags)
    {
        auto* Character = World()->SpawnActor<ACastTestCharacter>();
        for (const FGameplayTag& Tag : Tags)
        {
            Character->Quest->IDTags.AddTag(Tag);
        }
        return Character;
    }
};
} // namespace

QS_IMPLEMENT_CLASS(ACastTestCharacter, "QuillstoneTests")

TEST_F(FTransportCastingTest, ASelectorCastsTheFirstTaggedStubMemberElseTheLastTaggedCharacterAndKeepsWhatItFound)
{
    AQuillstoneTransportActor* Transport = Spawn(FTransportSetup());
    auto* Community = Cast<UTestCommunity>(World()->GetSubsystem<UCommunitySystemInterface>());
    UQuestActorObserver* Observer = GameInstance()->GetSubsystem<UQuestSystemInterface>()->GetActorObserver();
    ASSERT_TRUE(Community && Observer);
    auto* Selector = NewObject<UQuillstoneTransportActorSelector>(World());
    Selector->TransportGuid = Transport->TransportGuid;
    Selector->SelectedActor.SelectedIndex = 1;
    const FGameplayTag Bram = TAG_Character_Main_Bram;
    // The number 7 is just a key: it ties the picked member's row name to the stub whose members
    // are filled in below.
    Community->StubsByDefinitionRow[Selector->GetRowHandle().RowName] = 7;
    ACastTestCharacter* Stranger = Member({TAG_Character_State_Dead});
    ACastTestCharacter* First = Member({TAG_Character_State_Dead, Bram});
    ACastTestCharacter* Second = Member({Bram});
    AActor* Plain = World()->SpawnActor<AActor>();
    // The members before First must each be skipped for a different reason: a plain actor, an
    // entry with no actor and a character without the wanted tag. Second carries the tag as well,
    // so taking the last match instead of the first would show.
    Community->StubMembers[7] = {{Plain}, {nullptr, FVector(1, 2, 3), 1}, {Stranger}, {First}, {Second}};
    ACastTestCharacter* Listed = Member({Bram});
    ACastTestCharacter* LastListed = Member({Bram});
    auto* PlainQuest = NewObject<UQuestComponent>(Plain);
    // The last entry belongs to a plain actor. The search for the last character has to pass over
    // it and settle on LastListed, and must not give up there.
    Observer->TaggedQuestComponents[FQuestActorKey{Bram}].Components = {Listed->Quest, LastListed->Quest, PlainQuest};

    EXPECT_EQ(NewObject<UQuillstoneTransportActorSelector>(World())->FindExistingActor(Bram, World()), nullptr) << "no transport named";
    EXPECT_EQ(Selector->FindExistingActor(FGameplayTag(), World()), nullptr) << "no tag";
    EXPECT_EQ(Selector->FindExistingActor(Bram, World()), First) << "the stub's first member carrying the tag";
    // With the stub's members gone, a new search would end at the observer's list and give
    // LastListed. Getting First again proves that the earlier result was kept.
    Community->StubMembers.clear();
    EXPECT_EQ(Selector->FindExistingActor(Bram, World()), First) << "kept";

    // Once it is gone the stub has nobody: the last character listed under the tag, past an owner that is none.
    First->Destroy();
    // The kept actor has been destroyed, so it must be dropped and the search made afresh. The
    // stub is empty by now, which brings the observer's list into play.
    EXPECT_EQ(Selector->FindExistingActor(Bram, World()), LastListed);
    LastListed->Destroy();
    Listed->Destroy();
    // What is left in the list is the destroyed characters and the plain actor's component, and
    // none of them may be returned.
    EXPECT_EQ(Selector->FindExistingActor(Bram, World()), nullptr);
}

TEST_F(FTransportTest, TheMapSourcesShowTheGroupItsFirstWayPointOrTheStoredPlace)
{
    AQuillstoneTransportActor* Transport = Spawn(FTransportSetup());
    auto* Mapping = NewObject<UQuillstoneTransportMapping>(World());
    // The stored place is the last resort. The steps below add a better source each time: the
    // transport's first way point, then the position of its group once that is no longer zero.
    Mapping->TransportSavedLocation = FVector(9, 9, 9);
    FVector Location;
    Mapping->GetTransportLocation(Location);
    EXPECT_EQ(Location, FVector(9, 9, 9)) << "no transport named";
    Mapping->Transport = Transport;
    Mapping->GetTransportLocation(Location);
    EXPECT_EQ(Location, PointAt(0)) << "the group has not moved";
    Transport->GroupFormation->Position = FVector(1, 2, 3);
    Mapping->GetTransportLocation(Location);
    EXPECT_EQ(Location, FVector(1, 2, 3));

    auto* PawnMapping = NewObject<UQuillstoneTransportPawnMapping>(World());
    // Location still holds (1, 2, 3) from the check before, so the zero vector below shows that
    // the mapping writes a result even when it names no transport. Unlike the other mapping, it
    // falls back to no stored place here.
    PawnMapping->GetTransportLocation(Location);
    EXPECT_EQ(Location, FVector());
    PawnMapping->Transport = Transport;
    PawnMapping->SelectedActor.SelectedIndex = 0;
    PawnMapping->GetTransportLocation(Location);
    EXPECT_EQ(Location, FVector(1, 2, 3)) << "a member without a place stands at the group's";
}
