/*
 * Runs a tower top that the player can climb to and investigate from. An interaction leads to
 * EnterTower, which marks the tower InUse, blocks some player abilities and sends the enter event.
 * LeaveTower only sends the leave event, and the tower is freed through SetState or EndPlay.
 * Alongside this, streaming source points are spawned switched off, turned on when the player
 * enters the inner volume and off when the player leaves the outer one.
 */
#include "Towers/TowerTipActor.h"
#include "Camera/OstraCameraComponent.h"
#include "Focusable/InteractableComponent.h"
#include "Investigation/BigObjectInvestigationComponent.h"
#include "Investigation/InvestigationStreamingSourcePoint.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "VantrelAbilityTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbility.h"
#include "Framework/BoxComponent.h"
#include "Framework/Character.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ATowerTipActor, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, WarpTarget);
    QS_PROPERTY(C, InvestigationComponent);
    QS_PROPERTY(C, InteractableComponent);
    QS_PROPERTY(C, InvestigationStreamingInnerVolume);
    QS_PROPERTY(C, InvestigationStreamingOuterVolume);
    QS_PROPERTY(C, CancelAbilitiesWithTag);
    QS_PROPERTY(C, BlockAbilitiesWithTag);
    QS_PROPERTY(C, ActivationBlockedTags);
    QS_PROPERTY(C, State);
    QS_PROPERTY(C, ScoutAbilityClass);
})

namespace
{
// The channel the streaming volumes follow; they ignore every other.
constexpr ECollisionChannel StreamingVolumeChannel = ECollisionChannel(18);

UBoxComponent* MakeStreamingVolume(ATowerTipActor& Tower, const char* Name, const FVector& Location, const FVector& Extent)
{
    auto* Box = Tower.CreateDefaultSubobject<UBoxComponent>(Name);
    // Needs the tower's root to be set already, which is why the constructor creates the root
    // before anything else.
    Box->SetupAttachment(Tower.GetRootComponent());
    Box->SetRelativeLocation(Location);
    Box->SetBoxExtent(Extent);
    Box->SetGenerateOverlapEvents(true);
    Box->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Ignore);
    Box->SetCollisionResponseToChannel(StreamingVolumeChannel, ECollisionResponse::ECR_Overlap);
    return Box;
}

// Returns the clock whether or not it is ready. EndPlay needs this form, because a binding made
// while the clock was ready has to be removed even if it no longer is.
UTimeSystemInterface* AnyClockOf(const AActor& Actor)
{
    UGameInstance* GameInstance = Actor.GetGameInstance();
    return GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
}

// A clock that is not ready counts as none: it is neither read nor bound.
UTimeSystemInterface* ClockOf(const AActor& Actor)
{
    UTimeSystemInterface* Clock = AnyClockOf(Actor);
    return Clock && Clock->IsReady() ? Clock : nullptr;
}

APawn* FirstPlayerPawn(const UWorld* World)
{
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    return Controller ? Controller->GetPawn() : nullptr;
}
} // namespace

ATowerTipActor::ATowerTipActor()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    WarpTarget = CreateDefaultSubobject<USceneComponent>("WarpTarget");
    WarpTarget->SetupAttachment(GetRootComponent());
    InvestigationComponent = CreateDefaultSubobject<UBigObjectInvestigationComponent>("InvestigationComponent");
    InvestigationComponent->SetupAttachment(GetRootComponent());
    InvestigationComponent->bFadeOutOnEnter = false;
    InvestigationComponent->EnterFadeOutTime = 0.0f;
    InvestigationComponent->bFadeOutOnExit = false;
    InteractableComponent = CreateDefaultSubobject<UInteractableComponent>("Interactable");
    InteractableComponent->SetupAttachment(GetRootComponent());
    // Extents are half sizes, so this box reaches 350 to each side and from 1400 below the root up
    // to the root. The outer box reaches 600 to each side and 2000 down, so it encloses the inner
    // one. The margin between them keeps streaming from flickering when the player lingers at an
    // edge.
    InvestigationStreamingInnerVolume = MakeStreamingVolume(*this, "InvestigationStreamingInnerVolume", FVector(0, 0, -700), FVector(350, 350, 700));
    InvestigationStreamingOuterVolume = MakeStreamingVolume(*this, "InvestigationStreamingOuterVolume", FVector(0, 0, -1000), FVector(600, 600, 1000));
    CancelAbilitiesWithTag.AddTag(TAG_Abilities_AntiGrav);
    BlockAbilitiesWithTag.AddTag(TAG_Abilities_Shadowstep);
    ActivationBlockedTags.AddTag(FGameplayTag::RequestGameplayTag(FName("Traversal.Shadowstep"), false));
    ActivationBlockedTags.AddTag(TAG_Abilities_ClawRide);
}

