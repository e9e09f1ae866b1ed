/*
 * Checks two things players' data rests on: settings read from configuration text, and a save
 * object sent through a slot. The first test puts text in the config cache, reloads the class
 * default object and reads the settings from it. The second fills a new save object, stores it,
 * loads it back and deletes the slot. Both work on state that outlives a single object: the config
 * cache, the default object and the slot "Global".
 */
#include "Core/ConfigCache.h"
#include "GlobalSaveGame.h"
#include "PersistencySettings.h"
#include "SaveGame/SaveGameStatics.h"

#include <gtest/gtest.h>

TEST(PersistencySettings, ShipWithTheirDefaultsAndReadTheGameConfiguration)
{
    FConfigCache::Get().SetFileText("Game", "[/Script/Persistency.PersistencySettings]\nAutosaveMinimalCooldown=20.5\n"
                                            "AudioEventOnGameLoaded=/Game/Audio/Play_Loaded.Play_Loaded\n");
    // The default object takes in the text only on this reload. The two keys present change their
    // settings, so the autosave cooldown becomes 20.5, and the others keep their defaults.
    GetMutableDefault<UPersistencySettings>()->ReloadConfig();
    const UPersistencySettings* Settings = GetDefault<UPersistencySettings>();
    EXPECT_FLOAT_EQ(Settings->AllSavesMinimalCooldown, 3.0f);
    EXPECT_FLOAT_EQ(Settings->AutosaveMinimalCooldown, 20.5f);
    EXPECT_FLOAT_EQ(Settings->AutomaticAutosaveMinimalCooldown, 180.0f);
    EXPECT_FLOAT_EQ(Settings->PlayerMovementDistanceThreshold, 100.0f);
    EXPECT_FLOAT_EQ(Settings->SaveIconWidth, 320.0f);
    EXPECT_FLOAT_EQ(Settings->SaveIconHeight, 180.0f);
    EXPECT_EQ(Settings->AudioEventOnGameLoaded.ToString(), "/Game/Audio/Play_Loaded.Play_Loaded");
    EXPECT_TRUE(Settings->ScreenshotRenderTexture.IsNull());
    EXPECT_TRUE(Settings->SaveMenuStringTable.IsNull());
    EXPECT_EQ(UPersistencySettings::StaticClass()->GetConfigSection(), "/Script/Persistency.PersistencySettings");
}

TEST(GlobalSaveGame, StartsFreshAndKeepsItsValuesInTheGlobalSlot)
{
    UGlobalSaveGame* Fresh = FSaveGameStatics::CreateSaveGameObject<UGlobalSaveGame>();
    ASSERT_NE(Fresh, nullptr);
    EXPECT_EQ(Fresh->NumHonorModeSuccesses, 0);
    EXPECT_EQ(Fresh->NumHonorModeFailures, 0);
    EXPECT_FALSE(Fresh->bHasSeenNewGamePlusPopup);

    Fresh->NumHonorModeSuccesses = 2;
    Fresh->NumHonorModeFailures = 5;
    Fresh->bHasSeenNewGamePlusPopup = true;
    ASSERT_TRUE(FSaveGameStatics::SaveGameToSlot(Fresh, UGlobalSaveGame::SlotName, 0));
    UGlobalSaveGame* Loaded = Cast<UGlobalSaveGame>(FSaveGameStatics::LoadGameFromSlot("Global", 0));
    ASSERT_NE(Loaded, nullptr);
    // Loading must build a second object; with Fresh returned, the value checks below would pass
    // without proving that anything was stored.
    EXPECT_NE(Loaded, Fresh);
    EXPECT_EQ(Loaded->NumHonorModeSuccesses, 2);
    EXPECT_EQ(Loaded->NumHonorModeFailures, 5);
    EXPECT_TRUE(Loaded->bHasSeenNewGamePlusPopup);
    EXPECT_TRUE(FSaveGameStatics::DeleteGameInSlot("Global", 0));
    EXPECT_EQ(FSaveGameStatics::LoadGameFromSlot("Global", 0), nullptr);
    Fresh->MarkAsGarbage();
    Loaded->MarkAsGarbage();
    CollectGarbage();
}
