// The player's set-up once per begin play, its inventory's start-up fill on its own entry, and the level
// achievements.
#include "Characters/QuillstonePlayerCharacter.h"
#include "ActorStub.h"
#include "ActorStubSystemInterface.h"
#include "OstraAIDef.h"
#include "OstraAIStub.h"
#include "PopulationSettings.h"
#include "VantrelPlayerAIStub.h"
#include "Core/ConsoleManager.h"
#include "OstraAISubsystem.h"
#include "AttributeSaveSystem.h"
#include "CharacterBaseAttributeSet.h"
#include "PlayerAttributeSet.h"
#include "VantrelInventorySettings.h"
#include "VantrelCharacterTags.h"
#include "Framework/StaticMeshActor.h"
#include "EngineTestFixture.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "PresentationDoubles.h"
#include "Quickslots/QuickslotSubsystem.h"
#include "SaveSystemDouble.h"
#include "ServiceDoubles.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Achievements/VantrelAchievementTags.h"
#include "TraitAsset.h"
#include "VantrelPlayerTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Abilities/CharacterAbilityConfig.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Checks what the player sets up when it spawns and when the save system reports ready, and how it
// then answers events from character development, overlaps and attributes. SpawnPlayer gives a
// possessed pawn, and RaiseSaveSystemReady on the save double releases the part that waits. Tests
// of default effects and achievement bindings leave that report out, because those already work
// after the spawn. Achievement tests broadcast on the development subsystem and compare the
// double's Reports, which they clear before each case. The small effect class here serves one
// test, as something to count on the player.
class UPlayerSetupExtraEffect : public UGameplayEffect
{
    QS_CLASS(UPlayerSetupExtraEffect, UGameplayEffect)
public:
    // An infinite effect stays active until removed, so it can still be counted after the spawn.
    // An instant one would leave nothing to count.
    UPlayerSetupExtraEffect() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};
QS_IMPLEMENT_CLASS(UPlayerSetupExtraEffect, "QuillstoneTests")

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
        // The world ends while the doubles are still installed, because objects being torn down
        // may still ask for those services.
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
    // Builds an item in memory with nothing but its id, so no content scan is needed. The game
    // instance is its outer, so it does not belong to a single map.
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
    // Bound after the spawn but before the first ready report, so every finish is counted.
    Player->GetEvents().OnPlayerSetupFinished.AddLambda([&Finished] { ++Finished; });
    EXPECT_FALSE(Player->HasRunSetup()) << "the set-up waits for the save system";
    Saves()->RaiseSaveSystemReady();
    // The second report is the point of the test: a set-up that ran again would raise Finished to
    // 2.
    Saves()->RaiseSaveSystemReady();
    EXPECT_EQ(Finished, 1);
    EXPECT_EQ(Development()->GetPlayerASC(), Player->GetAbilitySystemComponent()) << "character development set the pawn up";

    UQuickslotSubsystem* Presses = UQuickslotSubsystem::Get(Player);
    ASSERT_NE(Presses, nullptr);
    // Adding the input tag acts as the key press. Had the set-up bound its tag listener twice, the
    // queue would hold 2, 2 instead of the single entry expected here.
    Player->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_Player_Input_QuickslotRight);
    EXPECT_THAT(Presses->GetQueuedPresses(), testing::ElementsAre(uint8(2)));
}

