/*
 * Picks the interactable the player is aiming at and starts or ends interaction with it.
 * UpdateTarget runs on each tick, when the current target becomes invalid, and from the focus-mode
 * poll: it gathers candidates from a spatial layer, filters them, scores them and hands the lowest
 * score to SetCurrentTarget. That method is where the target changes, so it also ends a running
 * interaction and moves the update binding. Combat, a blocking tag or a ready world ability leaves
 * the player without a target, and fast travel pauses ticking until it is over.
 */
#include "Interactable/PlayerInteractableActivatorComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActiveAbilities/ActiveAbilitiesWorldSubsystem.h"
#include "ActiveAbilities/WorldActivationAbilitySlot.h"
#include "Camera/OstraCameraComponent.h"
#include "Core/ConsoleManager.h"
#include "FastTravelSystem.h"
#include "Focusable/FocusDetectorSystem.h"
#include "Focusable/InteractableComponent.h"
#include "Framework/DebugDraw.h"
#include "Framework/CameraComponent.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialLayer.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelWorldSettings.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UPlayerInteractableActivatorComponent, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, OwnerAbilitySystemComponent, EPropertyFlags::Transient);
    QS_PROPERTY(C, IgnoredActors);
    QS_PROPERTY(C, TargetedInteractable, EPropertyFlags::Transient);
})

namespace
{
TAutoConsoleVariable<float> CVarViewConeAngle("ov.Interaction.ViewConeAngle", 30.0f, FConsoleVariableRange{0.0, 180.0},
                                              "View cone angle in degrees. Interaction needs to be inside this angle to be considered for scoring. Default is "
                                              "30. Setting to 180 in practice turns this off.");

double ViewConeAngleRadians() { return double(CVarViewConeAngle.GetValueOnGameThread()) * 3.14159265358979323846 / 180.0; }

// Comparing cosines avoids an arccosine for each candidate. The default of 30 degrees gives about
// 0.866, and 180 gives -1.
float CosOfViewConeAngle() { return float(std::cos(ViewConeAngleRadians())); }

// Offsets shorter than 0.0001 units become the zero vector, which avoids dividing by a length near
// zero.
FVector UnitOrZero(const FVector& Offset) { return Offset.SizeSquared() < 1e-8 ? FVector::ZeroVector() : Offset / Offset.Size(); }
} // namespace

UPlayerInteractableActivatorComponent::UPlayerInteractableActivatorComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    // Targeting runs at a fixed interval instead of every frame, as each pass can trace once per
    // candidate.
    PrimaryComponentTick.TickInterval = TickSeconds;
}

FVector UPlayerInteractableActivatorComponent::OwnerRootLocation() const
{
    const AActor* Owner = GetOwner();
    const USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector();
}

void UPlayerInteractableActivatorComponent::BeginPlay()
{
    Super::BeginPlay();
    UWorld* World = GetWorld();
    UOstraSpatialSubsystem* Spatial = World ? World->GetSubsystem<UOstraSpatialSubsystem>() : nullptr;
    // Stays null when there is no spatial subsystem; UpdateTarget then finds no candidates and
    // clears the target.
    FocusDetectorsLayer = Spatial ? Spatial->FindLayer(TAG_OstraSpatialSystem_Layers_FocusDetectors) : nullptr;
    AActor* Owner = GetOwner();
    // The owner is ignored both as a candidate and as an obstacle for the line-of-sight trace.
    IgnoredActors = {Owner};
    const auto* AbilityOwner = Cast<IAbilitySystemInterface>(Owner);
    OwnerAbilitySystemComponent = AbilityOwner ? AbilityOwner->GetAbilitySystemComponent() : nullptr;
    if (OwnerAbilitySystemComponent)
    {
        CombatTagHandle = OwnerAbilitySystemComponent->RegisterGameplayTagEvent(TAG_Character_IsInCombat.GetTag())
                              .AddUObject(this, &ThisClass::OnIsInCombatTagChanged);
    }
    // The cosine is cached and recomputed only when the console variable changes, so the value
    // must be set once here before the first change.
    CosViewConeAngle = CosOfViewConeAngle();
    ViewConeHandle = CVarViewConeAngle->OnChanged().AddWeakLambda(this, [this](IConsoleVariable*) { CosViewConeAngle = CosOfViewConeAngle(); });
    if (UFastTravelSystem* FastTravel = World ? World->GetSubsystem<UFastTravelSystem>() : nullptr)
    {
        FastTravelStartedHandle = FastTravel->OnFastTravelStartedDelegate.AddUObject(this, &ThisClass::OnFastTravelStarted);
        FastTravelledHandle = FastTravel->OnFastTravelledDelegate.AddUObject(this, &ThisClass::OnFastTravelled);
    }
}

