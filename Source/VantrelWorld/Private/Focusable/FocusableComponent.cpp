/*
 * Shows an actor in focus mode through custom depth: the stencil value carries the highlight type,
 * and the render flag turns the effect on or off. BeginPlay gathers the primitives and nested
 * focusables to drive, then takes a type from the world state or from the component itself and
 * pushes it out through RefreshHighlight. EnterFocus and LeaveFocus flip the render flag and
 * handle sound and particle. The gathered lists are a snapshot, so a primitive added later is left
 * out until GatherHighlightTargets runs again.
 */
#include "Focusable/FocusableComponent.h"
#include "Framework/WorldContextSubsystem.h"
#include "OVVoiceManager.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Content/AssetManager.h"
#include "Focusable/FocusModeInterface.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "VantrelWorldSettings.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UFocusableComponent, "VantrelWorld", [](auto& C) {
    C.template Interface<IWorldStateFocusable>();
    QS_PROPERTY(C, FocusCategory);
    QS_PROPERTY(C, bHighlightOwnerActor);
    QS_PROPERTY(C, bHighlightAttachedActors);
    QS_PROPERTY(C, bEmitsSound);
    QS_PROPERTY(C, EnterFocusSoundEvent);
    QS_PROPERTY(C, LeaveFocusSoundEvent);
    QS_PROPERTY(C, ExtraActorsToHighlight);
    QS_PROPERTY(C, HighlightType);
})
QS_IMPLEMENT_CLASS(UFocusableCustomExtentComponent, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, CustomExtent); })

namespace
{
UWorldStateSystemInterface* FindFocusableWorldState(const UActorComponent& Component)
{
    return GetSubsystem<UWorldStateSystemInterface>(&Component);
}
} // namespace

UFocusableComponent::UFocusableComponent()
{
    SphereRadius = 1.0f;
    PrimaryComponentTick.bCanEverTick = false;
}

// An unchanged type is ignored unless bForce is set. Force also carries through to
// RefreshHighlight, where it gets past the registration check.
void UFocusableComponent::SetHighlight(EFocusHighlightType Type, bool bForce)
{
    if (bForce || Type != HighlightType)
    {
        HighlightType = Type;
        RefreshHighlight(bForce);
    }
}

EFocusHighlightType UFocusableComponent::GetHighlightType() const
{
    // The override works on a copy. Its edit counts only when it returns true; on false the stored
    // type is returned.
    EFocusHighlightType Type = HighlightType;
    return HighlightTypeOverride.IsBound() && HighlightTypeOverride.Execute(Type) ? Type : HighlightType;
}

// Hostile gives 226, for example, while Disabled gives 0. World state bytes are cast to the enum
// without a range check, so a byte that matches no enumerator also leaves the switch and gives 0.
int32 UFocusableComponent::GetFocusModeStencilValue(EFocusHighlightType Type)
{
    switch (Type)
    {
    case EFocusHighlightType::Regular: return 225;
    case EFocusHighlightType::Important: return 224;
    case EFocusHighlightType::Hostile: return 226;
    case EFocusHighlightType::Disabled: break;
    }
    return 0;
}

void UFocusableComponent::SetFocusableState(uint8 State) { SetHighlight(EFocusHighlightType(State), false); }

UFocusableComponent* UFocusableComponent::FindFocusableComponent(const AActor* Actor) { return Actor ? Actor->FindComponentByClass<UFocusableComponent>() : nullptr; }

