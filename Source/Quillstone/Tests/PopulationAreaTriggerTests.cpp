// The population-area triggers keeping the player's list of the triggers it stands in, the player's capsule as the
// game's triggers and traces meet it (its own object type, the triggers that watch for the player overlapping it as he
// walks in and out, and the traces on that channel), and the area manager's set of streamed-in areas, its start and
// stop listeners and the path lookup over it.
#include "AIDoubles.h"
#include "ActorStubDoubles.h"
#include "EngineTestFixture.h"
#include "Population/PopulationAreaManagerImpl.h"
#include "Population/QuillstonePopulationAreaTrigger.h"
#include "Population/QuillstonePopulationAreaTrigger_Curfew.h"
#include "PopulationDoubles.h"
#include "ServiceDoubles.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Core/Paths.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CollisionProfile.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/SoftObjectPtr.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "Traversal/NonTraversalVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

namespace
{
// A player's agent with a board, and triggers 200 across at the origin.
class PopulationAreaTriggerTest : public FEngineTest
{
protected:
    // The doubles go in before the base SetUp, so the world it brings up answers a request for
    // UOstraAISubsystem with the test class; the cast and the assertion below confirm that it did.
    void SetUp() override
    {
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        FEngineTest::SetUp();
        AI = Cast<UTestAISubsystem>(World()->GetSubsystem<UOstraAISubsystem>());
        ASSERT_NE(AI, nullptr);
        PlayerStub = NewObject<UTestAIStub>(World());
        PlayerStub->Board = NewObject<UTestAIBoard>(PlayerStub);
        // The agent counts as up by default, so a trigger that finds the player inside at begin
        // play lists itself straight away. Tests of the waiting path set StubState back to 0
        // before they spawn a trigger.
        PlayerStub->StubState = UOstraAIStub::StubStateInitialized;
        AI->PlayerStub = PlayerStub;
    }
    // Undoes SetUp in reverse: the world goes first, and the doubles it was built with are taken
    // out afterwards.
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Spawning is deferred so that the box has its size before begin play, when the trigger tests
    // whether the player already stands inside. The extent is a half size: a trigger at x 3000
    // reaches from 2900 to 3100.
    template <typename T = AQuillstonePopulationAreaTrigger>
    T* MakeTrigger(const FVector& Location = FVector())
    {
        auto* Trigger = World()->SpawnActorDeferred<T>(T::StaticClass(), FTransform(Location));
        Trigger->BrushComponent->SetBoxExtent(FVector(100, 100, 100));
        Trigger->FinishSpawning(FTransform(Location));
        return Trigger;
    }
    // Something that answers the traversal channel where the player would stand.
    void PlaceBlocker(const FVector& Location)
    {
        // Ignoring all channels and then blocking one makes the box stand in for the player's
        // capsule in the trigger's begin-play test, with no character spawned. The location is
        // also set on the box itself, so that its place doesn't hang on the spawn transform of a
        // bare actor.
        auto* Box = Cast<UBoxComponent>(World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform(Location))->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(FVector(30, 30, 90));
        Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        Box->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Ignore);
        Box->SetCollisionResponseToChannel(ECollisionChannel::ECC_GameTraceChannel5, ECollisionResponse::ECR_Block);
        Box->SetWorldLocation(Location);
    }
    // Resolves the board's weak pointers in list order and keeps duplicates. An entry whose
    // trigger is gone would come back as a null element, so an empty result means the entries were
    // really removed and not merely left stale. It needs PlayerStub to have a board.
    std::vector<AActor*> Listed() const
    {
        std::vector<AActor*> Actors;
        for (const TWeakObjectPtr<AActor>& Entry : PlayerStub->Board->OverlappedPopulationTriggers)
        {
            Actors.push_back(Entry.Get());
        }
        return Actors;
    }

    UTestAISubsystem* AI = nullptr;
    UTestAIStub* PlayerStub = nullptr;
};
} // namespace