void ATowerTipActor::BeginPlay()
{
    Super::BeginPlay();
    // The bindings live as long as these scoped handles, so they must be kept as members. EndPlay
    // unbinds by resetting them.
    LeftHandle = InvestigationComponent->OnInvestigationLeftNative.AddScopedUObject(this, &ATowerTipActor::HandleInvestigationLeft);
    CancellableHandle = InvestigationComponent->OnCancellableChanged.AddScopedUObject(this, &ATowerTipActor::HandleCancellableChanged);
    InteractableComponent->OnInteractionStarted.AddUnique(TScriptDelegate<void()>::Create(this, FName("OnInteractionStarted"), &ATowerTipActor::OnInteractionStarted));
    // State and prompt are worked out when the component asks for them, so the tower keeps no copy
    // that could go stale.
    InteractableComponent->StateOverride = TDelegate<bool(EInteractableState&)>::CreateWeakLambda(this, [this](EInteractableState& Out) {
        Out = GetTowerInteractionState();
        return true;
    });
    InteractableComponent->PromptOverride = TDelegate<bool(FText&)>::CreateWeakLambda(this, [this](FText& Out) {
        Out = GetTowerInteractionPrompt();
        return true;
    });
    if (UTimeSystemInterface* Clock = ClockOf(*this))
    {
        // The interaction state depends on the day phase, so the component is told to update when
        // the phase changes. If no clock is ready at this point, no binding is made.
        DayPhaseHandle = Clock->AddOnDayPhaseChanged(TDelegate<void(EDayPhase)>::CreateWeakLambda(this, [this](EDayPhase) {
            InteractableComponent->NotifyInteractableUpdated();
        }));
    }
    InnerOverlapHandle = InvestigationStreamingInnerVolume->OnComponentBeginOverlap.AddScopedUObject(this, &ATowerTipActor::OnInvestigationStreamingInnerVolumeBeginOverlap);
    OuterOverlapHandle = InvestigationStreamingOuterVolume->OnComponentEndOverlap.AddScopedUObject(this, &ATowerTipActor::OnInvestigationStreamingOuterVolumeEndOverlap);
    SpawnStreamingSourcePoints();
    // Must follow the spawning, since it reaches only points that already exist. The sources then
    // stay off until the player enters the inner volume.
    SetStreamingSourcesEnabled(false);
}

void ATowerTipActor::EndPlay(EEndPlayReason Reason)
{
    // Overlaps are unbound before the points are destroyed, so no overlap can switch sources
    // during the teardown.
    InnerOverlapHandle.Reset();
    OuterOverlapHandle.Reset();
    DestroyStreamingSourcePoints();
    InteractableComponent->OnInteractionStarted.Remove(this, FName("OnInteractionStarted"));
    LeftHandle.Reset();
    CancellableHandle.Reset();
    if (UTimeSystemInterface* Clock = AnyClockOf(*this); Clock && DayPhaseHandle.IsValid())
    {
        Clock->RemoveOnDayPhaseChanged(DayPhaseHandle);
    }
    DayPhaseHandle.Reset();
    // Setting Default first sends RefreshAbilityBlocking down its release branch. Otherwise a
    // player whose tower went away in mid-use would keep the blocked tags.
    State = ETowerState::Default;
    RefreshAbilityBlocking();
    Super::EndPlay(Reason);
}

