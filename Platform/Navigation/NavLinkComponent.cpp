/*
 * Gives a component's links to the navigation build as one modifier, with the ends left relative
 * and the component's transform beside them.
 */
#include "Navigation/NavLinkComponent.h"
#include "Object/ClassRegistration.h"

// UserId is not among the listed properties; code sets it, as UNavLinkCustomComponent does.
QS_IMPLEMENT_STRUCT(FNavigationLink, "NavigationSystem", [](auto& S) {
    QS_PROPERTY(S, Left);
    QS_PROPERTY(S, Right);
    QS_PROPERTY(S, Direction);
    QS_PROPERTY(S, AreaClass);
    QS_PROPERTY(S, SnapRadius);
    QS_PROPERTY(S, LeftProjectHeight);
    QS_PROPERTY(S, RightProjectHeight);
    QS_PROPERTY(S, MaxFallDownLength);
    QS_PROPERTY(S, SnapHeight);
    QS_PROPERTY(S, bUseSnapHeight);
})
QS_IMPLEMENT_CLASS(UNavLinkComponent, "NavigationSystem", [](auto& C) {
    C.template Interface<INavRelevantInterface>();
    QS_PROPERTY(C, Links);
})

void UNavLinkComponent::GetNavigationData(FNavigationRelevantData& Data) const
{
    // Without links no empty modifier is added.
    if (!Links.empty())
    {
        Data.Modifiers.Add(FSimpleLinkNavModifier{Links, GetComponentTransform()});
    }
}

FBox UNavLinkComponent::GetNavigationBounds() const { return GetNavigationDataBounds(*this); }
