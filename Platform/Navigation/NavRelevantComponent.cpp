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

void UNavRelevantComponent::RefreshNavigationModifiers()
{
    if (IsRegistered() && bCanEverAffectNavigation)
    {
        FNavigationSystem::UpdateComponentData(*this);
    }
}
