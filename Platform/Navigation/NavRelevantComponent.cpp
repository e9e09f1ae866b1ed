/*
 * Tells the navigation system when what a component gives it may have changed. Activation,
 * deactivation and the relevance switch act only on a real change of state and meet in
 * RefreshNavigationModifiers, which passes the component on.
 */
#include "Navigation/NavRelevantComponent.h"
#include "Framework/NavigationSystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNavRelevantInterface, "Engine")
QS_IMPLEMENT_ABSTRACT_CLASS(UNavRelevantComponent, "NavigationSystem", [](auto& C) { C.template Interface<INavRelevantInterface>(); })

FBox GetNavigationDataBounds(const INavRelevantInterface& Relevant)
{
    FNavigationRelevantData Data;
    Relevant.GetNavigationData(Data);
    return Data.Modifiers.GetBounds();
}

UNavRelevantComponent::UNavRelevantComponent() { bCanEverAffectNavigation = true; }

void UNavRelevantComponent::SetNavigationRelevancy(bool bRelevant)
{
    if (bNavigationRelevant != bRelevant)
    {
        bNavigationRelevant = bRelevant;
        RefreshNavigationModifiers();
    }
}

void UNavRelevantComponent::Activate(bool bReset)
{
    const bool bWasActive = IsActive();
    Super::Activate(bReset);
    // The base class may leave the state as it was, and then no refresh is asked for.
    if (IsActive() != bWasActive)
    {
        RefreshNavigationModifiers();
    }
}

void UNavRelevantComponent::Deactivate()
{
    const bool bWasActive = IsActive();
    Super::Deactivate();
    if (IsActive() != bWasActive)
    {
        RefreshNavigationModifiers();
    }
}

void UNavRelevantComponent::RefreshNavigationModifiers()
{
    // Relevance is not tested here: a component just switched off has to be reported too, or its
    // old data would stay in use.
    if (IsRegistered() && bCanEverAffectNavigation)
    {
        FNavigationSystem::UpdateComponentData(*this);
    }
}