// Sorts the actors into two groups. One that has its own focusable component is driven through
// that component, so the choice of its primitives stays there; one without contributes its
// primitives directly.
void UFocusableComponent::GatherHighlightTargets()
{
    HighlightedPrimitives.clear();
    HighlightActors.clear();
    HighlightedFocusables.clear();
    AActor* Owner = GetOwner();
    if (bHighlightOwnerActor && Owner)
    {
        HighlightActors.push_back(Owner);
    }
    if (bHighlightAttachedActors && Owner)
    {
        // The owner is already in the list, so it must not be reset here: false asks for that, and
        // true also collects actors attached to attached ones.
        Owner->GetAttachedActors(HighlightActors, false, true);
    }
    // Duplicates are not filtered. An actor that is both attached and listed as extra is visited
    // twice, which only sets the same values again.
    HighlightActors.insert(HighlightActors.end(), ExtraActorsToHighlight.begin(), ExtraActorsToHighlight.end());
    for (AActor* Actor : HighlightActors)
    {
        if (!IsValid(Actor))
        {
            continue;
        }
        UFocusableComponent* Found = FindFocusableComponent(Actor);
        // The owner's lookup normally finds this very component. Without the last test it would
        // enter its own focusable list, and RefreshHighlight would call itself without end. A
        // component being destroyed counts as absent, so its actor's primitives are driven
        // directly.
        if (!Found || Found->IsBeingDestroyed() || Found == this)
        {
            for (UPrimitiveComponent* Primitive : Actor->GetComponents<UPrimitiveComponent>())
            {
                HighlightedPrimitives.push_back(Primitive);
            }
        }
        else
        {
            HighlightedFocusables.push_back(Found);
        }
    }
}

void UFocusableComponent::RefreshHighlight(bool bForce)
{
    // An unforced call can stop here although SetHighlight has already stored the new type. The
    // primitives then keep the old stencil until a later refresh gets through.
    if (!bForce && (!IsRegistered() || bOnlyForcedRefresh))
    {
        return;
    }
    const EFocusHighlightType Type = GetHighlightType();
    const int32 Stencil = GetFocusModeStencilValue(Type);
    for (const TWeakObjectPtr<UPrimitiveComponent>& Primitive : HighlightedPrimitives)
    {
        if (UPrimitiveComponent* Live = Primitive.Get(); Live && Live->CustomDepthStencilValue != Stencil)
        {
            Live->SetCustomDepthStencilValue(Stencil);
        }
    }
    for (const TWeakObjectPtr<UFocusableComponent>& Focusable : HighlightedFocusables)
    {
        if (UFocusableComponent* Live = Focusable.Get())
        {
            // Forced, so that the nested component passes the type on to its own targets even if
            // its stored type already matches. It uses its own bIsInFocus for the render flag.
            Live->SetHighlight(Type, true);
        }
    }
    for (const TWeakObjectPtr<UPrimitiveComponent>& Primitive : HighlightedPrimitives)
    {
        if (UPrimitiveComponent* Live = Primitive.Get())
        {
            // Uses the current focus flag, so a type change outside focus mode updates the stencil
            // without making the highlight appear.
            Live->SetRenderCustomDepth(bIsInFocus);
        }
    }
    OnHighlightRefreshed.Broadcast();
}

// Returns true when a stored state was found and applied. On false the caller has to apply the
// component's own type. The GUID entry wins; the path is tried only when the GUID is invalid or
// has no entry.
bool UFocusableComponent::ApplyWorldStateHighlight()
{
    AActor* Owner = GetOwner();
    UWorldStateSystemInterface* WorldState = Owner ? FindFocusableWorldState(*this) : nullptr;
    if (!WorldState)
    {
        return false;
    }
    const FGuid& Guid = Owner->PersistentActorGuid;
    uint8 Stored = 0;
    if (Guid.IsValid() && WorldState->GetFocusableStateById(Guid, Stored))
    {
        SetHighlight(EFocusHighlightType(Stored), true);
        return true;
    }
    const FString Path = FSoftObjectPath(Owner).ToString();
    if (!WorldState->GetFocusableStateByName(Path, Stored))
    {
        return false;
    }
    // A quest set it while the actor was not loaded: from now on it is kept under the actor's GUID. A spawned actor
    // has no GUID to keep it under, so the entry stays where it is.
    if (Guid.IsValid())
    {
        WorldState->RemoveFocusableStateByName(Path);
        WorldState->SetFocusableStateById(Guid, Stored);
    }
    SetHighlight(EFocusHighlightType(Stored), true);
    return true;
}

