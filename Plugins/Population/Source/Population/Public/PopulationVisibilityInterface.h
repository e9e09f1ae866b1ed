#pragma once
// Implemented by the pawns the population shows and hides: it tells them how visible they are to the player.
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
    // The population's visibility level of the pawn (what each level means is the population's).
    virtual void SetPopulationVisibility(uint8 Level) = 0;
    // Whether the pawn counts as visible on screen.
    virtual bool GetPopulationVisibility() const = 0;
};
