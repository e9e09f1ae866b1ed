#pragma once
// The player's quick-slot presets and their save record, the second savable of character development, which
// registers it with the save system for the length of a game. Game thread only.
#include "CharDevPersistentData.h"
#include "SaveGameInterface.h"
#include "Framework/Subsystems.h"

#include <vector>

// The record of the player's quick-slot presets, the second savable of character development.
class UCharacterDevelopmentQuickslotSubsystem : public UGameInstanceSubsystem, public ISaveGameInterface
{
    QS_CLASS(UCharacterDevelopmentQuickslotSubsystem, UGameInstanceSubsystem)
public:
    // Once per game; unregistering undoes it (nothing when not registered).
    void RegisterWithSaveSystem();
    void UnregisterFromSaveSystem();
    void Deinitialize() override { UnregisterFromSaveSystem(); }

    UObject* _getUObject() const override { return const_cast<UCharacterDevelopmentQuickslotSubsystem*>(this); }
    bool Save(SaveArchiveBase& Archive) override;
    // From the version that saves them on; older saves and a count of 0 leave the presets as they were.
    bool Load(SaveArchiveBase& Archive) override;

    // In the order the player made them.
    std::vector<FQuickslotPreset> Presets;

private:
    bool bRegistered = false;
};