TEST_F(PopulationAreaTriggerTest, OverlapsOnlyThePlayersChannelAndNeverTicks)
{
    AQuillstonePopulationAreaTrigger* Trigger = MakeTrigger();
    // Query-only collision lets the box take part in overlap tests without holding anything back.
    // The response to channel 5 is what lets the player in, as his capsule has that object type;
    // ignoring ECC_Pawn keeps other characters off the player's list.
    EXPECT_EQ(Trigger->BrushComponent->GetCollisionEnabled(), ECollisionEnabled::QueryOnly);
    EXPECT_EQ(Trigger->BrushComponent->GetCollisionResponseToChannel(ECollisionChannel::ECC_GameTraceChannel5), ECollisionResponse::ECR_Overlap);
    EXPECT_EQ(Trigger->BrushComponent->GetCollisionResponseToChannel(ECollisionChannel::ECC_Pawn), ECollisionResponse::ECR_Ignore);
    EXPECT_EQ(Trigger->BrushComponent->GetCollisionResponseToChannel(ECollisionChannel::ECC_WorldStatic), ECollisionResponse::ECR_Ignore);
    EXPECT_FALSE(Trigger->PrimaryActorTick.bCanEverTick);
    EXPECT_TRUE(Listed().empty()) << "nothing stands in it";
}

TEST_F(PopulationAreaTriggerTest, EnteringTwiceListsItTwiceAndLeavingRemovesBothKeepingTheOthersInOrder)
{
    AQuillstonePopulationAreaTrigger* First = MakeTrigger();
    AQuillstonePopulationAreaTrigger_Curfew* Curfew = MakeTrigger<AQuillstonePopulationAreaTrigger_Curfew>(FVector(1000, 0, 0));
    // The events are broadcast by hand, so the trigger's handlers run without any capsule moving.
    // The other actor is null, which shows that listing doesn't depend on whom the event names.
    First->OnActorBeginOverlap.Broadcast(First, nullptr);
    Curfew->OnActorBeginOverlap.Broadcast(Curfew, nullptr);
    First->OnActorBeginOverlap.Broadcast(First, nullptr);
    // A begin overlap appends without looking for an earlier entry, hence First on both sides of
    // Curfew.
    EXPECT_EQ(Listed(), (std::vector<AActor*>{First, Curfew, First}));

    // One end overlap takes out both entries of First, so begins and ends need not balance. The
    // second end finds nothing to remove and leaves Curfew in place.
    First->OnActorEndOverlap.Broadcast(First, nullptr);
    EXPECT_EQ(Listed(), (std::vector<AActor*>{Curfew}));
    First->OnActorEndOverlap.Broadcast(First, nullptr);
    EXPECT_EQ(Listed(), (std::vector<AActor*>{Curfew})) << "leaving a trigger not listed changes nothing";
}

TEST_F(PopulationAreaTriggerTest, WithoutAPlayerAgentOrItsBoardNothingIsListedOrBroken)
{
    AQuillstonePopulationAreaTrigger* Trigger = MakeTrigger();
    // The board is held here because the stub's own pointer is cleared next and Listed() reads
    // through it.
    UOstraAIBoard* Board = PlayerStub->Board;
    PlayerStub->Board = nullptr;
    // This begin meets an agent without a board; the begin and end after it meet no agent at all.
    // The handlers have to check both steps on the way to the list.
    Trigger->OnActorBeginOverlap.Broadcast(Trigger, nullptr);
    AI->PlayerStub = nullptr;
    Trigger->OnActorBeginOverlap.Broadcast(Trigger, nullptr);
    Trigger->OnActorEndOverlap.Broadcast(Trigger, nullptr);
    EXPECT_TRUE(Board->OverlappedPopulationTriggers.empty());
}

TEST_F(PopulationAreaTriggerTest, UnloadingTheTriggerRemovesItWithoutAnEndOverlap)
{
    AQuillstonePopulationAreaTrigger* Trigger = MakeTrigger();
    // Listed twice, so that the removal has to clear all entries of the trigger and not just the
    // first one it meets.
    Trigger->OnActorBeginOverlap.Broadcast(Trigger, nullptr);
    Trigger->OnActorBeginOverlap.Broadcast(Trigger, nullptr);
    // No end overlap is broadcast here, so the removal has to come from the trigger's own
    // teardown.
    Trigger->Destroy();
    EXPECT_TRUE(Listed().empty());
}

