// The player's capsule as the game's triggers and traces meet it: its own object type, the triggers that watch for
// the player overlapping it as he walks in and out (and which of them an NPC's capsule sets off too), and the traces
// on that channel still stopping where they did.
#include "AIDoubles.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CollisionProfile.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Core/Paths.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "Population/QuillstonePopulationAreaTrigger.h"
#include "ServiceDoubles.h"
#include "Traversal/NonTraversalVolume.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// Both points lie on the x axis. The boxes at the origin reach 100 each way, so 20 is well within
// them and 3000 far beyond. An NPC uses the negated points and so comes from the other side.
const FVector Outside(3000.0, 0.0, 0.0);
const FVector Inside(20.0, 0.0, 0.0);

// What an actor's overlap events told, in order: "+Name" on begin, "-Name" on end.
struct FOverlapLog
{
    std::vector<FString> Events;
    // The lambdas keep this log's address, so the log must not be moved and must outlive any
    // overlap event the watched actor can still raise.
    void Watch(AActor& Watched)
    {
        Watched.OnActorBeginOverlap.AddLambda([this](AActor*, AActor* Other) { Events.push_back("+" + (Other ? Other->GetName() : FString("null"))); });
        Watched.OnActorEndOverlap.AddLambda([this](AActor*, AActor* Other) { Events.push_back("-" + (Other ? Other->GetName() : FString("null"))); });
    }
};

// The bundled collision settings (the game's own configuration's section), a player's agent with a board, the
// player standing far from the origin.
class PlayerCapsuleCollisionTest : public FEngineTest
{
protected:
    // Builds the engine settings from the map section and the one section of the bundled file that
    // holds the collision profiles. If the file can't be opened the loop never runs and the map
    // section is returned alone.
    std::map<FString, FString> GetConfig() const override
    {
        std::ifstream In(FPaths::Combine(FPaths::SourceRoot(), "Config/DefaultEngine.ini"));
        FString Section = "[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=/Game/Maps/Empty\n";
        bool bInSection = false;
        for (FString Line; std::getline(In, Line);)
        {
            if (Line.starts_with("["))
            {
                // Every header line sets the flag anew, so copying starts at the wanted section
                // and stops at the next header. The flag is set before the append below, so the
                // wanted header itself is copied too. The match is exact, trailing characters
                // included.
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
        // The AI double has to be in place before the engine fixture creates the world, because
        // the world's subsystem is looked up by the real class further down and cast to the
        // double.
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        FEngineTest::SetUp();
        // The profiles are shared state, so they are read again once this fixture's settings are
        // loaded.
        UCollisionProfile::Reload();
        AI = Cast<UTestAISubsystem>(World()->GetSubsystem<UOstraAISubsystem>());
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use these pointers unchecked. TearDown still runs.
        ASSERT_NE(AI, nullptr);
        PlayerStub = NewObject<UTestAIStub>(World());
        PlayerStub->Board = NewObject<UTestAIBoard>(PlayerStub);
        // The stub gets its board and its initialized state before the player spawns, so a trigger
        // that looks for the player's agent finds it complete from the first overlap.
        PlayerStub->StubState = UOstraAIStub::StubStateInitialized;
        AI->PlayerStub = PlayerStub;
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>(nullptr, FTransform(Outside));
        ASSERT_NE(Player, nullptr);
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        // Reloaded after the engine has stopped, so that the next test does not go on with the
        // profiles of this one.
        UCollisionProfile::Reload();
        FServiceDoubles::Uninstall();
    }
    // A query-only box of the profile at the origin, 200 across, raising overlap events.
    AActor* SpawnProfileBox(const char* Profile)
    {
        AActor* Actor = World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform());
        auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(FVector(100.0, 100.0, 100.0));
        Box->SetCollisionProfileName(FName(Profile));
        Box->SetGenerateOverlapEvents(true);
        Box->SetWorldLocation(FVector());
        return Actor;
    }
    template <typename T>
    T* SpawnVolume()
    {
        // Spawning is deferred so that the box has its size before the volume finishes spawning. A
        // volume whose root is not a box keeps its own shape.
        T* Volume = World()->SpawnActorDeferred<T>(T::StaticClass(), FTransform());
        if (auto* Brush = Cast<UBoxComponent>(Volume->GetRootComponent()))
        {
            Brush->SetBoxExtent(FVector(100.0, 100.0, 100.0));
        }
        Volume->FinishSpawning(FTransform());
        return Volume;
    }
    // The board's list as plain pointers, in the board's order. A listed trigger that has since
    // been destroyed comes out as null instead of dropping out, so a stale entry still makes a
    // comparison fail.
    std::vector<AActor*> ListedTriggers() const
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
    AQuillstonePlayerCharacter* Player = nullptr;
};
} // namespace

TEST_F(PlayerCapsuleCollisionTest, WalkingIntoAPopulationAreaTriggerListsItAndWalkingOutTakesItOff)
{
    // This is the channel the trace test below calls 18: the engine numbers its game trace
    // channels from 14, so the fifth is 18.
    EXPECT_EQ(Player->GetCapsuleComponent()->GetCollisionObjectType(), ECollisionChannel::ECC_GameTraceChannel5);
    auto* Trigger = SpawnVolume<AQuillstonePopulationAreaTrigger>();
    FOverlapLog Log;
    Log.Watch(*Trigger);
    ASSERT_TRUE(ListedTriggers().empty()) << "the player stood outside at its begin play";

    Player->SetActorLocation(Inside);
    EXPECT_EQ(ListedTriggers(), (std::vector<AActor*>{Trigger}));
    // From x 20 to x 30, still well inside the box's 100.
    Player->SetActorLocation(Inside + FVector(10.0, 0.0, 0.0));
    EXPECT_EQ(ListedTriggers(), (std::vector<AActor*>{Trigger})) << "moving inside begins nothing again";
    Player->SetActorLocation(Outside);
    EXPECT_TRUE(ListedTriggers().empty());
    // Three moves give just one begin and one end; the move inside adds nothing to the log.
    EXPECT_EQ(Log.Events, (std::vector<FString>{"+" + Player->GetName(), "-" + Player->GetName()}));
}

