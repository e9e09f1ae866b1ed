#pragma once
// Makes an actor stand out while it is in focus: the meshes of the actor, of the actors attached to it and of extra
// actors named by the designer are drawn into the custom-depth buffer with the stencil value of a highlight type,
// which the game's post-process turns into the focus highlight; optionally a sound event and a looping effect play
// while in focus. An actor with a focusable of its own among those actors is driven through that focusable.
//
// The highlight type is the owner's override hook when it answers, else the stored HighlightType. The world state
// keeps the types that quests set on actors, also on actors that are not loaded: it hands a stored type to every
// focusable of the actor (SetFocusableState), and begin play applies one stored under the actor's GUID, or moves
// one stored under its object path to its GUID first. The stencil value is always kept current; custom-depth
// rendering is on only while in focus. Targets are gathered at begin play and again only when an owner asks.
// Game thread only; nothing is logged.
#include "Content/StreamableManager.h"
#include "Focusable/FocusDetectorComponent.h"
#include "Focusable/FocusableTypes.h"
#include "GameSystem/WorldStateSystemInterface.h"

#include <memory>
#include <vector>

class UAkAudioEvent;
class UNiagaraComponent;
class UNiagaraSystem;
class UPrimitiveComponent;

class UFocusableComponent : public UFocusDetectorComponent, public IWorldStateFocusable
{
    QS_CLASS(UFocusableComponent, UFocusDetectorComponent)
public:
    UFocusableComponent();

    // What kind of thing it is; read by other systems.
    EFocusableObjectCategory FocusCategory = EFocusableObjectCategory::Default;
    bool bHighlightOwnerActor = true;
    // The actors attached to the owner, recursively.
    bool bHighlightAttachedActors = true;
    // Plays the enter and leave sound events and the world settings' focus-sound effect while in focus.
    bool bEmitsSound = false;
    UAkAudioEvent* EnterFocusSoundEvent = nullptr;
    UAkAudioEvent* LeaveFocusSoundEvent = nullptr;
    std::vector<AActor*> ExtraActorsToHighlight;
    // The effect once loaded, and the component playing it while in focus (transient).
    UNiagaraSystem* LoadedNiagaraFocusSystem = nullptr;
    UNiagaraComponent* SpawnedSoundParticle = nullptr;
    // The stored highlight type.
    EFocusHighlightType HighlightType = EFocusHighlightType::Regular;
    // What the last gathering found (transient).
    std::vector<TWeakObjectPtr<UPrimitiveComponent>> HighlightedPrimitives;
    std::vector<TWeakObjectPtr<UFocusableComponent>> HighlightedFocusables;
    std::vector<AActor*> HighlightActors;
    // A refresh touches the meshes only when forced.
    bool bOnlyForcedRefresh = false;
    TMulticastDelegate<void()> OnHighlightRefreshed;
    // The owner's answer: true, with the type written, to override the stored one.
    TDelegate<bool(EFocusHighlightType&)> HighlightTypeOverride;
    // The focus effect should play (set from entering until leaving focus).
    bool bSoundEffectActive = false;

    virtual void RefreshHighlight(bool bForce);
    virtual bool CanHighlight() const { return GetHighlightType() != EFocusHighlightType::Disabled; }

    // Stores the type and refreshes (with the force) when forced or the type differs.
    void SetHighlight(EFocusHighlightType Type, bool bForce);
    EFocusHighlightType GetHighlightType() const;
    // Regular 225, Important 224, Hostile 226, Disabled 0.
    static int32 GetFocusModeStencilValue(EFocusHighlightType Type);
    void GatherHighlightTargets();
    // The actor's first focusable (subclasses included); none without one.
    static UFocusableComponent* FindFocusableComponent(const AActor* Actor);

    // The world state's stored type: SetHighlight (type, false).
    void SetFocusableState(uint8 State) override;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void EnterFocus() override;
    void LeaveFocus() override;

protected:
    // Applies a type the world state stored for the owner (GUID first, then object path); false when none is stored.
    bool ApplyWorldStateHighlight();
    void PostFocusSound(UAkAudioEvent* Event) const;
    void SpawnFocusEffect();

private:
    std::shared_ptr<FStreamableHandle> EffectLoad;
};

// A focusable whose focus bounds have a fixed size around the centre of its owner's bounds.
class UFocusableCustomExtentComponent : public UFocusableComponent
{
    QS_CLASS(UFocusableCustomExtentComponent, UFocusableComponent)
public:
    FVector CustomExtent;
    void GetFocusBounds(FVector& OutOrigin, FVector& OutExtent) const override;
};
