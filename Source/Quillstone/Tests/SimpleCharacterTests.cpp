// The simple character's fleeing (the scare check every second, the threat within reach, the run-away query and
// its single fallback, and the blackboard values the AI reads), its mesh loading, petting, and its death into a
// lootable body.
#include "AI/AIController.h"
#include "AI/BlackboardComponent.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "Definitions/VantrelGenericCharacterDefinition.h"
#include "Framework/PlayerCameraManager.h"
#include "NPCCombatComponent.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "SpatialTestLayers.h"
#include "ActorStubDoubles.h"
#include "Abilities/Pet/QuillstonePetSettings.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/CreatureMeshLoading.h"
#include "Characters/SimpleCharacter.h"
#include "Content/StreamableManager.h"
#include "Core/Tasks.h"
#include "Core/ConsoleManager.h"
#include "Definitions/SimpleCharacterDefinition.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "Framework/CapsuleComponent.h"
#include "InventoryComponent.h"
#include "Loot/LootTableDataAsset.h"
#include "LootBags/LootBagSubsystem.h"
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "OstraCharacterMovement.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/MinimalViewInfo.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAISubsystem.h"
#include "ServiceDoubles.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

namespace
{
// Stands in for the AI subsystem with inert answers, except that FindPlayerStub hands out whatever
// PlayerStub points to. That pointer is null until the fixture's SetUp fills it, and afterwards a
// test moves the player simply by writing the stub's Location.
class UFleeTestAI : public UOstraAISubsystem
{
    QS_CLASS(UFleeTestAI, UOstraAISubsystem)
    QS_SERVICE_DOUBLE()
public:
    void ReportEventToStub(UOstraAIStub*, FOstraAIEvent) override {}
    FOstraAITagListenerHandle RegisterTagListener(UObject*, const FGameplayTagContainer&, std::function<void(const FOstraAIEvent&)>) override { return {}; }
    void UnregisterTagListener(const FOstraAITagListenerHandle&) override {}
    UOstraAIStub* FindPlayerStub() const override { return PlayerStub; }
    bool TestCombatPathBetweenActors(UOstraAIStub*, UOstraAIStub*, float, bool, FName) override { return false; }
    void RequestPlayerAggressionUpdate() override {}
    UOstraAIStub* PlayerStub = nullptr;
};

// Records the bodies whose loot was generated.
class UBodyLootBags : public ULootBagSubsystem
{
    QS_CLASS(UBodyLootBags, ULootBagSubsystem)
    QS_SERVICE_DOUBLE()
public:
    void Reset() override {}
    bool Save(SaveArchiveBase&) override { return true; }
    bool Load(SaveArchiveBase&) override { return true; }
    void RecordGeneratedLootForStorage(AActor* Character) override { Recorded.push_back(Character); }
    std::vector<AActor*> Recorded;
};

// Sets up one living creature with a stub, a controller and a blackboard, plus a query runner
// under the test's control. A test places PlayerStub, advances the world with Tick, and then reads
// the outcome from StubToRunAwayFrom, the blackboard and the logs in Runs and Radii. The creature
// is spawned at the origin.
class SimpleCharacterTest : public FEngineTest
{
protected:
    // The profile a dead body's capsule takes.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=/Game/Maps/Empty\n"
                           "[/Script/Engine.CollisionProfile]\n"
                           "+Profiles=(Name=\"DeadPawn\",CollisionEnabled=QueryOnly,ObjectTypeName=\"Pawn\")\n"}};
    }
    void SetUp() override
    {
        Layers = std::make_unique<FSpatialTestLayers>();
        // The doubles must be installed before the base SetUp, because the world it prepares is
        // asked for UFleeTestAI further down. The second list names, position by position, the
        // service that each double of the first list replaces.
        FServiceDoubles::Install({UFleeTestAI::StaticClass(), UBodyLootBags::StaticClass(), UTestTimeSystem::StaticClass()},
                                 {UOstraAISubsystem::StaticClass(), ULootBagSubsystem::StaticClass(), UTimeSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Main = NewObject<UEnvQuery>(World(), nullptr, "Main");
        Fallback = NewObject<UEnvQuery>(World(), nullptr, "Fallback");
        // Answers the environment queries in place of a real run. Name and radius are logged
        // before the outcome is chosen, so failed runs are counted too; at() throws if a request
        // carries no RunAwayDonutRadius. A query other than Main follows bFallbackSucceeds, and an
        // empty optional means that the query failed.
        FEnvQueryRequest::SetRunner([this](const UEnvQuery& Query, const UObject&, const std::map<FName, float>& Parameters) -> std::optional<FVector> {
            Runs.push_back(Query.GetName());
            Radii.push_back(Parameters.at("RunAwayDonutRadius"));
            return (&Query == Main ? bMainSucceeds : bFallbackSucceeds) ? std::optional<FVector>(FVector(50, 60, 0)) : std::nullopt;
        });
        PlayerStub = NewObject<UTestAIStub>(World());
        World()->GetSubsystem<UFleeTestAI>()->PlayerStub = PlayerStub;

        // Spawning is deferred because begin play runs inside FinishSpawning: the two queries and
        // the stub have to be in place by then.
        auto* Deferred = World()->SpawnActorDeferred<ASimpleCharacter>(ASimpleCharacter::StaticClass(), FTransform());
        Deferred->RunAwayQuery = Main;
        Deferred->RunAwayQueryFallback = Fallback;
        UTestStubComponent::AddTo(*Deferred, NewObject<UTestActorStub>(World()));
        Deferred->FinishSpawning(FTransform());
        Creature = Deferred;
        // Without a movement mode the creature neither walks nor falls, so the distances that the
        // tests set up stay exact while the world ticks.
        Creature->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_None);
        auto* Controller = World()->SpawnActor<AQuillstoneAIControllerBase>();
        AnimalController = Controller;
        Blackboard = Cast<UBlackboardComponent>(Controller->AddComponentByClass(UBlackboardComponent::StaticClass()));
        Controller->Possess(Creature);
    }
    void TearDown() override
    {
        // The runner goes first, since its lambda holds this fixture and writes to its vectors.
        // The rest is undone in the reverse order of SetUp: the world, then the doubles, then the
        // layers.
        FEnvQueryRequest::SetRunner({});
        FEngineTest::TearDown();
        FServiceDoubles::Install({});
        Layers.reset();
    }
    // One call is one frame, however many seconds it covers. Tick(1.01f) can therefore make a
    // scare check due and start a query, but the query's answer needs a further call.
    void Tick(float Seconds) { World()->Tick(ELevelTick::LEVELTICK_All, Seconds); }

    std::unique_ptr<FSpatialTestLayers> Layers;
    UEnvQuery* Main = nullptr;
    UEnvQuery* Fallback = nullptr;
    bool bMainSucceeds = true;
    bool bFallbackSucceeds = true;
    std::vector<FString> Runs;
    std::vector<float> Radii;
    UTestAIStub* PlayerStub = nullptr;
    ASimpleCharacter* Creature = nullptr;
    UBlackboardComponent* Blackboard = nullptr;
    AQuillstoneAIControllerBase* AnimalController = nullptr;
};

