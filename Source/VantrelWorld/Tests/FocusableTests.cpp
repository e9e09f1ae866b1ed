/*
 * These tests check how a focusable marks its owner and related actors through custom depth and
 * stencil values, plays sounds on focus changes, and takes its highlight type from the world
 * state. BeginPlay is the turning point: extra actors, sound settings and stored states have to be
 * in place before it runs, because it gathers the actors and looks up the state. After that,
 * SetHighlight and RefreshHighlight change the stencil, while EnterFocus and LeaveFocus switch
 * custom depth and sound. Most tests call these methods directly instead of moving a focus sphere.
 */
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Core/Tasks.h"
#include "Focusable/FocusableComponent.h"
#include "Focusable/InteractableComponent.h"
#include "FocusTestTypes.h"
#include "Framework/BoxComponent.h"
#include "Framework/NiagaraComponent.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "VantrelWorldSettings.h"

#include <gmock/gmock.h>

namespace
{
class FocusableTest : public FFocusWorldTest
{
protected:
    UFocusableComponent* AddFocusable(AActor& Owner, UClass* Class = nullptr)
    {
        // The radius is 1 here, not the helper's default of 32. A class that does not derive from
        // UFocusableComponent makes the cast return null.
        return Cast<UFocusableComponent>(AddDetector(Owner, Class ? Class : UFocusableComponent::StaticClass(), 1.0f));
    }
    // This relies on SpawnOwner making the box the root; with another kind of root the result is
    // null.
    UBoxComponent* BoxOf(AActor& Actor) const { return Cast<UBoxComponent>(Actor.GetRootComponent()); }
    UWorldStateSystemInterface* WorldState() const { return GameInstance()->GetSubsystem<UWorldStateSystemInterface>(); }
};
} // namespace


TEST_F(FocusableTest, TheStencilFollowsTheTypeAndCustomDepthFollowsFocus)
{
    EXPECT_EQ(UFocusableComponent::GetFocusModeStencilValue(EFocusHighlightType::Regular), 225);
    EXPECT_EQ(UFocusableComponent::GetFocusModeStencilValue(EFocusHighlightType::Important), 224);
    EXPECT_EQ(UFocusableComponent::GetFocusModeStencilValue(EFocusHighlightType::Hostile), 226);
    EXPECT_EQ(UFocusableComponent::GetFocusModeStencilValue(EFocusHighlightType::Disabled), 0);

    AActor* Chest = SpawnOwner(FVector(300, 0, 0));
    UFocusableComponent* Focusable = AddFocusable(*Chest);
    // The component was added to an actor that is already in the world, so the test starts its
    // play by hand.
    Focusable->BeginPlay();
    EXPECT_EQ(Focusable->SphereRadius, 1.0f);
    EXPECT_EQ(BoxOf(*Chest)->CustomDepthStencilValue, 225);
    EXPECT_FALSE(BoxOf(*Chest)->bRenderCustomDepth);
    Focusable->SetHighlight(EFocusHighlightType::Important, false);
    EXPECT_EQ(BoxOf(*Chest)->CustomDepthStencilValue, 224);

    // Only forced refreshes touch the meshes.
    Focusable->bOnlyForcedRefresh = true;
    // The second argument is the force flag. Without it the new type is remembered, but the box
    // keeps 224 from the Important highlight.
    Focusable->SetHighlight(EFocusHighlightType::Hostile, false);
    EXPECT_EQ(Focusable->HighlightType, EFocusHighlightType::Hostile);
    EXPECT_EQ(BoxOf(*Chest)->CustomDepthStencilValue, 224);
    // The type is already Hostile, so a forced call must write the stencil even when the type does
    // not change.
    Focusable->SetHighlight(EFocusHighlightType::Hostile, true);
    EXPECT_EQ(BoxOf(*Chest)->CustomDepthStencilValue, 226);

    // The owner's hook wins; a disabled highlight still draws into custom depth in focus, with stencil 0.
    Focusable->HighlightTypeOverride = TDelegate<bool(EFocusHighlightType&)>::CreateLambda([](EFocusHighlightType& Out) {
        Out = EFocusHighlightType::Disabled;
        return true;
    });
    Focusable->RefreshHighlight(true);
    EXPECT_EQ(BoxOf(*Chest)->CustomDepthStencilValue, 0);
    Focusable->EnterFocus();
    EXPECT_TRUE(BoxOf(*Chest)->bRenderCustomDepth);
    Focusable->LeaveFocus();
    EXPECT_FALSE(BoxOf(*Chest)->bRenderCustomDepth);
}

