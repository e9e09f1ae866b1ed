#pragma once
// The respawn service of community NPCs.
//
// A death queues its entry's id by the row's policy:
//   NextDay -> NextDayIds (once) --new day--> ReadyIds
//   After4/6/12Hours -> QueuedIds/QueuedHours (ascending, after equal hours) --hours pass--> ReadyIds
//   ReadyIds --tick: the entry's dead are gone from the population and its refill is done--> removed
// Game thread only.
#include "CommunityRespawnServiceInterface.h"
#include "CommunitySaveRecords.h"
#include "Framework/Tickable.h"
#include "SaveGameInterface.h"

#include <map>
#include <vector>

class UCommunitySystemImpl;
class UPopulationSystemInterface;

class UCommunityRespawnServiceImpl : public UCommunityRespawnServiceInterface, public FTickableGameObject, public ISaveGameInterface
{
    QS_CLASS(UCommunityRespawnServiceImpl, UCommunityRespawnServiceInterface)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void Tick(float DeltaTime) override;
    UWorld* GetTickableGameObjectWorld() const override { return GetWorld(); }
    bool IsTickable() const override { return bActive; }

    void AdvanceTime(int64 Hours, bool bDayAdvanced) override;
    void OnStubDied(UActorStub& Stub) override;
    bool RespawnNow(uint32 RespawnId, FCommunityActivationReport* Report) override;
    uint32 RegisterEntry(FCommunityEntry& Entry) override;
    bool ReRegisterEntry(uint32 RespawnId, FCommunityEntry& Entry) override;
    bool UnregisterEntry(uint32 RespawnId) override;

    UObject* _getUObject() const override { return const_cast<UCommunityRespawnServiceImpl*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingRespawnService; }
    bool Save(SaveArchiveBase& Archive) override;
    // The entries come back through the community system's post-load; withdrawn ids leave the lists.
    bool Load(SaveArchiveBase& Archive) override;
    FCommunityRespawnSaveRecord MakeSaveRecord() const;
    void ApplySaveRecord(FCommunityRespawnSaveRecord Record);

    // What the lists hold, for tests and debug output.
    const std::vector<uint32>& GetReadyIds() const { return ReadyIds; }
    const std::vector<uint32>& GetQueuedIds() const { return QueuedIds; }
    const std::vector<uint8>& GetQueuedHours() const { return QueuedHours; }
    const std::vector<uint32>& GetNextDayIds() const { return NextDayIds; }

private:
    // Whether every dead member of the entry has left the population (its pawn is gone).
    bool CanRespawnEntry(const FCommunityEntry& Entry) const;
    bool TryRespawnEntry(FCommunityEntry& Entry, FCommunityActivationReport* Report, bool bForce);
    // The number of leading queued ids due within Hours.
    size_t CountDueTimedRespawns(uint8 Hours) const;
    UCommunitySystemImpl* GetCommunitySystem() const;

    UPopulationSystemInterface* PopulationSystem = nullptr;
    bool bActive = false;
    uint32 NextRespawnId = 1;
    std::map<uint32, FCommunityEntry*> Entries;
    std::vector<uint32> ReadyIds;
    std::vector<uint32> QueuedIds;
    std::vector<uint8> QueuedHours;
    std::vector<uint32> NextDayIds;
    std::vector<uint32> WithdrawnIds;
    uint8 PendingHours = 0;
    bool bNewDay = false;
};
