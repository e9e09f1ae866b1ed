// World services that rendering-side and script code read: parameter-collection values, post-process blending of
// views, the tear-down event, the collision seam, and the game instance keeping asynchronous actions.
#include "CollisionSceneDouble.h"
#include "FrameworkTestFixture.h"
#include "Framework/BlueprintAsyncActionBase.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/MaterialParameterCollection.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneView.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"

#include <gtest/gtest.h>

namespace
{
// Created only while a test asks for it, so that no other test's game instance has it.
bool GMakeContextLookupService = false;
// A game instance service that exists only on request, used to look a service up from various
// context objects.
class UTestContextLookupService : public UGameInstanceSubsystem
{
    QS_CLASS(UTestContextLookupService, UGameInstanceSubsystem)
public:
    bool ShouldCreateSubsystem(UObject*) const override { return GMakeContextLookupService; }
};
QS_IMPLEMENT_CLASS(UTestContextLookupService, "FrameworkTests")
} // namespace

TEST_F(FrameworkTest, ParameterCollectionsHoldOneSetOfValuesPerWorldStartingFromTheirDefaults)
{
    LoadTestMap();
    auto* Collection = NewObject<UMaterialParameterCollection>();
    Collection->ScalarParameters = {{FName("Fade"), 0.25f}, {FName("Time"), 0.0f}};
    // Nothing has been written for this world yet, so the read falls back to the default held by
    // the asset.
    EXPECT_FLOAT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(World(), Collection, "Fade"), 0.25f);
    UKismetMaterialLibrary::SetScalarParameterValue(World(), Collection, "Fade", 0.75f);
    EXPECT_FLOAT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(World(), Collection, "Fade"), 0.75f);
    EXPECT_FLOAT_EQ(Collection->ScalarParameters.at("Fade"), 0.25f); // the asset keeps its default

    // Parameters the collection does not declare are neither written nor read; no collection reads 0.
    UKismetMaterialLibrary::SetScalarParameterValue(World(), Collection, "Unknown", 3.0f);
    EXPECT_FLOAT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(World(), Collection, "Unknown"), 0.0f);
    UKismetMaterialLibrary::SetScalarParameterValue(World(), nullptr, "Fade", 3.0f);
    EXPECT_FLOAT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(World(), nullptr, "Fade"), 0.0f);
    EXPECT_FLOAT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(nullptr, Collection, "Fade"), 0.0f);

    // A new world starts again from the defaults.
    LoadTestMap();
    // The 0.75 written above belonged to the previous world and must not carry over.
    EXPECT_FLOAT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(World(), Collection, "Fade"), 0.25f);
}

TEST(PostProcessSettings, ViewsBlendSwitchedOnSettingsByWeightAndKeepEveryOverride)
{
    FSceneView View;
    FPostProcessSettings Dark;
    Dark.bOverride_VignetteIntensity = true;
    Dark.VignetteIntensity = 1.0f;
    Dark.BloomIntensity = 5.0f; // not switched on
    Dark.bOverride_SceneColorTint = true;
    Dark.SceneColorTint = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Nothing is rendered here, so a parameter collection can serve as the blendable object; the
    // checks look only at its pointer and weight.
    auto* Material = NewObject<UMaterialParameterCollection>();
    Dark.WeightedBlendables.push_back({0.5f, Material});
    Dark.WeightedBlendables.push_back({0.5f, nullptr}); // no material: nothing to blend

    View.OverridePostProcessSettings(Dark, 0.5f);
    // Half weight moves the value halfway to the override: from a default of 0.4 towards 1.0 gives
    // 0.7.
    EXPECT_FLOAT_EQ(View.FinalPostProcessSettings.VignetteIntensity, 0.7f);
    // The 5.0 is ignored because its override switch is off; at half weight it would have pulled
    // this value far higher.
    EXPECT_FLOAT_EQ(View.FinalPostProcessSettings.BloomIntensity, 0.675f);
    EXPECT_TRUE(View.FinalPostProcessSettings.SceneColorTint.Equals(FLinearColor(0.5f, 0.5f, 0.5f, 1.0f)));
    ASSERT_EQ(View.FinalPostProcessSettings.WeightedBlendables.size(), 1u);
    // The blendable's own weight is scaled by that of the override: 0.5 * 0.5 = 0.25. The entry
    // without an object is dropped, which leaves one.
    EXPECT_FLOAT_EQ(View.FinalPostProcessSettings.WeightedBlendables[0].Weight, 0.25f);
    EXPECT_EQ(View.FinalPostProcessSettings.WeightedBlendables[0].Object, Material);

    // A weight of zero changes no blended value, yet the call is still recorded, so the list of
    // overrides grows to two.
    View.OverridePostProcessSettings(Dark, 0.0f);
    EXPECT_FLOAT_EQ(View.FinalPostProcessSettings.VignetteIntensity, 0.7f);
    ASSERT_EQ(View.PostProcessOverrides.size(), 2u);
    EXPECT_FLOAT_EQ(View.PostProcessOverrides[1].Weight, 0.0f);
    // This test has no fixture to shut an engine down, so it destroys the objects it made itself.
    DestroyAllObjects();
}

