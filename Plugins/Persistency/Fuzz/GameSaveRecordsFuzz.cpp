// The game records' readers, run by the save reader's fuzz entry over whatever save it opened: each reads its
// section the way the game loads it (the regions, the inventories, the playthrough settings, the facts and New Game+
// counter that the New Game+ checks read, the persistent effects, the saved attributes, the character development and
// its quick slots).
#include "CharDevPersistentData.h"
#include "InventoryPersistentData.h"
#include "NewGamePlus/NewGamePlusSaveRecords.h"
#include "PlaythroughSettings/VantrelPlaythoughSettingsSubsystem.h"
#include "Regions/RegionsSubsystem.h"
#include "SaveArchiveBase.h"
#include "SavedAbilityRecords.h"

extern "C" void QSFuzzGameSaveRecords(SaveArchiveBase& Reader)
{
    {
        SaveSection Section(Reader, FName("RegionsSubsystem"));
        FRegionsSaveRecord Regions;
        if (Section)
        {
            Regions.Read(Reader);
        }
    }
    {
        SaveSection Section(Reader, FName("VantrelPlaythoughSettingsSubsystem"));
        FPlaythroughSettingsRecord Settings;
        if (Section)
        {
            Settings.Read(Reader);
        }
    }
    {
        SaveSection Section(Reader, FName("VantrelAbilitySubsystem"));
        FPersistentEffectsSaveBlock Effects;
        if (Section)
        {
            Effects.Read(Reader);
        }
    }
    {
        SaveSection Section(Reader, FName("AttributeSaveSystem"));
        FAttributesSaveBlock Attributes;
        if (Section)
        {
            Attributes.Read(Reader);
        }
    }
    {
        SaveSection Section(Reader, FName("InventorySubsystem"));
        FInventoryPersistentData Inventory;
        if (Section)
        {
            ReadInventoryRecord(Reader, uint16(Reader.GetSaveVersion()), Inventory, FInventoryRecordLimits());
        }
    }
    {
        SaveSection Section(Reader, FName("CharacterDevelopmentSubsystem"));
        FCharDevPersistentData Development;
        if (Section)
        {
            Development.Read(Reader, uint16(Reader.GetSaveVersion()));
        }
    }
    {
        SaveSection Section(Reader, FName("CharacterDevelopmentQuickslotSubsystem"));
        std::vector<FQuickslotPreset> Presets;
        if (Section)
        {
            ReadQuickslotPresets(Reader, uint16(Reader.GetSaveVersion()), Presets);
        }
    }
    FFactsSaveRecord Facts;
    ReadFactsSection(Reader, Facts);
    ReadNewGamePlusCounter(Reader);
}