TEST_F(PopulationAreaTriggerTest, APlayerInsideAtBeginPlayIsListedAtOnceWhenItsAgentIsUp)
{
    // The blocker has to stand there before the trigger spawns, since the test for a player inside
    // runs while the trigger is being spawned. It spans x -10 to 50, within the first trigger's
    // -100 to 100 and far from the second one's 2900 to 3100.
    PlaceBlocker(FVector(20, 0, 0));
    AQuillstonePopulationAreaTrigger* Inside = MakeTrigger();
    MakeTrigger(FVector(3000, 0, 0));
    EXPECT_EQ(Listed(), (std::vector<AActor*>{Inside})) << "only the trigger with the player inside";
    // The begin-play listing doesn't hold back a later begin event, so a player found inside may
    // be listed twice. That does no harm to the leaving side, where a single end overlap removes
    // both entries.
    Inside->OnActorBeginOverlap.Broadcast(Inside, nullptr);
    EXPECT_EQ(Listed(), (std::vector<AActor*>{Inside, Inside})) << "the begin-play test and the event both count";
}

TEST_F(PopulationAreaTriggerTest, APlayerInsideBeforeItsAgentIsUpIsListedOnceTheAgentReportsItself)
{
    // With the agent not yet up, the trigger sees the player inside but puts off the listing and
    // binds one listener to the agent's initialisation instead.
    PlayerStub->StubState = 0;
    PlaceBlocker(FVector());
    AQuillstonePopulationAreaTrigger* Trigger = MakeTrigger();
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(PlayerStub->InitializedListeners.Num(), 1);

    PlayerStub->InitializedListeners.Broadcast(PlayerStub);
    EXPECT_EQ(Listed(), (std::vector<AActor*>{Trigger}));
    // Since the list accepts duplicates, a handler that ran again in full would leave {Trigger,
    // Trigger} here.
    PlayerStub->InitializedListeners.Broadcast(PlayerStub);
    EXPECT_EQ(Listed(), (std::vector<AActor*>{Trigger})) << "a second initialisation lists it no second time";
}

TEST_F(PopulationAreaTriggerTest, ATriggerUnloadedBeforeThePlayersAgentIsUpLeavesNoListenerBehind)
{
    PlayerStub->StubState = 0;
    PlaceBlocker(FVector());
    AQuillstonePopulationAreaTrigger* Trigger = MakeTrigger();
    ASSERT_EQ(PlayerStub->InitializedListeners.Num(), 1);
    // The trigger is destroyed while still waiting for the agent, so it has to take its listener
    // off itself. The broadcast afterwards checks that no late report puts the destroyed trigger
    // on the list.
    Trigger->Destroy();
    EXPECT_EQ(PlayerStub->InitializedListeners.Num(), 0);
    PlayerStub->InitializedListeners.Broadcast(PlayerStub);
    EXPECT_TRUE(Listed().empty());
}

