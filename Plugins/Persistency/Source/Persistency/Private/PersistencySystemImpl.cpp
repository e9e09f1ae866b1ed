/*
 * Keeps typed state per persistent id and carries it through saves. A GUID maps to an id, and an
 * id to a record that holds a weak link to the live object plus the state instances it owns. The
 * lowest bit of the id picks the table: odd ids are saved, even ids live in memory only.
 * Initialize fetches the state registry and registers with the save system; until then Save and
 * Load refuse to run. Unbinding an object leaves its record in place, so its state outlives it.
 */
#include "PersistencySystemImpl.h"
#include "Framework/Actor.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"
#include "PersistencyLog.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>

QS_IMPLEMENT_CLASS(UPersistencySystemImpl, "Persistency", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

namespace
{
const FName NAME_PSNode("PSNode");
// Bytes of a saved GUID-to-id pair, and of a saved record without instances.
constexpr int64 GuidPairBytes = 20;
// Four bytes of id and one byte of instance count; a GUID pair above is four times 4 bytes plus a
// 4-byte id. Load uses both sizes to judge the counts it reads.
constexpr int64 RecordHeaderBytes = 5;

// Allocates raw memory and has the type initialise it. The size is rounded up to a multiple of the
// alignment: with an alignment of 16, a size of 20 gives (20 + 15) / 16 * 16 = 32, and an empty
// type still gets 16.
void* NewInstance(const UScriptStruct* Type)
{
    const size_t Alignment = std::max<size_t>(Type->GetOps().Alignment, alignof(std::max_align_t));
    const size_t Size = (std::max<size_t>(Type->GetStructureSize(), 1) + Alignment - 1) / Alignment * Alignment;
    void* Memory = ::operator new(Size, std::align_val_t(Alignment));
    Type->InitializeStruct(Memory);
    return Memory;
}

void DeleteInstance(const UScriptStruct* Type, void* Memory)
{
    // Must be worked out exactly as in NewInstance, because aligned delete has to be given the
    // alignment that the memory was allocated with.
    const size_t Alignment = std::max<size_t>(Type->GetOps().Alignment, alignof(std::max_align_t));
    Type->DestroyStruct(Memory);
    ::operator delete(Memory, std::align_val_t(Alignment));
}
} // namespace

// --- records ---------------------------------------------------------------------------------------------------

FPersistentRecord::~FPersistentRecord() { Release(); }

// Takes over the instances and leaves Other with none, so that Other's destructor does not delete
// them a second time.
FPersistentRecord::FPersistentRecord(FPersistentRecord&& Other) noexcept
    : Object(Other.Object), Types(std::move(Other.Types)), Instances(std::move(Other.Instances))
{
    Other.Types.clear();
    Other.Instances.clear();
}

FPersistentRecord& FPersistentRecord::operator=(FPersistentRecord&& Other) noexcept
{
    if (this != &Other)
    {
        // The instances held so far are owned by this record and must go before their pointers are
        // overwritten.
        Release();
        Object = Other.Object;
        Types = std::move(Other.Types);
        Instances = std::move(Other.Instances);
        Other.Types.clear();
        Other.Instances.clear();
    }
    return *this;
}

void FPersistentRecord::Release()
{
    for (size_t I = 0; I < Instances.size(); ++I)
    {
        DeleteInstance(Types[I], Instances[I]);
    }
    Types.clear();
    Instances.clear();
}

void* FPersistentRecord::FindInstance(const UScriptStruct* Type) const
{
    for (size_t I = 0; I < Types.size(); ++I)
    {
        if (Types[I] == Type)
            return Instances[I];
    }
    return nullptr;
}

// The instance is a separate allocation, so its address stays the same when more types are added
// to the record.
void* FPersistentRecord::FindOrAddInstance(const UScriptStruct* Type)
{
    if (void* Existing = FindInstance(Type))
    {
        return Existing;
    }
    Types.push_back(Type);
    Instances.push_back(NewInstance(Type));
    return Instances.back();
}

// --- lifecycle -------------------------------------------------------------------------------------------------

void UPersistencySystemImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    // Starts from an empty state, so that no ids or records of an earlier run remain when the
    // service is initialised again.
    PersistentRecords.clear();
    TransientRecords.clear();
    IdsByGuid.clear();
    GuidsBySoftPathHash.clear();
    NextPersistentId = FirstPersistentId;
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // Set before registering, so that Save and Load find it as soon as the save system knows
        // this object. Without a save system it stays null, and IsRegisteredWithSaveSystem answers
        // false.
        StateRegistry = &PersistentStateRegistry::Get().GetTypes();
        SaveSystem->RegisterSavable(this);
    }
}

