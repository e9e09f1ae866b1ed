#pragma once
// The barber's save section: two reserved hair-style names, written as None and dropped on load. Exists only in game
// worlds, like the crafting service. Keeps no state.
#include "SaveGameInterface.h"
#include "Framework/Subsystems.h"

class FArchive;

// Writes the two names, both None.
bool WriteBarberRecord(FArchive& Ar);
// From SavingBarberHairStyles on reads the two names and drops them; older saves have no section.
void ReadBarberRecord(FArchive& Ar, uint16 SaveVersion);

class UBarberSubsystem : public UWorldSubsystem, public ISaveGameInterface
{
    QS_CLASS(UBarberSubsystem, UWorldSubsystem)
public:
    UBarberSubsystem() = default;
    QS_NONCOPYABLE(UBarberSubsystem)

    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // --- ISaveGameInterface ---
    UObject* _getUObject() const override { return const_cast<UBarberSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingBarberHairStyles; }
    bool Save(SaveArchiveBase& Archive) override;
    bool Load(SaveArchiveBase& Archive) override;
};
