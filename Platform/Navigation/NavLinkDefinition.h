#pragma once
// A link between two points of the navigation that no walking connects, as the components and actors that provide
// links describe it (UNavLinkComponent, ANavLinkProxy).
#include "Core/Math.h"
#include "Navigation/NavArea.h"
#include "Object/SubclassOf.h"

QS_ENUM(ENavLinkDirection, uint8, BothWays, LeftToRight, RightToLeft)

struct FNavigationLink
{
    QS_STRUCT(FNavigationLink)
    // The two ends, relative to the owner of the link (the component, the proxy actor).
    FVector Left;
    FVector Right;
    ENavLinkDirection Direction = ENavLinkDirection::BothWays;
    // The area the link counts as for costs and filters; none is UNavArea_Default.
    TSubclassOf<UNavArea> AreaClass;
    // Centimetres around each end within which the end lands on the mesh.
    float SnapRadius = 30.0f;
    // Centimetres below each end within which the end is lowered onto the geometry (0: as it stands).
    float LeftProjectHeight = 0.0f;
    float RightProjectHeight = 0.0f;
    // A link that drops down a ledge: the right end is lowered onto the geometry up to this far (0: not at all).
    float MaxFallDownLength = 0.0f;
    // With bUseSnapHeight, an end is lowered onto the geometry within SnapHeight, in place of its projection height.
    float SnapHeight = 50.0f;
    bool bUseSnapHeight = false;
    // The custom link id the path points at the link carry (0 for a plain link).
    uint32 UserId = 0;
};
