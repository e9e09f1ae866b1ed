/*
 * Builds a world with doubled road services and puts a transport into it in a chosen starting
 * state. SetUp installs the doubles, starts the engine fixture and then keeps pointers to the
 * world's services. Spawn turns an FTransportSetup into definition, route and actor, and ties four
 * of the actor's events to the shared listener. From there a test drives the transport through the
 * move-target double or the cinematic subsystem, and reads the outcome from the listener's Heard
 * list and from Legs, which translates the requested paths back into way point indices.
 */
#pragma once
// The transport tests' world: the doubles of the road network and the move-target service, a transport made from a
// small definition (guards and crew) on a route of way points, and a listener of its events by name.
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "AI/Transport/QuillstoneTransportActorPS.h"
#include "AI/Transport/QuillstoneTransportDefinition.h"
#include "AI/Transport/QuillstoneTransportRoute.h"
#include "AI/Transport/QuillstoneTransportSubsystem.h"
#include "Actors/WayPoint.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraFormationDefinition.h"
#include "OstraFormationGroupDefinition.h"
#include "OstraRoadsGraphData.h"
#include "PersistencySystemInterface.h"
#include "RoadsDoubles.h"
#include "ServiceDoubles.h"

#include <optional>
#include <vector>

// Hears the transport's events by name.
class UTransportEventListener : public UObject
{
    QS_CLASS(UTransportEventListener, UObject)
public:
    void Stopped() { Heard.push_back("stopped"); }
    void Resumed() { Heard.push_back("resumed"); }
    void Defeated() { Heard.push_back("defeated"); }
    void Despawned() { Heard.push_back("despawned"); }
    void EnteredGuardArea() { Heard.push_back("entered guard area"); }
    void LeftGuardArea() { Heard.push_back("left guard area"); }
    void Spawned() { Heard.push_back("spawned"); }
    void CombatStarted() { Heard.push_back("combat started"); }
    void CombatStopped() { Heard.push_back("combat stopped"); }
    // A null pawn is recorded as "killed none", so the call still leaves an entry.
    void Killed(APawn* Pawn) { Heard.push_back("killed " + (Pawn ? Pawn->GetName() : FString("none"))); }
    // Entries stay in call order and are not cleared here, so a test can check sequence and
    // repeats as well as presence.
    std::vector<FString> Heard;
};

// What a test's transport starts from: its definition's switches and its saved record.
struct FTransportSetup
{
    int32 Guards = 2;
    int32 Crew = 1;
    int32 WayPoints = 3;
    bool bRemovePawnsOnDefeat = false;
    bool bResetTransportAfterDefeat = false;
    uint32 ResetAfterTime = 0;
    // Filled into the record before begin play.
    std::optional<FQuillstoneTransportActorPS> Saved;
    // Goes into both guids of the transport. Two transports in one test need different seeds, or
    // they share the same identity.
    uint32 GuidSeed = 1;
    // The slot layout; none: the group has no columns.
    UOstraFormationDefinition* Formation = nullptr;
};

class FTransportTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Both lists are built in the same order: road network first, move targets second, then
        // the extras. Keep them in step when adding a pair.
        std::vector<const UClass*> Doubles{UTestRoads::StaticClass(), UTestMoveTargets::StaticClass()};
        std::vector<const UClass*> Replaced{UOstraRoadsSubsystemInterface::StaticClass(), UOstraRoadsMoveTargetSubsystemInterface::StaticClass()};
        Doubles.insert(Doubles.end(), ExtraDoubles.begin(), ExtraDoubles.end());
        Replaced.insert(Replaced.end(), ExtraReplaced.begin(), ExtraReplaced.end());
        // The doubles are installed before the base set-up, because the subsystem lookups that
        // follow it expect to get the doubles back.
        FServiceDoubles::Install(Doubles, Replaced);
        FEngineTest::SetUp();
        // The cast to the test class yields null if the world holds another implementation, and
        // Roads is dereferenced just below.
        Roads = Cast<UTestRoads>(World()->GetSubsystem<UOstraRoadsSubsystemInterface>());
        Targets = Cast<UTestMoveTargets>(World()->GetSubsystem<UOstraRoadsMoveTargetSubsystemInterface>());
        Transports = World()->GetSubsystem<UQuillstoneTransportSubsystem>();
        Roads->bRoadPaths = true;
        // Must equal the height added in RoadPointAt; with a different lift Legs would no longer
        // recognise the points and would give "?".
        Roads->RoadLift = FVector(0, 0, 5);
        Roads->GraphData = std::make_shared<FOstraRoadsGraphData>();
        Roads->bHasGraphData = true;
        Listener = NewObject<UTransportEventListener>(World());
    }
    void TearDown() override
    {
        // Reverse of SetUp: the engine fixture is torn down while the doubles are still installed.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }

    // Further doubles a group of tests needs, and the services they stand in for.
    std::vector<const UClass*> ExtraDoubles;
    // Read once, at the start of SetUp. A derived fixture has to fill both lists before that runs;
    // later additions have no effect.
    std::vector<const UClass*> ExtraReplaced;

    // Each index gives a distinct point: 0 is (1000, 0, 0) and 2 is (3000, 200, 0). Legs relies on
    // this to turn a position back into an index.
    static FVector PointAt(int32 Index) { return FVector(1000.0 * (Index + 1), 100.0 * Index, 0.0); }
    static FVector RoadPointAt(int32 Index) { return PointAt(Index) + FVector(0, 0, 5); }

    // Every pawn gets the same class path, for example "/Game/NPC/Guard.Guard_C" for the name
    // "Guard". A count of 0 gives an empty group, not a null one.
    UOstraFormationGroupDefinition* Members(int32 Count, const char* Name)
    {
        auto* Group = NewObject<UOstraFormationGroupDefinition>(World());
        for (int32 Index = 0; Index < Count; ++Index)
        {
            FOstraFormationPawnDefinition& Pawn = Group->Pawns.emplace_back();
            Pawn.NPCDefinitionClass = TSoftClassPtr<UCommunityNPCDefinitionBase>(FSoftObjectPath(FString("/Game/NPC/") + Name + "." + Name + "_C"));
        }
        return Group;
    }

    // Does not enable or activate the transport itself; SpawnTravelling does that afterwards,
    // while a saved record can carry those flags in from the start.
    AQuillstoneTransportActor* Spawn(const FTransportSetup& Setup)
    {
        auto* Definition = NewObject<UQuillstoneTransportDefinition>(World());
        Definition->GroupDefinition = Members(Setup.Guards, "Guard");
        Definition->TransportDefinition = Members(Setup.Crew, "Driver");
        Definition->bRemovePawnsOnDefeat = Setup.bRemovePawnsOnDefeat;
        Definition->bResetTransportAfterDefeat = Setup.bResetTransportAfterDefeat;
        Definition->ResetAfterTime = Setup.ResetAfterTime;
        Definition->Formation = Setup.Formation;
        auto* Route = World()->SpawnActor<AQuillstoneTransportRoute>(nullptr, FTransform());
        for (int32 Index = 0; Index < Setup.WayPoints; ++Index)
        {
            Route->Waypoints.emplace_back(World()->SpawnActor<AWayPoint>(nullptr, FTransform(PointAt(Index))));
        }
        // Spawning is deferred so that guids, route, definition and any saved record are in place
        // before FinishSpawning.
        auto* Transport = World()->SpawnActorDeferred<AQuillstoneTransportActor>(nullptr, FTransform());
        Transport->PersistentActorGuid = FGuid(0x7A, Setup.GuidSeed, 1, 1);
        Transport->TransportGuid = FGuid(0x7B, Setup.GuidSeed, 2, 2);
        Transport->Route = Route;
        Transport->Definition = Definition;
        if (Setup.Saved)
        {
            // The guids are set by now, and the record is overwritten whole, so fields the test
            // left alone take the defaults of FQuillstoneTransportActorPS.
            auto* Persistency = World()->GetSubsystem<UPersistencySystemInterface>();
            *Persistency->GetPersistentData<FQuillstoneTransportActorPS>(Persistency->RegisterActor(Transport), true) = *Setup.Saved;
        }
        Transport->FinishSpawning(FTransform());
        // Bound after FinishSpawning, so anything broadcast during it is not in Heard. The
        // listener's other handlers are not bound here; a test that wants them has to bind them
        // itself.
        Transport->OnTransportStopped.Add(FOnTransportEvent::FDelegate::Create(Listener, "Stopped", &UTransportEventListener::Stopped));
        Transport->OnTransportResumed.Add(FOnTransportEvent::FDelegate::Create(Listener, "Resumed", &UTransportEventListener::Resumed));
        Transport->OnTransportDefeated.Add(FOnTransportEvent::FDelegate::Create(Listener, "Defeated", &UTransportEventListener::Defeated));
        Transport->OnTransportDespawned.Add(FOnTransportEvent::FDelegate::Create(Listener, "Despawned", &UTransportEventListener::Despawned));
        return Transport;
    }
    // Enabled and active after begin play: it is on the road.
    AQuillstoneTransportActor* SpawnTravelling(const FTransportSetup& Setup = FTransportSetup())
    {
        AQuillstoneTransportActor* Transport = Spawn(Setup);
        Transport->SetEnabled(true);
        Transport->SetActive(true);
        return Transport;
    }
    // Both indices default to -1, which is no valid position in the route. WaypointIndex is an
    // int8, so it cannot go above 127.
    static FQuillstoneTransportActorPS SavedState(bool bEnabled, bool bActive, int8 WaypointIndex = -1, int32 LegStartIndex = -1)
    {
        FQuillstoneTransportActorPS Record;
        Record.bEnabled = bEnabled;
        Record.bActive = bActive;
        Record.WaypointIndex = WaypointIndex;
        Record.LegStartIndex = LegStartIndex;
        return Record;
    }
    // The transport's move target reports the end of its leg.
    void FinishLeg(int32 Handle = 1) { Targets->Delegates[Handle].Broadcast(Handle, EOstraRoadsMoveTargetDelegateType::Status, EOstraRoadsMoveTargetState::Done); }
    // The legs requested so far as "from -> to" road point indices.
    std::vector<FString> Legs() const
    {
        std::vector<FString> Out;
        for (const auto& [From, To] : Roads->GeneratedPaths)
        {
            const auto IndexOf = [](const FVector& Point) {
                // Searches the first 200 indices, far more than the default route of three; a
                // point beyond them, or off the route's pattern, comes out as "?".
                for (int32 Index = 0; Index < 200; ++Index)
                    if (Point.Equals(RoadPointAt(Index)))
                        return std::to_string(Index);
                return FString("?");
            };
            // A path from (1000, 0, 5) to (2000, 100, 5) becomes "0 -> 1".
            Out.push_back(IndexOf(From) + " -> " + IndexOf(To));
        }
        return Out;
    }
    // Only sets the active dialogue and broadcasts nothing, so the transport can notice it only by
    // looking at the subsystem.
    void PlayCinematic() { World()->GetSubsystem<UCinematicSubsystem>()->ActiveDialogue = NewObject<UCinematicDialogue>(World()); }
    void EndCinematic()
    {
        UCinematicSubsystem* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
        // Cleared before the broadcast, so a handler that checks for an active dialogue finds
        // none.
        Cinematics->ActiveDialogue.Reset();
        Cinematics->OnDialogueFinished.Broadcast(nullptr, false);
    }

    // These four are null until SetUp fills them, so Spawn and the helpers that use them cannot be
    // called earlier.
    UTestRoads* Roads = nullptr;
    UTestMoveTargets* Targets = nullptr;
    UQuillstoneTransportSubsystem* Transports = nullptr;
    UTransportEventListener* Listener = nullptr;
};