void UPlayerInteractableActivatorComponent::EndPlay(EEndPlayReason Reason)
{
    if (TargetedInteractable)
    {
        // The target can outlive this component, so its update event must not keep the binding.
        TargetedInteractable->OnInteractableUpdated.Remove(TargetUpdatedHandle);
    }
    TargetUpdatedHandle.Reset();
    UWorld* World = GetWorld();
    if (UFastTravelSystem* FastTravel = World ? World->GetSubsystem<UFastTravelSystem>() : nullptr)
    {
        FastTravel->OnFastTravelStartedDelegate.Remove(FastTravelStartedHandle);
        FastTravel->OnFastTravelledDelegate.Remove(FastTravelledHandle);
    }
    FastTravelStartedHandle.Reset();
    FastTravelledHandle.Reset();
    if (OwnerAbilitySystemComponent)
    {
        OwnerAbilitySystemComponent->UnregisterGameplayTagEvent(CombatTagHandle, TAG_Character_IsInCombat.GetTag());
    }
    CombatTagHandle.Reset();
    // The console variable outlives the component, so its change callback has to be removed by
    // handle.
    CVarViewConeAngle->OnChanged().Remove(ViewConeHandle);
    ViewConeHandle.Reset();
    if (World)
    {
        World->GetTimerManager().ClearTimer(FocusPollTimer);
    }
    Super::EndPlay(Reason);
}

void UPlayerInteractableActivatorComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    Super::TickComponent(DeltaTime, TickType);
    UpdateTarget();
}

bool UPlayerInteractableActivatorComponent::IsWorldActivationReady() const
{
    UWorld* World = GetWorld();
    const auto* Abilities = World ? World->GetSubsystem<UActiveAbilitiesWorldSubsystem>() : nullptr;
    // Only the first slot is looked at. While its ability can be activated, targeting and starting
    // an interaction both stand back.
    return Abilities && Abilities->Slot1Ability && Abilities->Slot1Ability->bCanBeActivated;
}

void UPlayerInteractableActivatorComponent::UpdateTarget()
{
    // Blocking clears the target instead of just skipping the update, so a prompt already shown
    // goes away and a running interaction ends.
    if ((OwnerAbilitySystemComponent && OwnerAbilitySystemComponent->HasMatchingGameplayTag(TAG_Player_Input_BlockInteractions.GetTag())) ||
        IsWorldActivationReady())
    {
        ClearTarget();
        return;
    }
    Candidates.clear();
    const UOstraSpatialLayer* Layer = FocusDetectorsLayer.Get();
    if (Layer)
    {
        const UVantrelWorldSettings* Settings = GetDefault<UVantrelWorldSettings>();
        const FVector Origin = OwnerRootLocation();
        FOstraSpatialQueryRequest Request;
        Request.Center = Origin;
        // One query with the largest range covers every range setting; the candidate's own range
        // is checked further down.
        Request.Distance = Settings->GetLargestInteractionRange();
        Layer->ForEachElement(Request, [&](FOstraSpatialElement* Element) {
            auto* Candidate = Cast<UInteractableComponent>(Element ? Element->GetProxyObject() : nullptr);
            if (!Candidate || !Candidate->IsInteractable())
            {
                return true;
            }
            if (std::find(IgnoredActors.begin(), IgnoredActors.end(), Element->GetActor()) != IgnoredActors.end())
            {
                return true;
            }
            const double Range = Settings->GetInteractionRangeDistance(Candidate->GetInteractionRange());
            // Distance is measured to the focus box, not its centre, so large objects can be
            // reached from their edge. With a range of 200 and the nearest point 150 away, 22500
            // is within 40000. The range test comes first because IsCandidateValid may run a line
            // trace.
            if (Candidate->ComputeFocusBox().ComputeSquaredDistanceToPoint(Origin) > Range * Range || !IsCandidateValid(Candidate))
            {
                return true;
            }
            Candidates.push_back(Candidate);
            return true;
        });
    }
    UInteractableComponent* Best = nullptr;
    float BestScore = 0.0f;
    for (const TWeakObjectPtr<UInteractableComponent>& Candidate : Candidates)
    {
        UInteractableComponent* Live = Candidate.Get();
        const float Score = Live ? ScoreCandidate(*Live) : 0.0f;
        // The lowest score wins, and on a tie the earlier candidate stays. The check for no best
        // yet lets the first live candidate in whatever its score, although BestScore starts at 0.
        if (Live && (!Best || Score < BestScore))
        {
            Best = Live;
            BestScore = Score;
        }
    }
    // Also called with null when nothing qualified, which drops the old target.
    SetCurrentTarget(Best, false);
    DrawDebug(Best);
}

