#pragma once
// The player's quick-slot presets and their save record, the second savable of character development. Registers
// with the save system while it lives. Game thread only.
#include "CharDevPersistentData.h"
#include "SaveGameInterface.h"
#include "Framework/Subsystems.h"

#include <vector>

// The record of the player's quick-slot presets, the second savable of character development.
class UCharacterDevelopmentQuickslotSubsystem : public UGameInstanceSubsystem, public ISaveGameInterface
{
    QS_CLASS(UCharacterDevelopmentQuickslotSubsystem, UGameInstanceSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    UObject* _getUObject() const override { return const_cast<UCharacterDevelopmentQuickslotSubsystem*>(this); }
    bool Save(SaveArchiveBase& Archive) override;
    // From the version that saves them on; older saves and a count of 0 leave the presets as they were.
    bool Load(SaveArchiveBase& Archive) override;

    // In the order the player made them.
    std::vector<FQuickslotPreset> Presets;

private:
    bool bRegistered = false;
};