TEST_F(SimpleCharacterTest, ChecksEverySecondAndFleesAlongTheQuerysResultOnALaterFrame)
{
    ASSERT_TRUE(Creature->IsScareCheckRunning());
    PlayerStub->Location = FVector(1000, 0, 0);
    Tick(0.9f);
    EXPECT_TRUE(Runs.empty());
    // The clock now stands at 0.9 + 0.2 = 1.1 s, past the one-second interval. The player is 1000
    // units away, half the scare distance of 2000, so this check picks the player's stub; the
    // query is only started here and has not run yet.
    Tick(0.2f);
    EXPECT_EQ(Creature->StubToRunAwayFrom.Get(), PlayerStub);
    EXPECT_TRUE(Creature->IsRunAwayQueryRunning()) << "the result comes on a later frame";
    EXPECT_TRUE(Runs.empty());
    Tick(0.01f);
    EXPECT_THAT(Runs, testing::ElementsAre("Main"));
    EXPECT_THAT(Radii, testing::ElementsAre(4000.0f)) << "twice the scare distance";
    EXPECT_FALSE(Creature->IsRunAwayQueryRunning());
    // EscapeTargetActor names the creature itself and not the threat; while it is set the creature
    // counts as fleeing, and the place to run to is in the second value.
    EXPECT_EQ(Blackboard->GetValueAsObject("EscapeTargetActor"), Creature);
    EXPECT_EQ(Blackboard->GetValueAsVector("EscapeWaypointLocation"), FVector(50, 60, 0));
    EXPECT_TRUE(AnimalController->GetLastMoveRequest().IsValid()) << "the controller is told to move";
    EXPECT_EQ(AnimalController->GetLastMoveRequest().GetGoalLocation(), FVector(50, 60, 0)) << "to the escape spot";
}

