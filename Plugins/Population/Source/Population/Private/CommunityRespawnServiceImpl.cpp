/*
 * Brings dead community members back once the wait set by their row's policy is over. OnStubDied
 * files the entry's id in a waiting list, AdvanceTime just adds up game time, and Tick moves due
 * ids to ReadyIds and tries each one there every frame until its refill succeeds. The lists hold
 * ids, so they can be saved without the entries, while Entries maps an id to its live entry. After
 * a load, ApplySaveRecord has to run before ReRegisterEntry, which accepts only ids below the
 * restored NextRespawnId. QueuedIds and QueuedHours are parallel, so a change to one needs the
 * same change to the other.
 */
#include "CommunityRespawnServiceImpl.h"

#include "ActorStub.h"
#include "CommunityEntry.h"
#include "CommunitySystemImpl.h"
#include "Framework/World.h"
#include "CommunityHelpers.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemInterface.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UCommunityRespawnServiceImpl, "Population", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

namespace
{
// The hours a timed policy waits; 0 for the others.
uint8 HoursOf(ERespawnPolicy Policy)
{
    switch (Policy)
    {
    case ERespawnPolicy::After12Hours:
        return 12;
    case ERespawnPolicy::After6Hours:
        return 6;
    case ERespawnPolicy::After4Hours:
        return 4;
    default:
        return 0;
    }
}

} // namespace

void UCommunityRespawnServiceImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    // Asked for through the collection as a dependency; CanRespawnEntry answers false while this
    // pointer is null, so no timed respawn happens without it.
    PopulationSystem = Collection.InitializeDependency<UPopulationSystemInterface>();
    bActive = true;
    NextRespawnId = 1;
    for (std::vector<uint32>* Ids : {&ReadyIds, &QueuedIds, &NextDayIds, &WithdrawnIds})
    {
        Ids->reserve(32);
    }
    QueuedHours.reserve(32);
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
}

void UCommunityRespawnServiceImpl::Deinitialize()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    for (std::vector<uint32>* Ids : {&ReadyIds, &QueuedIds, &NextDayIds, &WithdrawnIds})
    {
        Ids->clear();
    }
    QueuedHours.clear();
    Entries.clear();
    PopulationSystem = nullptr;
    bActive = false;
}

UCommunitySystemImpl* UCommunityRespawnServiceImpl::GetCommunitySystem() const
{
    UWorld* World = GetWorld();
    return World ? Cast<UCommunitySystemImpl>(World->GetSubsystem<UCommunitySystemInterface>()) : nullptr;
}

void UCommunityRespawnServiceImpl::AdvanceTime(int64 Hours, bool bDayAdvanced)
{
    // Two changes of game time in one frame add up rather than the second replacing the first.
    PendingHours = uint8(std::min<int64>(24, int64(PendingHours) + std::clamp<int64>(Hours, 0, 24)));
    bNewDay = bNewDay || bDayAdvanced;
}

void UCommunityRespawnServiceImpl::OnStubDied(UActorStub& Stub)
{
    const auto* Entry = Stub.EntryRecord;
    // Id 0 means the entry was not registered here, because RegisterEntry hands out ids from 1.
    if (!Entry || !Entry->Row || Entry->RespawnId == 0)
    {
        return;
    }
    const uint32 Id = Entry->RespawnId;
    const ERespawnPolicy Policy = Entry->Row->RespawnPolicy;
    if (Policy == ERespawnPolicy::NextDay)
    {
        // One id stands for the whole entry, so a second death before the new day adds nothing.
        if (!CommunityHelpers::ContainsId(NextDayIds, Id))
        {
            NextDayIds.push_back(Id);
        }
        return;
    }
    const uint8 Hours = HoursOf(Policy);
    // An entry already waiting keeps its first deadline; another death neither restarts the wait
    // nor queues it twice.
    if (Hours == 0 || CommunityHelpers::ContainsId(QueuedIds, Id))
    {
        return;
    }
    // The place after equal hours keeps the order of deaths: with hours {4, 6, 12}, a new 6 goes
    // to position 2. Both inserts use this one position so that id and hours stay paired.
    const size_t Position = size_t(std::upper_bound(QueuedHours.begin(), QueuedHours.end(), Hours) - QueuedHours.begin());
    QueuedIds.insert(QueuedIds.begin() + std::ptrdiff_t(Position), Id);
    QueuedHours.insert(QueuedHours.begin() + std::ptrdiff_t(Position), Hours);
}

// Counts from the front and stops at the first longer wait, which is right only while the hours
// ascend: {4, 6, 12} with 6 hours passed gives 2.
size_t UCommunityRespawnServiceImpl::CountDueTimedRespawns(uint8 Hours) const
{
    size_t Due = 0;
    while (Due < QueuedHours.size() && QueuedHours[Due] <= Hours)
    {
        ++Due;
    }
    return Due;
}