void UFocusableComponent::BeginPlay()
{
    Super::BeginPlay();
    GatherHighlightTargets();
    if (!ApplyWorldStateHighlight())
    {
        // With no stored state, the override's answer becomes the stored type. The refresh is
        // forced because the stencils have not been written yet, even if the type did not change.
        HighlightType = GetHighlightType();
        RefreshHighlight(true);
    }
    if (bEmitsSound)
    {
        const FSoftObjectPath Effect = GetDefault<UVantrelWorldSettings>()->FocusSoundSourceNiagaraSystem.ToSoftObjectPath();
        // The load can finish after the component is gone, hence the weak pointer. The path is
        // captured by value because the local ends with this block.
        EffectLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad(Effect, [Self = TWeakObjectPtr<UFocusableComponent>(this), Effect] {
            UFocusableComponent* Component = Self.Get();
            if (!Component)
            {
                return;
            }
            Component->LoadedNiagaraFocusSystem = Cast<UNiagaraSystem>(Effect.ResolveObject());
            // Focus may have started during the load. EnterFocus then set the flag without a
            // particle to show, so it is spawned now. If focus has ended again, LeaveFocus has
            // cleared the flag and nothing appears.
            if (Component->bSoundEffectActive)
            {
                Component->SpawnFocusEffect();
            }
        });
    }
}

void UFocusableComponent::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    if (IFocusModeInterface* Source = Cast<IFocusModeInterface>(UGameplayStatics::GetPlayerPawn(this, 0)))
    {
        Source->OnFocusModeChanged.RemoveAll(this);
    }
}

void UFocusableComponent::PostFocusSound(UAkAudioEvent* Event) const
{
    if (AActor* Owner = GetOwner())
    {
        PostAudioEventOnActor(Event, Owner);
    }
}

// Spawns at most one particle. The flag at the end is set even when nothing could be spawned,
// which is how the load callback knows that the effect is still wanted.
void UFocusableComponent::SpawnFocusEffect()
{
    AActor* Owner = GetOwner();
    USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
    if (LoadedNiagaraFocusSystem && Root && !SpawnedSoundParticle)
    {
        // The final false turns auto-destroy off, so the particle stays until LeaveFocus destroys
        // it.
        SpawnedSoundParticle = UNiagaraFunctionLibrary::SpawnSystemAttached(LoadedNiagaraFocusSystem, Root, NAME_None, FVector(), FRotator(),
                                                                            EAttachLocation::KeepRelativeOffset, false);
        if (SpawnedSoundParticle)
        {
            SpawnedSoundParticle->SetRenderCustomDepth(true);
            SpawnedSoundParticle->SetCustomDepthStencilValue(GetFocusModeStencilValue(GetHighlightType()));
        }
    }
    bSoundEffectActive = true;
}

void UFocusableComponent::EnterFocus()
{
    Super::EnterFocus();
    // The stencils already hold the type from the last refresh, so only the render flag has to
    // change.
    for (const TWeakObjectPtr<UPrimitiveComponent>& Primitive : HighlightedPrimitives)
    {
        if (UPrimitiveComponent* Live = Primitive.Get())
        {
            Live->SetRenderCustomDepth(true);
        }
    }
    if (bEmitsSound && CanHighlight())
    {
        PostFocusSound(EnterFocusSoundEvent);
    }
    SpawnFocusEffect();
}

void UFocusableComponent::LeaveFocus()
{
    Super::LeaveFocus();
    for (const TWeakObjectPtr<UPrimitiveComponent>& Primitive : HighlightedPrimitives)
    {
        if (UPrimitiveComponent* Live = Primitive.Get())
        {
            Live->SetRenderCustomDepth(false);
        }
    }
    // The flag is cleared below, so a second LeaveFocus without an EnterFocus in between posts no
    // second sound.
    if (bEmitsSound && bSoundEffectActive)
    {
        PostFocusSound(LeaveFocusSoundEvent);
        if (SpawnedSoundParticle)
        {
            SpawnedSoundParticle->Deactivate();
            SpawnedSoundParticle->DestroyComponent();
            SpawnedSoundParticle = nullptr;
        }
        bSoundEffectActive = false;
    }
}

// The base class supplies the origin only; the extent it computes is dropped in favour of
// CustomExtent.
void UFocusableCustomExtentComponent::GetFocusBounds(FVector& OutOrigin, FVector& OutExtent) const
{
    FVector Ignored;
    UFocusDetectorComponent::GetFocusBounds(OutOrigin, Ignored);
    OutExtent = CustomExtent;
}