// Walks the player outwards across the two limits. Up to and including 5000 units a check still
// looks at the player, and outside 2000 it forgets the threat; the escape values outlive that
// decision until 5 s have passed since the query.
TEST_F(SimpleCharacterTest, BeyondFiveThousandUnitsNothingChangesAndOutsideTheScareDistanceItCalmsDown)
{
    PlayerStub->Location = FVector(1000, 0, 0);
    Tick(1.01f);
    Tick(0.01f);
    PlayerStub->Location = FVector(5001, 0, 0);
    Tick(1.0f);
    EXPECT_EQ(Creature->StubToRunAwayFrom.Get(), PlayerStub) << "kept beyond 5000";
    // Exactly 5000 is still inside the outer limit, so this check acts where the one at 5001
    // changed nothing. It is beyond the scare distance, and the threat is cleared.
    PlayerStub->Location = FVector(5000, 0, 0);
    Tick(1.0f);
    EXPECT_EQ(Creature->StubToRunAwayFrom.Get(), nullptr);
    EXPECT_FALSE(Creature->IsScareTimeElapsed()) << "scared for 5 s";
    // The clock reads 5.02 s, about 4 s after the query, so the escape target stays. The next two
    // seconds bring it to 7.02 s, about 6 s after, and the value is removed.
    Tick(2.0f);
    EXPECT_TRUE(Blackboard->GetValueAsObject("EscapeTargetActor")) << "fewer than 5 s since the query";
    Tick(2.0f);
    EXPECT_EQ(Blackboard->GetValueAsObject("EscapeTargetActor"), nullptr) << "calm again";
    EXPECT_EQ(Runs.size(), 1u);
}

TEST_F(SimpleCharacterTest, AFailedQueryTriesTheFallbackOnceAndAFailedFallbackWaitsForTheNextCheck)
{
    bMainSucceeds = false;
    bFallbackSucceeds = false;
    PlayerStub->Location = FVector(1000, 0, 0);
    Tick(1.01f);
    // Ten frames of 0.01 s are far more than the two queries need, yet they only bring the clock
    // to 1.11 s, before the next check. A retry loop would show here as a third entry in Runs.
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        Tick(0.01f);
    }
    EXPECT_THAT(Runs, testing::ElementsAre("Main", "Fallback"));
    EXPECT_FALSE(Creature->IsRunAwayQueryRunning());
    Tick(1.0f);
    Tick(0.01f);
    Tick(0.01f);
    EXPECT_THAT(Runs, testing::ElementsAre("Main", "Fallback", "Main", "Fallback"));

    // Main still fails, and no query has succeeded so far, so the waypoint expected below can only
    // come from the fallback.
    bFallbackSucceeds = true;
    Tick(1.0f);
    Tick(0.01f);
    Tick(0.01f);
    EXPECT_EQ(Blackboard->GetValueAsVector("EscapeWaypointLocation"), FVector(50, 60, 0));
}

