/*
 * Exercises the quest-facing interactable actors in a test world, driving them with ticks, ability
 * grants, possession and delegate broadcasts. Results are read back mostly through the
 * interactable component, whose GetInteractionState combines its stored InteractableState with
 * conditions that the owning actor imposes. Where a reference or class has to be known when play
 * begins, the actor is spawned deferred, filled in and only then finished.
 */
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbilitySpec.h"
#include "Focusable/InteractableComponent.h"
#include "FocusTestTypes.h"
#include "Framework/BoxComponent.h"
#include "Framework/PlayerController.h"
#include "Interactable/AbilityBasedQuestInteractionActor.h"
#include "Interactable/InteractableBlueprintPassthrough.h"
#include "Interactable/InteractableFocusTarget.h"
#include "Interactable/InteractableTimeSkipPoint.h"
#include "Interactable/QuestInteractionActor.h"
#include "Object/ClassRegistration.h"
#include "OpenWorldFocusAbility.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "UI/WidgetComponent.h"
#include "VantrelPlayerTags.h"

#include <gmock/gmock.h>

namespace
{
// Its one distinguishing trait is the displayed name, which the shrine test expects to see again
// as the interaction prompt.
class UQuestTestActivationAbility : public UOpenWorldFocusAbility
{
    QS_CLASS(UQuestTestActivationAbility, UOpenWorldFocusAbility)
public:
    UQuestTestActivationAbility() { DisplayedName = FText::FromString("Awaken"); }
};

using QuestInteractionActorTest = FFocusWorldTest;
} // namespace

QS_IMPLEMENT_CLASS(UQuestTestActivationAbility, "VantrelWorldTests")

TEST_F(QuestInteractionActorTest, APassthroughWithoutScriptIsInteractableWithItsPlaceholderPrompt)
{
    auto* Lever = World()->SpawnActor<AInteractableBlueprintPassthrough>();
    EXPECT_EQ(Lever->Interactable->GetInteractionState(), EInteractableState::Interactable);
    EXPECT_EQ(Lever->Interactable->GetPrompt().ToString(), "Override in BP");
    EXPECT_EQ(Lever->Interactable->GetInteractionRiskType(), EInteractionRiskType::None);
    EXPECT_EQ(Lever->Interactable->GetAttachParent(), Lever->GetRootComponent());
    // The component is still read after Destroy, so destruction ends play without freeing the
    // object at once; what counts is that the prompt delegate has been unbound by then.
    Lever->Destroy();
    EXPECT_FALSE(Lever->Interactable->PromptOverride.IsBound());
}

TEST_F(QuestInteractionActorTest, ATimeSkipPointIsDisabledWhileTimeSkippingIsNotAllowed)
{
    auto* Point = World()->SpawnActor<AInteractableTimeSkipPoint>();
    UTimeSystemInterface* Clock = GameInstance()->GetSubsystem<UTimeSystemInterface>();
    ASSERT_NE(Clock, nullptr);
    // Both values are set explicitly, so the result does not depend on the setting that the time
    // system starts with.
    Clock->SetTimeSkipEnabled(true);
    EXPECT_EQ(Point->InteractableComponent->GetInteractionState(), EInteractableState::Interactable);
    Clock->SetTimeSkipEnabled(false);
    EXPECT_EQ(Point->InteractableComponent->GetInteractionState(), EInteractableState::Disabled);
    // The stored state is changed while skipping is forbidden. Allowing it again must yield
    // Visible, not Interactable, which shows that the ban masks the stored state instead of
    // replacing it.
    Point->InteractableComponent->InteractableState = EInteractableState::Visible;
    Clock->SetTimeSkipEnabled(true);
    EXPECT_EQ(Point->InteractableComponent->GetInteractionState(), EInteractableState::Visible) << "its own state while allowed";
}

