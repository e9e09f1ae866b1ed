/*
 * Checks the answers of court entries, service base classes and the helpers for player level, jump
 * blocking and quest level, first on bare class defaults and then in a running world. The world
 * tests share a fixture that installs the quest double before the engine set-up and opens a game
 * map. A court entry reads its status from an integer fact held by that double, and its power
 * state from the fact and its power level, so a test writes the fact before it asks the entry.
 * Within a test the steps build on each other: later expectations depend on the state left by
 * earlier ones.
 */
#include "EngineTestFixture.h"
#include "QuestSystemDouble.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Court/CourtEntry.h"
#include "Interfaces/CharacterStateProvider.h"
#include "Interfaces/QuestExtensionBlueprintLibrary.h"
#include "Interfaces/ServiceInterfaces.h"
#include "Regions/RegionsSubsystem.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>

namespace
{
// Registers the tag at run time, so a test can use names that no tag table has to list.
FGameplayTag InterfaceTestTag(const char* Name) { return UGameplayTagsManager::Get().AddTag(Name, "", EGameplayTagSourceType::DataTable, FName("InterfaceTests")); }

// A court entry whose power level the test sets, counting how often status and power are asked.
class UTestCourtEntry : public UCourtEntry
{
    QS_CLASS(UTestCourtEntry, UCourtEntry)
public:
    double GetPowerLevel(const UObject*) const override
    {
        ++PowerAsked;
        return Power;
    }
    double Power = 1.0;
    // Mutable because GetPowerLevel is const and still has to count its calls.
    mutable int32 PowerAsked = 0;
};

class Interfaces : public FEngineTest
{
protected:
    FString GetMapUrl() const override { return "/Game/Maps/GameMap"; }
    void SetUp() override
    {
        // The content root and the doubles are set before the engine fixture starts, and TearDown
        // undoes them after it has stopped, so nothing in the fixture's life runs with the usual
        // content or quest system.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/Quillstone/Tests/Content");
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()}, {UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        FAssetRegistry::Get().ClearContentRoot();
    }
    // Works only between SetUp and TearDown, because it goes through the game instance to the
    // installed quest double.
    UFactsDB* Facts() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->Facts; }
};
} // namespace

QS_IMPLEMENT_CLASS(UTestCourtEntry, "QuillstoneTests", [](auto& C) { C.TestDouble(); })

TEST(CourtEntries, NewEntriesAreHiddenWithoutAllegianceAndOnlyEncountersCountOneCompletion)
{
    // The test reads class default objects, so the values are those the constructors leave. No
    // world exists here, which is why the context arguments are null.
    const auto* Encounter = GetDefault<UEncounterCourtEntry>();
    EXPECT_EQ(Encounter->MaxCompletionCount, 1);
    EXPECT_FALSE(Encounter->EncounterTag.IsValid());
    // The casts give the braced list a single element type; the three default objects have
    // different classes.
    for (const UCourtEntry* Entry : {static_cast<const UCourtEntry*>(GetDefault<UCompoundCourtEntry>()), static_cast<const UCourtEntry*>(Encounter),
                                     static_cast<const UCourtEntry*>(GetDefault<UMultipleActivityCourtEntry>())})
    {
        EXPECT_EQ(Entry->DefaultStatus, ECourtEntryStatus::Hidden) << Entry->GetClass()->GetName();
        EXPECT_EQ(Entry->Allegiance, ECourtAllegiance::None) << Entry->GetClass()->GetName();
        EXPECT_EQ(Entry->RevealThreshold, 0.0) << Entry->GetClass()->GetName();
        EXPECT_TRUE(Entry->TileIcon.IsNull() && Entry->DetailsPortrait.IsNull()) << Entry->GetClass()->GetName();
        EXPECT_TRUE(Entry->DisplayName.IsEmpty()) << Entry->GetClass()->GetName();
        EXPECT_EQ(Entry->GetPowerLevel(nullptr), 1.0);
        // A compound without activities has a threshold of 0, which it has reached.
        EXPECT_EQ(Entry->GetAngerLevel(nullptr), Entry->IsA<UCompoundCourtEntry>() ? 1.0 : 0.0) << Entry->GetClass()->GetName();
        // One check covers three counts: as counts do not go below 0, a sum of 0 means that each
        // is 0.
        EXPECT_EQ(Entry->GetChildCount() + Entry->GetChildActivityCount() + Entry->GetResolvedChildActivityCount(nullptr), 0);
        EXPECT_FALSE(Entry->IsAllied(nullptr));
    }
    const auto* Compound = GetDefault<UCompoundCourtEntry>();
    EXPECT_EQ(Compound->ChildEntryFactThreshold, 0);
    EXPECT_TRUE(Compound->Children.empty());
    EXPECT_EQ(Compound->TargetQuest, nullptr);
    EXPECT_TRUE(GetDefault<UMultipleActivityCourtEntry>()->EntrySubTagsToQuests.empty());
    // Without facts an entry reads as revealed.
    EXPECT_EQ(Compound->GetCourtEntryStatus(nullptr), ECourtEntryStatus::Revealed);
}