void UCommunityRespawnServiceImpl::Tick(float)
{
    if (PendingHours != 0 || bNewDay)
    {
        // Due ids leave before the remaining waits are shortened: with waits {4, 6, 12} and 6
        // hours passed, two ids become ready and the 12 turns into 6.
        const size_t Due = std::min(CountDueTimedRespawns(PendingHours), QueuedIds.size());
        ReadyIds.insert(ReadyIds.end(), QueuedIds.begin(), QueuedIds.begin() + std::ptrdiff_t(Due));
        QueuedIds.erase(QueuedIds.begin(), QueuedIds.begin() + std::ptrdiff_t(Due));
        QueuedHours.erase(QueuedHours.begin(), QueuedHours.begin() + std::ptrdiff_t(std::min(Due, QueuedHours.size())));
        if (bNewDay)
        {
            ReadyIds.insert(ReadyIds.end(), NextDayIds.begin(), NextDayIds.end());
            NextDayIds.clear();
        }
        // Saturating: hours out of order (a damaged save) must not wrap to a wait of about 250 hours.
        for (uint8& Left : QueuedHours)
        {
            Left = Left > PendingHours ? uint8(Left - PendingHours) : 0;
        }
        // The elapsed time is used up here; left standing, it would be taken off the waits again
        // next tick.
        PendingHours = 0;
        bNewDay = false;
    }
    // Runs from the back so that an erase moves only ids already visited. An id without a
    // registered entry, or whose refill fails, stays for the next tick.
    for (size_t Index = ReadyIds.size(); Index-- > 0;)
    {
        const auto It = Entries.find(ReadyIds[Index]);
        if (It != Entries.end() && CanRespawnEntry(*It->second) && TryRespawnEntry(*It->second, nullptr, false))
        {
            ReadyIds.erase(ReadyIds.begin() + std::ptrdiff_t(Index));
        }
    }
}

bool UCommunityRespawnServiceImpl::CanRespawnEntry(const FCommunityEntry& Entry) const
{
    if (!PopulationSystem)
    {
        return false;
    }
    // A dead stub blocks the refill while its pawn still exists. An entry with no stubs passes.
    return std::none_of(Entry.Stubs.begin(), Entry.Stubs.end(), [&](const UActorStub* Stub) {
        return Stub->Flags.Has(EActorStubFlag::Dead) && PopulationSystem->GetStubPawn(Stub->GetStubId()) != nullptr;
    });
}

bool UCommunityRespawnServiceImpl::TryRespawnEntry(FCommunityEntry& Entry, FCommunityActivationReport* Report, bool bForce)
{
    UCommunitySystemImpl* Communities = GetCommunitySystem();
    return Communities && Communities->RefillEntry(Entry, bForce, Report);
}

// Skips both the wait and the pawn check of CanRespawnEntry by forcing the refill. The id is taken
// off its list first, so a refill that fails here is not retried by Tick.
bool UCommunityRespawnServiceImpl::RespawnNow(uint32 RespawnId, FCommunityActivationReport* Report)
{
    if (!CommunityHelpers::RemoveFirstId(ReadyIds, RespawnId) && !CommunityHelpers::RemoveFirstId(NextDayIds, RespawnId))
    {
        if (const auto It = std::find(QueuedIds.begin(), QueuedIds.end(), RespawnId); It != QueuedIds.end())
        {
            const std::ptrdiff_t Position = It - QueuedIds.begin();
            QueuedIds.erase(It);
            if (size_t(Position) < QueuedHours.size())
            {
                QueuedHours.erase(QueuedHours.begin() + Position);
            }
        }
    }
    const auto It = Entries.find(RespawnId);
    return It != Entries.end() && TryRespawnEntry(*It->second, Report, true);
}

// Keeps a bare pointer that Tick dereferences later, so the entry must stay at its address until
// UnregisterEntry is called.
uint32 UCommunityRespawnServiceImpl::RegisterEntry(FCommunityEntry& Entry)
{
    const uint32 Id = NextRespawnId++;
    Entries[Id] = &Entry;
    return Id;
}

bool UCommunityRespawnServiceImpl::ReRegisterEntry(uint32 RespawnId, FCommunityEntry& Entry)
{
    // Refuses 0, an id the counter has not reached, and an id already in use, so two entries
    // cannot share one respawn.
    if (RespawnId == 0 || RespawnId >= NextRespawnId || Entries.count(RespawnId))
    {
        return false;
    }
    Entries[RespawnId] = &Entry;
    return true;
}

// Leaves the id in the waiting lists; Tick passes over it because the lookup in Entries fails.
bool UCommunityRespawnServiceImpl::UnregisterEntry(uint32 RespawnId) { return Entries.erase(RespawnId) != 0; }

FCommunityRespawnSaveRecord UCommunityRespawnServiceImpl::MakeSaveRecord() const
{
    return FCommunityRespawnSaveRecord{NextRespawnId, ReadyIds, QueuedIds, QueuedHours, NextDayIds, WithdrawnIds};
}

void UCommunityRespawnServiceImpl::ApplySaveRecord(FCommunityRespawnSaveRecord Record)
{
    // Restores the pairing and order that CountDueTimedRespawns relies on and takes out the
    // withdrawn ids, which is why WithdrawnIds can start empty below.
    Record.Settle();
    // At least 1, so that 0 keeps meaning "not registered".
    NextRespawnId = std::max<uint32>(Record.NextRespawnId, 1);
    ReadyIds = std::move(Record.ReadyIds);
    QueuedIds = std::move(Record.QueuedIds);
    QueuedHours = std::move(Record.QueuedHours);
    NextDayIds = std::move(Record.NextDayIds);
    WithdrawnIds.clear();
}

bool UCommunityRespawnServiceImpl::Save(SaveArchiveBase& Archive) { return MakeSaveRecord().Write(Archive); }

bool UCommunityRespawnServiceImpl::Load(SaveArchiveBase& Archive)
{
    // A save from before this service has nothing to read; that counts as success and leaves the
    // current lists as they are.
    if (uint16(Archive.GetSaveVersion()) < uint16(ESaveVersion::SavingRespawnService))
    {
        return true;
    }
    // Read into a local record, so a failed read leaves the live lists untouched.
    FCommunityRespawnSaveRecord Record;
    if (!Record.Read(Archive))
    {
        return false;
    }
    ApplySaveRecord(std::move(Record));
    return true;
}
