#pragma once
// What an actor or a component gives the navigation beside its collision geometry: area modifiers and links
// (FNavigationRelevantData), within bounds it answers. The navigation system reads it when the object registers
// (an actor through its root component, which must be able to affect navigation) and again after each
// FNavigationSystem::UpdateComponentData; the build marks the tiles under the bounds dirty each time.
#include "Core/Box.h"
#include "Navigation/NavModifier.h"
#include "Object/Object.h"

struct FNavigationRelevantData
{
    FCompositeNavModifier Modifiers;
    // The owner's geometry fills what is under it: nothing walkable is built below its surface.
    bool bFillCollisionUnderneathForNavmesh = false;
};

class UNavRelevantInterface : public UInterface
{
    QS_CLASS(UNavRelevantInterface, UInterface)
};

class INavRelevantInterface
{
    QS_INTERFACE(UNavRelevantInterface)
public:
    virtual ~INavRelevantInterface() = default;
    // Adds what the object gives (game thread).
    virtual void GetNavigationData(FNavigationRelevantData& Data) const = 0;
    // Where it acts, in world space; an invalid box leaves the bounds to what its data covers.
    virtual FBox GetNavigationBounds() const = 0;
    // Whether it gives anything now (a switch a component turns; relevant by default).
    virtual bool IsNavigationRelevant() const { return true; }
};

// The bounds of what the object's GetNavigationData gives (its modifiers and link ends); invalid for nothing.
FBox GetNavigationDataBounds(const INavRelevantInterface& Relevant);
