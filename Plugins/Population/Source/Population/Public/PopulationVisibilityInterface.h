#pragma once
// Implemented by pawns that the population system shows and hides: it tells them their visibility state and how
// far they are from the viewer, and asks back whether they count as visible.
#include "Object/Object.h"

class UPopulationVisibilityInterface : public UInterface
{
    QS_CLASS(UPopulationVisibilityInterface, UInterface)
};

class IPopulationVisibilityInterface
{
    QS_INTERFACE(UPopulationVisibilityInterface)
public:
    virtual ~IPopulationVisibilityInterface() = default;
    // The population's visibility state (1 and 2 visible, 3 and 4 hidden) and the squared distance to the viewer.
    virtual void SetPopulationVisibility(uint8 Visibility, float DistanceSquared) = 0;
    // False while the population keeps the pawn out of view.
    virtual bool GetPopulationVisibility() const = 0;
};
