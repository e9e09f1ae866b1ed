#pragma once
// Pawns the population may keep in its pool instead of destroying them: whether one may go back now. A pawn kind says
// yes to go back (the humanoid NPC does while alive); no game character keeps state of its own to set aside while
// pooled, so going in and coming out again tell the pawn nothing.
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
};
