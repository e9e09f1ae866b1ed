#include "Subsystems/CharacterDevelopmentQuickslotSubsystem.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCharacterDevelopmentQuickslotSubsystem, "VantrelCharacterDevelopment",
                   [](auto& C) { C.template Interface<ISaveGameInterface>(); })

void UCharacterDevelopmentQuickslotSubsystem::RegisterWithSaveSystem()
{
    if (USaveSystemInterface* SaveSystem = bRegistered ? nullptr : GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
        bRegistered = true;
    }
}

void UCharacterDevelopmentQuickslotSubsystem::UnregisterFromSaveSystem()
{
    if (USaveSystemInterface* SaveSystem = bRegistered ? GetSaveSystem() : nullptr)
    {
        SaveSystem->UnregisterSavable(this);
    }
    bRegistered = false;
}

bool UCharacterDevelopmentQuickslotSubsystem::Save(SaveArchiveBase& Archive) { return WriteQuickslotPresets(Archive, Presets) && !Archive.IsError(); }

bool UCharacterDevelopmentQuickslotSubsystem::Load(SaveArchiveBase& Archive)
{
    ReadQuickslotPresets(Archive, uint16(Archive.GetSaveVersion()), Presets);
    return !Archive.IsError();
}
