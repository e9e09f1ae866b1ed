/*
 * Keeps a place for barber data in the save game. Two hair-style names are written with each save
 * and, from the save version that introduced them, read back and dropped, since no style is held
 * in memory. The subsystem registers itself as savable in Initialize and unregisters in
 * Deinitialize.
 */
#include "Appearance/BarberSubsystem.h"
#include "InventoryLog.h"
#include "InventoryWorldRule.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "SaveVersion.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBarberSubsystem, "VantrelInventory", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

bool WriteBarberRecord(FArchive& Ar)
{
    // Two reserved hair-style slots; nothing chooses a style yet.
    FName FirstStyle;
    FName SecondStyle;
    Ar << FirstStyle;
    Ar << SecondStyle;
    return !Ar.IsError();
}

void ReadBarberRecord(FArchive& Ar, uint16 SaveVersion)
{
    // An older save has no barber names in it. Reading them anyway would use up bytes that belong
    // to whatever comes next.
    if (SaveVersion < uint16(ESaveVersion::SavingBarberHairStyles))
    {
        return;
    }
    // Reading into locals still moves the archive past both names, in the order they were written.
    FName FirstStyle;
    FName SecondStyle;
    Ar << FirstStyle;
    Ar << SecondStyle;
}

bool UBarberSubsystem::ShouldCreateSubsystem(UObject* Outer) const { return Super::ShouldCreateSubsystem(Outer) && IsInventoryGameWorld(Outer); }

void UBarberSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
}

void UBarberSubsystem::Deinitialize()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    Super::Deinitialize();
}

bool UBarberSubsystem::Save(SaveArchiveBase& Archive)
{
    WriteBarberRecord(Archive);
    if (Archive.ReportsRecords())
    {
        QS_LOG(LogInventory, Display, "Barber record written: 2 hair-style names");
    }
    return true;
}

bool UBarberSubsystem::Load(SaveArchiveBase& Archive)
{
    const uint16 Version = uint16(Archive.GetSaveVersion());
    ReadBarberRecord(Archive, Version);
    if (Archive.ReportsRecords())
    {
        QS_LOG(LogInventory, Display, "Barber record read: %d hair-style names", Version < uint16(ESaveVersion::SavingBarberHairStyles) ? 0 : 2);
    }
    return true;
}