TEST_F(QuestInteractionActorTest, AnUnloadedTargetIsHighlightedOnceItBeginsPlayAndAgainAfterItStreamsOutAndIn)
{
    // The altar is not loaded yet: its reference names it by path.
    auto* Quest = World()->SpawnActorDeferred<AQuestInteractionActor>(nullptr, FTransform());
    // The path is the current level's own path plus the name Altar, so it will resolve to an actor
    // of that name spawned into this level later.
    Quest->TargetHighlightActor = TSoftObjectPtr<AActor>(FSoftObjectPath(FSoftObjectPath(World()->GetCurrentLevel()).ToString() + ".Altar"));
    Quest->FinishSpawning(FTransform());
    EXPECT_TRUE(Quest->IsWaitingForTarget());
    // Time passing must not end the wait by itself while no actor carries that name.
    Step(0.26f);
    EXPECT_TRUE(Quest->IsWaitingForTarget());

    FActorSpawnParameters Params;
    // The name has to match the last part of the reference's path. Deferring construction then
    // separates existing from having begun play, so that the state in between can be checked.
    Params.Name = FName("Altar");
    Params.bDeferConstruction = true;
    AActor* Altar = World()->SpawnActor(AActor::StaticClass(), FTransform(), Params);
    // Stops the test here if the spawned path differs from the reference, since the later checks
    // would then fail for an unrelated reason.
    ASSERT_EQ(FSoftObjectPath(Altar), Quest->TargetHighlightActor.ToSoftObjectPath());
    Step(0.26f);
    EXPECT_TRUE(Quest->IsWaitingForTarget()) << "it has not begun play";
    Altar->AddComponentByClass(UBoxComponent::StaticClass());
    Altar->FinishSpawning(FTransform());
    Step(0.26f);
    EXPECT_FALSE(Quest->IsWaitingForTarget());
    EXPECT_THAT(Quest->InteractableComponent->HighlightActors, testing::Contains(Altar));

    // Imitates streaming out: the actor object stays alive but ends play. The quest actor waits
    // again without a Step in between, so it reacts to the end of play itself, and it drops the
    // altar from its extra highlights.
    Altar->RouteEndPlay(EEndPlayReason::RemovedFromWorld);
    EXPECT_TRUE(Quest->IsWaitingForTarget());
    EXPECT_THAT(Quest->InteractableComponent->ExtraActorsToHighlight, testing::Not(testing::Contains(Altar)));
    // The same object begins play a second time, as after streaming back in; the check follows a
    // Step, as it did the first time.
    Altar->DispatchBeginPlay();
    Step(0.26f);
    EXPECT_FALSE(Quest->IsWaitingForTarget());
    EXPECT_THAT(Quest->InteractableComponent->ExtraActorsToHighlight, testing::Contains(Altar));
}

TEST_F(QuestInteractionActorTest, AnAbilityBasedActorIsTargetableOnlyWithTheAbilityAndPrefersAHumanPlayer)
{
    auto* Shrine = World()->SpawnActorDeferred<AAbilityBasedQuestInteractionActor>(nullptr, FTransform());
    Shrine->ActivationAbilityClass = UQuestTestActivationAbility::StaticClass();
    Shrine->FinishSpawning(FTransform());
    UInteractableComponent* Interactable = Shrine->InteractableComponent;
    // With the stored state set to Interactable, the Disabled answer below can only come from the
    // missing ability system.
    Interactable->InteractableState = EInteractableState::Interactable;
    EXPECT_EQ(Shrine->GetTargetPriority(), 1) << "no ability system";
    EXPECT_EQ(Interactable->GetInteractionState(), EInteractableState::Disabled);
    EXPECT_EQ(Interactable->HighlightType, EFocusHighlightType::Disabled);
    EXPECT_TRUE(Interactable->bUsesAbilityInteraction);

    auto* Player = World()->SpawnActor<AFocusTestAbilityPawn>();
    World()->GetFirstPlayerController()->Possess(Player);
    // The ranking is not a plain ladder: no ability system gives 1, one without the human tag
    // gives 0, and one with the tag gives 2.
    EXPECT_EQ(Shrine->GetTargetPriority(), 0);
    Player->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsHuman.GetTag());
    EXPECT_EQ(Shrine->GetTargetPriority(), 2);
    // Priority and targetability are separate answers: the shrine already ranks 2 here but stays
    // untargetable until the ability is granted.
    EXPECT_FALSE(Shrine->IsTargetable()) << "the player lacks the ability";
    Player->AbilitySystem->GiveAbility(FGameplayAbilitySpec(UQuestTestActivationAbility::StaticClass()));
    EXPECT_TRUE(Shrine->IsTargetable());
    // Although Interactable is stored, a player with the ability gets NeedsFocus, so the shrine
    // still has to be focused first.
    EXPECT_EQ(Interactable->GetInteractionState(), EInteractableState::NeedsFocus);
    EXPECT_EQ(Interactable->GetPrompt().ToString(), "Awaken");
    // The broadcast makes the shrine choose its highlight type again: it was Disabled without the
    // ability and becomes Important with it.
    Interactable->OnStateChanged.Broadcast();
    EXPECT_EQ(Interactable->HighlightType, EFocusHighlightType::Important);
}