TEST_F(PlayerSetupTest, TheInventoryLivesInThePlayersEntryAndALoadedEntryGetsNoDefaultItemsAgain)
{
    UItemBaseDataAsset* Sword = MakeItem("SetupSword");
    // A fresh game: the default items go into the entry of the player's stub id.
    AQuillstonePlayerCharacter* Fresh = SpawnPlayer();
    // The default item has to be in place before the ready report, since that is when the
    // component fills its storage.
    Fresh->InventoryComponent->InventoryItems[Sword] = FInventoryItem{Sword, 2, 0};
    Saves()->RaiseSaveSystemReady();
    const FInventoryStorageState* Entry = Inventories()->GetPersistentData().FindStorage(AQuillstonePlayerCharacter::PlayerStubId);
    ASSERT_NE(Entry, nullptr);
    // Compares addresses, not contents: the component works on the subsystem's own entry, so a
    // change made through one is seen through the other.
    EXPECT_EQ(Fresh->InventoryComponent->GetStorage(), Entry);
    EXPECT_THAT(Entry->ItemQuantities, testing::ElementsAre(2));
    // Removes the pawn but not the entry, which lives in the inventory subsystem. The next player
    // therefore finds it filled, as after a load.
    Fresh->Destroy();

    // The entry a save brought back: the next player's defaults are not added on top of it.
    AQuillstonePlayerCharacter* Loaded = SpawnPlayer();
    Loaded->InventoryComponent->InventoryItems[Sword] = FInventoryItem{Sword, 2, 0};
    Saves()->RaiseSaveSystemReady();
    // Adding the defaults again would give a quantity of 4 or a second element of 2. A single 2
    // rules out both.
    EXPECT_THAT(Inventories()->GetPersistentData().FindStorage(AQuillstonePlayerCharacter::PlayerStubId)->ItemQuantities, testing::ElementsAre(2));
}

TEST_F(PlayerSetupTest, EachLevelAchievementUnlocksAboveItsOwnThreshold)
{
    struct FCase
    {
        int32 Level;
        std::vector<FString> Unlocked;
    };
    // Levels 9 and 10 sit on either side of the first unlock. The later rows list the earlier
    // achievements again, because a level-up reports each one already reached, not just the
    // newest.
    const FCase Cases[] = {
        {9, {}},
        {10, {"ACH_Getting_Started 100"}},
        {25, {"ACH_Getting_Started 100", "ACH_Halfway_there 100"}},
        {50, {"ACH_Getting_Started 100", "ACH_Halfway_there 100", "ACH_A_Quick_Learner 100"}},
    };
    // No ready report follows, so the level binding must exist as soon as the player is spawned
    // and possessed.
    SpawnPlayer();
    for (const FCase& Case : Cases)
    {
        Achievements()->Reports.clear();
        // Works on a copy and writes it back, which leaves the other saved development data as it
        // was.
        FCharDevPersistentData Data = Development()->GetPersistentData();
        Data.CurrentLevel = Case.Level;
        Development()->SetPersistentData(Data);
        // The event carries 1 in each case while the expected unlocks follow CurrentLevel, so the
        // listener has to read the level from the stored data and not from the argument.
        Development()->OnLevelUp.Broadcast(1);
        EXPECT_EQ(Achievements()->Reports, Case.Unlocked) << "level " << Case.Level;
    }
}

TEST_F(PlayerSetupTest, ProgressBindingsLeftAfterEndPlayNeverReachTheNextMapsPlayer)
{
    // Leaves two earlier players behind, each fully set up and then removed by a map reload. The
    // development subsystem belongs to the game instance and outlives both maps, so a binding not
    // taken off at end play would still be called.
    for (int32 Load = 0; Load < 2; ++Load)
    {
        SpawnPlayer();
        Saves()->RaiseSaveSystemReady();
        ReloadMap();
    }
    AQuillstonePlayerCharacter* Current = SpawnPlayer();
    Achievements()->Reports.clear();
    Development()->OnTraitsReset.Broadcast();
    // One report proves both halves: the live player is bound, and neither earlier one is. With
    // both old bindings left there would be three.
    EXPECT_THAT(Achievements()->Reports, testing::ElementsAre("ACH_Rinse_and_Repeat 100")) << "only the live player reacts, once";
    Current->Destroy();
}