void UPlayerInteractableActivatorComponent::DrawDebug(const UInteractableComponent* Best) const
{
    const int32 Level = UFocusDetectorSystem::GetDebugInfoLevel();
    if (Level < 1)
    {
        return;
    }
    // Recorded, never drawn: each candidate's score (lower wins; the chosen one green) and, at 5, the view cone.
    const UWorld* World = GetWorld();
    const FVector Origin = OwnerRootLocation();
    const double MaxRange = UFocusDetectorSystem::GetDebugInfoMaxRange();
    for (const TWeakObjectPtr<UInteractableComponent>& Candidate : Candidates)
    {
        const UInteractableComponent* Live = Candidate.Get();
        // The debug range limits only which scores are recorded; it has no effect on the choice of
        // target.
        if (Live && FVector::DistSquared(Live->GetComponentLocation(), Origin) <= MaxRange * MaxRange)
        {
            DrawDebugString(World, Live->GetComponentLocation(), std::to_string(ScoreCandidate(*Live)), Live == Best ? FColor{0, 255, 0, 255} : FColor{255, 255, 255, 255});
        }
    }
    const auto* Pawn = Cast<APawn>(GetOwner());
    const UCameraComponent* Camera = Pawn ? Pawn->FindComponentByClass<UCameraComponent>() : nullptr;
    if (Level >= 5 && Camera)
    {
        const float HalfAngle = float(ViewConeAngleRadians());
        DrawDebugCone(World, Camera->GetComponentLocation(), Pawn->GetControlRotation().Vector(), float(MaxRange), HalfAngle, HalfAngle, FColor{255, 255, 0, 255});
    }
}

// Conditions that must also hold while a target is kept. Range is not among them; UpdateTarget
// checks it while gathering. Being in combat rejects every candidate.
bool UPlayerInteractableActivatorComponent::IsCandidateValid(const UInteractableComponent* Candidate) const
{
    return Candidate && Candidate->ShouldShowPrompt() && HasLineOfSight(*Candidate) && IsInViewCone(*Candidate) && !bIsInCombat;
}

bool UPlayerInteractableActivatorComponent::HasLineOfSight(const UInteractableComponent& Candidate) const
{
    UWorld* World = GetWorld();
    const AActor* Owner = GetOwner();
    if (!World || !Owner)
    {
        return false;
    }
    const UCameraComponent* Camera = Owner->FindComponentByClass<UCameraComponent>();
    // The trace starts at the camera when the owner has one, so it follows what the player sees
    // rather than where the character stands.
    const FVector Start = Camera ? Camera->GetComponentLocation() : OwnerRootLocation();
    FCollisionQueryParams Params;
    for (AActor* Ignored : IgnoredActors)
    {
        Params.AddIgnoredActor(Ignored);
    }
    // The candidate's own actor is ignored, otherwise its mesh could block the trace to its own
    // component.
    Params.AddIgnoredActor(Candidate.GetOwner());
    FHitResult Hit;
    if (!World->LineTraceSingleByChannel(Hit, Start, Candidate.GetComponentLocation(), ECollisionChannel::ECC_Visibility, Params))
    {
        return true;
    }
    // Something was hit. The candidate may still accept that hit through its override; without one
    // it counts as blocked.
    return Candidate.LineOfSightOverride.IsBound() && Candidate.LineOfSightOverride.Execute(Hit, Params);
}