// Looks at the first player's current pawn on every call. The result is null when there is no pawn
// or the pawn has no ability system interface.
UAbilitySystemComponent* ATowerTipActor::PlayerAbilities() const
{
    const auto* Player = Cast<IAbilitySystemInterface>(FirstPlayerPawn(GetWorld()));
    return Player ? Player->GetAbilitySystemComponent() : nullptr;
}

// Any blocking tag on the player, or a tower in use, disables it before the time of day is
// considered. After that a ready clock allows interaction only at Night, while a missing or
// unready clock allows it in any phase.
EInteractableState ATowerTipActor::GetTowerInteractionState() const
{
    const UAbilitySystemComponent* Abilities = PlayerAbilities();
    if ((Abilities && Abilities->HasAnyMatchingGameplayTags(ActivationBlockedTags)) || State == ETowerState::InUse)
    {
        return EInteractableState::Disabled;
    }
    const UTimeSystemInterface* Clock = ClockOf(*this);
    return !Clock || Clock->GetCurrentDayPhase() == EDayPhase::Night ? EInteractableState::Interactable : EInteractableState::Disabled;
}

void ATowerTipActor::SpawnStreamingSourcePoints()
{
    // Clears the earlier points first, so that a repeated call replaces them instead of doubling
    // them.
    DestroyStreamingSourcePoints();
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    for (const FInvestigationPointData& Point : InvestigationComponent->GetInvestigationPoints())
    {
        // Investigation points are stored relative to the tower. With an unrotated, unscaled tower
        // at (1000, 0, 0), a point at (0, 0, 200) spawns its source at (1000, 0, 200). Only the
        // location is used, not the point's rotation.
        const FVector Location = GetActorTransform().TransformPosition(Point.Transform.GetLocation());
        if (auto* Source = World->SpawnActor<AInvestigationStreamingSourcePoint>(AInvestigationStreamingSourcePoint::StaticClass(), FTransform(Location)))
        {
            SpawnedStreamingSourcePoints.emplace_back(Source);
        }
    }
}

void ATowerTipActor::DestroyStreamingSourcePoints()
{
    for (const TWeakObjectPtr<AInvestigationStreamingSourcePoint>& Point : SpawnedStreamingSourcePoints)
    {
        // The points are held weakly, so one that is already gone is skipped.
        if (AInvestigationStreamingSourcePoint* Live = Point.Get())
        {
            Live->Destroy();
        }
    }
    SpawnedStreamingSourcePoints.clear();
}

void ATowerTipActor::SetStreamingSourcesEnabled(bool bEnabled)
{
    for (const TWeakObjectPtr<AInvestigationStreamingSourcePoint>& Point : SpawnedStreamingSourcePoints)
    {
        AInvestigationStreamingSourcePoint* Live = Point.Get();
        if (Live && Live->StreamingSourceComponent)
        {
            Live->StreamingSourceComponent->bStreamingSourceEnabled = bEnabled;
        }
    }
}

void ATowerTipActor::OnInvestigationStreamingInnerVolumeBeginOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32, bool, const FHitResult&)
{
    // Other characters and objects on the streaming channel must not switch the sources, so only
    // the first player's pawn counts.
    if (Other && Other == FirstPlayerPawn(GetWorld()))
    {
        SetStreamingSourcesEnabled(true);
    }
}

// Leaving the inner volume alone changes nothing. Ignoring the pawn's own size, a player walking
// straight out from the centre keeps the sources on at 400 and loses them past 600.
void ATowerTipActor::OnInvestigationStreamingOuterVolumeEndOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent*, int32)
{
    if (Other && Other == FirstPlayerPawn(GetWorld()))
    {
        SetStreamingSourcesEnabled(false);
    }
}

void ATowerTipActor::OnInteractionStarted() { EnterTower(); }