TEST_F(PlayerSetupTest, FireBurnsAfterTwoSecondsUntilTwoSecondsAfterTheLastAndVinesHoldAtOnceOnlyTaggedStaticMeshes)
{
    AQuillstonePlayerCharacter* Player = SpawnPlayer();
    UAbilitySystemComponent* ASC = Player->GetAbilitySystemComponent();
    auto* FireA = World()->SpawnActor<AActor>();
    auto* FireB = World()->SpawnActor<AActor>();
    FireA->Tags = {FName("FireMesh")};
    FireB->Tags = {FName("FireMesh")};
    // Reads the tag's count instead of its mere presence, so a burning state applied twice would
    // show up as 2.
    const auto Burning = [ASC] { return ASC->GetTagCount(TAG_Character_State_Burning); };

    Player->OnOverlapBegin(FireA);
    // Stops just short of the 2 seconds. The next 0.2 s brings the time in the fire to 2.1 s and
    // lights the player.
    Loop.TickSeconds(1.9);
    EXPECT_EQ(Burning(), 0);
    Loop.TickSeconds(0.2);
    EXPECT_EQ(Burning(), 1);
    // The second fire is entered before the first is left, so the player is never out of fire in
    // between. The time to go out starts when the last one ends.
    Player->OnOverlapBegin(FireB);
    Player->OnOverlapEnd(FireA);
    Player->OnOverlapEnd(FireB);
    Player->OnOverlapEnd(FireB); // one end too many: the count stays at 0
    Loop.TickSeconds(1.9);
    EXPECT_EQ(Burning(), 1) << "the last fire was left under 2 s ago";
    Player->OnOverlapBegin(FireA); // back in before it went out: still burning, once
    // Longer than the 2 seconds on purpose: an extinguishing still pending from the last exit
    // would have brought the count to 0 by now, and a second ignition would have made it 2.
    Loop.TickSeconds(3.0);
    EXPECT_EQ(Burning(), 1);
    Player->OnOverlapEnd(FireA);
    Loop.TickSeconds(2.1);
    EXPECT_EQ(Burning(), 0);
    // Leaving before the 2 seconds cancels the burning, and takes no count of another source.
    ASC->AddLooseGameplayTag(TAG_Character_State_Burning);
    // The tag now has a count of 1 that fire did not add. After the short visit, 2 would mean the
    // burning started anyway, and 0 would mean that leaving took away the other source's count.
    Player->OnOverlapBegin(FireA);
    Player->OnOverlapEnd(FireA);
    Loop.TickSeconds(5.0);
    EXPECT_EQ(Burning(), 1);
    EXPECT_EQ(Player->GetOverlapTrackers().Fire.GetCount(), 0);

    auto* Vines = World()->SpawnActor<AStaticMeshActor>();
    auto* NotAMesh = World()->SpawnActor<AActor>();
    Vines->Tags = {FName("VineMesh")};
    NotAMesh->Tags = {FName("VineMesh")};
    // Carries the right tag but is a plain actor, so it must be ignored. Both the tag and the
    // static mesh class are required.
    Player->OnOverlapBegin(NotAMesh);
    EXPECT_EQ(ASC->GetTagCount(TAG_Character_State_IsInVines), 0);
    // No frame is run before the check, because vines take hold and let go at once, unlike fire
    // with its delays.
    Player->OnOverlapBegin(Vines);
    EXPECT_EQ(ASC->GetTagCount(TAG_Character_State_IsInVines), 1);
    Player->OnOverlapEnd(Vines);
    EXPECT_EQ(ASC->GetTagCount(TAG_Character_State_IsInVines), 0);
}

