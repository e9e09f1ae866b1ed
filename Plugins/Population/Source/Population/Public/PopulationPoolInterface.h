#pragma once
// Pawns the population may keep in its pool instead of destroying them: whether one may go back now, that it was taken
// out again, and that it went in. These answers keep a pawn out until the population exists.
#include "Object/Object.h"

class UPopulationPoolInterface : public UInterface
{
    QS_CLASS(UPopulationPoolInterface, UInterface)
};

class IPopulationPoolInterface
{
    QS_INTERFACE(UPopulationPoolInterface)
public:
    virtual ~IPopulationPoolInterface() = default;
    virtual bool CanReturnToPool() const { return false; }
    virtual void OnReusedFromPool() {}
    virtual void OnReturnedToPool() {}
};
