#pragma once
// A placed actor of links: its point links (relative to the actor) and one smart link, a component whose link
// is switched on and off and moved at run time (a door's passage). Both become off-mesh connections like the links
// of UNavLinkComponent; the smart link's carries the component's custom link id.
#include "Framework/Actor.h"
#include "Navigation/NavLinkDefinition.h"
#include "Navigation/NavRelevantComponent.h"

class UNavLinkCustomComponent : public UNavRelevantComponent
{
    QS_CLASS(UNavLinkCustomComponent, UNavRelevantComponent)
public:
    UNavLinkCustomComponent();

    // Relative to the owner.
    FVector LinkRelativeStart{70.0, 0.0, 0.0};
    FVector LinkRelativeEnd{-70.0, 0.0, 0.0};
    ENavLinkDirection LinkDirection = ENavLinkDirection::BothWays;
    float LinkSnapRadius = 30.0f;
    // The link's area while it is enabled, and while it is not (the null area closes it).
    TSubclassOf<UNavArea> EnabledAreaClass;
    TSubclassOf<UNavArea> DisabledAreaClass;

    // Each of these registers the link again: the tiles under its old and new ends are rebuilt.
    void SetLinkData(const FVector& RelativeStart, const FVector& RelativeEnd, ENavLinkDirection Direction);
    void SetEnabled(bool bEnabled);
    bool IsEnabled() const { return bLinkEnabled; }
    // Unique among the process's smart links, never 0: the custom link id of the path points at this link.
    uint32 GetLinkId() const { return LinkId; }

    // An agent's path following starts crossing the link towards DestPoint: tells OnSmartLinkReached.
    virtual void OnLinkMoveStarted(UObject* PathFollowing, const FVector& DestPoint);
    // (the link, the agent's path following, where it crosses to).
    TMulticastDelegate<void(UNavLinkCustomComponent*, UObject*, const FVector&)> OnSmartLinkReached;

    void GetNavigationData(FNavigationRelevantData& Data) const override;
    FBox GetNavigationBounds() const override;
    // The world's navigation system finds the link by its id while it is registered.
    void OnRegister() override;
    void OnUnregister() override;

private:
    bool bLinkEnabled = true;
    uint32 LinkId = 0;
};

class ANavLinkProxy : public AActor, public INavRelevantInterface
{
    QS_CLASS(ANavLinkProxy, AActor)
public:
    ANavLinkProxy();

    std::vector<FNavigationLink> PointLinks;
    UNavLinkCustomComponent* SmartLinkComp = nullptr;
    // Whether the smart link takes part in the navigation (it is off until set).
    bool bSmartLinkIsRelevant = false;
    void SetSmartLinkEnabled(bool bEnabled);

    void PostInitializeComponents() override;
    void GetNavigationData(FNavigationRelevantData& Data) const override;
    FBox GetNavigationBounds() const override;
};