TEST_F(FrameworkTest, PlayerViewsAskTheWorldForPostProcessSettings)
{
    LoadTestMap();
    std::vector<FVector> Locations;
    World()->OnBeginPostProcessSettings.AddLambda([&](FVector Location, FSceneView* View) {
        Locations.push_back(Location);
        FPostProcessSettings Grain;
        Grain.bOverride_FilmGrainIntensity = true;
        Grain.FilmGrainIntensity = 0.8f;
        // Full weight replaces the view's value outright, so the check below can expect exactly
        // 0.8 whatever the default is.
        View->OverridePostProcessSettings(Grain, 1.0f);
    });
    FSceneViewFamily Family;
    FVector Location;
    FRotator Rotation;
    FSceneView* View = Loop.GetEngine()->GameInstance->GetFirstGamePlayer()->CalcSceneView(&Family, Location, Rotation, nullptr);
    ASSERT_NE(View, nullptr);
    EXPECT_FLOAT_EQ(View->FinalPostProcessSettings.FilmGrainIntensity, 0.8f);
    ASSERT_EQ(Locations.size(), 1u);
    // The world's event receives the same view location that CalcSceneView hands back to its
    // caller.
    EXPECT_EQ(Locations[0], Location);
}

TEST_F(FrameworkTest, ADestroyedPlayerControllerLeavesItsPlayerWithoutAViewInsteadOfAFreedPointer)
{
    LoadTestMap();
    ULocalPlayer* Player = Loop.GetEngine()->GameInstance->GetFirstGamePlayer();
    ASSERT_NE(Player->PlayerController, nullptr);
    ASSERT_TRUE(Player->PlayerController->Destroy());
    // The player's pointer must be cleared by Destroy itself, not by the collection that follows.
    EXPECT_EQ(Player->PlayerController, nullptr);
    // Collecting now makes the test strict: a pointer kept anywhere in the view code would lead to
    // released memory in the calls below.
    CollectGarbage(); // the controller's memory is gone now
    FSceneViewFamily Family;
    FVector Location;
    FRotator Rotation;
    EXPECT_EQ(Player->CalcSceneView(&Family, Location, Rotation, nullptr), nullptr);
    Loop.TickFrames(2); // the engine draws its viewports without the controller
}

TEST_F(FrameworkTest, AWorldAnnouncesItsTearDownOnceBeforeItsActorsEndPlay)
{
    LoadTestMap();
    // Kept for comparison, since World() returns a different world once the second map is loaded.
    UWorld* First = World();
    std::vector<FString> Seen;
    const FDelegateHandle Handle = FWorldDelegates::OnWorldBeginTearDown().AddLambda([&](UWorld* Torn) {
        Seen.push_back(Torn == First ? "first" : "other");
        EXPECT_NE(Torn->GetFirstPlayerController(), nullptr); // actors are still there
    });
    // Loading a map over a running one tears down the first world, which is what raises the event.
    LoadTestMap();
    // The delegate is shared by all worlds and the handler refers to locals of this test, so it
    // has to go before the fixture shuts the engine down and ends the second world.
    FWorldDelegates::OnWorldBeginTearDown().Remove(Handle);
    EXPECT_EQ(Seen, std::vector<FString>{"first"});
}