TEST_F(PlayerCapsuleCollisionTest, TheTriggersThatWatchForThePlayerSeeHimWalkInAndOutAndOnlyThePawnTriggersSeeAnNPC)
{
    struct FCase
    {
        const char* Name;
        // Called only when the case's turn comes, so that one trigger at a time stands at the
        // origin.
        std::function<AActor*()> Spawn;
        bool bSeesNPC;
    };
    // The flag follows from the NPC's capsule keeping the ordinary pawn channel while the player's
    // has its own. A trigger that answers only the player's channel logs two events, one that
    // answers both logs four.
    const FCase Cases[] = {
        {"a \"PawnTrigger\" box", [this] { return SpawnProfileBox("PawnTrigger"); }, true},
        {"a \"PlayerPawnTrigger\" box", [this] { return SpawnProfileBox("PlayerPawnTrigger"); }, false},
        {"a box overlapping every channel", [this] { return SpawnProfileBox("OverlapAllDynamic"); }, true},
        {"a population area trigger", [this] { return SpawnVolume<AQuillstonePopulationAreaTrigger>(); }, false},
        {"a non-traversal volume", [this] { return SpawnVolume<ANonTraversalVolume>(); }, true},
    };
    auto* Npc = World()->SpawnActor<ACharacter>(nullptr, FTransform(-Outside));
    // Without this the cases would prove little: an NPC on the player's channel would set off the
    // player's triggers as well.
    ASSERT_EQ(Npc->GetCapsuleComponent()->GetCollisionObjectType(), ECollisionChannel::ECC_Pawn);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        AActor* Trigger = Case.Spawn();
        FOverlapLog Log;
        Log.Watch(*Trigger);
        Player->SetActorLocation(Inside);
        Player->SetActorLocation(Outside);
        // The NPC moves only after the player has left again, so the two are never inside together
        // and the order of the log is fixed.
        Npc->SetActorLocation(-Inside);
        Npc->SetActorLocation(-Outside);
        std::vector<FString> Expected{"+" + Player->GetName(), "-" + Player->GetName()};
        if (Case.bSeesNPC)
        {
            Expected.insert(Expected.end(), {"+" + Npc->GetName(), "-" + Npc->GetName()});
        }
        EXPECT_EQ(Log.Events, Expected);
        // Destroyed while its log is still in scope, since the lambdas point into that log, and
        // before the next case puts its own trigger in the same place.
        Trigger->Destroy();
    }
}

TEST_F(PlayerCapsuleCollisionTest, TracesOnChannel18StillStopAtTheWorldAndThePlayerAndPassThroughTriggersAndCorpses)
{
    // A wall of the world at x 500, a pawn trigger and a ragdoll's body before it, the player behind it.
    AActor* Wall = World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform(FVector(500.0, 0.0, 0.0)));
    auto* WallBox = Cast<UBoxComponent>(Wall->AddComponentByClass(UBoxComponent::StaticClass()));
    // The extent is half the size, so the wall fills x 490 to 510 and is wide and high enough to
    // cover the whole line of the trace.
    WallBox->SetBoxExtent(FVector(10.0, 200.0, 200.0));
    WallBox->SetWorldLocation(FVector(500.0, 0.0, 0.0));
    // This box spans x -100 to 100 and the corpse's spans 280 to 320, so a trace from -300 must
    // cross both before it gets to the wall.
    SpawnProfileBox("PawnTrigger");
    AActor* Corpse = World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform(FVector(300.0, 0.0, 0.0)));
    auto* Body = Cast<UBoxComponent>(Corpse->AddComponentByClass(UBoxComponent::StaticClass()));
    Body->SetBoxExtent(FVector(20.0, 20.0, 20.0));
    Body->SetCollisionProfileName(FName("Ragdoll"));
    Body->SetWorldLocation(FVector(300.0, 0.0, 0.0));
    Player->SetActorLocation(FVector(800.0, 0.0, 0.0));

    // Gives the actor of the first blocking hit, or null when nothing blocks. The hit is read only
    // when the trace reports one.
    const auto FirstBlock = [this](const FVector& Start, const FVector& End) {
        FHitResult Hit;
        return World()->LineTraceSingleByChannel(Hit, Start, End, ECollisionChannel::ECC_GameTraceChannel5, FCollisionQueryParams()) ? Hit.GetActor()
                                                                                                                                       : nullptr;
    };
    EXPECT_EQ(FirstBlock(FVector(-300.0, 0.0, 0.0), FVector(1000.0, 0.0, 0.0)), Wall) << "the trigger and the corpse let it through";
    // Starting at x 600, behind the wall, leaves the player at 800 as the first thing in the way.
    // His capsule is of this channel's own object type and must still block it.
    EXPECT_EQ(FirstBlock(FVector(600.0, 0.0, 0.0), FVector(1000.0, 0.0, 0.0)), Player);
}
