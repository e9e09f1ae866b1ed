#pragma once
// Systems that must not be interrupted by a change of day phase (combat, dialogue, blood drinking) register
// as blockers with the game clock; a pending phase change waits while any of them blocks.
#include "Object/Object.h"

class UDayPhaseChangeBlockerInterface : public UInterface
{
    QS_CLASS(UDayPhaseChangeBlockerInterface, UInterface)
};

class IDayPhaseChangeBlockerInterface
{
    QS_INTERFACE(UDayPhaseChangeBlockerInterface)
    virtual ~IDayPhaseChangeBlockerInterface() = default;
    // Asked on every tick while a phase change is pending.
    virtual bool IsBlockingDayPhaseChange() const = 0;
};