bool UPlayerInteractableActivatorComponent::IsInViewCone(const UInteractableComponent& Candidate) const
{
    const auto* Pawn = Cast<APawn>(GetOwner());
    const UCameraComponent* Camera = Pawn ? Pawn->FindComponentByClass<UCameraComponent>() : nullptr;
    if (!Camera)
    {
        return false;
    }
    const FVector Direction = UnitOrZero(Candidate.GetComponentLocation() - Camera->GetComponentLocation());
    const FVector Forward = Pawn->GetControlRotation().Vector();
    // The comparison is strict. At 30 degrees, a candidate 20 degrees off the control rotation
    // gives about 0.94 and passes, while one at 40 degrees gives about 0.77 and fails. A candidate
    // exactly at the camera gives 0 and fails too.
    return Forward.Dot(Direction) > double(CosViewConeAngle);
}

// Weighs squared distance by how far the candidate is from the centre of view; lower is better. At
// 200 units with a dot of 0.9 the score is 0.1 * 40000 = 4000, which beats 100 units with a dot of
// 0.5, at 0.5 * 10000 = 5000. So careful aim can outweigh being nearer.
float UPlayerInteractableActivatorComponent::ScoreCandidate(const UInteractableComponent& Candidate) const
{
    const FVector Location = Candidate.GetComponentLocation();
    const float DistanceSquared = float(FVector::DistSquared(OwnerRootLocation(), Location));
    const APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0);
    const APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager : nullptr;
    if (!Camera)
    {
        // Without a camera manager only distance counts, so the nearest candidate wins.
        return DistanceSquared;
    }
    const FVector Direction = UnitOrZero(Location - Camera->GetCameraLocation());
    const float Dot = float(Camera->GetCameraRotation().Vector().Dot(Direction));
    return (1.0f - Dot) * DistanceSquared;
}

void UPlayerInteractableActivatorComponent::SetCurrentTarget(UInteractableComponent* NewTarget, bool bForce)
{
    // Ticks that choose the same target stop here, so they do not interrupt a running interaction
    // or repeat the broadcast. bForce goes through the whole change anyway.
    if (!bForce && NewTarget == TargetedInteractable)
    {
        return;
    }
    // Ends the interaction while the old target is still set, before it is told that it is no
    // longer targeted.
    EndInteractionWithTarget();
    if (UInteractableComponent* Old = TargetedInteractable)
    {
        // Unbinding before SetTargeted(false) keeps an update raised by the old target during that
        // call from coming back into OnTargetUpdated.
        Old->OnInteractableUpdated.Remove(TargetUpdatedHandle);
        TargetUpdatedHandle.Reset();
        Old->SetTargeted(false);
    }
    // Assigned before SetTargeted(true), so handlers that call back into this component already
    // find the new target.
    TargetedInteractable = NewTarget;
    if (NewTarget)
    {
        TargetUpdatedHandle = NewTarget->OnInteractableUpdated.AddUObject(this, &ThisClass::OnTargetUpdated);
        NewTarget->SetTargeted(true);
    }
    OnTargetedInteractableChanged.Broadcast(NewTarget);
}

void UPlayerInteractableActivatorComponent::OnTargetUpdated()
{
    // A target that no longer qualifies leads to a full new search. One that still does is
    // broadcast again, so listeners can refresh what they show for it.
    if (!IsCandidateValid(TargetedInteractable))
    {
        UpdateTarget();
        return;
    }
    OnTargetedInteractableChanged.Broadcast(TargetedInteractable);
}

void UPlayerInteractableActivatorComponent::ClearTarget()
{
    Candidates.clear();
    SetCurrentTarget(nullptr, false);
}

