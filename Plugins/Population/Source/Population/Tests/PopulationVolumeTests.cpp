// The volumes that tune the population locally (spawn ranges, forced visibility and its activators, crowd
// quantities) and the visibility subsystem's actor, assets and box proxies.
#include "Actors/ForcedPawnVisibilityActivatorVolume.h"
#include "Actors/ForcedPawnVisibilityVolume.h"
#include "Actors/ForcedSpawnVarsVolume.h"
#include "Content/AssetRegistry.h"
#include "Content/Curves.h"
#include "Core/Paths.h"
#include "Crowd/OstraCrowdModifierVolume.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/MaterialInterface.h"
#include "Framework/PlayerController.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "OstraVisibilitySubsystem.h"
#include "PopulationDoubles.h"

#include <gtest/gtest.h>

namespace
{
// Builds a world whose population service is a recording double, with one character possessed by
// the first player controller and one left unpossessed. Tests spawn volumes, set them off through
// delegates, begin play or PostLoad(), and read what reached the double or changed on the volume.
// The visibility subsystem comes from the same world and is examined directly.
class FPopulationVolumeTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The literals join into one text. Only the section header and the end of the entry carry
        // a line break, because the whole profile must stay on a single ini line.
        return {{"Engine", "[/Script/Engine.CollisionProfile]\n"
                           "+Profiles=(Name=\"PlayerPawnTrigger\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\",CustomResponses=("
                           "(Channel=\"WorldStatic\",Response=ECR_Ignore),(Channel=\"Pawn\",Response=ECR_Overlap)))\n"}};
    }
    void SetUp() override
    {
        // The doubles go in before the base SetUp so that the lookup through the interface below
        // finds a UTestPopulation. Were it another class, the cast would leave Population null.
        FServiceDoubles::Install({UTestPopulation::StaticClass()}, {UPopulationSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Population = Cast<UTestPopulation>(World()->GetSubsystem<UPopulationSystemInterface>());
        Player = World()->SpawnActor<ACharacter>();
        // Possession is what tells the two characters apart; Other is otherwise spawned the same
        // way.
        World()->GetFirstPlayerController()->Possess(Player);
        Other = World()->SpawnActor<ACharacter>();
    }
    void TearDown() override
    {
        // The engine fixture goes down first, while the doubles are still installed, mirroring
        // SetUp.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestPopulation* Population = nullptr;
    ACharacter* Player = nullptr;
    ACharacter* Other = nullptr;
};
} // namespace

TEST_F(FPopulationVolumeTest, OnlyThePlayersCapsuleSetsTheForcedSpawnRangesAndLeavingLiftsThem)
{
    ASSERT_NE(Population, nullptr);
    auto* Volume = World()->SpawnActor<AForcedSpawnVarsVolume>();
    Volume->SpawnRangeNearInMeters = 20.0f;
    Volume->SpawnRangeFarInMeters = 80.0f;
    EXPECT_EQ(Volume->BrushComponent->GetCollisionProfileName(), FName("PlayerPawnTrigger"));
    EXPECT_TRUE(Volume->BrushComponent->bGenerateOverlapEvents);
    // The tests broadcast these delegates themselves, so no character has to be moved and no
    // physics overlap has to occur.
    auto& Begin = Volume->BrushComponent->OnComponentBeginOverlap;
    auto& End = Volume->BrushComponent->OnComponentEndOverlap;
    // The double's value before any call. It differs from the 0, 0 that leaving sends, so an
    // ignored event cannot be mistaken for a lifted range.
    const std::pair<float, float> Untouched{-1.0f, -1.0f};

    struct FCase
    {
        const char* What;
        ACharacter* Character;
        UPrimitiveComponent* Component;
    };
    // Each case breaks one condition: the first has a capsule but the wrong character, the second
    // the right character but a component that is not the capsule.
    const FCase Ignored[] = {{"another character", Other, Other->GetCapsuleComponent()}, {"the player's box", Player, Volume->BrushComponent}};
    for (const FCase& Case : Ignored)
    {
        Begin.Broadcast(Volume->BrushComponent, Case.Character, Case.Component, 0, false, FHitResult());
        End.Broadcast(Volume->BrushComponent, Case.Character, Case.Component, 0);
        EXPECT_EQ(Population->ForcedSpawnRanges, Untouched) << Case.What;
    }
    Begin.Broadcast(Volume->BrushComponent, Player, Player->GetCapsuleComponent(), 0, false, FHitResult());
    EXPECT_EQ(Population->ForcedSpawnRanges, std::make_pair(20.0f, 80.0f));
    // Leaving is reported as the range 0, 0, not as a return to the earlier value.
    End.Broadcast(Volume->BrushComponent, Player, Player->GetCapsuleComponent(), 0);
    EXPECT_EQ(Population->ForcedSpawnRanges, std::make_pair(0.0f, 0.0f));

    // Out of play the volume listens no more.
    Volume->Destroy();
    // A handler still bound would send 20, 80 again, so an unchanged 0, 0 shows that the volume
    // has let go of the delegate.
    Begin.Broadcast(Volume->BrushComponent, Player, Player->GetCapsuleComponent(), 0, false, FHitResult());
    EXPECT_EQ(Population->ForcedSpawnRanges, std::make_pair(0.0f, 0.0f));
}

TEST_F(FPopulationVolumeTest, AVisibilityVolumeRegisteredByItsActivatorIsNotRegisteredAgainAndLeavesOnEndPlay)
{
    // Deferred spawning holds back begin play until FinishSpawning(), which lets the test set the
    // properties first and choose which actor starts first.
    FActorSpawnParameters Deferred;
    Deferred.bDeferConstruction = true;
    auto* Target = World()->SpawnActor<AForcedPawnVisibilityVolume>(AForcedPawnVisibilityVolume::StaticClass(), FTransform(), Deferred);
    Target->WhenPlayerIsInside = EVisibilityType::Visible;
    auto* Activator =
        World()->SpawnActor<AForcedPawnVisibilityActivatorVolume>(AForcedPawnVisibilityActivatorVolume::StaticClass(), FTransform(), Deferred);
    Activator->VolumeToActivate = Target;
    EXPECT_FALSE(Target->BrushComponent->bGenerateOverlapEvents);
    // The activator begins play first here.
    Activator->FinishSpawning(FTransform());
    ASSERT_EQ(Population->ForcedVisibilityVolumes.size(), 1u);
    EXPECT_EQ(Population->ForcedVisibilityVolumes[0], Target->BrushComponent);
    // The activator registered the target's brush on its behalf and left the handle in the target.
    // That handle is what tells the target's own begin play that the work is done.
    EXPECT_EQ(Target->VolumeHandle, 0);
    ASSERT_EQ(Population->ForcedVisibilityActivators.size(), 1u);
    EXPECT_EQ(Population->ForcedVisibilityActivators[0], Activator->BrushComponent);
    // The activator at index 0 switches the volume with handle 0.
    EXPECT_EQ(Population->ActivatedVolumes[0], 0);
    EXPECT_EQ(Activator->ActivatorHandle, 0);

    // The target begins play only now, already holding a handle; the list must not grow to two.
    Target->FinishSpawning(FTransform());
    EXPECT_EQ(Population->ForcedVisibilityVolumes.size(), 1u);

    Target->Destroy();
    Activator->Destroy();
    EXPECT_EQ(Target->VolumeHandle, -1);
    EXPECT_EQ(Activator->ActivatorHandle, -1);
    // Slots are cleared and not erased, so handles, being indices, keep their meaning for other
    // volumes.
    EXPECT_EQ(Population->ForcedVisibilityVolumes[0], nullptr);
    EXPECT_EQ(Population->ForcedVisibilityActivators[0], nullptr);

    // Without a volume to switch an activator registers nothing.
    World()->SpawnActor<AForcedPawnVisibilityActivatorVolume>();
    // The one entry is the cleared slot of the destroyed activator; the new one added nothing.
    EXPECT_EQ(Population->ForcedVisibilityActivators.size(), 1u);
}

TEST_F(FPopulationVolumeTest, ACrowdModifierVolumeRaisesItsMaximaAndTakesTheBaseRainCurveAfterLoading)
{
    // The base curve is the game's.
    struct FGameContent
    {
        // Sets the content root for the rest of the test. The destructor clears it even when a
        // failed assertion returns early, so it does not leak into other tests.
        FGameContent() { FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content"); }
        ~FGameContent() { FAssetRegistry::Get().ClearContentRoot(); }
    } GameContent;
    auto* Volume = World()->SpawnActor<AOstraCrowdModifierVolume>();
    Volume->DayQuantityMin = 5;
    Volume->DayQuantityMax = 2;
    Volume->NightQuantityMin = 3;
    Volume->NightQuantityMax = 7;
    // A maximum below its minimum is raised to it: day 5 to 2 becomes 5 to 5, while night 3 to 7
    // is already in order and stays.
    Volume->PostLoad();
    EXPECT_EQ(Volume->DayQuantityMax, 5u);
    EXPECT_EQ(Volume->NightQuantityMax, 7u);
    ASSERT_NE(Volume->RainCurve, nullptr);
    EXPECT_EQ(Volume->RainCurve->GetName(), "RainCrowdModificator_Base");
    // With both bounds at 5 each draw has one possible result, so the repeated draws are not left
    // to chance.
    for (int32 Draw = 0; Draw < 20; ++Draw)
        EXPECT_EQ(DrawOstraCrowdQuantity(Volume->DayQuantityMin, Volume->DayQuantityMax), 5);

    // A curve of its own is kept.
    auto* Own = NewObject<UCurveFloat>(Volume);
    Volume->RainCurve = Own;
    // A second load must fill in the base curve only where none is set.
    Volume->PostLoad();
    EXPECT_EQ(Volume->RainCurve, Own);
}

TEST_F(FPopulationVolumeTest, TheVisibilitySubsystemOwnsItsActorAndBoxProxiesDrawnWithTheVisibilityAssets)
{
    auto* Visibility = World()->GetSubsystem<UOstraVisibilitySubsystem>();
    ASSERT_NE(Visibility, nullptr);
    ASSERT_NE(Visibility->VisibilityActor, nullptr);
    EXPECT_EQ(Visibility->VisibilityActor->GetName(), "OstraVisibility");
    EXPECT_TRUE(Visibility->VisibilityActor->HasAnyFlags(EObjectFlags::Transient));
    ASSERT_NE(Visibility->VisibilityMesh, nullptr);
    EXPECT_EQ(Visibility->VisibilityMesh->GetName(), "Cube");
    ASSERT_NE(Visibility->VisibilityMaterial, nullptr);
    EXPECT_EQ(Visibility->VisibilityMaterial->GetName(), "MAT_Visibility");
    ASSERT_NE(Visibility->DebugVisibilityMaterial, nullptr);
    EXPECT_EQ(Visibility->DebugVisibilityMaterial->GetName(), "MAT_DebugVisibility");

    // The proxy takes the box's centre, (100, 50, 25), and its size divided by 100: 200 by 100 by
    // 50 becomes a scale of (2, 1, 0.5).
    auto* Proxy = Cast<UStaticMeshComponent>(Visibility->AcquireBoxProxy(FBox(FVector(0.0, 0.0, 0.0), FVector(200.0, 100.0, 50.0))));
    ASSERT_NE(Proxy, nullptr);
    EXPECT_EQ(Proxy->GetOwner(), Visibility->VisibilityActor);
    EXPECT_EQ(Proxy->GetStaticMesh(), Visibility->VisibilityMesh);
    EXPECT_EQ(Proxy->GetMaterial(0), Visibility->VisibilityMaterial);
    EXPECT_EQ(Proxy->GetComponentLocation(), FVector(100.0, 50.0, 25.0));
    EXPECT_EQ(Proxy->GetComponentScale(), FVector(2.0, 1.0, 0.5));
    // A negative time marks a proxy that has not been rendered yet.
    EXPECT_EQ(Proxy->LastRenderTime, -1.0f);
    // A default box encloses nothing, so callers have to expect null.
    EXPECT_EQ(Visibility->AcquireBoxProxy(FBox()), nullptr);

    // Moves the existing component. The new box is 100 on each side around the origin, hence scale
    // 1.
    Visibility->UpdateBoxProxy(*Proxy, FBox(FVector(-50.0, -50.0, -50.0), FVector(50.0, 50.0, 50.0)));
    EXPECT_EQ(Proxy->GetComponentLocation(), FVector(0.0, 0.0, 0.0));
    EXPECT_EQ(Proxy->GetComponentScale(), FVector(1.0, 1.0, 1.0));

    // Release destroys the component, so the raw pointer must not be used afterwards; the weak one
    // can still be asked.
    const TWeakObjectPtr<UMeshComponent> Held(Proxy);
    Visibility->ReleaseBoxProxy(*Proxy);
    EXPECT_FALSE(Held.IsValid());

    // Taken before Deinitialize(), which clears the member and would leave no way to see that the
    // actor itself is gone.
    const TWeakObjectPtr<AActor> Actor(Visibility->VisibilityActor);
    Visibility->Deinitialize();
    EXPECT_FALSE(Actor.IsValid());
    EXPECT_EQ(Visibility->VisibilityActor, nullptr);
}