void UPersistencySystemImpl::Deinitialize()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    StateRegistry = nullptr;
}

// --- ids and bindings ----------------------------------------------------------------------------------------------

int32 UPersistencySystemImpl::FindId(const FGuid& Guid) const
{
    // 0 means "no id"; it cannot be mistaken for a newly made id, as those start at 1000000003.
    const auto It = IdsByGuid.find(Guid);
    return It == IdsByGuid.end() ? 0 : It->second;
}

int32 UPersistencySystemImpl::FindOrAddId(const FGuid& Guid)
{
    if (const int32 Id = FindId(Guid))
    {
        return Id;
    }
    // Stops before the addition would overflow: from 2147483645 the step still gives 2147483647,
    // the last id, and after that GUIDs get 0.
    if (NextPersistentId > std::numeric_limits<int32>::max() - 2)
    {
        QS_LOG(LogPersistency, Error, "The persistent ids are used up; %s gets none", Guid.ToString().c_str());
        return 0;
    }
    // Steps by two from an odd start, so each id made here is odd and its record falls into the
    // saved table. The counter holds the last id given, not the next one.
    NextPersistentId += 2;
    IdsByGuid.emplace(Guid, NextPersistentId);
    return NextPersistentId;
}

// Never adds a record, which lets the const FindRecord go through it.
FPersistentRecord* UPersistencySystemImpl::FindRecordMutable(int32 Id)
{
    FRecordMap& Table = TableOf(Id);
    const auto It = Table.find(Id);
    return It == Table.end() ? nullptr : &It->second;
}

const FPersistentRecord* UPersistencySystemImpl::FindRecord(int32 Id) const { return const_cast<UPersistencySystemImpl*>(this)->FindRecordMutable(Id); }

// Adds an empty record when the id has none. References to records stay valid while others are
// added, as an unordered_map does not move its elements.
FPersistentRecord& UPersistencySystemImpl::FindOrAddRecord(int32 Id) { return TableOf(Id)[Id]; }

// Gives the actor's GUID an id if it has none and binds the actor to the record. A record that
// already exists, for example from a load, keeps its state and only changes its binding.
int32 UPersistencySystemImpl::RegisterActor(AActor* Actor)
{
    if (!Actor)
    {
        return 0;
    }
    const int32 Id = FindOrAddId(Actor->PersistentActorGuid);
    if (Id != 0)
    {
        FindOrAddRecord(Id).Object = Actor;
    }
    return Id;
}

bool UPersistencySystemImpl::UnregisterActor(AActor* Actor)
{
    const int32 Id = Actor ? FindId(Actor->PersistentActorGuid) : 0;
    FPersistentRecord* Record = Id ? FindRecordMutable(Id) : nullptr;
    if (!Record)
    {
        return false;
    }
    // Only the binding goes. The record, its state and the id remain for the next actor that
    // registers with this GUID.
    Record->Object.Reset();
    return true;
}

void UPersistencySystemImpl::RegisterObjectWithId(UObject* Object, int32 Id)
{
    if (Id == 0)
    {
        QS_LOG(LogPersistency, Warning, "RegisterObjectWithId: %s has no id", Object ? Object->GetName().c_str() : "null");
        return;
    }
    // The caller chooses the id, so its parity decides here whether the state kept under it is
    // saved.
    FindOrAddRecord(Id).Object = Object;
}

bool UPersistencySystemImpl::UnregisterObjectWithId(UObject* Object, int32 Id)
{
    FPersistentRecord* Record = FindRecordMutable(Id);
    if (!Record)
    {
        return false;
    }
    // Read before the reset, because the answer tells whether Object was the one bound. The
    // binding is cleared in either case.
    const UObject* Bound = Record->Object.Get();
    Record->Object.Reset();
    return Bound && Bound == Object;
}

// Folds the 64-bit hash into 32 bits by mixing the upper half into the lower, so that both halves
// count.
uint32 UPersistencySystemImpl::HashOfSoftActor(const TSoftObjectPtr<AActor>& SoftActor)
{
    const uint64 Hash = std::hash<FSoftObjectPath>()(SoftActor.ToSoftObjectPath());
    return uint32(Hash ^ (Hash >> 32));
}

// Asks the table filled by SetGuidForSoftActor first, which works while the actor is not loaded,
// and falls back to the GUID of the loaded actor. It makes no id: an actor whose GUID has none
// answers 0.
int32 UPersistencySystemImpl::GetIdForSoftActor(const TSoftObjectPtr<AActor>& SoftActor) const
{
    if (SoftActor.IsNull())
    {
        return 0;
    }
    if (const auto It = GuidsBySoftPathHash.find(HashOfSoftActor(SoftActor)); It != GuidsBySoftPathHash.end())
    {
        return FindId(It->second);
    }
    const AActor* Actor = SoftActor.Get();
    return Actor ? FindId(Actor->PersistentActorGuid) : 0;
}

