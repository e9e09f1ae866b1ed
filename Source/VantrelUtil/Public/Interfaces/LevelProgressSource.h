#pragma once
// The player's progress to the next level, declared below the UI for the notification library: the character
// development builds on the UI, so the library finds its game service by this interface. Game thread only.
#include "Object/Object.h"

class ULevelProgressSource : public UInterface
{
    QS_CLASS(ULevelProgressSource, UInterface)
};

class ILevelProgressSource
{
    QS_INTERFACE(ULevelProgressSource)
public:
    virtual ~ILevelProgressSource() = default;
    // The experience gathered toward the next level as a share of what it needs, at most 1; 1 at the level cap.
    virtual float GetCurrentLevelXPPercentage() const = 0;
};