void ATowerTipActor::EnterTower()
{
    if (State != ETowerState::Default)
    {
        return;
    }
    ACharacter* Character = Cast<ACharacter>(FirstPlayerPawn(GetWorld()));
    const auto* Owner = Cast<IAbilitySystemInterface>(Character);
    UAbilitySystemComponent* Abilities = Owner ? Owner->GetAbilitySystemComponent() : nullptr;
    // Nobody could climb, and so nobody could ever land to free the tower again.
    if (!Abilities)
    {
        return;
    }
    // State and ControlledCharacter are both set before the enter event goes out, because
    // LeaveTower does nothing without them and a handler may respond at once.
    State = ETowerState::InUse;
    ControlledCharacter = Character;
    RefreshAbilityBlocking();
    // Granted ahead of the event so that the ability is present when the event arrives. LeaveTower
    // does not take it back, so this check stops a later climb from granting it twice.
    if (ScoutAbilityClass && !Abilities->FindAbilitySpecFromClass(ScoutAbilityClass.Get()))
    {
        Abilities->GiveAbility(FGameplayAbilitySpec(ScoutAbilityClass, 1));
    }
    FGameplayEventData Payload;
    Payload.Instigator = Character;
    Payload.Target = Character;
    Payload.OptionalObject = this;
    UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Character, TAG_Traversal_ScoutTower_Enter, Payload);
    if (!CancelAbilitiesWithTag.IsEmpty())
    {
        Abilities->CancelAbilities(&CancelAbilitiesWithTag);
    }
}

// Only announces the departure. State stays InUse and the tags stay blocked until SetState or
// EndPlay changes that.
void ATowerTipActor::LeaveTower()
{
    ACharacter* Character = ControlledCharacter.Get();
    if (!Character || State != ETowerState::InUse)
    {
        return;
    }
    FGameplayEventData Payload;
    Payload.OptionalObject = this;
    UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Character, TAG_Traversal_ScoutTower_Leave, Payload);
}

void ATowerTipActor::HandleInvestigationLeft()
{
    ACharacter* Character = ControlledCharacter.Get();
    if (!Character)
    {
        return;
    }
    // Finishes running camera blends, then points the controller along the investigation
    // component, so that control resumes in the direction the tower view faces. The character is
    // held weakly, and nothing happens if it is gone.
    if (auto* Camera = Character->FindComponentByClass<UOstraCameraComponent>())
    {
        Camera->FinishAllModeBlends();
    }
    if (auto* Controller = Cast<APlayerController>(Character->GetController()))
    {
        Controller->SetControlRotation(InvestigationComponent->GetComponentRotation());
    }
}

// The new cancellable value is not read: any change during an investigation completes it.
void ATowerTipActor::HandleCancellableChanged()
{
    if (InvestigationComponent->IsInvestigating())
    {
        InvestigationComponent->CompleteInvestigation();
    }
}

// Use this rather than writing State directly, so that the ability blocks follow the state.
void ATowerTipActor::SetState(ETowerState InState)
{
    State = InState;
    RefreshAbilityBlocking();
}

// Keeps one block matched by one unblock, however often it is called. BlockedAbilities records
// which component was blocked: while it is valid a second InUse call adds nothing, and if no
// component was found the next InUse call tries again.
void ATowerTipActor::RefreshAbilityBlocking()
{
    if (State == ETowerState::InUse)
    {
        if (BlockedAbilities.IsValid())
        {
            return;
        }
        if (UAbilitySystemComponent* Abilities = PlayerAbilities())
        {
            // Remembers the tags actually blocked, so that the release lifts the same set even if
            // BlockAbilitiesWithTag is edited in the meantime.
            BlockedTags = BlockAbilitiesWithTag;
            Abilities->BlockAbilitiesWithTags(BlockedTags);
            BlockedAbilities = Abilities;
        }
        return;
    }
    // Releases the component that was blocked, not the current player's, since the pawn may have
    // changed. If that component is gone, only the record is cleared.
    if (UAbilitySystemComponent* Abilities = BlockedAbilities.Get())
    {
        Abilities->UnBlockAbilitiesWithTags(BlockedTags);
    }
    BlockedAbilities.Reset();
    BlockedTags = FGameplayTagContainer();
}
