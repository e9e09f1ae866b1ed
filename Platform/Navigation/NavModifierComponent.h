#pragma once
// Marks the navigation under its owner with an area: one modifier per collision shape of the owner's primitive
// components with query collision (a box, or a convex hull of a mesh), or a box of FailsafeExtent about the owner
// when they have none.
#include "Navigation/NavRelevantComponent.h"
#include "Object/SubclassOf.h"

class UNavArea;

class UNavModifierComponent : public UNavRelevantComponent
{
    QS_CLASS(UNavModifierComponent, UNavRelevantComponent)
public:
    UNavModifierComponent();

    TSubclassOf<UNavArea> AreaClass;
    // Half extent of the box marked about the owner's location when its components have no collision.
    FVector FailsafeExtent{100.0, 100.0, 100.0};
    // The marked volume reaches the agent's height below the shapes (see FAreaNavModifier).
    bool bIncludeAgentHeight = true;

    void SetAreaClass(TSubclassOf<UNavArea> NewAreaClass);

    void GetNavigationData(FNavigationRelevantData& Data) const override;
    FBox GetNavigationBounds() const override;

private:
    // The modifiers of the owner's shapes (or the failsafe box).
    void GatherModifiers(FCompositeNavModifier& Out) const;
};
