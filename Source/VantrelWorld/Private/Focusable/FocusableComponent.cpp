#include "Focusable/FocusableComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UFocusableComponent, "VantrelWorld")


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
