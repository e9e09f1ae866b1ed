#pragma once
// Pawns the population may keep in its pool instead of destroying them: whether one may go back now, that it was taken
// out again, and that it went in. A pawn kind says yes to go back (the humanoid NPC does while alive); the two
// notifications are hooks for kinds with state of their own to set aside, which the game's characters have not.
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