// Uses a second creature, since the profile, the flee settings and the update listener have to be
// there before its begin play.
TEST_F(SimpleCharacterTest, BeginPlayPushesTheDefaultProfileAndTheClockRefreshesTheFocusStateUntilEndPlay)
{
    auto* Walk = NewObject<UOstraCharacterMovementProfile>(World(), nullptr, "Walk");
    auto* Flee = NewObject<UOstraCharacterMovementProfile>(World(), nullptr, "Flee");
    auto* Deferred = World()->SpawnActorDeferred<ASimpleCharacter>(ASimpleCharacter::StaticClass(), FTransform());
    Deferred->SetDefaultMovementAndLayers(Walk, {}, {});
    Deferred->RunAwayMovementProfile = Flee;
    Deferred->RunAwayQuery = Main;
    UTestStubComponent::AddTo(*Deferred, NewObject<UTestActorStub>(World()));
    int32 Refreshes = 0;
    Deferred->InteractableComponent->OnInteractableUpdated.AddLambda([&Refreshes] { ++Refreshes; });
    Deferred->FinishSpawning(FTransform());
    auto* Movement = Cast<UOstraCharacterMovement>(Deferred->GetCharacterMovement());
    ASSERT_NE(Movement, nullptr);
    Tick(0.01f);
    EXPECT_EQ(Movement->GetCurrentMovementProfile(), Walk) << "the movement takes a pushed profile on its next update";
    // Once at begin play, and once more by the character base's first refresh of its focus state.
    const int32 AfterStart = Refreshes;
    EXPECT_EQ(AfterStart, 2);

    auto* Clock = World()->GetGameInstance()->GetSubsystem<UTestTimeSystem>();
    Clock->MoveClockTo(1000);
    EXPECT_EQ(Refreshes, AfterStart + 1);

    // The player is placed 500 units from the creature. The long tick makes the check, and the two
    // short ones give the query time to answer and the movement time to take up the pushed
    // profile.
    PlayerStub->Location = Deferred->GetActorLocation() + FVector(500, 0, 0);
    Tick(1.0f);
    Tick(0.01f);
    Tick(0.01f);
    EXPECT_EQ(Movement->GetCurrentMovementProfile(), Flee) << "the creature flees with its run-away profile";
    EXPECT_NE(Deferred->GetRunAwayMovementProfileHandle(), 0);

    Deferred->Destroy();
    // A listener left behind would be called on a destroyed creature. The total is still
    // AfterStart + 1, which also shows that fleeing itself caused no refresh.
    Clock->MoveClockTo(2000);
    EXPECT_EQ(Refreshes, AfterStart + 1) << "end play unregisters the listener";
}

// The component has its own highlight type, and the creature lays an override over it. The own
// value is set to Important so that it can be told apart from the override's Hostile.
TEST_F(SimpleCharacterTest, ADrinkableCreatureHighlightsAsHostileAndOtherwiseKeepsTheComponentsHighlight)
{
    UInteractableComponent* Interactable = Creature->InteractableComponent;
    Interactable->HighlightType = EFocusHighlightType::Important;
    EXPECT_EQ(Interactable->GetHighlightType(), EFocusHighlightType::Important);
    Creature->UpdateBloodDrinkableFlag(true);
    EXPECT_EQ(Interactable->GetHighlightType(), EFocusHighlightType::Hostile);
    Creature->Destroy();
    EXPECT_EQ(Interactable->GetHighlightType(), EFocusHighlightType::Important) << "end play drops the override";
    EXPECT_FALSE(Interactable->RangeOverride.IsBound());
    EXPECT_FALSE(Interactable->RiskTypeOverride.IsBound());
    EXPECT_FALSE(Interactable->LineOfSightOverride.IsBound());
}

