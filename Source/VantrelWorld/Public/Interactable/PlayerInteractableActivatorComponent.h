#pragma once
// Sits on the player character and decides which interactable the interaction input uses now. Every 0.2 s (its tick),
// and in focus mode every 0.05 s once the camera moved more than 7.5 on an axis, it asks the focus-detector layer for
// the detectors within the largest interaction range and keeps the interactables within their own range that show a
// prompt, can be seen from the camera, lie inside the view cone ("ov.Interaction.ViewConeAngle") and while the player
// is not in combat; the lowest (1 - dot) * d^2 is the target. The cheap tests come before the line trace and the cone.
//
// The target changes only in SetCurrentTarget: the running interaction ends, the old target is un-targeted (its
// binding removed), the new one targeted, then OnTargetedInteractableChanged; at most one interactable is targeted.
// "Player.IsInteracting" is held from StartInteractionWithTarget to the next end; the activator removes only the count
// it added. During fast travel it neither ticks nor has a target. Game thread only; nothing is logged.
#include "Core/Delegate.h"
#include "Core/ScriptDelegate.h"
#include "Framework/SceneComponent.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UAbilitySystemComponent;
class UInteractableComponent;
class UOstraCameraComponent;
class UOstraSpatialLayer;

class UPlayerInteractableActivatorComponent : public USceneComponent
{
    QS_CLASS(UPlayerInteractableActivatorComponent, USceneComponent)
public:
    static constexpr float TickSeconds = 0.2f;
    static constexpr float FocusPollSeconds = 0.05f;
    static constexpr double FocusPollMinMove = 7.5;

    UPlayerInteractableActivatorComponent();

    // (new target, none) after every change, and again when the target's state changes while it stays valid.
    TScriptMulticastDelegate<void(UInteractableComponent*)> OnTargetedInteractableChanged;
    TMulticastDelegate<void()> OnInteractionStartedNative;
    UAbilitySystemComponent* OwnerAbilitySystemComponent = nullptr;
    std::vector<AActor*> IgnoredActors;
    UInteractableComponent* TargetedInteractable = nullptr;
    TWeakObjectPtr<UOstraSpatialLayer> FocusDetectorsLayer;
    TWeakObjectPtr<UInteractableComponent> InteractingWith;
    std::vector<TWeakObjectPtr<UInteractableComponent>> Candidates;
    bool bIsInCombat = false;
    TWeakObjectPtr<UOstraCameraComponent> ViewCamera;
    FVector LastViewLocation;
    // -1 until begin play.
    float CosViewConeAngle = -1.0f;
    bool bInFocusMode = false;

    // The interaction input pressed and released.
    void StartInteractionWithTarget();
    void EndInteractionWithTarget();
    UInteractableComponent* GetTargetedInteractable() const { return TargetedInteractable; }
    // Whether the player interacts with an interactable now.
    virtual bool IsInteractionRunning() const { return InteractingWith.IsValid(); }
    void SetInFocusMode(bool bOn);
    void OnIsInCombatTagChanged(const FGameplayTag Tag, int32 Count);
    void OnFastTravelStarted();
    void OnFastTravelled();

    void UpdateTarget();
    void SetCurrentTarget(UInteractableComponent* NewTarget, bool bForce);
    void ClearTarget();
    bool IsCandidateValid(const UInteractableComponent* Candidate) const;
    bool HasLineOfSight(const UInteractableComponent& Candidate) const;
    bool IsInViewCone(const UInteractableComponent& Candidate) const;
    float ScoreCandidate(const UInteractableComponent& Candidate) const;
    void DrawDebug(const UInteractableComponent* Best) const;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;

private:
    void OnTargetUpdated();
    void PollView();
    bool IsWorldActivationReady() const;
    FVector OwnerRootLocation() const;

    FDelegateHandle TargetUpdatedHandle;
    FDelegateHandle CombatTagHandle;
    FDelegateHandle ViewConeHandle;
    FDelegateHandle FastTravelStartedHandle;
    FDelegateHandle FastTravelledHandle;
    FTimerHandle FocusPollTimer;
    // The one count of "Player.IsInteracting" this activator added.
    bool bHoldsInteractingTag = false;
};