TEST_F(PlayerSetupTest, SavedAttributesAreWrittenOnlyOnceRegisteredAndOnlyTheCeilingWithoutTheVampireSet)
{
    AQuillstonePlayerCharacter* Player = SpawnPlayer();
    UAbilitySystemComponent* ASC = Player->GetAbilitySystemComponent();
    auto* Store = World()->GetSubsystem<UAttributeSaveSystem>();
    ASSERT_NE(Store, nullptr);
    // Returns -1 when the store has no value for the key. The values written in this test are all
    // positive, so -1 cannot be mistaken for one of them.
    const auto Saved = [&](ESavedAttributeType Type) {
        float Value = -1.0f;
        return Store->GetSavedAttribute(AQuillstonePlayerCharacter::PlayerStubId, Type, Value) ? Value : -1.0f;
    };
    ASC->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetBloodHealthRestorationAttribute(), 7.0f);
    EXPECT_EQ(Saved(ESavedAttributeType::BloodHealthRestoration), -1.0f) << "before the registration nothing is written";

    // The attribute stands at 7 and the store at 5 when the report arrives. The expected 5 shows
    // that registration loads from the store and does not overwrite it with the current value.
    Store->SetSavedAttribute(AQuillstonePlayerCharacter::PlayerStubId, ESavedAttributeType::BloodHealthRestoration, 5.0f);
    Saves()->RaiseSaveSystemReady();
    ASSERT_TRUE(Player->AreAttributesRegistered());
    EXPECT_EQ(ASC->GetNumericAttributeBase(UCharacterBaseAttributeSet::GetBloodHealthRestorationAttribute()), 5.0f) << "a loaded value comes back";
    // From here on a change is written through to the store right away, without a frame or a save
    // in between.
    ASC->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetBloodHealthRestorationAttribute(), 9.0f);
    EXPECT_EQ(Saved(ESavedAttributeType::BloodHealthRestoration), 9.0f);
    // Without the vampire set the other keys stay unwritten, health among them.
    ASC->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 3.0f);
    EXPECT_EQ(Saved(ESavedAttributeType::Health), -1.0f);
    EXPECT_EQ(Saved(ESavedAttributeType::TorchDuration), -1.0f);
}

TEST_F(PlayerSetupTest, TheDefaultEffectsLightAFullTorchOfTheSettingsDuration)
{
    // Has to be changed before the spawn: the default effects apply then and read the duration at
    // that moment.
    ChangeDefaults<UVantrelInventorySettings>()->SingleTorchDurationSeconds = 90.0f;
    AQuillstonePlayerCharacter* Player = SpawnPlayer();
    EXPECT_EQ(Player->GetAbilitySystemComponent()->GetNumericAttribute(UPlayerAttributeSet::GetCurrentTorchRemainingDurationAttribute()), 90.0f);
}

TEST_F(PlayerSetupTest, ThePlayerSettingsExtraConfigurationAppliesItsDefaultEffectsAsWellAsItsAbilities)
{
    // The configuration exists only in memory. The soft pointer made from it finds the live
    // object, so no asset needs to be loaded.
    auto* Extra = NewObject<UCharacterAbilityConfig>(GameInstance());
    Extra->DefaultEffects = {UPlayerSetupExtraEffect::StaticClass()};
    ChangeDefaults<UPlayerConfigSettings>()->PlayerAbilityConfig = TSoftObjectPtr<UCharacterAbilityConfig>(Extra);
    AQuillstonePlayerCharacter* Player = SpawnPlayer();
    // A count of exactly 1 shows that the effect is applied, and not once more by a second pass
    // over the configuration.
    EXPECT_EQ(Player->GetAbilitySystemComponent()->GetGameplayEffectCount(UPlayerSetupExtraEffect::StaticClass(), nullptr), 1);
}