TEST_F(FocusableTest, AnActorWithItsOwnFocusableIsDrivenThroughItAndAttachedActorsAreGathered)
{
    AActor* Statue = SpawnOwner(FVector(300, 0, 0));
    AActor* Plinth = SpawnOwner(FVector(300, 0, -100));
    Plinth->AttachToActor(Statue, true);
    AActor* Lantern = SpawnOwner(FVector(500, 0, 0));
    AActor* Shrine = SpawnOwner(FVector(900, 0, 0));
    UFocusableComponent* ShrineFocusable = AddFocusable(*Shrine);
    UFocusableComponent* Focusable = AddFocusable(*Statue);
    // The three extras cover a plain actor, one with its own focusable, and an empty slot. The
    // list is set before BeginPlay because that is where the actors are gathered.
    Focusable->ExtraActorsToHighlight = {Lantern, Shrine, nullptr};
    Focusable->BeginPlay();
    // The order is the owner, then what is attached to it, then the extras. The null stays in the
    // list, so code walking HighlightActors has to check each element.
    EXPECT_THAT(Focusable->HighlightActors, testing::ElementsAre(Statue, Plinth, Lantern, Shrine, nullptr));
    ASSERT_EQ(Focusable->HighlightedFocusables.size(), 1u);
    EXPECT_EQ(Focusable->HighlightedFocusables[0].Get(), ShrineFocusable);
    EXPECT_EQ(Focusable->HighlightedPrimitives.size(), 3u) << "the statue's, the plinth's and the lantern's boxes, not the shrine's";

    ShrineFocusable->BeginPlay();
    // With this flag the shrine ignores unforced refreshes, so its box can only reach 224 if the
    // statue passes the change on with force, although the statue's own call is unforced.
    ShrineFocusable->bOnlyForcedRefresh = true;
    Focusable->SetHighlight(EFocusHighlightType::Important, false);
    EXPECT_EQ(ShrineFocusable->HighlightType, EFocusHighlightType::Important);
    EXPECT_EQ(BoxOf(*Shrine)->CustomDepthStencilValue, 224) << "driven with force";
    EXPECT_EQ(BoxOf(*Plinth)->CustomDepthStencilValue, 224);
    EXPECT_EQ(BoxOf(*Lantern)->CustomDepthStencilValue, 224);
}

TEST_F(FocusableTest, ASoundFocusablePostsItsEventsOnTheRootEmitterAndLeavingBeforeTheLoadSpawnsNothing)
{
    AActor* Bell = SpawnOwner(FVector(300, 0, 0));
    UFocusableComponent* Focusable = AddFocusable(*Bell);
    auto* Enter = NewObject<UAkAudioEvent>(World(), nullptr, "Play_BellFocus");
    auto* Leave = NewObject<UAkAudioEvent>(World(), nullptr, "Stop_BellFocus");
    Focusable->bEmitsSound = true;
    Focusable->EnterFocusSoundEvent = Enter;
    Focusable->LeaveFocusSoundEvent = Leave;
    // The effect is named by a soft path and loaded later through the game thread queue, so it has
    // to be set before BeginPlay.
    ChangeDefaults<UVantrelWorldSettings>()->FocusSoundSourceNiagaraSystem = TSoftObjectPtr<UNiagaraSystem>(FSoftObjectPath("/Game/Data/NS_FocusSound.NS_FocusSound"));
    Focusable->BeginPlay();
    Focusable->EnterFocus();
    // Leaving comes before the queue is drained, so the load finishes when the focusable is
    // already out of focus.
    Focusable->LeaveFocus();
    auto Emitters = Bell->GetComponents<UAkComponent>();
    ASSERT_EQ(Emitters.size(), 1u) << "made once at the root";
    EXPECT_THAT(Emitters[0]->GetPostedEvents(), testing::ElementsAre(Enter, Leave));
    EXPECT_TRUE(Emitters[0]->bAutoDestroy);
    EXPECT_FALSE(Focusable->bSoundEffectActive);
    // Draining completes the load. The system is kept for later use, but nothing is spawned,
    // because the sound effect is no longer active.
    FGameThreadQueue::Drain();
    EXPECT_NE(Focusable->LoadedNiagaraFocusSystem, nullptr);
    EXPECT_EQ(Focusable->SpawnedSoundParticle, nullptr) << "it left focus before the effect loaded";

    // The system is loaded by now, so this time the particle appears within the call, with no
    // further drain. It takes the stencil of the Regular type, 225.
    Focusable->EnterFocus();
    ASSERT_NE(Focusable->SpawnedSoundParticle, nullptr);
    EXPECT_TRUE(Focusable->SpawnedSoundParticle->bRenderCustomDepth);
    EXPECT_EQ(Focusable->SpawnedSoundParticle->CustomDepthStencilValue, 225);
    Focusable->LeaveFocus();
    EXPECT_EQ(Focusable->SpawnedSoundParticle, nullptr);

    // A disabled highlight plays no entering sound.
    AActor* Mute = SpawnOwner(FVector(600, 0, 0));
    UFocusableComponent* Quiet = AddFocusable(*Mute);
    Quiet->bEmitsSound = true;
    Quiet->HighlightType = EFocusHighlightType::Disabled;
    Quiet->EnterFocusSoundEvent = Enter;
    Quiet->EnterFocus();
    // Not even the emitter is created, since there is no event to post.
    EXPECT_TRUE(Mute->GetComponents<UAkComponent>().empty());
}