TEST_F(QuestInteractionActorTest, TheDeprecatedFocusTargetWaitsForFocusShowsItsMarkerNearThePlayerAndIsUsedOnce)
{
    AActor* Statue = SpawnOwner(FVector(1000, 100, 0));
    auto* Target = World()->SpawnActorDeferred<AInteractableFocusTarget>(nullptr, FTransform(FVector(1000, 0, 0)));
    Target->TargetHighlightActor = Statue;
    Target->FinishSpawning(FTransform(FVector(1000, 0, 0)));
    UInteractableComponent* Interactable = Target->InteractableComponent;
    EXPECT_THAT(Interactable->ExtraActorsToHighlight, testing::Contains(Statue));
    EXPECT_EQ(Interactable->InteractableType, EInteractableType::Quest);
    EXPECT_EQ(Interactable->GetInteractionState(), EInteractableState::NeedsFocus);
    EXPECT_EQ(Target->PrimaryActorTick.TickInterval, 0.5f);
    EXPECT_FALSE(Target->FocusWidgetComponent->IsVisible());

    Interactable->EnterFocus();
    EXPECT_EQ(Interactable->GetInteractionState(), EInteractableState::Interactable);
    // Tick is called directly with the actor's own interval of 0.5, so the marker is updated
    // without stepping the whole world.
    Target->Tick(0.5f);
    EXPECT_TRUE(Target->FocusWidgetComponent->IsVisible()) << "the player stands 1000 away, within 3000";
    // From x = 1000 to x = -2500 is 3500, which is beyond the 3000 range, so the next tick has to
    // hide the marker.
    Pawn->SetActorLocation(FVector(-2500, 0, 0));
    Target->Tick(0.5f);
    EXPECT_FALSE(Target->FocusWidgetComponent->IsVisible()) << "3500 away";

    Interactable->OnInteractionStarted.Broadcast();
    EXPECT_TRUE(Target->bWasInteracted);
    EXPECT_EQ(Interactable->GetInteractionState(), EInteractableState::Disabled);
    // Enabling must not revive a used target while bDisableAfterUse is set. Once that flag is
    // cleared, the same call gives Interactable rather than NeedsFocus, because focus was entered
    // earlier and never left.
    Target->SetInteractionEnabled(true);
    EXPECT_EQ(Interactable->GetInteractionState(), EInteractableState::Disabled) << "used once";
    Target->bDisableAfterUse = false;
    Target->SetInteractionEnabled(true);
    EXPECT_EQ(Interactable->GetInteractionState(), EInteractableState::Interactable);
    Target->SetEnabled(false);
    EXPECT_EQ(Interactable->GetInteractionState(), EInteractableState::Disabled);
    EXPECT_FALSE(Target->CanBeInteractedWith());
}