void UPlayerInteractableActivatorComponent::StartInteractionWithTarget()
{
    UInteractableComponent* Target = TargetedInteractable;
    // Checked again although targeting filters as well, because combat, a montage or a ready
    // ability can begin between two target updates.
    if (!Target || !Target->IsInteractionEnabled() || Target->IsMontagePlaying() || bIsInCombat || IsWorldActivationReady())
    {
        return;
    }
    UWorld* World = GetWorld();
    // Interaction is refused when slow motion has all but stopped time: a dilation of 0.01 or less
    // counts as stopped.
    if (World && World->GetSubsystem<USlowMotionSubsystem>() && std::abs(World->GetEffectiveTimeDilation()) <= 0.01f)
    {
        return;
    }
    // The flag limits this component to one count of the tag, even if interaction is started twice
    // without an end.
    if (OwnerAbilitySystemComponent && !bHoldsInteractingTag)
    {
        OwnerAbilitySystemComponent->AddLooseGameplayTag(TAG_Player_IsInteracting.GetTag());
        bHoldsInteractingTag = true;
    }
    // Remembered before the start call, so an end requested from inside that call knows what to
    // end. The weak pointer allows for the target being destroyed meanwhile.
    InteractingWith = Target;
    if (Target->bUsesAbilityInteraction)
    {
        Target->StartAbilityInteraction();
    }
    else
    {
        Target->StartInteraction();
    }
    OnInteractionStartedNative.Broadcast();
}

// Can be called with nothing running, as SetCurrentTarget does on each change of target. It ends
// what was started, which is held apart from the current target.
void UPlayerInteractableActivatorComponent::EndInteractionWithTarget()
{
    // Only the count this activator added: other sources keep theirs.
    if (OwnerAbilitySystemComponent && bHoldsInteractingTag)
    {
        OwnerAbilitySystemComponent->RemoveLooseGameplayTag(TAG_Player_IsInteracting.GetTag());
    }
    bHoldsInteractingTag = false;
    UInteractableComponent* Interacting = InteractingWith.Get();
    // Cleared before the end call, so a nested call finds nothing left to end.
    InteractingWith.Reset();
    if (Interacting && Interacting->HasBegunPlay())
    {
        // The running mode decides, not bUsesAbilityInteraction, so a setting changed midway still
        // ends what was started.
        if (Interacting->bAbilityInteractionActive)
        {
            Interacting->EndAbilityInteraction();
        }
        else
        {
            Interacting->EndInteraction();
        }
    }
}

// Focus mode adds a repeating poll of the view position on top of the normal tick; leaving it
// stops the timer.
void UPlayerInteractableActivatorComponent::SetInFocusMode(bool bOn)
{
    bInFocusMode = bOn;
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    if (!bOn)
    {
        World->GetTimerManager().ClearTimer(FocusPollTimer);
        return;
    }
    // The camera is looked up only here and then cached weakly. If none is found, the polls do
    // nothing until focus mode is switched on again with a camera present.
    if (!ViewCamera.IsValid())
    {
        const APawn* Pawn = UGameplayStatics::GetPlayerPawn(this, 0);
        ViewCamera = Pawn ? Pawn->FindComponentByClass<UOstraCameraComponent>() : nullptr;
    }
    if (const UOstraCameraComponent* Camera = ViewCamera.Get())
    {
        // Takes the present position as the baseline, so the first poll measures movement since
        // focus mode began and not since an earlier session.
        LastViewLocation = Camera->GetCachedView().Location;
    }
    World->GetTimerManager().SetTimer(FocusPollTimer, this, &ThisClass::PollView, FocusPollSeconds, true);
}

void UPlayerInteractableActivatorComponent::PollView()
{
    const UOstraCameraComponent* Camera = ViewCamera.Get();
    if (!Camera)
    {
        return;
    }
    const FVector View = Camera->GetCachedView().Location;
    // Each axis is compared separately, and movement on one of them is enough. Turning the view
    // without moving does not count here; the normal tick picks that up.
    if (std::abs(View.X - LastViewLocation.X) > FocusPollMinMove || std::abs(View.Y - LastViewLocation.Y) > FocusPollMinMove ||
        std::abs(View.Z - LastViewLocation.Z) > FocusPollMinMove)
    {
        UpdateTarget();
    }
    // The baseline moves at each poll, so a slow drift below the threshold per poll does not build
    // up into an update.
    LastViewLocation = View;
}

// Only the flag changes here; the next target update applies it through IsCandidateValid.
void UPlayerInteractableActivatorComponent::OnIsInCombatTagChanged(const FGameplayTag Tag, int32 Count) { bIsInCombat = Count > 0; }

void UPlayerInteractableActivatorComponent::OnFastTravelStarted()
{
    // The target is cleared before ticking stops, because no later tick would clear it during the
    // journey.
    ClearTarget();
    SetComponentTickEnabled(false);
}

void UPlayerInteractableActivatorComponent::OnFastTravelled() { SetComponentTickEnabled(true); }