TEST_F(PlayerSetupTest, TraitAchievementsFollowTheTraitsTreeTierTypeAndLevel)
{
    SpawnPlayer();
    // Gives each case its own trait, with just the fields the achievement rules look at.
    const auto MakeTrait = [this](ECharacterDevelopmentMode Tree, ECharacterDevelopmentAbilityType Type, int32 Tier, int32 MaxLevel) {
        auto* Trait = NewObject<UTraitAsset>(GameInstance());
        Trait->SkillTree = Tree;
        Trait->SkillType = Type;
        Trait->Tier = Tier;
        Trait->MaxTraitLevel = MaxLevel;
        return Trait;
    };
    // Every type's threshold is reached but Magic's, which the service keeps none for.
    Achievements()->Thresholds = {{TAG_System_Achievement_WayOfTheBlade, 0}, {TAG_System_Achievement_Devourer, 0}};
    struct FCase
    {
        const char* Label;
        // Chooses the event to raise: bought when true, unlocked when false. The first two rows
        // show that both lead to the same unlock.
        bool bBought;
        UTraitAsset* Trait;
        // The level the trait has now reached, passed with the event and set against the trait's
        // MaxTraitLevel.
        int32 Level;
        std::vector<FString> Unlocked;
    };
    using Mode = ECharacterDevelopmentMode;
    using Type = ECharacterDevelopmentAbilityType;
    // Each row keeps the rules it does not test quiet: type None for the ability rules, tier 1 for
    // the tier rules, and a level below the maximum of 3 for the last-level rule. The tier 4 rows,
    // for example, use level 1 of 3, so only the tree decides which achievement appears.
    const FCase Cases[] = {
        {"last level of a combat-focus trait, bought", true, MakeTrait(Mode::CombatFocus, Type::None, 1, 3), 3, {"ACH_Practice_Makes_Perfect 100"}},
        {"the same, unlocked", false, MakeTrait(Mode::CombatFocus, Type::None, 1, 3), 3, {"ACH_Practice_Makes_Perfect 100"}},
        {"not its last level", true, MakeTrait(Mode::CombatFocus, Type::None, 1, 3), 2, {}},
        {"a first combat ability", true, MakeTrait(Mode::Human, Type::Combat, 1, 3), 1, {"ACH_Way_of_the_Blade 100"}},
        {"a second level of it", true, MakeTrait(Mode::Human, Type::Combat, 1, 3), 2, {}},
        {"a first vampire ability", true, MakeTrait(Mode::Vampire, Type::Vampire, 1, 3), 1, {"ACH_Devourer 100"}},
        {"a first magic ability, no threshold", true, MakeTrait(Mode::Human, Type::Magic, 1, 3), 1, {}},
        {"tier 4 of the human tree", false, MakeTrait(Mode::Human, Type::None, 4, 3), 1, {"ACH_Arch_Warlock 100"}},
        {"tier 4 of the vampire tree", false, MakeTrait(Mode::Vampire, Type::None, 4, 3), 1, {"ACH_Creature_of_the_Night 100"}},
        {"tier 4 of the shared tree", false, MakeTrait(Mode::Shared, Type::None, 4, 3), 1, {"ACH_Master_of_Arms 100"}},
        {"tier 3 of the shared tree", false, MakeTrait(Mode::Shared, Type::None, 3, 3), 1, {}},
    };
    for (const FCase& Case : Cases)
    {
        Achievements()->Reports.clear();
        (Case.bBought ? Development()->OnTraitBoughtConfirmed : Development()->OnTraitUnlockedConfirmed).Broadcast(Case.Trait, Case.Level);
        EXPECT_EQ(Achievements()->Reports, Case.Unlocked) << Case.Label;
    }
}

TEST_F(PlayerSetupTest, EquippedAbilityCountsUnlockAtTheirOwnThresholds)
{
    SpawnPlayer();
    // The first threshold is compared with the passive count and the second with the total, so the
    // two need different values to be told apart.
    Achievements()->Thresholds = {{TAG_System_Achievement_AllForMe, 3}, {TAG_System_Achievement_ToTheGills, 5}};
    struct FCase
    {
        int32 Passive;
        int32 Total;
        std::vector<FString> Unlocked;
    };
    // Covers the four combinations around 3 and 5: neither reached, passive only, total only,
    // both. In the last case the passive achievement is expected first, as the comparison includes
    // the order.
    for (const FCase& Case : {FCase{2, 4, {}}, FCase{3, 4, {"ACH_All_for_Me 100"}}, FCase{2, 5, {"ACH_To_the_Gills 100"}},
                              FCase{3, 5, {"ACH_All_for_Me 100", "ACH_To_the_Gills 100"}}})
    {
        Achievements()->Reports.clear();
        Development()->OnActiveAbilityChanged.Broadcast(Case.Passive, Case.Total);
        EXPECT_EQ(Achievements()->Reports, Case.Unlocked) << Case.Passive << " " << Case.Total;
    }
}