// Covers the search for frightening NPCs while the player is too far away to be the threat. The
// layer's query count shows more than the outcome: with the player facing away or the flag off,
// the layer is not even asked.
TEST_F(SimpleCharacterTest, BeyondTheScareDistanceOnlyAFrighteningNPCThePlayerCanSeeIsFledFrom)
{
    auto* Spatial = World()->GetSubsystem<UOstraSpatialSubsystem>();
    const UOstraSpatialLayer* Layer = Spatial->FindLayer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs);
    ASSERT_NE(Layer, nullptr);
    // The layer's query count is the creature's alone: the bypassing scan, which queries it too, is off meanwhile.
    IConsoleVariable* Bypassing = FConsoleManager::Get().FindVariable("ov.Bypassing.Enable");
    ASSERT_TRUE(Bypassing && Bypassing->Set("0", EConsoleSetBy::Console));
    struct FResetBypassing
    {
        IConsoleVariable* Variable;
        ~FResetBypassing() { Variable->ResetToDefault(); }
    } ResetBypassing{Bypassing};
    auto* Scary = NewObject<UVantrelGenericCharacterDefinition>(World());
    Scary->bIsScaryToSimpleCharacters = true;
    auto* Calm = NewObject<UVantrelGenericCharacterDefinition>(World());
    // The layer yields the far wolf first (its cell comes first), beyond the scare distance.
    const std::vector<std::pair<const UVantrelGenericCharacterDefinition*, FVector>> Stubs = {
        {Scary, FVector(-2100, 0, 0)}, {Calm, FVector(100, 0, 0)}, {Scary, FVector(1500, 0, 0)}};
    // Only the third stub passes both tests: the first frightens but is 2100 units away, beyond
    // 2000, and the second is 100 units away but does not frighten.
    std::vector<UTestAIStub*> Placed;
    for (const auto& [Definition, Offset] : Stubs)
    {
        auto* Stub = NewObject<UTestAIStub>(World());
        Stub->Definition = Definition;
        Stub->Location = Creature->GetStub()->GetStubLocation() + Offset;
        Spatial->AddProxyElement(Stub, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs.GetTag()));
        Placed.push_back(Stub);
    }
    UTestAIStub* Wolf = Placed[2];
    Creature->bShouldRunAwayFromNPCs = true;
    const FVector Forward = World()->GetFirstPlayerController()->PlayerCameraManager->GetCameraForward();

    // Each tick starts a new second of world time, so the layer's last-second count is that tick's queries.
    PlayerStub->Location = Creature->GetActorLocation() - Forward * 3000.0;
    // The player stands 3000 units behind the creature along the camera's view, so the camera
    // looks towards the creature. 3000 is outside the scare distance of 2000 and inside the limit
    // of 5000, so the player is no threat but the check goes on to the NPCs.
    Tick(1.01f);
    EXPECT_EQ(Creature->StubToRunAwayFrom.Get(), Wolf) << "the first stub within 2000 whose definition frightens";
    EXPECT_EQ(Layer->NumQueriesLastSecond, 1);

    // Now the player is 3000 units past the creature and looks away from it. The wolf is still
    // 1500 units off, yet the threat is cleared and no search is made.
    PlayerStub->Location = Creature->GetActorLocation() + Forward * 3000.0;
    Tick(1.0f);
    EXPECT_EQ(Creature->StubToRunAwayFrom.Get(), nullptr) << "behind the player's camera";
    EXPECT_EQ(Layer->NumQueriesLastSecond, 0);

    Creature->bShouldRunAwayFromNPCs = false;
    PlayerStub->Location = Creature->GetActorLocation() - Forward * 3000.0;
    Tick(1.0f);
    EXPECT_EQ(Creature->StubToRunAwayFrom.Get(), nullptr);
    EXPECT_EQ(Layer->NumQueriesLastSecond, 0);
}

// The player's stub leads to a pawn, and the time of the last fighting is read from that pawn's
// combat component. The pawn is needed only to carry it.
TEST_F(SimpleCharacterTest, AnAggressionShyCreatureFleesAPlayerWhoFoughtWithinASecondOrBumpsIntoIt)
{
    auto* PlayerPawn = World()->SpawnActor<ASimpleCharacter>();
    auto* Combat = Cast<UCombatComponentBase>(PlayerPawn->AddComponentByClass(UNPCCombatComponent::StaticClass()));
    PlayerStub->Pawn = PlayerPawn;
    Creature->bShouldRunAwayOnlyFromAggressivePlayer = true;
    PlayerStub->Location = Creature->GetActorLocation() + FVector(1000, 0, 0);
    Tick(1.01f);
    EXPECT_EQ(Creature->StubToRunAwayFrom.Get(), nullptr) << "a calm player";

    // The activity is dated half a second ahead because the check comes one second later: at that
    // check it is 1.0 - 0.5 = 0.5 s old, under the limit of one second.
    Combat->SetActivityTimes({.LastCombatActivityTime = float(World()->GetTimeSeconds()) + 0.5f});
    Tick(1.0f);
    EXPECT_EQ(Creature->StubToRunAwayFrom.Get(), PlayerStub) << "activity less than a second before the check";

    // Dated one second back, the activity is 1.0 + 1.0 = 2 s old at the next check and no longer
    // counts.
    Combat->SetActivityTimes({.LastCombatActivityTime = float(World()->GetTimeSeconds()) - 1.0f});
    Tick(1.0f);
    EXPECT_EQ(Creature->StubToRunAwayFrom.Get(), nullptr) << "activity two seconds old";

    Creature->bTreatBumpingAsAggression = true;
    // By this check the last fighting is 3 s old, so the distance of 149 units is what makes the
    // player a threat.
    PlayerStub->Location = Creature->GetActorLocation() + FVector(149, 0, 0);
    Tick(1.0f);
    EXPECT_EQ(Creature->StubToRunAwayFrom.Get(), PlayerStub) << "a bump";
}