namespace
{
// Both points are measured against boxes reaching 100 from the origin: x 3000 is well clear of
// them and x 20 well within. The NPC uses the negated points, so the two characters come from
// opposite sides.
const FVector Outside(3000.0, 0.0, 0.0);
const FVector Inside(20.0, 0.0, 0.0);

// What an actor's overlap events told, in order: "+Name" on begin, "-Name" on end.
struct FOverlapLog
{
    std::vector<FString> Events;
    // Both lambdas capture this log by address, so it has to outlive the overlap events the
    // watched actor still raises. The case loop below destroys its trigger before the log goes out
    // of scope.
    void Watch(AActor& Watched)
    {
        Watched.OnActorBeginOverlap.AddLambda([this](AActor*, AActor* Other) { Events.push_back("+" + (Other ? Other->GetName() : FString("null"))); });
        Watched.OnActorEndOverlap.AddLambda([this](AActor*, AActor* Other) { Events.push_back("-" + (Other ? Other->GetName() : FString("null"))); });
    }
};

// The bundled collision settings (the game's own configuration's section) and the player standing far from the
// origin.
class PlayerCapsuleCollisionTest : public PopulationAreaTriggerTest
{
protected:
    // Copies one section of the game's settings file behind a minimal map section, so the test
    // runs on the real collision profiles without the rest of the configuration.
    std::map<FString, FString> GetConfig() const override
    {
        std::ifstream In(FPaths::Combine(FPaths::SourceRoot(), "Config/DefaultEngine.ini"));
        FString Section = "[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=/Game/Maps/Empty\n";
        bool bInSection = false;
        for (FString Line; std::getline(In, Line);)
        {
            if (Line.starts_with("["))
            {
                // Each header line decides anew whether copying is on. The flag is set before the
                // copy below, so the wanted header is copied along with its lines, and the next
                // header switches copying off. The comparison is exact: a header with trailing
                // blanks wouldn't match. If the file can't be opened, the loop never runs and only
                // the map section is returned.
                bInSection = Line == "[/Script/Engine.CollisionProfile]";
            }
            if (bInSection)
            {
                Section += Line + "\n";
            }
        }
        return {{"Engine", Section}};
    }
    void SetUp() override
    {
        PopulationAreaTriggerTest::SetUp();
        // The profiles are read again once the base SetUp has run and before the player is
        // spawned, so that the components created from here on meet the bundled settings.
        UCollisionProfile::Reload();
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>(nullptr, FTransform(Outside));
        ASSERT_NE(Player, nullptr);
    }
    void TearDown() override
    {
        PopulationAreaTriggerTest::TearDown();
        // The profiles are reached through a static call and not through the world, so they would
        // outlast this fixture. Reading them again after the teardown keeps them from the tests
        // that follow.
        UCollisionProfile::Reload();
    }
    // A query-only box of the profile at the origin, 200 across, raising overlap events.
    AActor* SpawnProfileBox(const char* Profile)
    {
        AActor* Actor = World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform());
        auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(FVector(100.0, 100.0, 100.0));
        // The profile supplies the object type and the responses. Raising overlap events is a
        // separate flag on the component, so it is switched on by hand; without it the log would
        // stay empty whatever the responses say.
        Box->SetCollisionProfileName(FName(Profile));
        Box->SetGenerateOverlapEvents(true);
        Box->SetWorldLocation(FVector());
        return Actor;
    }
    // A volume whose root box is 200 across at the origin.
    template <typename T>
    T* SpawnVolume()
    {
        // Deferred for the same reason as in MakeTrigger: the size has to be in place before begin
        // play. A volume whose root is no box keeps its own size.
        T* Volume = World()->SpawnActorDeferred<T>(T::StaticClass(), FTransform());
        if (auto* Brush = Cast<UBoxComponent>(Volume->GetRootComponent()))
        {
            Brush->SetBoxExtent(FVector(100.0, 100.0, 100.0));
        }
        Volume->FinishSpawning(FTransform());
        return Volume;
    }

    AQuillstonePlayerCharacter* Player = nullptr;
};
} // namespace

TEST_F(PlayerCapsuleCollisionTest, WalkingIntoAPopulationAreaTriggerListsItAndWalkingOutTakesItOff)
{
    // This object type is the channel the trigger answers with an overlap; the rest of the test
    // depends on the two agreeing.
    EXPECT_EQ(Player->GetCapsuleComponent()->GetCollisionObjectType(), ECollisionChannel::ECC_GameTraceChannel5);
    auto* Trigger = MakeTrigger();
    FOverlapLog Log;
    Log.Watch(*Trigger);
    ASSERT_TRUE(Listed().empty()) << "the player stood outside at its begin play";

    // Moving the real capsule makes the engine raise the overlap events, where the tests above
    // broadcast them by hand.
    Player->SetActorLocation(Inside);
    EXPECT_EQ(Listed(), (std::vector<AActor*>{Trigger}));
    // The capsule goes from x 20 to x 30 and stays within the box. A second begin would show at
    // once, as the list would then hold the trigger twice.
    Player->SetActorLocation(Inside + FVector(10.0, 0.0, 0.0));
    EXPECT_EQ(Listed(), (std::vector<AActor*>{Trigger})) << "moving inside begins nothing again";
    Player->SetActorLocation(Outside);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(Log.Events, (std::vector<FString>{"+" + Player->GetName(), "-" + Player->GetName()}));
}

