/*
 * Remembers which lootables were picked up and forgets the regenerating ones once their day has
 * come. Records holds the data that is saved, and Index maps a lootable's id to its position in
 * that vector, so the two must change together. Changes of the game day drive the removal, while
 * ResetLootables empties both and registers the object with the save system until OnEndPlay.
 */
#include "Pickups/LootableSubsystem.h"
#include "Pickups/LootableComponent.h"
#include "Pickups/GameDayNumber.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "Framework/GameInstance.h"
#include "Object/ClassRegistration.h"


QS_IMPLEMENT_CLASS(ULootableSubsystem, "VantrelWorld", [](auto& C) { C.template Interface<ISaveGameInterface>(); })


void ULootableSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    Collection.InitializeDependency(UTimeSystemInterface::StaticClass());
    UTimeSystemInterface* Clock = GetGameInstance()->GetSubsystem<UTimeSystemInterface>();
    if (Clock && Clock->IsReady())
    {
        DayTimeChangedHandle = Clock->AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateUObject(this, &ULootableSubsystem::OnDayTimeChanged));
    }
}

void ULootableSubsystem::Deinitialize()
{
    if (UTimeSystemInterface* Clock = GetGameInstance()->GetSubsystem<UTimeSystemInterface>())
    {
        Clock->RemoveOnDayTimeChanged(DayTimeChangedHandle);
    }
    DayTimeChangedHandle.Reset();
    Super::Deinitialize();
}

void ULootableSubsystem::ResetLootables()
{
    Records.clear();
    Index.clear();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
}

void ULootableSubsystem::OnEndPlay()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
}

uint8 ULootableSubsystem::GetCurrentDay() const
{
    const UTimeSystemInterface* Clock = GetGameInstance()->GetSubsystem<UTimeSystemInterface>();
    return Clock ? uint8(Clock->GetCurrentDay()) : 0;
}

void ULootableSubsystem::MarkPickedUp(const ULootableComponent& Lootable)
{
    const uint32 Id = uint32(Lootable.GetPersistentID());
    // The position is taken before the push, so a new id maps to the slot its record is about to
    // fill. A repeated id keeps its slot and only has its flag and day refreshed.
    auto [Found, bAdded] = Index.try_emplace(Id, Records.size());
    if (bAdded)
    {
        Records.push_back(FPickedLootableRecord{Id});
    }
    FPickedLootableRecord& Record = Records[Found->second];
    Record.bRegenerates = Lootable.bShouldRegenerate;
    // The sum is cut to a byte: day 250 plus 10 days is stored as 4.
    Record.RegenerationDay = Record.bRegenerates ? uint8(GetCurrentDay() + Lootable.GetRegenerationDays()) : 0;
}

void ULootableSubsystem::OnDayTimeChanged(int64 OldTime, int64 NewTime)
{
    const UTimeSystemInterface* Clock = GetGameInstance()->GetSubsystem<UTimeSystemInterface>();
    const int64 DayStart = Clock ? Clock->GetDayStartTime() : 0;
    if (GameDayNumberOf(OldTime, DayStart) == GameDayNumberOf(NewTime, DayStart))
    {
        return;
    }
    const uint8 Day = GetCurrentDay();
    std::erase_if(Records, [Day](const FPickedLootableRecord& Record) { return Record.bRegenerates && LootableRecord::IsDue(Day, Record.RegenerationDay); });
    // Erasing moves later records down, which makes the stored positions stale. They are rebuilt
    // before the broadcast, so listeners meet a matching index.
    RebuildIndex();
    OnLootablesRegenerated.Broadcast();
}

void ULootableSubsystem::RebuildIndex()
{
    Index.clear();
    for (size_t I = 0; I < Records.size(); ++I)
    {
        Index[Records[I].LootableId] = I;
    }
}

bool ULootableSubsystem::Save(SaveArchiveBase& Archive) { return LootableRecord::Write(Archive, Records); }

bool ULootableSubsystem::Load(SaveArchiveBase& Archive)
{
    // A save from before this version is accepted without reading anything, and the current
    // records stay.
    if (Archive.GetSaveVersion() < ESaveVersion::SavingLootables)
    {
        return true;
    }
    // Read into a local list, so a failed read leaves Records and Index as they were.
    std::vector<FPickedLootableRecord> Loaded;
    if (!LootableRecord::Read(Archive, Loaded))
    {
        return false;
    }
    Records = std::move(Loaded);
    RebuildIndex();
    return true;
}