int32 UPersistencySystemImpl::GetIdForActor(const AActor* Actor) const { return Actor ? FindId(Actor->PersistentActorGuid) : 0; }

UObject* UPersistencySystemImpl::GetObjectForId(int32 Id) const
{
    const FPersistentRecord* Record = FindRecord(Id);
    return Record ? Record->Object.Get() : nullptr;
}

UObject* UPersistencySystemImpl::GetObjectForGuid(const FGuid& Guid) const
{
    const int32 Id = FindId(Guid);
    return Id ? GetObjectForId(Id) : nullptr;
}

void UPersistencySystemImpl::SetGuidForSoftActor(const TSoftObjectPtr<AActor>& SoftActor, const FGuid& Guid)
{
    GuidsBySoftPathHash[HashOfSoftActor(SoftActor)] = Guid;
    // Makes sure the GUID has an id, so that GetIdForSoftActor can answer for this path before the
    // actor itself registers.
    RegisterGuid(Guid);
}

FGuid UPersistencySystemImpl::GetGuidForSoftActor(const TSoftObjectPtr<AActor>& SoftActor) const
{
    const auto It = GuidsBySoftPathHash.find(HashOfSoftActor(SoftActor));
    return It == GuidsBySoftPathHash.end() ? FGuid() : It->second;
}

// Answers the instance of the type under this id. With bCreate unset a missing record or instance
// gives null and nothing is added; with it set both are made. The record keeps ownership, so
// callers must not delete the result.
void* UPersistencySystemImpl::GetPersistentData(int32 Id, bool bCreate, const UScriptStruct* Type)
{
    if (!Type)
    {
        return nullptr;
    }
    if (!bCreate)
    {
        const FPersistentRecord* Record = FindRecord(Id);
        return Record ? Record->FindInstance(Type) : nullptr;
    }
    return FindOrAddRecord(Id).FindOrAddInstance(Type);
}

void UPersistencySystemImpl::RegisterGuid(const FGuid& Guid) { FindOrAddId(Guid); }

// --- the save section ------------------------------------------------------------------------------------------

bool UPersistencySystemImpl::Save(SaveArchiveBase& Archive)
{
    if (!StateRegistry)
    {
        return false;
    }
    // Saves below this version wrap each instance in a section of its own; LoadRecord makes the
    // same test, and the two must stay in step.
    const bool bPSNodes = Archive.GetSaveVersion() < ESaveVersion::RemovedNodePerEachPS;
    Archive << NextPersistentId;

    // Sorted, so that the same state always writes the same bytes.
    std::vector<std::pair<FGuid, int32>> Pairs(IdsByGuid.begin(), IdsByGuid.end());
    std::sort(Pairs.begin(), Pairs.end());
    int32 PairCount = int32(Pairs.size());
    Archive << PairCount;
    for (auto& [Guid, Id] : Pairs)
    {
        Archive << Guid.A << Guid.B << Guid.C << Guid.D << Id;
    }

    // The map has no fixed order, so the ids are sorted too. Transient records are not visited.
    std::vector<int32> Ids;
    Ids.reserve(PersistentRecords.size());
    for (const auto& Entry : PersistentRecords)
    {
        Ids.push_back(Entry.first);
    }
    std::sort(Ids.begin(), Ids.end());
    int32 RecordCount = int32(Ids.size());
    Archive << RecordCount;
    for (int32 Id : Ids)
    {
        const FPersistentRecord& Record = PersistentRecords.at(Id);
        // Collected before anything of the record is written, because the count comes ahead of the
        // instances.
        std::vector<std::pair<FName, const FPersistentStateType*>> Saved;
        for (size_t I = 0; I < Record.Types.size(); ++I)
        {
            const auto It = StateRegistry->find(Record.Types[I]->GetFName());
            // Name and type must both match the registry. State of a type that is not registered
            // is left out of the save and stays in memory.
            if (It != StateRegistry->end() && It->second.Type == Record.Types[I])
                Saved.emplace_back(It->first, &It->second);
        }
        // The count is written as one byte, so 256 instances would read back as 0 and put the rest
        // of the section out of step.
        if (Saved.size() > std::numeric_limits<uint8>::max())
        {
            Archive.SetError(QS::Printf("persistent record %d holds %zu instances; a record holds at most 255", Id, Saved.size()));
            return false;
        }
        int32 SavedId = Id;
        uint8 Count = uint8(Saved.size());
        Archive << SavedId << Count;
        for (auto& [TypeName, Entry] : Saved)
        {
            // Lives to the end of this pass of the loop, so the section spans the name and the
            // state of one instance.
            std::optional<SaveSection> Node;
            if (bPSNodes)
            {
                Node.emplace(Archive, NAME_PSNode);
                if (!Node->IsOpen())
                    return false;
            }
            FName Name = TypeName;
            Archive << Name;
            if (!Entry->Save(Record.FindInstance(Entry->Type), Archive))
            {
                QS_LOG(LogPersistency, Error, "Saving persistent record %d failed in %s", Id, TypeName.ToString().c_str());
                return false;
            }
        }
        // Checked after each record, so that an archive error ends the save without visiting the
        // remaining records.
        if (Archive.IsError())
        {
            return false;
        }
    }
    return !Archive.IsError();
}

