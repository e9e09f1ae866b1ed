/*
 * Tests how kills, viewed readables and region visits turn into experience, glossary entries and
 * notices. No real fight takes place: the tests broadcast the combat and region delegates
 * themselves, and the services under test react. Some results are read from the services' pending
 * state, others from the doubles, which write their calls to one shared list and keep pushed
 * notices. Kill rewards are held back until the end of combat is broadcast, whereas readables and
 * regions pay at once. The fixture fixes the player's level and the reward table, on which the
 * expected sums depend.
 */
#include "EngineTestFixture.h"
#include "ActorStubDoubles.h"
#include "CombatDoubles.h"
#include "GameFrameworkDoubles.h"
#include "Glossary/GlossarySubsystem.h"
#include "Glossary/ReadableDataAsset.h"
#include "ProgressionDoubles.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "Progression/QuillstoneGlossaryUnlockingSubsystem.h"
#include "Progression/QuillstoneXpGrantingSubsystem.h"
#include "Regions/RegionsSubsystem.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"
#include "UISystem/Notifications/GlossaryEntryNotificationInfo.h"
#include "UISystem/Notifications/RegionEnteredNotificationInfo.h"

#include <gmock/gmock.h>

namespace
{
class UTestWolfDefinition : public UVantrelNPCDefinition
{
    QS_CLASS(UTestWolfDefinition, UVantrelNPCDefinition)
};

// An enemy made from a definition class.
class ATestEnemy : public AActor, public IDefinedNPCInterface
{
    QS_CLASS(ATestEnemy, AActor)
public:
    void SetDefinitionClass(UClass* InClass) override { DefinitionClass = InClass; }
    UClass* GetDefinitionClass() const override { return DefinitionClass; }
    UClass* DefinitionClass = nullptr;
};

// Adds the tag at run time, so a test can use names that no tag table declares. The same name may
// be asked for again, as the region and wolf tags are.
FGameplayTag ProgressionTestTag(const char* Name) { return UGameplayTagsManager::Get().AddTag(Name, "", EGameplayTagSourceType::DataTable, FName("ProgressionTests")); }

class Progression : public FEngineTest
{
protected:
    // The map has to bring a first player controller with a pawn, because SetUp attaches a combat
    // component to that pawn.
    FString GetMapUrl() const override { return "/Game/Maps/GameMap"; }
    void SetUp() override
    {
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/Quillstone/Tests/Content");
        FServiceDoubles::Install({UTestCombat::StaticClass(), UTestNotifications::StaticClass(), UTestCharacterDevelopment::StaticClass(),
                                  UTestSaveSystem::StaticClass()},
                                 {UCombatSubsystem::StaticClass(), UNotificationSubsystem::StaticClass(), UCharacterDevelopmentSubsystem::StaticClass(),
                                  USaveSystemInterface::StaticClass()});
        // The list is shared by the doubles and outlives a test, so entries of an earlier one are
        // dropped before the world starts.
        DoubleCalls().clear();
        FEngineTest::SetUp();
        auto* Rewards = NewObject<UDataTable>(GameInstance());
        Rewards->SetRowStruct(FCombatReward::StaticStruct());
        FCombatReward Wolf;
        Wolf.XP = 100;
        // Keys map enemy level minus player level to a multiplier. With the player at level 5, a
        // level 7 enemy gives 100 * 1.5 = 150, and a level 9 enemy gives 100 * 0.999 = 99.9, which
        // is cut to 99.
        Wolf.RewardMultiplierForLevelDifference.EditorCurveData.AddKey(0.0f, 1.0f);
        Wolf.RewardMultiplierForLevelDifference.EditorCurveData.AddKey(2.0f, 1.5f);
        Wolf.RewardMultiplierForLevelDifference.EditorCurveData.AddKey(4.0f, 0.999f);
        FCombatReward Keyless;
        Keyless.XP = 100;
        Rewards->AddRow(FName("Wolf"), Wolf);
        Rewards->AddRow(FName("Keyless"), Keyless);
        Development()->LoadedCombatRewardsTable = Rewards;
        // Works on a copy of the record, so the level takes effect only once the record is set
        // back.
        FCharDevPersistentData Record = Development()->GetPersistentData();
        Record.CurrentLevel = 5;
        Development()->SetPersistentData(Record);
        // Written to the class default object, which enemies refer to through their definition
        // class. It outlives the test, so these values are set again each time.
        WolfDefinition()->KillReward.RowName = FName("Wolf");
        WolfDefinition()->GlossaryEntry = ProgressionTestTag("Glossary.Entry.Bestiary.Wolf");
        PlayerPawn()->AddComponentByClass(UTestPlayerCombat::StaticClass());
        // Cleared a second time, so calls made while the world started and the fixture was
        // prepared do not count in a test.
        DoubleCalls().clear();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        FAssetRegistry::Get().ClearContentRoot();
    }
    static UTestWolfDefinition* WolfDefinition() { return GetMutableDefault<UTestWolfDefinition>(); }
    UTestCharacterDevelopment* Development() const { return GameInstance()->GetSubsystem<UTestCharacterDevelopment>(); }
    UTestCombat* Combat() const { return World()->GetSubsystem<UTestCombat>(); }
    UGlossarySubsystem* Glossary() const { return GameInstance()->GetSubsystem<UGlossarySubsystem>(); }
    // The tags the glossary was asked to unlock, in order.
    std::vector<FString> Unlocked() const
    {
        std::vector<FString> Tags;
        for (FName Tag : Glossary()->GetUnlockedEntryTags())
        {
            Tags.push_back(Tag.ToString());
        }
        return Tags;
    }
    UTestNotifications* Notifications() const { return World()->GetSubsystem<UTestNotifications>(); }
    URegionsSubsystem* Regions() const { return World()->GetSubsystem<URegionsSubsystem>(); }
    UQuillstoneXpGrantingSubsystem* Xp() const { return World()->GetSubsystem<UQuillstoneXpGrantingSubsystem>(); }
    UQuillstoneGlossaryUnlockingSubsystem* Unlocking() const { return GameInstance()->GetSubsystem<UQuillstoneGlossaryUnlockingSubsystem>(); }
    APawn* PlayerPawn() const { return World()->GetFirstPlayerController()->GetPawn(); }
    UCombatComponentBase* PlayerCombat() const { return PlayerPawn()->FindComponentByClass<UCombatComponentBase>(); }
    // An enemy of the wolf definition (or the given reward row); with a stub of that level when Level is above 0.
    UCombatComponentBase* Enemy(int32 Level = 0, FName Reward = FName("Wolf"))
    {
        auto* Actor = World()->SpawnActor<ATestEnemy>();
        Actor->DefinitionClass = UTestWolfDefinition::StaticClass();
        // The reward row sits on the shared default object, not on this actor, so the next call
        // changes it for earlier enemies too. Kill an enemy before making one with another reward.
        WolfDefinition()->KillReward.RowName = Reward;
        if (Level > 0)
        {
            // The stub is what gives the enemy a level. Without one there is no level difference,
            // and the reward is paid unscaled.
            auto* Stub = NewObject<UTestActorStub>(Actor);
            Stub->Level = uint8(Level);
            UTestStubComponent::AddTo(*Actor, Stub);
        }
        return Cast<UCombatComponentBase>(Actor->AddComponentByClass(UTestNPCCombat::StaticClass()));
    }
    // Only announces the death, victim first and killer second; neither character is harmed or
    // removed.
    void Kill(UCombatComponentBase* Victim, UCombatComponentBase* Killer) { Combat()->OnCharacterDied.Broadcast(Victim, Killer); }
    std::vector<FString> Calls(const char* Prefix) const
    {
        std::vector<FString> Found;
        for (const FString& Call : DoubleCalls())
        {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            if (Call.rfind(Prefix, 0) == 0)
            {
                Found.push_back(Call);
            }
        }
        return Found;
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UTestWolfDefinition, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(ATestEnemy, "QuillstoneTests", [](auto& C) {
    C.TestDouble();
    C.template Interface<IDefinedNPCInterface>();
})

TEST_F(Progression, KillExperienceIsScaledTruncatedSummedAndPaidOnlyWhenTheFightEnds)
{
    struct FCase
    {
        const char* Name;
        int32 StubLevel;
        FName Reward;
        int32 Added;
    };
    const FCase Cases[] = {
        {"two levels above the player", 7, FName("Wolf"), 150},
        {"without a stub: the plain reward", 0, FName("Wolf"), 100},
        {"99.9 pays 99", 9, FName("Wolf"), 99},
        {"a curve without keys gives 0", 7, FName("Keyless"), 0},
        {"no such reward row", 7, FName("Bear"), 0},
    };
    // A running total, since the pending experience adds up over the cases: 150, 250, 349, and
    // then 349 twice more for the two rewards of 0.
    int32 Expected = 0;
    for (const FCase& Case : Cases)
    {
        Kill(Enemy(Case.StubLevel, Case.Reward), PlayerCombat());
        Expected += Case.Added;
        EXPECT_EQ(Xp()->GetPendingKillXp(), Expected) << Case.Name;
    }
    // Kills by others, the player's own death, and missing components add nothing.
    Kill(Enemy(), Enemy());
    // Here the player is the victim; the line after it has a killer but no victim at all.
    Kill(PlayerCombat(), Enemy());
    Kill(nullptr, PlayerCombat());
    EXPECT_EQ(Xp()->GetPendingKillXp(), Expected);
    EXPECT_TRUE(Calls("CharDev.AddExperience").empty());
    // The first broadcast pays the whole 349 in one call and empties the pot. The second still
    // makes the call, with 0, so the same kills are not paid twice.
    Combat()->OnCombatEnded.Broadcast();
    Combat()->OnCombatEnded.Broadcast();
    EXPECT_THAT(Calls("CharDev.AddExperience"), testing::ElementsAre("CharDev.AddExperience 349", "CharDev.AddExperience 0"));
}

TEST_F(Progression, ReadablesAndDiscoveredRegionsGrantTheirExperience)
{
    auto* Readable = NewObject<UReadableDataAsset>(GameInstance());
    Readable->XpReward = 25;
    Glossary()->RegisterReadableAsViewed(Readable);
    Glossary()->RegisterReadableAsViewed(Readable); // paid the first time only
    FRegionData Region;
    Region.RegionTag = ProgressionTestTag("Region.Test.Hills");
    Region.DiscoveryXp = 70;
    // The first flag marks a new discovery. Both broadcasts carry the same region, but only this
    // one pays the 70.
    Regions()->OnRegionStatusUpdated.Broadcast(Region, true, true);
    Regions()->OnRegionStatusUpdated.Broadcast(Region, false, true);
    EXPECT_THAT(Calls("CharDev.AddExperience"), testing::ElementsAre("CharDev.AddExperience 25", "CharDev.AddExperience 70"));
}

TEST_F(Progression, KilledEnemiesUnlockTheirEntriesWhenTheFightEndsAndRegionsOnDiscovery)
{
    Kill(Enemy(), PlayerCombat());
    // A second wolf adds no second entry: the pending collection keeps each tag once, while
    // experience would count both kills.
    Kill(Enemy(), PlayerCombat());
    EXPECT_EQ(Unlocking()->GetPendingKillGlossaryEntries().Num(), 1);
    EXPECT_THAT(Unlocked(), testing::IsEmpty());
    Combat()->OnCombatEnded.Broadcast();
    EXPECT_THAT(Unlocked(), testing::ElementsAre("Glossary.Entry.Bestiary.Wolf"));
    EXPECT_TRUE(Unlocking()->GetPendingKillGlossaryEntries().IsEmpty());

    FRegionData Region;
    Region.RegionTag = ProgressionTestTag("Region.Test.Hills");
    Region.GlossaryEntry = ProgressionTestTag("Glossary.Entry.Places.Hills");
    // Three updates of one region: entering it when already known, entering it as a discovery, and
    // one with both flags off. The first two give a notice each, in that order, and the third
    // gives none.
    Regions()->OnRegionStatusUpdated.Broadcast(Region, false, true);
    Regions()->OnRegionStatusUpdated.Broadcast(Region, true, true);
    Regions()->OnRegionStatusUpdated.Broadcast(Region, false, false);
    std::vector<FString> Entered;
    for (const UNotificationInfo* Info : Notifications()->Pushed)
    {
        if (const auto* Notice = Cast<URegionEnteredNotificationInfo>(Info))
        {
            Entered.push_back(Notice->RegionData.RegionTag.ToString() + (Notice->IsNewlyDiscovered ? " new" : " known"));
        }
    }
    EXPECT_THAT(Entered, testing::ElementsAre("Region.Test.Hills known", "Region.Test.Hills new"));
    EXPECT_THAT(Unlocked(), testing::ElementsAre("Glossary.Entry.Bestiary.Wolf", "Glossary.Entry.Places.Hills"));
    // Suppressed notices: nothing at all, not even the unlock.
    Notifications()->bRegionEnteredNotificationsBlocked = true;
    DoubleCalls().clear();
    // A fresh entry is used because Hills is already unlocked; if the blocked update still
    // unlocked something, Dale would raise the count to 3.
    Region.GlossaryEntry = ProgressionTestTag("Glossary.Entry.Places.Dale");
    Regions()->OnRegionStatusUpdated.Broadcast(Region, true, true);
    EXPECT_TRUE(Calls("Notifications").empty());
    EXPECT_EQ(Unlocked().size(), 2u);
}

TEST_F(Progression, UnlockedEntriesAreAnnouncedHalfASecondAfterTheLastFoldingSeveralIntoOne)
{
    // Reads every glossary notice pushed so far, so later expectations include the ones from
    // earlier steps.
    auto Announced = [this] {
        std::vector<FString> Entries;
        for (const UNotificationInfo* Info : Notifications()->Pushed)
        {
            if (const auto* Entry = Cast<UGlossaryEntryNotificationInfo>(Info))
            {
                Entries.push_back(Entry->EntryTag.ToString() + (Entry->IsUpdated ? " updated" : ""));
            }
        }
        return Entries;
    };
    Unlocking()->OnGlossaryEntryUnlocked(ProgressionTestTag("Glossary.Entry.Bestiary.Wolf"), true, false);
    // 0.4 seconds falls short of the half second, and the next 0.2 brings the total to 0.6 and
    // past it.
    Loop.TickSeconds(0.4);
    EXPECT_TRUE(Announced().empty());
    Loop.TickSeconds(0.2);
    EXPECT_THAT(Announced(), testing::ElementsAre("Glossary.Entry.Bestiary.Wolf updated"));

    // The wait restarts with each unlock. After 0.3 + 0.4 seconds the wolf entry is 0.7 old, but
    // the last two are only 0.4 old, so nothing new is announced. Another 0.2 takes them to 0.6,
    // and all three come out as one general entry.
    Unlocking()->OnGlossaryEntryUnlocked(ProgressionTestTag("Glossary.Entry.Bestiary.Wolf"), false, false);
    Loop.TickSeconds(0.3);
    Unlocking()->OnGlossaryEntryUnlocked(ProgressionTestTag("Glossary.Entry.Places.Hills"), false, false);
    Unlocking()->OnGlossaryEntryUnlocked(ProgressionTestTag("Glossary.Entry.Places.Dale"), false, true);
    Loop.TickSeconds(0.4);
    EXPECT_EQ(Announced().size(), 1u);
    Loop.TickSeconds(0.2);
    EXPECT_THAT(Announced(), testing::ElementsAre("Glossary.Entry.Bestiary.Wolf updated", "Glossary.Entry.Multiple"));
    // The waiting entry is cleared once announced, so the next unlock starts afresh instead of
    // being folded into an old one.
    EXPECT_FALSE(Unlocking()->GetWaitingNotificationEntry().IsValid());
}

TEST_F(Progression, TheEndOfPlayRemovesTheBindingsAndAWaitingAnnouncement)
{
    EXPECT_TRUE(Combat()->OnCombatEnded.Contains(Xp(), FName("OnCombatEnded")));
    EXPECT_TRUE(Combat()->OnCharacterDied.Contains(Unlocking(), FName("OnCharacterDied")));
    EXPECT_TRUE(Glossary()->OnGlossaryEntryUnlocked.Contains(Unlocking(), FName("OnGlossaryEntryUnlocked")));
    // Leaves an announcement waiting, so that the reload happens inside its half second.
    Unlocking()->OnGlossaryEntryUnlocked(ProgressionTestTag("Glossary.Entry.Bestiary.Wolf"), false, false);
    // This service belongs to the game instance and survives the reload, while combat, regions and
    // notifications belong to the world and are replaced. It therefore has to drop its old
    // bindings and make new ones.
    UQuillstoneGlossaryUnlockingSubsystem* Service = Unlocking();
    const int32 GlossaryBindings = Glossary()->OnGlossaryEntryUnlocked.Num(); // the achievements listen too
    ReloadMap();
    // Twice the announcement delay, so a timer that had survived the reload would have fired by
    // now.
    Loop.TickSeconds(1.0);
    EXPECT_TRUE(Notifications()->Pushed.empty());
    // The glossary binding stayed and was not doubled; the new world's services are bound again.
    EXPECT_EQ(Glossary()->OnGlossaryEntryUnlocked.Num(), GlossaryBindings);
    EXPECT_EQ(Unlocking(), Service);
    // Regions() now returns the new world's subsystem, so this shows that the surviving service
    // bound itself again.
    EXPECT_TRUE(Regions()->OnRegionStatusUpdated.Contains(Service, FName("OnRegionStatusUpdated")));
}
