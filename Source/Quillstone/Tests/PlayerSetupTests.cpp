// The player's set-up once per begin play, its inventory's start-up fill on its own entry, and the level
// achievements.
#include "Characters/QuillstonePlayerCharacter.h"
#include "EngineTestFixture.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "PresentationDoubles.h"
#include "Quickslots/QuickslotSubsystem.h"
#include "SaveSystemDouble.h"
#include "ServiceDoubles.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "VantrelPlayerTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
class PlayerSetupTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The inventory service itself, not another suite's double of it.
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestAchievements::StaticClass(), UInventorySubsystem::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UVantrelAchievementsSubsystem::StaticClass(), UInventorySubsystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // A possessed player whose begin play waits for the save system; Configure runs before the ready report.
    AQuillstonePlayerCharacter* SpawnPlayer()
    {
        auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
        World()->GetFirstPlayerController()->Possess(Player);
        return Player;
    }
    UTestSaveSystem* Saves() const { return Cast<UTestSaveSystem>(GetSaveSystem()); }
    UInventorySubsystem* Inventories() const { return GameInstance()->GetSubsystem<UInventorySubsystem>(); }
    UCharacterDevelopmentSubsystem* Development() const { return GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>(); }
    UTestAchievements* Achievements() const { return GameInstance()->GetSubsystem<UTestAchievements>(); }
    UItemBaseDataAsset* MakeItem(const char* Id) const
    {
        auto* Item = NewObject<UItemBaseDataAsset>(GameInstance());
        Item->ItemID = FName(Id);
        return Item;
    }
};
} // namespace

TEST_F(PlayerSetupTest, RunsOncePerBeginPlaySoALaterReadyReportQueuesAPressOnce)
{
    AQuillstonePlayerCharacter* Player = SpawnPlayer();
    int32 Finished = 0;
    Player->OnPlayerSetupFinished.AddLambda([&Finished] { ++Finished; });
    EXPECT_FALSE(Player->HasRunSetup()) << "the set-up waits for the save system";
    Saves()->RaiseSaveSystemReady();
    Saves()->RaiseSaveSystemReady();
    EXPECT_EQ(Finished, 1);
    EXPECT_EQ(Development()->GetPlayerASC(), Player->GetAbilitySystemComponent()) << "character development set the pawn up";

    UQuickslotSubsystem* Presses = UQuickslotSubsystem::Get(Player);
    ASSERT_NE(Presses, nullptr);
    Player->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_Player_Input_QuickslotRight);
    EXPECT_THAT(Presses->GetQueuedPresses(), testing::ElementsAre(uint8(2)));
}

TEST_F(PlayerSetupTest, TheInventoryLivesInThePlayersEntryAndALoadedEntryGetsNoDefaultItemsAgain)
{
    UItemBaseDataAsset* Sword = MakeItem("SetupSword");
    // A fresh game: the default items go into the entry of the player's stub id.
    AQuillstonePlayerCharacter* Fresh = SpawnPlayer();
    Fresh->InventoryComponent->InventoryItems[Sword] = FInventoryItem{Sword, 2, 0};
    Saves()->RaiseSaveSystemReady();
    const FInventoryStorageState* Entry = Inventories()->GetPersistentData().FindStorage(AQuillstonePlayerCharacter::PlayerStubId);
    ASSERT_NE(Entry, nullptr);
    EXPECT_EQ(Fresh->InventoryComponent->GetStorage(), Entry);
    EXPECT_THAT(Entry->ItemQuantities, testing::ElementsAre(2));
    Fresh->Destroy();

    // The entry a save brought back: the next player's defaults are not added on top of it.
    AQuillstonePlayerCharacter* Loaded = SpawnPlayer();
    Loaded->InventoryComponent->InventoryItems[Sword] = FInventoryItem{Sword, 2, 0};
    Saves()->RaiseSaveSystemReady();
    EXPECT_THAT(Inventories()->GetPersistentData().FindStorage(AQuillstonePlayerCharacter::PlayerStubId)->ItemQuantities, testing::ElementsAre(2));
}

TEST_F(PlayerSetupTest, EachLevelAchievementUnlocksAboveItsOwnThreshold)
{
    struct FCase
    {
        int32 Level;
        std::vector<FString> Unlocked;
    };
    const FCase Cases[] = {
        {9, {}},
        {10, {"ACH_Getting_Started 100"}},
        {25, {"ACH_Getting_Started 100", "ACH_Halfway_there 100"}},
        {50, {"ACH_Getting_Started 100", "ACH_Halfway_there 100", "ACH_A_Quick_Learner 100"}},
    };
    SpawnPlayer();
    for (const FCase& Case : Cases)
    {
        Achievements()->Reports.clear();
        FCharDevPersistentData Data = Development()->GetPersistentData();
        Data.CurrentLevel = Case.Level;
        Development()->SetPersistentData(Data);
        Development()->OnLevelUp.Broadcast(1);
        EXPECT_EQ(Achievements()->Reports, Case.Unlocked) << "level " << Case.Level;
    }
}

TEST_F(PlayerSetupTest, ProgressBindingsLeftAfterEndPlayNeverReachTheNextMapsPlayer)
{
    for (int32 Load = 0; Load < 2; ++Load)
    {
        SpawnPlayer();
        Saves()->RaiseSaveSystemReady();
        ReloadMap();
    }
    AQuillstonePlayerCharacter* Current = SpawnPlayer();
    Achievements()->Reports.clear();
    Development()->OnTraitsReset.Broadcast();
    EXPECT_THAT(Achievements()->Reports, testing::ElementsAre("ACH_Rinse_and_Repeat 100")) << "only the live player reacts, once";
    Current->Destroy();
}
