/*
 * Carries a component through registration, play, activation and destruction, with a flag
 * recording each stage. Registering it may also tell the navigation system and activate it;
 * BeginPlay hands its tick function to the world and EndPlay takes it back. DestroyComponent
 * unwinds the stages that were reached, in reverse, before the owner lets go of the component. The
 * world is reached through the cached owner, so a component with no actor among its outers has no
 * world and registers no tick.
 */
#include "Framework/ActorComponent.h"

#include <algorithm>
#include "Framework/Actor.h"
#include "Framework/NavigationSystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UActorComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, bAutoActivate);
    QS_PROPERTY(C, bCanEverAffectNavigation);
    QS_PROPERTY(C, ComponentTags);
})

UActorComponent::UActorComponent() : OwnerPrivate(GetTypedOuter<AActor>()) { PrimaryComponentTick.bCanEverTick = false; }

void UActorComponent::OuterChainChanged() { OwnerPrivate = GetTypedOuter<AActor>(); }

UWorld* UActorComponent::GetWorld() const
{
    AActor* Owner = GetOwner();
    return Owner ? Owner->GetWorld() : nullptr;
}

void UActorComponent::BeginPlay()
{
    bHasBegunPlay = true;
    if (PrimaryComponentTick.bCanEverTick)
    {
        // Play starts from bStartWithTickEnabled, overwriting any enabled state set earlier.
        PrimaryComponentTick.bEnabled = PrimaryComponentTick.bStartWithTickEnabled;
        if (UWorld* World = GetWorld())
        {
            World->RegisterTickFunction(this, &PrimaryComponentTick);
        }
    }
}

void UActorComponent::EndPlay(EEndPlayReason Reason)
{
    if (UWorld* World = GetWorld())
    {
        World->UnregisterTickFunction(&PrimaryComponentTick);
    }
    bHasBegunPlay = false;
}

// Every ticking component calls it each frame: with the other hot code.
[[gnu::hot]] void UActorComponent::TickComponent(float DeltaTime, ELevelTick TickType) {}

void UActorComponent::RegisterComponent()
{
    if (bRegistered)
    {
        return;
    }
    // Set before OnRegister, so a nested RegisterComponent call from an override returns at once.
    bRegistered = true;
    OnRegister();
    if (bCanEverAffectNavigation)
    {
        FNavigationSystem::OnComponentRegistered(*this);
    }
    // A component that OnRegister already activated is left alone, which avoids a second
    // OnComponentActivated.
    if (bAutoActivate && !bIsActive)
    {
        Activate(true);
    }
}

void UActorComponent::UnregisterComponent()
{
    if (!bRegistered)
    {
        return;
    }
    if (bCanEverAffectNavigation)
    {
        FNavigationSystem::OnComponentUnregistered(*this);
    }
    OnUnregister();
    bRegistered = false;
}

void UActorComponent::SetCanEverAffectNavigation(bool bRelevant)
{
    if (bCanEverAffectNavigation == bRelevant)
    {
        return;
    }
    // Leaving is announced before the switch changes and joining after it, so the navigation
    // system finds bCanEverAffectNavigation true in both calls.
    if (bRegistered && !bRelevant)
    {
        FNavigationSystem::OnComponentUnregistered(*this);
    }
    bCanEverAffectNavigation = bRelevant;
    if (bRegistered && bRelevant)
    {
        FNavigationSystem::OnComponentRegistered(*this);
    }
}

void UActorComponent::DestroyComponent()
{
    if (bBeingDestroyed)
    {
        return;
    }
    // Raised first, so a DestroyComponent call made from one of the hooks below does nothing.
    bBeingDestroyed = true;
    if (bHasBegunPlay)
    {
        EndPlay(EEndPlayReason::Destroyed);
    }
    if (bInitialized)
    {
        UninitializeComponent();
        bInitialized = false;
    }
    UnregisterComponent();
    OnComponentDestroyed(false);
    if (AActor* Owner = GetOwner())
    {
        Owner->RemoveOwnedComponent(this);
    }
    MarkAsGarbage();
}

void UActorComponent::Activate(bool bReset)
{
    // With bReset the event is raised even on a component that is already active.
    if (bReset || ShouldActivate())
    {
        bIsActive = true;
        OnComponentActivated.Broadcast(this, bReset);
    }
}

void UActorComponent::Deactivate()
{
    // Activate's test negated: by default an inactive component stops here and raises nothing, and
    // an override of ShouldActivate changes both directions.
    if (!ShouldActivate())
    {
        bIsActive = false;
        OnComponentDeactivated.Broadcast(this);
    }
}

void UActorComponent::SetActive(bool bNewActive)
{
    if (bNewActive)
        Activate(false);
    else
        Deactivate();
}

// A component whose bCanEverTick is false stays disabled whatever is asked.
void UActorComponent::SetComponentTickEnabled(bool bEnabled) { PrimaryComponentTick.SetTickFunctionEnable(bEnabled && PrimaryComponentTick.bCanEverTick); }

bool UActorComponent::ComponentHasTag(FName Tag) const
{
    return !Tag.IsNone() && std::find(ComponentTags.begin(), ComponentTags.end(), Tag) != ComponentTags.end();
}

void UActorComponent::AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent)
{
    if (!PrerequisiteComponent || PrerequisiteComponent == this)
    {
        return;
    }
    const FTickPrerequisite Prerequisite{PrerequisiteComponent, &PrerequisiteComponent->PrimaryComponentTick};
    std::vector<FTickPrerequisite>& List = PrimaryComponentTick.Prerequisites;
    if (std::find(List.begin(), List.end(), Prerequisite) == List.end())
    {
        List.push_back(Prerequisite);
    }
}

void UActorComponent::AddTickPrerequisiteActor(AActor* PrerequisiteActor)
{
    if (!PrerequisiteActor)
    {
        return;
    }
    const FTickPrerequisite Prerequisite{PrerequisiteActor, &PrerequisiteActor->PrimaryActorTick};
    std::vector<FTickPrerequisite>& List = PrimaryComponentTick.Prerequisites;
    if (std::find(List.begin(), List.end(), Prerequisite) == List.end())
    {
        List.push_back(Prerequisite);
    }
}

void UActorComponent::RemoveTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent)
{
    // Rebuilds the same pair that AddTickPrerequisiteComponent stored, so that it compares equal;
    // the null test only keeps a null component from being dereferenced.
    std::erase(PrimaryComponentTick.Prerequisites, FTickPrerequisite{PrerequisiteComponent, PrerequisiteComponent ? &PrerequisiteComponent->PrimaryComponentTick : nullptr});
}
