#pragma once
// Links between two points of the navigation that no walking connects (a ladder, a jump), kept by a component of
// the actor that provides them. The navigation build reads the links of every registered component into its mesh;
// a change is announced through the world's navigation system (UNavigationSystemV1::UpdateComponentData).
#include "Core/Math.h"
#include "Framework/PrimitiveComponent.h"
#include "Navigation/NavigationPathService.h"

#include <vector>

QS_ENUM(ENavLinkDirection, uint8, BothWays, LeftToRight, RightToLeft)

struct FNavigationLink
{
    QS_STRUCT(FNavigationLink)
    // The two ends, relative to the component.
    FVector Left;
    FVector Right;
    ENavLinkDirection Direction = ENavLinkDirection::BothWays;
    // The area the link counts as for costs and filters.
    TSubclassOf<UNavArea> AreaClass;
    // Centimetres around each end within which an agent counts as on the link.
    float SnapRadius = 30.0f;
    // Centimetres above and below each end searched for the navigation the end lands on.
    float LeftProjectHeight = 0.0f;
    float RightProjectHeight = 0.0f;
};

class UNavLinkComponent : public UPrimitiveComponent
{
    QS_CLASS(UNavLinkComponent, UPrimitiveComponent)
public:
    std::vector<FNavigationLink> Links;
};