TEST_F(PlayerSetupTest, TheSetUpBindsTheFreePlayerStubWhereThePlayerStandsAndLeavesAHeldOneAlone)
{
    // The game's player stub, an agent of a plain definition, in a world that runs the AI.
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
    ChangeDefaults<UPopulationSettings>()->DefaultPlayerStubClass = TSoftClassPtr<UActorStub>(FSoftObjectPath(UVantrelPlayerAIStub::StaticClass()->GetPathName()));
    ChangeDefaults<UPopulationSettings>()->DefaultPlayerAIDefinition = TSoftClassPtr<UObject>(FSoftObjectPath(UOstraAIDef::StaticClass()->GetPathName()));
    // The switch and the two defaults are set before the reload, so that the new map's world
    // starts with them. The stub is looked up only afterwards, in that world.
    ReloadMap();
    auto* Stubs = World()->GetSubsystem<UActorStubSystemInterface>();
    // A missing subsystem also ends up as null here, so the one assertion below covers a missing
    // service, a missing stub and a stub of another class.
    auto* Stub = Stubs ? Cast<UOstraAIStub>(Stubs->GetPlayerStub()) : nullptr;
    ASSERT_NE(Stub, nullptr);
    AQuillstonePlayerCharacter* Player = SpawnPlayer();
    // A place and a yaw that differ from the defaults, so the stub can match them only by taking
    // them over from the player.
    Player->SetActorLocationAndRotation(FVector(120.0, -40.0, 90.0), FRotator(0.0, 75.0, 0.0));
    std::vector<EActorStubEvent> Events;
    const FDelegateHandle Listening = Stubs->OnStubEvent.AddLambda([&Events](uint32 Id, EActorStubEvent Event) {
        // Ignores events of other stubs in the world, which would otherwise upset the exact list
        // expected below.
        if (Id == AQuillstonePlayerCharacter::PlayerStubId)
        {
            Events.push_back(Event);
        }
    });
    EXPECT_EQ(Stub->GetPawn(), nullptr) << "nothing is bound before the set-up";
    // No frame is run between this report and the checks, so binding, placing and initialising the
    // stub all have to happen within the set-up itself.
    Saves()->RaiseSaveSystemReady();
    // Checked from both ends: the stub knows its pawn, and the pawn's component below knows its
    // stub.
    EXPECT_EQ(Stub->GetPawn(), Player);
    EXPECT_EQ(Player->GetStub(), Stub) << "the player's stub component holds it";
    EXPECT_EQ(Stub->GetStubLocation(), FVector(120.0, -40.0, 90.0)) << "the stub takes the player's place at once";
    EXPECT_FLOAT_EQ(Stub->GetStubYaw(), 75.0f);
    EXPECT_THAT(Events, testing::ElementsAre(EActorStubEvent::Resolved));
    EXPECT_TRUE(Stub->IsInitializedAndHasPawn()) << "the agent is initialised with the pawn";
    EXPECT_EQ(UOstraAISubsystem::Get()->FindPlayerStub(), Stub);

    // A second player while the first still holds the stub takes nothing from him.
    AQuillstonePlayerCharacter* Second = World()->SpawnActor<AQuillstonePlayerCharacter>();
    World()->GetFirstPlayerController()->Possess(Second);
    // Calls the claim directly, which tests the refusal alone, without another ready report that
    // would also reach the first player.
    Second->ClaimPlayerStub();
    EXPECT_EQ(Stub->GetPawn(), Player);
    // The lambda holds a reference to the local Events, so it must be gone before this test
    // returns and the world is torn down.
    Stubs->OnStubEvent.Remove(Listening);
    // The console manager outlives the test, so the AI is switched off again for the tests that
    // follow.
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
}
