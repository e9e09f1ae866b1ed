#pragma once
// Links between two points of the navigation that no walking connects (a ladder, a jump, a door), kept by a
// component of the actor that provides them. Each becomes an off-mesh connection of the tile its start lies in
// (both ends are starts of a two-way link), with its area and its custom link id; a change of Links reaches the
// mesh through FNavigationSystem::UpdateComponentData (or the navigation system's UpdateComponentData), which
// rebuilds the tiles under the old and the new links at the next navigation tick.
#include "Core/Math.h"
#include "Framework/PrimitiveComponent.h"
#include "Navigation/NavLinkDefinition.h"
#include "Navigation/NavRelevantInterface.h"

#include <vector>

class UNavLinkComponent : public UPrimitiveComponent, public INavRelevantInterface
{
    QS_CLASS(UNavLinkComponent, UPrimitiveComponent)
public:
    std::vector<FNavigationLink> Links;

    // The links placed by the component's transform.
    void GetNavigationData(FNavigationRelevantData& Data) const override;
    FBox GetNavigationBounds() const override;
};