TEST_F(Interfaces, ACourtEntryTakesItsStatusFromItsFactAndItsPowerStateFromTheSinglePrecisionThresholds)
{
    auto* Entry = NewObject<UTestCourtEntry>(GameInstance());
    Entry->EntryTag = InterfaceTestTag("Court.Test.Entry");
    // No fact has been written for the tag yet: the entry falls back to its default status,
    // Hidden, and its power of 1.0 reads as Full.
    EXPECT_EQ(Entry->GetCourtEntryStatus(World()), ECourtEntryStatus::Hidden);
    EXPECT_EQ(Entry->GetCourtEntryPowerState(World()), ECourtEntryPowerState::Full);
    // A fact of 2 makes the entry Depleted although Power is still 1.0, so the status is decided
    // before the power level is looked at.
    Facts()->FactSetInt(Entry->EntryTag, 2);
    EXPECT_EQ(Entry->GetCourtEntryPowerState(World()), ECourtEntryPowerState::Depleted);
    // With the fact at 1 the entry is no longer depleted and the power level decides again, which
    // the cases below need.
    Facts()->FactSetInt(Entry->EntryTag, 1);
    struct FCase
    {
        double Power;
        ECourtEntryPowerState Expected;
    };
    // The thresholds are floats widened to double, and a power equal to one belongs to the upper
    // band. The float 0.67 is 0.6700000166893005 as a double, so that value is Full while the
    // double 0.67 lies just below it and is Mid. The float 0.34 is 0.3400000035762787, with the
    // same effect between Mid and Low.
    const FCase Cases[] = {
        {1.0, ECourtEntryPowerState::Full},
        {0.6700000166893005, ECourtEntryPowerState::Full},
        {0.67, ECourtEntryPowerState::Mid}, // below the float 0.67
        {0.3400000035762787, ECourtEntryPowerState::Mid},
        {0.34, ECourtEntryPowerState::Low},
        {0.0, ECourtEntryPowerState::Low},
    };
    for (const FCase& Case : Cases)
    {
        Entry->Power = Case.Power;
        EXPECT_EQ(Entry->GetCourtEntryPowerState(World()), Case.Expected) << Case.Power;
    }
}

TEST_F(Interfaces, TheServiceBasesGiveTheirNeutralAnswers)
{
    const auto* Court = GetDefault<UCourtSystemInterface>();
    EXPECT_EQ(Court->GetCourtIcon(InterfaceTestTag("Court.Test.Unknown"), false, false), nullptr);
    // Filled with distinct values to show that a failed lookup returns false and leaves the
    // caller's location untouched.
    FVector Location(1, 2, 3);
    EXPECT_FALSE(GetDefault<ULootBagSystemInterface>()->GetLootBagLocation(4, Location));
    EXPECT_EQ(Location, FVector(1, 2, 3));
}

