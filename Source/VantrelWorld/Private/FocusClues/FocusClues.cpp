/*
 * Implements clues that answer to the player's focus mode: a highlight through custom depth, a
 * particle trail along a spline, and a sound source. The trail and the sound react when focus
 * enters or leaves them, and on entering they look up the player pawn and check for the vampire
 * tag. The trail appears for a vampire alone, while the sound has a switch for each form. The
 * highlight is independent of focus and is applied once at the start of play.
 */
#include "Abilities/AbilitySystemComponent.h"
#include "OVVoiceManager.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "FocusClues/FocusableSmellTrail.h"
#include "FocusClues/FocusableSoundSource.h"
#include "FocusClues/SilverHighlightComponent.h"
#include "Focusable/FocusDetectorComponent.h"
#include "Focusable/FocusModeInterface.h"
#include "Framework/BoxComponent.h"
#include "Framework/GameplayStatics.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/SplineComponent.h"
#include "Object/ClassRegistration.h"
#include "VantrelPlayerTags.h"

QS_IMPLEMENT_CLASS(USilverHighlightComponent, "VantrelWorld")
QS_IMPLEMENT_CLASS(AFocusableSmellTrail, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, FocusDetectorComponent);
    QS_PROPERTY(C, Spline);
    QS_PROPERTY(C, SplineBoundingBox);
    QS_PROPERTY(C, ParticleSystem);
})
QS_IMPLEMENT_CLASS(UFocusableSoundSource, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, EnterFocusSoundEvent);
    QS_PROPERTY(C, LeaveFocusSoundEvent);
    QS_PROPERTY(C, bPlayInVampireForm);
    QS_PROPERTY(C, bPlayInHumanForm);
})

namespace
{
// The pawn of player 0 when it is the player character, which this module knows as the focus-mode source.
const APawn* FocusCluePlayer(const UObject& Context)
{
    const APawn* Pawn = UGameplayStatics::GetPlayerPawn(&Context, 0);
    return Cast<IFocusModeInterface>(Pawn) ? Pawn : nullptr;
}

// Decided by a gameplay tag. A pawn without an ability system yields false and is treated as human
// by the callers.
bool IsVampire(const APawn& Player)
{
    const auto* Owner = Cast<IAbilitySystemInterface>(&Player);
    const UAbilitySystemComponent* Abilities = Owner ? Owner->GetAbilitySystemComponent() : nullptr;
    return Abilities && Abilities->HasMatchingGameplayTag(TAG_Player_IsVampire.GetTag());
}

void PostOnRootEmitter(const UActorComponent& Component, UAkAudioEvent* Event)
{
    if (AActor* Owner = Component.GetOwner())
    {
        PostAudioEventOnActor(Event, Owner);
    }
}
} // namespace

void USilverHighlightComponent::BeginPlay()
{
    Super::BeginPlay();
    if (const AActor* Owner = GetOwner())
    {
        // This is a single pass over the components present now; a primitive added later is not
        // marked by it.
        for (UPrimitiveComponent* Primitive : Owner->GetComponents<UPrimitiveComponent>())
        {
            Primitive->SetRenderCustomDepth(true);
        }
    }
}

AFocusableSmellTrail::AFocusableSmellTrail()
{
    PrimaryActorTick.bCanEverTick = true;
    Spline = CreateDefaultSubobject<USplineComponent>("Spline");
    SetRootComponent(Spline);
    SplineBoundingBox = CreateDefaultSubobject<UBoxComponent>("Spline Bounding Box");
    SplineBoundingBox->SetupAttachment(Spline);
}

void AFocusableSmellTrail::BeginPlay()
{
    Super::BeginPlay();
    FBox Bounds;
    const FTransform World = Spline->GetComponentTransform();
    for (const FVector& Point : Spline->Points)
    {
        // The points are stored in the spline's local space, so each is moved to world space
        // before the box grows to include it.
        Bounds += World.TransformPosition(Point);
    }
    // A spline without points leaves the box invalid, and the bounding component then keeps its
    // placed transform and size.
    if (Bounds.bIsValid)
    {
        SplineBoundingBox->SetWorldLocation(Bounds.GetCenter());
        SplineBoundingBox->SetWorldRotation(FRotator(0.0, FRotator::NormalizeAxis(Spline->GetComponentRotation().Yaw), 0.0));
        SplineBoundingBox->SetBoxExtent(Bounds.GetExtent());
    }
    if (FocusDetectorComponent)
    {
        // The handles own these bindings: resetting them in EndPlay is what stops the callbacks.
        EnteredHandle = FocusDetectorComponent->OnEnteredFocusNative.AddScopedUObject(this, &ThisClass::OnEnteredFocus);
        LeftHandle = FocusDetectorComponent->OnLeftFocusNative.AddScopedUObject(this, &ThisClass::OnLeftFocus);
    }
}

void AFocusableSmellTrail::EndPlay(EEndPlayReason Reason)
{
    EnteredHandle.Reset();
    LeftHandle.Reset();
    Super::EndPlay(Reason);
}

void AFocusableSmellTrail::OnEnteredFocus()
{
    const APawn* Player = FocusCluePlayer(*this);
    // For a human player nothing is spawned, so SpawnedEffect stays as it was and OnLeftFocus has
    // nothing new to remove.
    if (!Player || !IsVampire(*Player))
    {
        return;
    }
    UNiagaraComponent* Effect = UNiagaraFunctionLibrary::SpawnSystemAttached(ParticleSystem, Spline, NAME_None, FVector(), FRotator(),
                                                                             EAttachLocation::KeepRelativeOffset, false, false);
    if (!Effect)
    {
        return;
    }
    Effect->Activate(false);
    // The rate grows with the trail, so that longer trails are not thinner: a length of 600 gives
    // 300.
    Effect->SetVariableFloat("Spawn Rate", Spline->GetSplineLength() * 0.5f);
    Effect->SetRenderCustomDepth(true);
    SpawnedEffect = Effect;
}

// Removes the effect if it still exists. The reference is weak, so an effect destroyed elsewhere
// reads as null here.
void AFocusableSmellTrail::OnLeftFocus()
{
    if (UNiagaraComponent* Effect = SpawnedEffect.Get())
    {
        Effect->Deactivate();
        Effect->DestroyComponent();
    }
    SpawnedEffect.Reset();
}

UFocusableSoundSource::UFocusableSoundSource() { bEverMoves = true; }

void UFocusableSoundSource::EnterFocus()
{
    Super::EnterFocus();
    const APawn* Player = FocusCluePlayer(*this);
    if (!Player)
    {
        return;
    }
    const bool bVampire = IsVampire(*Player);
    // Each form needs its own switch. With only bPlayInVampireForm set, a human player hears
    // nothing, and with both switches off the event is never posted.
    if ((bPlayInVampireForm && bVampire) || (bPlayInHumanForm && !bVampire))
    {
        PostOnRootEmitter(*this, EnterFocusSoundEvent);
    }
}

// Posts the leave event without looking at the player or the form, so it also goes out when
// entering focus posted nothing.
void UFocusableSoundSource::LeaveFocus()
{
    Super::LeaveFocus();
    PostOnRootEmitter(*this, LeaveFocusSoundEvent);
}