TEST_F(PlayerCapsuleCollisionTest, TheTriggersThatWatchForThePlayerSeeHimWalkInAndOutAndOnlyThePawnTriggersSeeAnNPC)
{
    // Spawn is a function and not a ready actor, so that a trigger comes into being in its own
    // turn of the loop and the boxes, which share the origin, don't stand there together. bSeesNPC
    // says whether the box should also notice a capsule of type ECC_Pawn.
    struct FCase
    {
        const char* Name;
        std::function<AActor*()> Spawn;
        bool bSeesNPC;
    };
    const FCase Cases[] = {
        {"a \"PawnTrigger\" box", [this] { return SpawnProfileBox("PawnTrigger"); }, true},
        {"a \"PlayerPawnTrigger\" box", [this] { return SpawnProfileBox("PlayerPawnTrigger"); }, false},
        {"a box overlapping every channel", [this] { return SpawnProfileBox("OverlapAllDynamic"); }, true},
        {"a population area trigger", [this] { return MakeTrigger(); }, false},
        {"a non-traversal volume", [this] { return SpawnVolume<ANonTraversalVolume>(); }, true},
    };
    auto* Npc = World()->SpawnActor<ACharacter>(nullptr, FTransform(-Outside));
    ASSERT_EQ(Npc->GetCapsuleComponent()->GetCollisionObjectType(), ECollisionChannel::ECC_Pawn);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        AActor* Trigger = Case.Spawn();
        FOverlapLog Log;
        Log.Watch(*Trigger);
        // The player is in and out again before the NPC sets off, which fixes the order of the
        // events and keeps the two capsules from meeting. A "PawnTrigger" box logs four events,
        // the player's pair and then the NPC's; a "PlayerPawnTrigger" box logs the player's pair
        // alone.
        Player->SetActorLocation(Inside);
        Player->SetActorLocation(Outside);
        Npc->SetActorLocation(-Inside);
        Npc->SetActorLocation(-Outside);
        std::vector<FString> Expected{"+" + Player->GetName(), "-" + Player->GetName()};
        if (Case.bSeesNPC)
        {
            Expected.insert(Expected.end(), {"+" + Npc->GetName(), "-" + Npc->GetName()});
        }
        EXPECT_EQ(Log.Events, Expected);
        // Frees the origin for the next case while the log its lambdas write to still exists.
        Trigger->Destroy();
    }
}

TEST_F(PlayerCapsuleCollisionTest, TracesOnChannel18StillStopAtTheWorldAndThePlayerAndPassThroughTriggersAndCorpses)
{
    // A wall of the world at x 500, a pawn trigger and a ragdoll's body before it, the player behind it.
    AActor* Wall = World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform(FVector(500.0, 0.0, 0.0)));
    auto* WallBox = Cast<UBoxComponent>(Wall->AddComponentByClass(UBoxComponent::StaticClass()));
    WallBox->SetBoxExtent(FVector(10.0, 200.0, 200.0));
    WallBox->SetWorldLocation(FVector(500.0, 0.0, 0.0));
    SpawnProfileBox("PawnTrigger");
    AActor* Corpse = World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform(FVector(300.0, 0.0, 0.0)));
    auto* Body = Cast<UBoxComponent>(Corpse->AddComponentByClass(UBoxComponent::StaticClass()));
    Body->SetBoxExtent(FVector(20.0, 20.0, 20.0));
    Body->SetCollisionProfileName(FName("Ragdoll"));
    Body->SetWorldLocation(FVector(300.0, 0.0, 0.0));
    Player->SetActorLocation(FVector(800.0, 0.0, 0.0));

    // Gives the actor of the nearest blocking hit, or null when nothing blocks. A component that
    // only overlaps the channel doesn't stop a single trace.
    const auto FirstBlock = [this](const FVector& Start, const FVector& End) {
        FHitResult Hit;
        return World()->LineTraceSingleByChannel(Hit, Start, End, ECollisionChannel::ECC_GameTraceChannel5, FCollisionQueryParams()) ? Hit.GetActor()
                                                                                                                                       : nullptr;
    };
    // Along x the ray crosses the trigger at -100 to 100 and the corpse at 280 to 320 before it
    // reaches the wall's near face at 490. The second trace starts at 600, behind the wall, so the
    // player at 800 is the first thing in its way.
    EXPECT_EQ(FirstBlock(FVector(-300.0, 0.0, 0.0), FVector(1000.0, 0.0, 0.0)), Wall) << "the trigger and the corpse let it through";
    EXPECT_EQ(FirstBlock(FVector(600.0, 0.0, 0.0), FVector(1000.0, 0.0, 0.0)), Player);
}

