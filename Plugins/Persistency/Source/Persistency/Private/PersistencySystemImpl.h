#pragma once
// The persistency world service (see PersistencySystemInterface.h), and a savable of the save system: its
// section of a save holds the GUID-to-id table and every record of an odd id.
//
// Section payload (little-endian):
//   int32 NextPersistentId
//   int32 pair count, then per pair: the GUID as four uint32 (A, B, C, D) and its int32 id
//   int32 record count, then per record: int32 id (odd), uint8 instance count, then per instance the type's
//   name (a name reference) and what the type's save function writes; before save version 111 each instance
//   sits in a section "PSNode" of its own.
#include "PersistencySystemInterface.h"
#include "PersistentStateRegistry.h"
#include "SaveGameInterface.h"
#include "Object/WeakObjectPtr.h"

#include <unordered_map>
#include <vector>

// The state kept under one persistent id.
struct FPersistentRecord
{
    // The object currently bound to the id; cleared, never removed, when it goes away.
    TWeakObjectPtr<UObject> Object;
    // The persistent-state types held, in creation order, and one instance of each (owned).
    std::vector<const UScriptStruct*> Types;
    std::vector<void*> Instances;

    FPersistentRecord() = default;
    ~FPersistentRecord();
    FPersistentRecord(FPersistentRecord&& Other) noexcept;
    FPersistentRecord& operator=(FPersistentRecord&& Other) noexcept;
    QS_NONCOPYABLE(FPersistentRecord)

    void* FindInstance(const UScriptStruct* Type) const;
    // The instance of the type, made (type-initialised) when missing.
    void* FindOrAddInstance(const UScriptStruct* Type);

private:
    void Release();
};

class UPersistencySystemImpl : public UPersistencySystemInterface, public ISaveGameInterface
{
    QS_CLASS(UPersistencySystemImpl, UPersistencySystemInterface)
public:
    // Ids handed out to GUIDs start above this (first 1000000003), so they never meet the small ids of the
    // actor id service.
    static constexpr int32 FirstPersistentId = 1000000001;

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    int32 RegisterActor(AActor* Actor) override;
    bool UnregisterActor(AActor* Actor) override;
    void RegisterObjectWithId(UObject* Object, int32 Id) override;
    bool UnregisterObjectWithId(UObject* Object, int32 Id) override;
    int32 GetIdForSoftActor(const TSoftObjectPtr<AActor>& SoftActor) const override;
    int32 GetIdForActor(const AActor* Actor) const override;
    UObject* GetObjectForId(int32 Id) const override;
    UObject* GetObjectForGuid(const FGuid& Guid) const override;
    void SetGuidForSoftActor(const TSoftObjectPtr<AActor>& SoftActor, const FGuid& Guid) override;
    FGuid GetGuidForSoftActor(const TSoftObjectPtr<AActor>& SoftActor) const override;
    void* GetPersistentData(int32 Id, bool bCreate, const UScriptStruct* Type) override;
    using UPersistencySystemInterface::GetPersistentData;
    void RegisterGuid(const FGuid& Guid) override;

    // ISaveGameInterface
    UObject* _getUObject() const override { return const_cast<UPersistencySystemImpl*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::Initial; }
    bool Save(SaveArchiveBase& Archive) override;
    bool Load(SaveArchiveBase& Archive) override;

    // --- state, for listings and tests ---
    int32 GetNextPersistentId() const { return NextPersistentId; }
    const std::unordered_map<FGuid, int32>& GetIdsByGuid() const { return IdsByGuid; }
    const FPersistentRecord* FindRecord(int32 Id) const;
    int32 GetNumPersistentRecords() const { return int32(PersistentRecords.size()); }
    int32 GetNumTransientRecords() const { return int32(TransientRecords.size()); }
    bool IsRegisteredWithSaveSystem() const { return StateRegistry != nullptr; }

private:
    using FRecordMap = std::unordered_map<int32, FPersistentRecord>;

    static bool IsPersistentId(int32 Id) { return (uint32(Id) & 1u) != 0; }
    FRecordMap& TableOf(int32 Id) { return IsPersistentId(Id) ? PersistentRecords : TransientRecords; }
    const FRecordMap& TableOf(int32 Id) const { return IsPersistentId(Id) ? PersistentRecords : TransientRecords; }
    FPersistentRecord* FindRecordMutable(int32 Id);
    FPersistentRecord& FindOrAddRecord(int32 Id);
    // The id of the GUID, made when it has none.
    int32 FindOrAddId(const FGuid& Guid);
    int32 FindId(const FGuid& Guid) const;
    static uint32 HashOfSoftActor(const TSoftObjectPtr<AActor>& SoftActor);
    bool LoadRecord(SaveArchiveBase& Archive, FPersistentRecord& Record, int32 Id);

    const PersistentStateRegistry::FTypeMap* StateRegistry = nullptr;
    FRecordMap PersistentRecords;
    FRecordMap TransientRecords;
    std::unordered_map<FGuid, int32> IdsByGuid;
    int32 NextPersistentId = FirstPersistentId;
    std::unordered_map<uint32, FGuid> GuidsBySoftPathHash;
};