bool UPersistencySystemImpl::Load(SaveArchiveBase& Archive)
{
    if (!StateRegistry)
    {
        return false;
    }
    Archive << NextPersistentId;
    int32 PairCount = 0;
    Archive << PairCount;
    // Tested at 20 bytes a pair before the table is reserved, so the count is not trusted blindly
    // for an allocation.
    if (Archive.IsError() || !Archive.IsCountPlausible(PairCount, GuidPairBytes))
    {
        return false;
    }
    // The GUID table is replaced by the saved one, whereas the records below are merged into those
    // already present.
    IdsByGuid.clear();
    IdsByGuid.reserve(size_t(PairCount));
    for (int32 I = 0; I < PairCount; ++I)
    {
        FGuid Guid;
        int32 Id = 0;
        Archive << Guid.A << Guid.B << Guid.C << Guid.D << Id;
        if (Archive.IsError())
        {
            return false;
        }
        // If a GUID occurs twice, the later id wins.
        IdsByGuid.insert_or_assign(Guid, Id);
    }
    int32 RecordCount = 0;
    Archive << RecordCount;
    if (Archive.IsError() || !Archive.IsCountPlausible(RecordCount, RecordHeaderBytes))
    {
        return false;
    }
    for (int32 I = 0; I < RecordCount; ++I)
    {
        int32 Id = 0;
        Archive << Id;
        if (Archive.IsError())
        {
            return false;
        }
        // Save writes the odd table only, so an even id shows that the data is damaged or read out
        // of step.
        if (!IsPersistentId(Id))
        {
            QS_LOG(LogPersistency, Error, "The save holds a persistent record of the even id %d", Id);
            return false;
        }
        // Reads into the existing record if there is one, so an object bound before the load stays
        // bound.
        if (!LoadRecord(Archive, FindOrAddRecord(Id), Id))
        {
            return false;
        }
    }
    return !Archive.IsError();
}

bool UPersistencySystemImpl::LoadRecord(SaveArchiveBase& Archive, FPersistentRecord& Record, int32 Id)
{
    const bool bPSNodes = Archive.GetSaveVersion() < ESaveVersion::RemovedNodePerEachPS;
    uint8 Count = 0;
    Archive << Count;
    for (uint8 I = 0; I < Count && !Archive.IsError(); ++I)
    {
        std::optional<SaveSection> Node;
        if (bPSNodes)
        {
            Node.emplace(Archive, NAME_PSNode);
            if (!Node->IsOpen())
            {
                QS_LOG(LogPersistency, Error, "Persistent record %d misses the section of its instance %d", Id, int(I));
                return false;
            }
        }
        FName TypeName;
        Archive << TypeName;
        if (Archive.IsError())
        {
            return false;
        }
        const auto It = StateRegistry->find(TypeName);
        if (It == StateRegistry->end())
        {
            if (bPSNodes)
            {
                // Its section holds its bytes: closing it skips them, and the rest reads in step.
                QS_LOG(LogPersistency, Warning, "Persistent record %d: unknown state type %s skipped", Id, TypeName.ToString().c_str());
                continue;
            }
            // Nothing tells how many bytes it holds, so nothing after it could be read in step.
            QS_LOG(LogPersistency, Error, "Persistent record %d holds state of the type %s, which this build does not know", Id,
                   TypeName.ToString().c_str());
            return false;
        }
        const FPersistentStateType& Entry = It->second;
        // An instance already held is loaded in place, so pointers handed out by GetPersistentData
        // stay valid; otherwise a fresh one is made first.
        if (!Entry.Load(Record.FindOrAddInstance(Entry.Type), Archive))
        {
            QS_LOG(LogPersistency, Error, "Loading persistent record %d failed in %s", Id, TypeName.ToString().c_str());
            return false;
        }
    }
    return !Archive.IsError();
}