TEST_F(FocusableTest, BeginPlayAppliesTheWorldStatesTypeByGuidOrMovesOneStoredByPathToTheGuid)
{
    // Construction is deferred so that the guid and both components are in place before
    // FinishSpawning starts play, which is when the state is looked up. The box is added first to
    // become the root that BoxOf expects.
    auto Spawn = [this](const char* Name, const FGuid& Guid) {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        Params.bDeferConstruction = true;
        AActor* Actor = World()->SpawnActor(AActor::StaticClass(), FTransform(FVector(300, 0, 0)), Params);
        Actor->PersistentActorGuid = Guid;
        Actor->AddComponentByClass(UBoxComponent::StaticClass());
        Actor->AddComponentByClass(UFocusableComponent::StaticClass());
        return Actor;
    };
    const FGuid ChestGuid(1, 2, 3, 4);
    const FGuid DoorGuid(5, 6, 7, 8);
    WorldState()->SetFocusableStateById(ChestGuid, uint8(EFocusHighlightType::Hostile));
    AActor* Chest = Spawn("Chest", ChestGuid);
    AActor* Door = Spawn("Door", DoorGuid);
    // The path can only be taken from an existing actor, so the state is stored under it after the
    // door is spawned but before its spawning is finished.
    const FString DoorPath = FSoftObjectPath(Door).ToString();
    WorldState()->SetFocusableStateByName(DoorPath, uint8(EFocusHighlightType::Important));
    AActor* Plain = Spawn("Plain", FGuid(9, 9, 9, 9));
    Chest->FinishSpawning(FTransform(FVector(300, 0, 0)));
    Door->FinishSpawning(FTransform(FVector(600, 0, 0)));
    Plain->FinishSpawning(FTransform(FVector(900, 0, 0)));

    EXPECT_EQ(BoxOf(*Chest)->CustomDepthStencilValue, 226);
    EXPECT_EQ(BoxOf(*Door)->CustomDepthStencilValue, 224);
    // The door's state was stored under its path alone. Begin play applies it and then stores it
    // under the guid, so later lookups by path find nothing.
    uint8 Stored = 0;
    EXPECT_FALSE(WorldState()->GetFocusableStateByName(DoorPath, Stored)) << "moved off the path";
    EXPECT_TRUE(WorldState()->GetFocusableStateById(DoorGuid, Stored));
    EXPECT_EQ(Stored, uint8(EFocusHighlightType::Important));
    EXPECT_EQ(BoxOf(*Plain)->CustomDepthStencilValue, 225) << "its own type";

    // Later changes reach the loaded actor's focusables, but not an interactable of exactly that class, which computes
    // its own type (its kinds decide for themselves).
    WorldState()->SetFocusableStateById(DoorGuid, uint8(EFocusHighlightType::Hostile));
    EXPECT_EQ(BoxOf(*Door)->CustomDepthStencilValue, 226);
    AActor* Crate = SpawnOwner(FVector(0, 300, 0));
    auto* Interactable = Cast<UInteractableComponent>(AddDetector(*Crate, UInteractableComponent::StaticClass(), 1.0f));
    Interactable->HighlightType = EFocusHighlightType::Regular;
    Interactable->SetFocusableState(uint8(EFocusHighlightType::Important));
    EXPECT_EQ(Interactable->HighlightType, EFocusHighlightType::Regular);
}

TEST_F(FocusableTest, TheCustomExtentVariantKeepsItsSizeAroundTheOwnersCentre)
{
    // The owner's box is far larger than the custom extent, so a result based on the owner's
    // bounds would be easy to tell apart. Only the centre comes from the owner: 400 - 40 = 360 to
    // 440 on X.
    AActor* Owner = SpawnOwner(FVector(400, 0, 0), FVector(500));
    auto* Focusable = Cast<UFocusableCustomExtentComponent>(NewObject<UFocusableCustomExtentComponent>(Owner));
    // The component is built by hand instead of through AddDetector, so that the extent is set
    // before registration.
    Focusable->CustomExtent = FVector(40, 30, 20);
    Owner->AddOwnedComponent(Focusable);
    Focusable->RegisterComponent();
    EXPECT_EQ(Focusable->ComputeFocusBox(), FBox(FVector(360, -30, -20), FVector(440, 30, 20)));
}