// Designers' definitions: one whose body carries loot, one without, and a pawn definition of another kind.
class ULootingCreatureDefinition : public USimpleCharacterDefinition
{
    QS_CLASS(ULootingCreatureDefinition, USimpleCharacterDefinition)
};
class UBareCreatureDefinition : public USimpleCharacterDefinition
{
    QS_CLASS(UBareCreatureDefinition, USimpleCharacterDefinition)
};
class UOtherPawnDefinition : public UVantrelNPCDefinition
{
    // Derives from the general NPC definition and not from USimpleCharacterDefinition, so a
    // creature keeps it but does not report it as its definition class.
    QS_CLASS(UOtherPawnDefinition, UVantrelNPCDefinition)
};

// Sends three kills to the same creature. The first is the death and does all the work; what
// follows must neither repeat a side effect nor reach OnDied.
TEST_F(SimpleCharacterTest, DyingEndsTheChecksAndTheControllerOnceAndALaterKillOnlyTellsTheSecondList)
{
    auto* Stub = Cast<UTestActorStub>(Creature->GetStub());
    AController* Controller = Creature->GetController();
    std::vector<std::pair<int64, int64>> Deaths, LaterKills;
    Creature->OnDied.AddLambda([&](int64 A, int64 B) { Deaths.emplace_back(A, B); });
    Creature->OnKilledWhileDead.AddLambda([&](int64 A, int64 B) { LaterKills.emplace_back(A, B); });
    ASSERT_TRUE(Creature->IsValidFocusTarget());

    Creature->KillCreature(7, -3);
    Creature->Die(8, 8);
    Creature->OnDrainedWithoutAbilitySystem();

    // The pair 8, 8 appears in neither list, and the single later entry is 0, 0. Calling Die on a
    // dead creature thus reports nothing of its arguments.
    EXPECT_THAT(Deaths, testing::ElementsAre(std::pair<int64, int64>(7, -3)));
    EXPECT_THAT(LaterKills, testing::ElementsAre(std::pair<int64, int64>(0, 0)));
    EXPECT_TRUE(Creature->IsDead());
    EXPECT_TRUE(Creature->IsDrinkingBlocked());
    EXPECT_FALSE(Creature->IsValidFocusTarget());
    EXPECT_FALSE(Creature->IsScareCheckRunning());
    EXPECT_EQ(Creature->GetCapsuleComponent()->GetCollisionProfileName(), FName("DeadPawn"));
    EXPECT_EQ(Creature->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_None);
    EXPECT_TRUE(!IsValid(Controller) || Controller->IsActorBeingDestroyed());
    EXPECT_TRUE(Stub->bPawnDead);
    EXPECT_EQ(Stub->PawnDeadChanges, 1);
    EXPECT_EQ(Creature->InventoryComponent, nullptr) << "no definition, no loot";

    PlayerStub->Location = FVector(1000, 0, 0);
    Tick(2.0f);
    EXPECT_TRUE(Runs.empty()) << "a dead creature no longer flees";
}

