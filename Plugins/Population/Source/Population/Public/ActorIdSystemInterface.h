#pragma once
// The world's service of actor ids: odd ids for stubs whose records are saved, even ids for the rest. Ids 0, 1 and
// 2 are never handed out (1 is the player's stub). Any thread may generate an id.
#include "ActorIdCounters.h"
#include "Framework/Subsystems.h"

class UActorIdSystemInterface : public UWorldSubsystem
{
    QS_CLASS(UActorIdSystemInterface, UWorldSubsystem)
public:
    // A new id, odd when bOdd.
    virtual uint32 GenerateId(bool bOdd) = 0;
    // The counters the next ids come from, as a save would hold them.
    virtual FActorIdCounters GetCounters() const = 0;
};
