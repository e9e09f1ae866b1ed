// The astral source: the trail to each pawn the population spawns, the pawn hidden and blocked until its arrival.
#include "Abilities/AbilitySystemComponent.h"
#include "Core/StringUtils.h"
#include "EngineTestFixture.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/World.h"
#include "GameFrameworkDoubles.h"
#include "VantrelCombatTags.h"
#include "World/AstralSourceActor.h"

#include <gmock/gmock.h>

namespace
{
class AstralSourceTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the base set-up and come out after the base teardown, so they
        // are in place for the whole life of the base fixture.
        InstallGameFrameworkDoubles();
        FEngineTest::SetUp();
        // An eighth of a second is exact in binary, so 4 frames add up to 0.5 and 8 to the trail's
        // 1 s without rounding, and the tests can count frames.
        Loop.FixedDeltaSeconds = 0.125f;
        Source = World()->SpawnActor<AAstralSourceActor>();
        Source->SpawnVfxDuration = 1.0f;
        Source->SpawnTrailFX = NewObject<UNiagaraSystem>(World(), UNiagaraSystem::StaticClass(), FName("NS_Trail"));
        Source->SpawnHitFX = NewObject<UNiagaraSystem>(World(), UNiagaraSystem::StaticClass(), FName("NS_Hit"));
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestPopulation* Population() const { return Cast<UTestPopulation>(World()->GetSubsystem<UPopulationSystemInterface>()); }
    // A pawn registered with the population under the handle.
    AActor* RegisterPawn(uint32 Handle, const FVector& Location)
    {
        AActor* Pawn = World()->SpawnActor<AActor>();
        Pawn->SetRootComponent(Cast<USceneComponent>(Pawn->AddComponentByClass(USceneComponent::StaticClass())));
        Pawn->SetActorLocation(Location);
        auto* Abilities = Cast<UAbilitySystemComponent>(Pawn->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
        Abilities->InitAbilityActorInfo(Pawn, Pawn);
        // The tests register a pawn before they broadcast its handle; a handle left out stands for
        // an unknown pawn.
        Population()->RegisteredActors[Handle] = Pawn;
        return Pawn;
    }
    void StartSpawn(uint32 Handle) { Population()->SpawnStarted.Broadcast(FPopulationSpawnRequest{Handle}); }
    // The count and not just the presence of the tag, so a second block or a missed removal would
    // show.
    static int32 Blocked(const AActor* Pawn) { return Pawn->FindComponentByClass<UAbilitySystemComponent>()->GetTagCount(TAG_AI_Behavior_Blocked); }
    std::vector<FString> Effects() const
    {
        std::vector<FString> Lines;
        for (const FNiagaraSpawnRecord* Spawn : UNiagaraFunctionLibrary::GetSpawnRecords(World()))
        {
            Lines.push_back(QS::Printf("%s at (%g,%g,%g) %s%s", Spawn->System->GetName().c_str(), Spawn->Location.X, Spawn->Location.Y, Spawn->Location.Z,
                                       StaticEnum<ENCPoolMethod>()->GetNameStringByValue(int64(Spawn->PoolingMethod)).c_str(),
                                       Spawn->bAutoDestroy ? " auto-destroyed" : ""));
        }
        return Lines;
    }

    AAstralSourceActor* Source = nullptr;
};
} // namespace

