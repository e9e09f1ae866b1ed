/*
 * Supplies an actor's point links and its switchable smart link as separate link modifiers, both
 * placed by the actor's transform. The smart link's setters change its state first and then ask
 * for a refresh, since GetNavigationData describes the link from that state. Its id is taken at
 * construction and written into the link it gives.
 */
#include "Navigation/NavLinkProxy.h"
#include "Framework/SceneComponent.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

#include <atomic>

QS_IMPLEMENT_CLASS(UNavLinkCustomComponent, "NavigationSystem", [](auto& C) {
    QS_PROPERTY(C, LinkRelativeStart);
    QS_PROPERTY(C, LinkRelativeEnd);
    QS_PROPERTY(C, LinkDirection);
    QS_PROPERTY(C, LinkSnapRadius);
    QS_PROPERTY(C, EnabledAreaClass);
    QS_PROPERTY(C, DisabledAreaClass);
})
QS_IMPLEMENT_CLASS(ANavLinkProxy, "NavigationSystem", [](auto& C) {
    C.template Interface<INavRelevantInterface>();
    QS_PROPERTY(C, PointLinks);
    QS_PROPERTY(C, bSmartLinkIsRelevant);
})

namespace
{
// Starts at 1 because 0 marks a plain link. Ids follow construction order within the process, so a
// link may get another id in the next run.
std::atomic<uint32> NextSmartLinkId{1};
}

UNavLinkCustomComponent::UNavLinkCustomComponent()
{
    EnabledAreaClass = UNavArea_Default::StaticClass();
    DisabledAreaClass = UNavArea_Null::StaticClass();
    LinkId = NextSmartLinkId.fetch_add(1);
}

void UNavLinkCustomComponent::SetLinkData(const FVector& RelativeStart, const FVector& RelativeEnd, ENavLinkDirection Direction)
{
    LinkRelativeStart = RelativeStart;
    LinkRelativeEnd = RelativeEnd;
    LinkDirection = Direction;
    RefreshNavigationModifiers();
}

void UNavLinkCustomComponent::SetEnabled(bool bEnabled)
{
    if (bLinkEnabled != bEnabled)
    {
        bLinkEnabled = bEnabled;
        RefreshNavigationModifiers();
    }
}

void UNavLinkCustomComponent::GetNavigationData(FNavigationRelevantData& Data) const
{
    // The ends are relative to the actor, so without one there is nothing to place them by.
    const AActor* Owner = GetOwner();
    if (!Owner)
    {
        return;
    }
    FNavigationLink Link;
    Link.Left = LinkRelativeStart;
    Link.Right = LinkRelativeEnd;
    Link.Direction = LinkDirection;
    Link.SnapRadius = LinkSnapRadius;
    // A disabled link is still handed over, only under the other area, with the same ends and id.
    Link.AreaClass = bLinkEnabled ? EnabledAreaClass : DisabledAreaClass;
    Link.UserId = LinkId;
    Data.Modifiers.Add(FSimpleLinkNavModifier{{Link}, Owner->GetActorTransform()});
}

FBox UNavLinkCustomComponent::GetNavigationBounds() const { return GetNavigationDataBounds(*this); }

void UNavLinkCustomComponent::OnLinkMoveStarted(UObject* PathFollowing, const FVector& DestPoint) { OnSmartLinkReached.Broadcast(this, PathFollowing, DestPoint); }

void UNavLinkCustomComponent::OnRegister()
{
    Super::OnRegister();
    if (UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(GetWorld()))
    {
        Navigation->RegisterCustomLink(*this);
    }
}

void UNavLinkCustomComponent::OnUnregister()
{
    // Mirrors OnRegister: the link is withdrawn before the base class unregisters the component.
    if (UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(GetWorld()))
    {
        Navigation->UnregisterCustomLink(*this);
    }
    Super::OnUnregister();
}

ANavLinkProxy::ANavLinkProxy()
{
    auto* Root = CreateDefaultSubobject<USceneComponent>(FName("PositionComponent"));
    Root->bCanEverAffectNavigation = true;
    SetRootComponent(Root);
    SmartLinkComp = CreateDefaultSubobject<UNavLinkCustomComponent>(FName("SmartLinkComp"));
    // The default point link runs from X -70 to 70 and the smart link from 70 to -70, so
    // LeftToRight means opposite directions in the two.
    FNavigationLink Default;
    Default.Left = FVector(-70.0, 0.0, 0.0);
    Default.Right = FVector(70.0, 0.0, 0.0);
    PointLinks.push_back(Default);
}

void ANavLinkProxy::PostInitializeComponents()
{
    AActor::PostInitializeComponents();
    // The flag is read just here; setting it later does not reach the component.
    SmartLinkComp->SetNavigationRelevancy(bSmartLinkIsRelevant);
}

void ANavLinkProxy::SetSmartLinkEnabled(bool bEnabled) { SmartLinkComp->SetEnabled(bEnabled); }

void ANavLinkProxy::GetNavigationData(FNavigationRelevantData& Data) const
{
    if (!PointLinks.empty())
    {
        Data.Modifiers.Add(FSimpleLinkNavModifier{PointLinks, GetActorTransform()});
    }
}

FBox ANavLinkProxy::GetNavigationBounds() const { return GetNavigationDataBounds(*this); }