TEST_F(Interfaces, ThePlayerMaxLevelComesFromThePlayerCharacterOrIs50)
{
    EXPECT_EQ(GetPlayerMaxLevel(nullptr), 50);
    APlayerController* Controller = World()->GetFirstPlayerController();
    // Leaves the world without a player character, so the fallback of 50 is also tested with a
    // valid world.
    Controller->UnPossess();
    EXPECT_EQ(GetPlayerMaxLevel(World()), 50);
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    Controller->Possess(Player);
    // 60 differs from the fallback of 50, so the result shows which source was used.
    GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>()->PlayerLevelCap = 60;
    // Record is a copy: the new level takes effect only once it is written back with
    // SetPersistentData.
    FCharDevPersistentData Record = GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>()->GetPersistentData();
    Record.CurrentLevel = 12;
    GameInstance()->GetSubsystem<UCharacterDevelopmentSubsystem>()->SetPersistentData(Record);
    EXPECT_EQ(GetPlayerMaxLevel(World()), 60);
    EXPECT_EQ(Player->GetCharacterLevel(), 12);
}

TEST_F(Interfaces, JumpBlockingAddsOneCountOfTheFirstBlockingTag)
{
    auto* Character = World()->SpawnActor<AQuillstonePlayerCharacter>();
    ICharacterAbilitiesInterface* Abilities = Character;
    Abilities->SetJumpBlocked(true); // no blocking tags: nothing
    const FGameplayTag Blocked = InterfaceTestTag("Character.State.JumpBlocked");
    // The order matters: Blocked comes first, and it is the tag whose count the test follows.
    Character->JumpBlockingTags = FGameplayTagContainer::CreateFromArray({Blocked, InterfaceTestTag("Character.State.Other")});
    Abilities->SetJumpBlocked(true);
    // Blocking twice still gives a count of 1, so the single unblock below is enough to bring it
    // back to 0.
    Abilities->SetJumpBlocked(true);
    EXPECT_EQ(Character->AbilitySystemComponent->GetTagCount(Blocked), 1);
    Abilities->SetJumpBlocked(false);
    EXPECT_EQ(Character->AbilitySystemComponent->GetTagCount(Blocked), 0);
    // Unblocking without a block must not take the count below 0.
    Abilities->SetJumpBlocked(false);
    EXPECT_EQ(Character->AbilitySystemComponent->GetTagCount(Blocked), 0);
}

TEST_F(Interfaces, AQuestsLevelRequirementWinsOverItsRegion)
{
    auto* Quest = NewObject<UQuest>(GameInstance());
    // A null quest and a quest without extensions both give 0, meaning no requirement.
    EXPECT_EQ(UQuestExtensionBlueprintLibrary::GetQuestLevelRequirement(World(), nullptr), 0);
    EXPECT_EQ(UQuestExtensionBlueprintLibrary::GetQuestLevelRequirement(World(), Quest), 0);
    // A default region extension carries the tag Region.None; merely adding it raises the answer
    // from 0 to 1.
    FQuestRegionExtension Region;
    EXPECT_EQ(Region.RegionTag.ToString(), "Region.None");
    Quest->Extensions.push_back(FInstancedStruct::Make(Region));
    // The map has no region configuration: level 1.
    EXPECT_EQ(UQuestExtensionBlueprintLibrary::GetQuestLevelRequirement(World(), Quest), 1);
    FQuestLevelRequirementExtension Requirement;
    Requirement.SuggestedLevel = 17;
    // Inserted ahead of the region extension, which stays in the list; the answer changes from the
    // region's 1 to the suggested 17.
    Quest->Extensions.insert(Quest->Extensions.begin(), FInstancedStruct::Make(Requirement));
    EXPECT_EQ(UQuestExtensionBlueprintLibrary::GetQuestLevelRequirement(World(), Quest), 17);
}