TEST_F(AstralSourceTest, TheTrailArcsToThePawnAndItsArrivalEndsTheSpawnOnce)
{
    Source->StartWaiting();
    // The second call must not bind again; otherwise one broadcast would start two spawns for the
    // same pawn.
    Source->StartWaiting();
    AActor* Pawn = RegisterPawn(7, FVector(1000, 0, 0));
    StartSpawn(7);
    ASSERT_EQ(Source->ActiveSpawns.size(), 1u) << "bound once";
    EXPECT_TRUE(Pawn->IsHidden());
    EXPECT_EQ(Blocked(Pawn), 1);
    EXPECT_EQ(Effects(), std::vector<FString>{"NS_Trail at (0,0,0) ManualRelease"});
    UNiagaraComponent* Trail = Source->ActiveSpawns[0].Vfx;
    ASSERT_NE(Trail, nullptr);
    const double Start = World()->GetTimeSeconds();

    Loop.TickFrames(4);
    ASSERT_DOUBLE_EQ(World()->GetTimeSeconds() - Start, 0.5);
    // Half way, 1.5 x 0.25 of the distance above the line.
    EXPECT_NEAR(Trail->GetComponentLocation().X, 500.0, 1e-3);
    EXPECT_NEAR(Trail->GetComponentLocation().Z, 375.0, 1e-3);
    // A handle with no active spawn must leave this one alone. Then the real one is finished while
    // the trail is half way: 4 + 3 frames are 0.875 s of its 1 s, so the pawn stays hidden.
    Population()->SpawnFinished.Broadcast(false, 99);
    Population()->SpawnFinished.Broadcast(false, 7);
    Loop.TickFrames(3);
    EXPECT_EQ(Source->ActiveSpawns.size(), 1u) << "the spawn is done but the trail has not arrived";
    EXPECT_TRUE(Pawn->IsHidden());

    // Ten frames make 1.25 s, so the trail has arrived, and the spawn was finished before: both
    // conditions hold and the pawn is released.
    Loop.TickFrames(3);
    EXPECT_TRUE(Source->ActiveSpawns.empty());
    EXPECT_FALSE(Pawn->IsHidden());
    EXPECT_EQ(Blocked(Pawn), 0);
    // The trail was spawned for manual release, so it goes back to the pool only when it is handed
    // back.
    EXPECT_TRUE(Trail->IsInPool());
    EXPECT_EQ(Effects(), (std::vector<FString>{"NS_Trail at (0,0,0) ManualRelease", "NS_Hit at (1000,0,0) AutoRelease auto-destroyed"}));
}

TEST_F(AstralSourceTest, AnArrivedTrailWaitsForTheSpawnAndAnUnknownPawnEndsWithoutEffects)
{
    Source->SpawnVfxDuration = 0.0f;
    Source->SpawnHitFX = nullptr;
    Source->StartWaiting();
    AActor* Pawn = RegisterPawn(3, FVector(0, 400, 0));
    StartSpawn(3);
    StartSpawn(4);
    // Nine frames are 1.125 s, just past the one second that a duration of 0 stands for.
    Loop.TickFrames(9);
    ASSERT_EQ(Source->ActiveSpawns.size(), 2u) << "a duration of 0 takes a second; both wait for their spawns";
    // Arrival alone does not show the pawn. The order is the reverse of the first test, and the
    // finish for its handle has to follow.
    EXPECT_TRUE(Source->ActiveSpawns[0].bTrailArrived);
    EXPECT_TRUE(Pawn->IsHidden());
    Population()->SpawnFinished.Broadcast(true, 3);
    Loop.TickFrames(1);
    EXPECT_EQ(Source->ActiveSpawns.size(), 2u) << "a finished flag of true changes nothing";
    Population()->SpawnFinished.Broadcast(false, 4);
    Loop.TickFrames(1);
    ASSERT_EQ(Source->ActiveSpawns.size(), 1u);
    EXPECT_EQ(Source->ActiveSpawns[0].SpawnHandle, 3u);
    EXPECT_EQ(Effects().size(), 1u) << "the unknown pawn had no trail";
    Population()->SpawnFinished.Broadcast(false, 3);
    Loop.TickFrames(1);
    EXPECT_TRUE(Source->ActiveSpawns.empty());
    EXPECT_FALSE(Pawn->IsHidden());
}

TEST_F(AstralSourceTest, StoppingUnbindsAndStopsTheTick)
{
    Source->StopWaiting();
    EXPECT_FALSE(Source->IsActorTickEnabled());
    Source->StartWaiting();
    EXPECT_TRUE(Source->IsActorTickEnabled());
    Source->StopWaiting();
    EXPECT_FALSE(Source->IsActorTickEnabled());
    StartSpawn(1);
    EXPECT_TRUE(Source->ActiveSpawns.empty());
    Source->StartWaiting();
    // Destroyed while still bound: the delegates must let go of the source, or a later broadcast
    // would call into a destroyed actor.
    Source->Destroy();
    EXPECT_FALSE(Population()->SpawnStarted.IsBound());
    EXPECT_FALSE(Population()->SpawnFinished.IsBound());
}
