/*
 * Keeps saved attribute values per owner id in memory and hands them to the save system as one
 * block. SetSavedAttribute and GetSavedAttribute touch only that block; the archive is used in
 * Save and Load alone. RecordIndexByOwner maps an owner id to its position in Block.Records, so
 * the two must change together: a new owner is appended to both, and Load replaces the block and
 * rebuilds the map. Within a record, Types and Values are parallel arrays.
 */
#include "AttributeSaveSystem.h"
#include "Framework/World.h"
#include "GameSystem/VantrelSystemWorldSettings.h"
#include "Object/ClassRegistration.h"
#include "VantrelAbilitySystemLog.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UAttributeSaveSystem, "VantrelAbilitySystem", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

bool UAttributeSaveSystem::ShouldCreateSubsystem(UObject* Outer) const
{
    if (!Super::ShouldCreateSubsystem(Outer))
    {
        return false;
    }
    const UWorld* World = Cast<UWorld>(Outer);
    const auto* Settings = World ? Cast<AVantrelSystemWorldSettings>(World->GetWorldSettings()) : nullptr;
    // An outer that is not a world, or a world without these settings, still gets the subsystem;
    // only settings with bIsGameWorld off refuse it.
    return !Settings || Settings->bIsGameWorld;
}

void UAttributeSaveSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
}

void UAttributeSaveSystem::Deinitialize()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    Super::Deinitialize();
}

FSavedAttributes& UAttributeSaveSystem::FindOrAddAttributeRecord(int32 OwnerId)
{
    if (const auto It = RecordIndexByOwner.find(OwnerId); It != RecordIndexByOwner.end())
    {
        return Block.Records[It->second];
    }
    // The returned reference points into the vector, so adding another owner can move the record;
    // use the reference before the next call.
    Block.Records.push_back(FSavedAttributes{OwnerId, {}, {}});
    RecordIndexByOwner.emplace(OwnerId, Block.Records.size() - 1);
    return Block.Records.back();
}

void UAttributeSaveSystem::SetSavedAttribute(int32 OwnerId, ESavedAttributeType Type, float Value)
{
    FSavedAttributes& Record = FindOrAddAttributeRecord(OwnerId);
    const auto It = std::find(Record.Types.begin(), Record.Types.end(), int32(Type));
    if (It != Record.Types.end() && size_t(It - Record.Types.begin()) < Record.Values.size())
    {
        // The value is overwritten in place, so a type keeps a single entry: with types {3, 7},
        // setting 7 again rewrites Values[1].
        Record.Values[size_t(It - Record.Types.begin())] = Value;
        return;
    }
    Record.Types.push_back(int32(Type));
    Record.Values.push_back(Value);
}

bool UAttributeSaveSystem::GetSavedAttribute(int32 OwnerId, ESavedAttributeType Type, float& OutValue) const
{
    const auto Owner = RecordIndexByOwner.find(OwnerId);
    if (Owner == RecordIndexByOwner.end())
    {
        // Each false return leaves OutValue untouched, so a caller may preset it with a default.
        return false;
    }
    const FSavedAttributes& Record = Block.Records[Owner->second];
    const auto It = std::find(Record.Types.begin(), Record.Types.end(), int32(Type));
    const size_t Position = size_t(It - Record.Types.begin());
    if (It == Record.Types.end() || Position >= Record.Values.size())
    {
        return false;
    }
    // A damaged save's value that is not a number is none: the attribute keeps what it has.
    if (!std::isfinite(Record.Values[Position]))
    {
        QS_LOG(LogVantrelAbilitySystem, Warning, "UAttributeSaveSystem::GetSavedAttribute: the saved %s of %d is %g, not a number: refused",
               StaticEnum<ESavedAttributeType>()->GetNameStringByValue(int64(Type)).c_str(), OwnerId, double(Record.Values[Position]));
        return false;
    }
    OutValue = Record.Values[Position];
    return true;
}

bool UAttributeSaveSystem::Save(SaveArchiveBase& Archive)
{
    if (!Block.Write(Archive))
    {
        QS_LOG(LogVantrelAbilitySystem, Warning, "UAttributeSaveSystem::Save: %s", Archive.GetErrorText().c_str());
        return false;
    }
    if (Archive.ReportsRecords())
    {
        QS_LOG(LogVantrelAbilitySystem, Display, "Saved attributes written: %d records", int32(Block.Records.size()));
    }
    return true;
}

bool UAttributeSaveSystem::Load(SaveArchiveBase& Archive)
{
    // An older save has no attribute section, so nothing is taken from the archive and the load
    // counts as a success.
    if (Archive.GetSaveVersion() < ESaveVersion::SavingAttributes)
    {
        return true;
    }
    // Read into a local block, so that a refusal halfway leaves the current records and their
    // index as they were.
    FAttributesSaveBlock Read;
    if (!Read.Read(Archive))
    {
        // The save system reports the refusal, with the archive's reason, in one line naming the section.
        Archive.RefuseRecord("Saved attributes record: damaged");
        return false;
    }
    Block = std::move(Read);
    if (Archive.ReportsRecords())
    {
        QS_LOG(LogVantrelAbilitySystem, Display, "Saved attributes read: %d records", int32(Block.Records.size()));
    }
    // The old positions belong to the replaced block. If a save holds an owner twice, emplace
    // keeps the first position, and lookups find that record.
    RecordIndexByOwner.clear();
    for (size_t Index = 0; Index < Block.Records.size(); ++Index)
    {
        RecordIndexByOwner.emplace(Block.Records[Index].OwnerId, Index);
    }
    return true;
}