TEST_F(FrameworkTest, CollisionQueriesGoToTheInstalledSceneAndFindNothingWithoutOne)
{
    LoadTestMap();
    std::vector<FOverlapResult> Overlaps;
    FVector Spot(1, 2, 3);
    EXPECT_FALSE(World()->OverlapMultiByChannel(Overlaps, FVector(), FQuat(), ECollisionChannel::ECC_Pawn, FCollisionShape::MakeSphere(10.0f)));
    EXPECT_TRUE(Overlaps.empty());
    // Without a scene every spot counts as free, and the location passed in comes back unchanged.
    EXPECT_TRUE(World()->FindTeleportSpot(nullptr, Spot, FRotator()));
    EXPECT_EQ(Spot, FVector(1, 2, 3));

    // The test keeps its own reference to the double, so that it can read what the world passed on
    // to it.
    auto Scene = std::make_shared<FCollisionSceneDouble>();
    Scene->Results = {FOverlapResult()};
    Scene->Nudge = FVector(0, 0, 50);
    Scene->bSpotFree = false;
    World()->SetCollisionScene(Scene);
    EXPECT_TRUE(World()->OverlapMultiByChannel(Overlaps, FVector(), FQuat(), ECollisionChannel::ECC_GameTraceChannel3, FCollisionShape::MakeCapsule(30.0f, 90.0f)));
    EXPECT_EQ(Overlaps.size(), 1u);
    EXPECT_EQ(Scene->LastChannel, ECollisionChannel::ECC_GameTraceChannel3);
    EXPECT_EQ(Scene->LastShape.Shape, FCollisionShape::EShape::Capsule);
    // The answer and the adjusted location are separate: the scene reports the spot as taken, but
    // its nudge of 50 still reaches the caller and turns Z from 3 into 53.
    EXPECT_FALSE(World()->FindTeleportSpot(nullptr, Spot, FRotator()));
    EXPECT_EQ(Spot, FVector(1, 2, 53));
}

TEST_F(FrameworkTest, TheGameInstanceKeepsAsyncActionsUntilTheyAreDoneAndDestroysTheRestAtShutdown)
{
    LoadTestMap();
    UGameInstance* GameInstance = Loop.GetEngine()->GameInstance;
    auto* Done = NewObject<UBlueprintAsyncActionBase>(GetTransientPackage());
    auto* Pending = NewObject<UBlueprintAsyncActionBase>(GetTransientPackage());
    EXPECT_TRUE(Done->RegisterWithGameInstance(World()));
    EXPECT_TRUE(Done->RegisterWithGameInstance(World())); // kept once
    EXPECT_TRUE(Pending->RegisterWithGameInstance(World()));
    EXPECT_EQ(GameInstance->GetNumReferencedObjects(), 2);
    // Without a world there is no game instance to find, so the action is not registered and the
    // call says so.
    EXPECT_FALSE(NewObject<UBlueprintAsyncActionBase>(GetTransientPackage())->RegisterWithGameInstance(nullptr));

    // Weak pointers show when the objects are gone without keeping them alive.
    const TWeakObjectPtr<UBlueprintAsyncActionBase> WeakDone(Done);
    const TWeakObjectPtr<UBlueprintAsyncActionBase> WeakPending(Pending);
    // This drops the game instance's reference at once; the object itself goes away during the
    // next tick.
    Done->SetReadyToDestroy();
    EXPECT_FALSE(GameInstance->IsReferencedObject(Done));
    Loop.Tick();
    EXPECT_FALSE(WeakDone.IsValid());
    EXPECT_TRUE(WeakPending.IsValid());
    // Shutdown releases the action that never finished. The explicit collection after it is needed
    // before the weak pointer can show the result.
    GameInstance->Shutdown();
    CollectGarbage();
    EXPECT_FALSE(WeakPending.IsValid());
}

// Boots the engine with the lookup service switched on.
class FrameworkContextLookupTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        GMakeContextLookupService = true;
        // The game instance decides on its subsystems while the engine starts, so the flag needs
        // to be up only around this call. Lowering it straight after keeps the service out of
        // later tests.
        FrameworkTest::SetUp();
        GMakeContextLookupService = false;
    }
};

TEST_F(FrameworkContextLookupTest, AGameInstanceServiceIsFoundFromAnyObjectOfItsWorldAndNullWhereAStepIsMissing)
{
    LoadTestMap();
    auto* Service = Loop.GetEngine()->GameInstance->GetSubsystem<UTestContextLookupService>();
    // Must hold before the comparisons below: with a null service, lookups that find nothing would
    // pass as equal.
    ASSERT_NE(Service, nullptr);
    AActor* Actor = World()->SpawnActor<AActor>();
    ASSERT_NE(Actor, nullptr);
    EXPECT_EQ(GetSubsystem<UTestContextLookupService>(Actor), Service);
    EXPECT_EQ(GetSubsystem<UTestContextLookupService>(World()), Service);
    EXPECT_EQ(GetSubsystem<UTestContextLookupService>(Loop.GetEngine()->GameInstance), Service);

    // No context, an object of no world, a world without a game instance, a service the game instance refused.
    EXPECT_EQ(GetSubsystem<UTestContextLookupService>(nullptr), nullptr);
    EXPECT_EQ(GetSubsystem<UTestContextLookupService>(NewObject<UMaterialParameterCollection>()), nullptr);
    EXPECT_EQ(GetSubsystem<UTestContextLookupService>(NewObject<UWorld>()), nullptr);
    EXPECT_EQ(GetSubsystem<UTestRefusedService>(Actor), nullptr);
}