TEST_F(SimpleCharacterTest, OnlyASimpleCharacterDefinitionWithLootLeavesALootableBody)
{
    auto* Table = NewObject<ULootTableDataAsset>(World(), nullptr, "CreatureLoot");
    // Class defaults are shared by the whole process, which is why the table is taken off again at
    // the end of the test; otherwise the default would go on pointing to an object of this test's
    // world.
    GetMutableDefault<ULootingCreatureDefinition>()->LootTable = Table;
    GetMutableDefault<ULootingCreatureDefinition>()->LootTableOptions = {{FName("Pelt"), true}};
    GetMutableDefault<UOtherPawnDefinition>();

    struct FCase
    {
        UClass* Definition;
        UClass* Answered;
        bool bLoot;
    };
    for (const FCase& Case : {FCase{ULootingCreatureDefinition::StaticClass(), ULootingCreatureDefinition::StaticClass(), true},
                              FCase{UBareCreatureDefinition::StaticClass(), UBareCreatureDefinition::StaticClass(), false},
                              FCase{UOtherPawnDefinition::StaticClass(), nullptr, false}})
    {
        SCOPED_TRACE(Case.Definition->GetName());
        auto* Body = World()->SpawnActor<ASimpleCharacter>();
        Body->SetDefinitionClass(Case.Definition);
        EXPECT_EQ(Body->UsedDefinition.Get(), Case.Definition) << "any pawn definition is kept";
        EXPECT_EQ(Body->GetDefinitionClass(), Case.Answered);
        Body->Die(0, 0);
        ASSERT_EQ(Body->InventoryComponent != nullptr, Case.bLoot);
        if (Case.bLoot)
        {
            EXPECT_EQ(Body->InventoryComponent->GetOwner(), Body);
            EXPECT_EQ(Body->InventoryComponent->LootTable, Table);
            EXPECT_EQ(Body->InventoryComponent->LootTableOptions.at("Pelt"), true);
        }
        const std::vector<AActor*>& Recorded = World()->GetGameInstance()->GetSubsystem<UBodyLootBags>()->Recorded;
        EXPECT_EQ(std::count(Recorded.begin(), Recorded.end(), Body), Case.bLoot ? 1 : 0) << "only a body with loot becomes a bag record";
    }
    GetMutableDefault<ULootingCreatureDefinition>()->LootTable = nullptr;
}

// The first case meets every condition for petting. The later ones fail by the console switch, by
// a type without pet data, by a hostile attitude and by a dead stub.
TEST_F(SimpleCharacterTest, OnlyAPetTypeWithoutHostilityIsPettedWhilePettingIsOn)
{
    GetMutableDefault<UQuillstonePetSettings>()->PerCreaturePetData = {{FName("Cat"), FPetMontageData()}};
    IConsoleVariable* Pets = FConsoleManager::Get().FindVariable("ov.Pets.Enabled");
    ASSERT_NE(Pets, nullptr);

    struct FCase
    {
        const char* Name;
        const char* Type;
        bool bPetsOn;
        EOstraAIAttitude Attitude;
        bool bStubDead;
        bool bPettable;
    };
    for (const FCase& Case : {FCase{"cat", "Cat", true, EOstraAIAttitude::Neutral, false, true},
                              FCase{"petting off", "Cat", false, EOstraAIAttitude::Neutral, false, false},
                              FCase{"no pet data", "Rat", true, EOstraAIAttitude::Neutral, false, false},
                              FCase{"hostile", "Cat", true, EOstraAIAttitude::Hostile, false, false},
                              FCase{"stub dead", "Cat", true, EOstraAIAttitude::Friendly, true, false}})
    {
        SCOPED_TRACE(Case.Name);
        Pets->Set(Case.bPetsOn ? "1" : "0");
        auto* Stub = NewObject<UTestAIStub>(World());
        Stub->TowardsPlayer = PlayerStub;
        Stub->AttitudeTowardsPlayer = Case.Attitude;
        Stub->bPawnDead = Case.bStubDead;
        auto* Deferred = World()->SpawnActorDeferred<ASimpleCharacter>(ASimpleCharacter::StaticClass(), FTransform());
        UTestStubComponent::AddTo(*Deferred, Stub);
        Deferred->FinishSpawning(FTransform());
        // The type arrives after begin play, so the answers checked below have to follow a later
        // change of type.
        Deferred->SetCreatureType(Case.Type);

        EXPECT_EQ(Deferred->CanBePetted(), Case.bPettable);
        EXPECT_EQ(Deferred->GetInteractableState(), Case.bPettable ? EInteractableState::Interactable : EInteractableState::Disabled);
        EXPECT_EQ(Deferred->InteractableComponent->GetPrompt().GetKey(), Case.bPettable ? "PetInteractionPrompt" : "DefaultInteractionPrompt");
        EXPECT_EQ(Deferred->InteractableComponent->GetInteractionRange(), Case.bPettable ? EInteractionRange::Close : EInteractionRange::Medium)
            << "a pet is close, anything else the component's own range";
        EXPECT_EQ(Deferred->InteractableComponent->GetInteractionRiskType(), EInteractionRiskType::None) << "no player, no hunger";
    }
    Pets->ResetToDefault();
    GetMutableDefault<UQuillstonePetSettings>()->PerCreaturePetData.clear();
}