namespace
{
class PopulationAreaManagerTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Manager = Cast<UPopulationAreaManagerImpl>(GetPopulationAreaManager(GameInstance()));
        ASSERT_NE(Manager, nullptr);
    }
    // Tests report begin play and end play to the manager by hand, which lets them repeat a
    // report, leave one out or pass null.
    ATestPopulationArea* MakeArea(const FVector& Location = FVector())
    {
        return World()->SpawnActor<ATestPopulationArea>(ATestPopulationArea::StaticClass(), FTransform(Location));
    }
    // The visitor's return value says whether to go on. With StopAfter 2 the first area gives 1 <
    // 2 and the walk continues, the second gives 2 < 2 and it ends, so two areas are collected.
    // The default of 100 is more than a test here streams in.
    std::vector<APopulationArea*> Visit(int32 StopAfter = 100) const
    {
        std::vector<APopulationArea*> Visited;
        Manager->ForEachStreamedInPopulationArea([&](APopulationArea* Area) {
            Visited.push_back(Area);
            return int32(Visited.size()) < StopAfter;
        });
        return Visited;
    }
    UPopulationAreaManagerImpl* Manager = nullptr;
};
} // namespace

TEST_F(PopulationAreaManagerTest, IsTheGameInstancesManagerFoundFromAnActor)
{
    ATestPopulationArea* Area = MakeArea();
    EXPECT_EQ(GetPopulationAreaManager(Area), Manager);
    // The casts choose the overload, since a bare nullptr would fit both. Either lookup answers
    // null for a null argument.
    EXPECT_EQ(GetPopulationAreaManager(static_cast<const AActor*>(nullptr)), nullptr);
    EXPECT_EQ(GetPopulationAreaManager(static_cast<const UGameInstance*>(nullptr)), nullptr);
}

TEST_F(PopulationAreaManagerTest, ListsEachAreaOnceInOrderSkipsGoneOnesAndStopsAtTheFirstFalse)
{
    EXPECT_TRUE(Visit().empty()) << "no area streamed in: the visitor is never called";
    ATestPopulationArea* A = MakeArea();
    ATestPopulationArea* B = MakeArea(FVector(5000, 0, 0));
    ATestPopulationArea* C = MakeArea(FVector(10000, 0, 0));
    Manager->OnPopulationAreaBeginPlay(A);
    Manager->OnPopulationAreaBeginPlay(B);
    // The repeated report must neither add A again nor move it behind B, and the null further down
    // must leave no entry.
    Manager->OnPopulationAreaBeginPlay(A);
    Manager->OnPopulationAreaBeginPlay(C);
    Manager->OnPopulationAreaBeginPlay(nullptr);
    EXPECT_EQ(Visit(), (std::vector<APopulationArea*>{A, B, C}));
    EXPECT_EQ(Visit(2), (std::vector<APopulationArea*>{A, B}));

    // B is destroyed without being reported to OnPopulationAreaEndPlay by hand, and the visitor
    // must not be handed a null in its place.
    B->Destroy();
    EXPECT_EQ(Visit(), (std::vector<APopulationArea*>{A, C})) << "destroyed without end play: skipped";
    Manager->OnPopulationAreaEndPlay(A);
    EXPECT_EQ(Visit(), (std::vector<APopulationArea*>{C}));
    Manager->OnEndPlay();
    EXPECT_TRUE(Visit().empty());
}

