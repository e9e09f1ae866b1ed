#pragma once
// A piece of an actor's behaviour, owned by the actor (its outer).
#include "Core/Delegate.h"
#include "Framework/EngineTypes.h"
#include "Object/Object.h"

class AActor;

class UActorComponent : public UObject
{
    QS_CLASS(UActorComponent, UObject)
public:
    UActorComponent();

    // The first actor among the outers, kept from construction and renames: components ask it many times a frame.
    AActor* GetOwner() const { return OwnerPrivate; }
    template <typename T>
    T* GetOwner() const
    {
        return Cast<T>(GetOwner());
    }
    UWorld* GetWorld() const override;

    // Lifecycle, driven by the owning actor.
    virtual void OnRegister() {}
    virtual void OnUnregister() {}
    // Only when bWantsInitializeComponent: after registration, before the owner's BeginPlay.
    virtual void InitializeComponent() {}
    virtual void UninitializeComponent() {}
    virtual void BeginPlay();
    virtual void EndPlay(EEndPlayReason Reason);
    virtual void TickComponent(float DeltaTime, ELevelTick TickType);
    virtual void OnComponentDestroyed(bool bDestroyingHierarchy) {}

    void RegisterComponent();
    void UnregisterComponent();
    bool IsRegistered() const { return bRegistered; }
    bool HasBegunPlay() const { return bHasBegunPlay; }
    // Ends play and destroys the component (not its owner).
    void DestroyComponent();
    bool IsBeingDestroyed() const { return bBeingDestroyed; }

    // Activates when bReset or ShouldActivate, raising OnComponentActivated; Deactivate deactivates when
    // ShouldActivate fails (the component is active), raising OnComponentDeactivated.
    virtual void Activate(bool bReset = false);
    virtual void Deactivate();
    // The activation test: an inactive component should activate.
    virtual bool ShouldActivate() const { return !bIsActive; }
    bool IsActive() const { return bIsActive; }
    // (component, bReset) and (component).
    TMulticastDelegate<void(UActorComponent*, bool)> OnComponentActivated;
    TMulticastDelegate<void(UActorComponent*)> OnComponentDeactivated;
    void SetActive(bool bNewActive);

    void SetComponentTickEnabled(bool bEnabled);
    bool IsComponentTickEnabled() const { return PrimaryComponentTick.IsTickFunctionEnabled(); }
    void SetComponentTickInterval(float Interval) { PrimaryComponentTick.TickInterval = Interval; }
    void SetTickableWhenPaused(bool bTickWhenPaused) { PrimaryComponentTick.bTickEvenWhenPaused = bTickWhenPaused; }
    bool IsTickableWhenPaused() const { return PrimaryComponentTick.bTickEvenWhenPaused; }
    bool ComponentHasTag(FName Tag) const;
    // This component ticks after the other one within their tick group (once each; none for null or itself).
    void AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent);
    void RemoveTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent);
    // This component ticks after the actor within their tick group (once; none for null).
    void AddTickPrerequisiteActor(AActor* PrerequisiteActor);

    FTickFunction PrimaryComponentTick;
    bool bAutoActivate = true;
    // Whether the component may shape the navigation (its geometry, modifiers or links). While registered with it
    // set, the world's navigation system is told of its registration, changes and unregistration.
    bool bCanEverAffectNavigation = false;
    // Sets the switch; on a registered component the navigation takes it in or lets it go at once.
    void SetCanEverAffectNavigation(bool bRelevant);
    bool bWantsInitializeComponent = false;
    std::vector<FName> ComponentTags;

protected:
    // The active flag alone, for overrides that run their own activation steps.
    void SetActiveFlag(bool bNewActive) { bIsActive = bNewActive; }

    void OuterChainChanged() override;

private:
    friend class AActor;
    friend class UWorld;
    AActor* OwnerPrivate = nullptr;
    bool bRegistered = false;
    bool bHasBegunPlay = false;
    bool bIsActive = false;
    bool bBeingDestroyed = false;
    bool bInitialized = false;
};
