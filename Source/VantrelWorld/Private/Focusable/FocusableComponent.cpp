#include "Focusable/FocusableComponent.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UFocusableComponent, "VantrelWorld")

namespace
{
UWorldStateSystemInterface* FindWorldState(const UActorComponent& Component)
{
    UWorld* World = Component.GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UWorldStateSystemInterface>() : nullptr;
}
} // namespace

void UFocusableComponent::BeginPlay()
{
    Super::BeginPlay();
    if (UWorldStateSystemInterface* WorldState = FindWorldState(*this))
    {
        FocusableStateHandle = WorldState->AddOnFocusableStateChanged(FOnFocusableStateChanged::CreateWeakLambda(this, [this](const FGuid& ActorGuid, uint8 State) {
            const AActor* Owner = GetOwner();
            if (Owner && Owner->PersistentActorGuid == ActorGuid)
            {
                SetFocusableState(State);
            }
        }));
    }
}

void UFocusableComponent::EndPlay(EEndPlayReason Reason)
{
    if (UWorldStateSystemInterface* WorldState = FindWorldState(*this); WorldState && FocusableStateHandle.IsValid())
    {
        WorldState->RemoveOnFocusableStateChanged(FocusableStateHandle);
    }
    FocusableStateHandle = FDelegateHandle();
    Super::EndPlay(Reason);
}


FDelegateHandle UFocusableComponent::AddStateProvider(FStateProvider Provider)
{
    const FDelegateHandle Handle = FDelegateHandle::Generate();
    StateProviders.emplace_back(Handle, std::move(Provider));
    return Handle;
}

void UFocusableComponent::RemoveStateProvider(FDelegateHandle Handle)
{
    std::erase_if(StateProviders, [Handle](const auto& Entry) { return Entry.first == Handle; });
}

EInteractableState UFocusableComponent::EvaluateState() const
{
    for (const auto& [Handle, Provider] : StateProviders)
    {
        EInteractableState State = EInteractableState::None;
        if (Provider.IsBound() && Provider.Execute(State))
        {
            return State;
        }
    }
    return EInteractableState::None;
}