TEST_F(PopulationAreaManagerTest, RelaysStartsAndStopsToTheirOwnListenersUntilUnregistered)
{
    ATestPopulationArea* Area = MakeArea();
    std::vector<FString> Heard;
    const FDelegateHandle Start = Manager->RegisterPopulationAreaStartCallback(
        FPopulationAreaDelegate::CreateLambda([&Heard](APopulationArea* A) { Heard.push_back("start " + A->GetName()); }));
    const FDelegateHandle Stop = Manager->RegisterPopulationAreaStopCallback(
        FPopulationAreaDelegate::CreateLambda([&Heard](APopulationArea* A) { Heard.push_back("stop " + A->GetName()); }));
    ASSERT_TRUE(Start.IsValid() && Stop.IsValid());
    // There is nothing to call, so the registration is refused and the returned handle is invalid.
    EXPECT_FALSE(Manager->RegisterPopulationAreaStartCallback(FPopulationAreaDelegate()).IsValid()) << "an unbound delegate";

    Manager->OnPopulationAreaStart(Area);
    Manager->OnPopulationAreaStop(Area);
    EXPECT_EQ(Heard, (std::vector<FString>{"start " + Area->GetName(), "stop " + Area->GetName()}));

    // The end of play empties the set of areas but leaves the listeners registered, which the
    // successful unregistering of Start below confirms.
    Manager->OnEndPlay();
    EXPECT_FALSE(Manager->UnregisterPopulationAreaStartCallback(FDelegateHandle())) << "an unset handle";
    // The start handle must not match an entry among the stop listeners, or this call would
    // silently remove the wrong one.
    EXPECT_FALSE(Manager->UnregisterPopulationAreaStopCallback(Start)) << "a handle of the other list";
    EXPECT_TRUE(Manager->UnregisterPopulationAreaStartCallback(Start)) << "the listeners outlive the map";
    EXPECT_FALSE(Manager->UnregisterPopulationAreaStartCallback(Start));
    Heard.clear();
    Manager->OnPopulationAreaStart(Area);
    Manager->OnPopulationAreaStop(Area);
    // Start is gone and Stop is still registered, so of the two broadcasts only the second is
    // heard.
    EXPECT_EQ(Heard, (std::vector<FString>{"stop " + Area->GetName()}));
    EXPECT_TRUE(Manager->UnregisterPopulationAreaStopCallback(Stop));
}

TEST_F(PopulationAreaManagerTest, ThePathLookupIgnoresTheCaseOfASCIILettersAndAnswersNoneForAnotherPath)
{
    ATestPopulationArea* Other = MakeArea();
    ATestPopulationArea* Area = MakeArea(FVector(5000, 0, 0));
    // Registered first, so that the lookup has to pass over an area with another path before it
    // reaches the right one.
    Manager->OnPopulationAreaBeginPlay(Other);
    Manager->OnPopulationAreaBeginPlay(Area);
    const FString Path = FSoftObjectPath(Area).ToString();
    ASSERT_FALSE(Path.empty());
    FString Shouted = Path;
    // The character is taken as unsigned because std::toupper is undefined for negative values
    // other than EOF.
    std::transform(Shouted.begin(), Shouted.end(), Shouted.begin(), [](unsigned char C) { return char(std::toupper(C)); });
    // Makes sure the path held a lower-case letter; otherwise the lookup below would prove nothing
    // about case.
    ASSERT_NE(Shouted, Path);

    EXPECT_EQ(FindStreamedInAreaByPath(*Manager, Shouted), Area);
    // The area keeps its path as it is spelled and not in the upper-case form it was asked for.
    EXPECT_EQ(Area->CachedAreaPath, Path);
    EXPECT_EQ(FindStreamedInAreaByPath(*Manager, Path + "x"), nullptr);
    EXPECT_EQ(FindStreamedInAreaByPath(*Manager, ""), nullptr);
    Manager->OnPopulationAreaEndPlay(Area);
    // Asked with the exact path, so the null comes from the end of play and not from the spelling.
    EXPECT_EQ(FindStreamedInAreaByPath(*Manager, Path), nullptr) << "no longer streamed in";
}