TEST_F(SimpleCharacterTest, TheDefinitionsMeshLoadsOnALaterFrameAndALaterRequestReplacesARunningOne)
{
    // Makes a mesh inside a package of the same name, and a soft pointer to it by path; for Cat
    // the path is /Game/Creatures/Cat.Cat.
    const auto MakeMesh = [](const char* Name) {
        auto* Package = NewObject<UPackage>(nullptr, nullptr, FName(FString("/Game/Creatures/") + Name));
        auto* Mesh = NewObject<USkeletalMesh>(Package, nullptr, FName(Name));
        return std::pair(Mesh, TSoftObjectPtr<USkeletalMesh>(FSoftObjectPath(Mesh->GetPathName())));
    };
    const TSoftObjectPtr<USkeletalMesh> CatPath = MakeMesh("Cat").second;
    const auto [Dog, DogPath] = MakeMesh("Dog");
    auto* Deferred = World()->SpawnActorDeferred<ASimpleCharacter>(ASimpleCharacter::StaticClass(), FTransform());
    Deferred->SetPendingMeshAndAnimClass(CatPath, {});
    Deferred->FinishSpawning(FTransform());
    ASSERT_NE(Deferred->AssetLoadHandle, nullptr);
    EXPECT_EQ(Deferred->GetMesh()->GetSkeletalMeshAsset(), nullptr) << "never inside begin play";

    // A copy of the handle is kept, because the next call replaces AssetLoadHandle through the
    // reference it is given.
    const std::shared_ptr<FStreamableHandle> First = Deferred->AssetLoadHandle;
    LoadCreatureMeshAndAnimClass(*Deferred, DogPath, {}, Deferred->AssetLoadHandle);
    // Runs the tasks waiting for the game thread, and with them the completion of the dog's load.
    // The cancelled request for the cat puts no mesh on the creature.
    FGameThreadQueue::Drain();
    EXPECT_TRUE(First->WasCanceled());
    EXPECT_EQ(Deferred->GetMesh()->GetSkeletalMeshAsset(), Dog);

    LoadCreatureMeshAndAnimClass(*Deferred, DogPath, {}, Deferred->AssetLoadHandle);
    EXPECT_FALSE(Deferred->AssetLoadHandle->IsLoadingInProgress()) << "the mesh it has already is not asked for again";
}

TEST_F(SimpleCharacterTest, AsViewTargetSits100UnitsBackOnThePlayerLineAndAsksFor60Degrees)
{
    auto* PlayerPawn = World()->SpawnActor<ASimpleCharacter>();
    PlayerPawn->SetActorLocation(FVector(0, 0, 0));
    ASSERT_NE(World()->GetFirstPlayerController(), nullptr);
    World()->GetFirstPlayerController()->Possess(PlayerPawn);
    Creature->SetActorLocation(FVector(0, 500, 0));
    FMinimalViewInfo View;
    View.FOV = 75.0f;
    // The line from the player at (0, 0, 0) to the creature at (0, 500, 0) runs along +Y. Going
    // back 100 units from the creature gives (0, 400, 0), and looking along +Y is a yaw of 90
    // degrees.
    Creature->CalcCamera(0.0f, View);
    EXPECT_NEAR(FVector::Dist(View.Location, FVector(0, 400, 0)), 0.0, 1e-3);
    EXPECT_NEAR(View.Rotation.Yaw, 90.0, 1e-3);
    // The wish for 60 degrees goes into DesiredFOV alone; the FOV passed in, 75, is left as it
    // was.
    EXPECT_EQ(View.DesiredFOV, 60.0f);
    EXPECT_EQ(View.FOV, 75.0f);
}
} // namespace

QS_IMPLEMENT_CLASS(UFleeTestAI, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UBodyLootBags, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ULootingCreatureDefinition, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UBareCreatureDefinition, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UOtherPawnDefinition, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
