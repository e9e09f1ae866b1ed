#pragma once
// The world's respawn service of community NPCs: entries whose dead come back by their row's respawn policy are
// registered under a respawn id (uint32, from 1; 0 is none); deaths queue the id by the policy, game hours passing
// make it due, and a due entry replaces its dead stubs. Game thread only.
#include "Framework/Subsystems.h"

class UActorStub;
struct FCommunityEntry;
struct FCommunityActivationReport;

class UCommunityRespawnServiceInterface : public UWorldSubsystem
{
    QS_CLASS(UCommunityRespawnServiceInterface, UWorldSubsystem)
public:
    // Game hours went by, and whether the day number advanced; both add up until the next update (at most 24 hours).
    virtual void AdvanceTime(int64 Hours, bool bDayAdvanced) = 0;
    // The stub's pawn died: its entry's id is queued by the row's respawn policy (once while it waits).
    virtual void OnStubDied(UActorStub& Stub) = 0;
    // Takes the id out of whatever list holds it and refills its entry at once, filling Report when given; false
    // for an id without an entry.
    virtual bool RespawnNow(uint32 RespawnId, FCommunityActivationReport* Report) = 0;
    // Keeps the entry (which must outlive its registration) under a new id; answers it.
    virtual uint32 RegisterEntry(FCommunityEntry& Entry) = 0;
    // Keeps the entry under an id handed out before (after a load); false for an id never handed out or present.
    virtual bool ReRegisterEntry(uint32 RespawnId, FCommunityEntry& Entry) = 0;
    // False when the id was not registered.
    virtual bool UnregisterEntry(uint32 RespawnId) = 0;
};
