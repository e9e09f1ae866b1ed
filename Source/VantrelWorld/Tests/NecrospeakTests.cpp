/*
 * These tests check how the speaking state is saved, how the service activates and ends a
 * speaking, and how catalysts, quest nodes, quest conditions, the ability, the old body actor and
 * the dialogue choice follow it. The fixture builds a world with one player, who carries one key,
 * and one configuration, "Grave_01", whose catalyst is that key. Service notices land in Heard,
 * while the recording catalyst and body log the calls made on them, so a test compares whole
 * sequences. Several tests clear a log after spawning, because spawning a catalyst already enables
 * it.
 */
#include "DoorTestTypes.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "MemorySaveArchive.h"
#include "Content/StringTable.h"
#include "Necrospeak/NecrospeakCatalystSpecialDialogueChoice.h"
#include "Necrospeak/NecrospeakConfig.h"
#include "Necrospeak/DEPRECATED_NecrospeakBodyActor.h"
#include "Focusable/InteractableComponent.h"
#include "Framework/NiagaraComponent.h"
#include "Necrospeak/NecrospeakLootable.h"
#include "Necrospeak/NecrospeakLootableQuestConditionType.h"
#include "Necrospeak/NecrospeakQuestConditionType.h"
#include "Pickups/LootableComponent.h"
#include "Pickups/LootableSubsystem.h"
#include "Object/ClassRegistration.h"
#include "Necrospeak/NecrospeakRecord.h"
#include "Necrospeak/NecrospeakSubsystem.h"
#include "Necrospeak/NecrospeakAbility.h"
#include "Necrospeak/NecrospeakCharacterInterface.h"
#include "PresentationDoubles.h"
#include "Necrospeak/QuestNodeEndNecrospeak.h"
#include "Necrospeak/QuestNodeNecrospeak.h"
#include "Core/Log.h"
#include "VantrelPlayerTags.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <cstring>

using ::testing::ElementsAre;

namespace
{
// The parameter is the raw number of a save version, so that a range generator can count through
// the versions; the test casts it back to the enum.
class NecrospeakRecordVersions : public ::testing::TestWithParam<uint16>
{
};
} // namespace

TEST_P(NecrospeakRecordVersions, RoundTripsBothListsInTheirOrder)
{
    const auto Version = ESaveVersion(GetParam());
    // "Grave_02" stands before "Grave_01" on purpose: if either step sorted the ids, the
    // comparison at the end would fail. The lists differ in length too, so swapping them would
    // also show.
    FNecrospeakSaveRecord Written{{"Grave_02", "Grave_01"}, {"Crypt"}};
    FMemorySaveArchive Writer(Version);
    ASSERT_TRUE(NecrospeakRecord::Write(Writer, Written));
    FMemorySaveArchive Reader(Version, Writer.Bytes);
    FNecrospeakSaveRecord Read;
    ASSERT_TRUE(NecrospeakRecord::Read(Reader, Read));
    // The reader must stop exactly at the end of the written bytes. Equal records alone would not
    // reveal bytes written but not read.
    EXPECT_EQ(Reader.ReadAt, Writer.Bytes.size());
    EXPECT_EQ(Read, Written);
}

// Range leaves out its end value, so one is added to include the current version. The sum is an
// int after promotion and is cast back because both bounds must have the same type. A new save
// version joins the run by itself when Current moves.
INSTANTIATE_TEST_SUITE_P(EverySaveVersionWithNecrospeak, NecrospeakRecordVersions,
                         ::testing::Range(uint16(ESaveVersion::SavingNecrospeakState), uint16(uint16(ESaveVersion::Current) + 1)));

TEST(NecrospeakRecord, ANegativeCountReadsNothingForItsListAndACountTooLargeFails)
{
    // The active list is left empty so that the record begins with its count of 0 and no ids
    // follow it. Changing that count then leaves the second list at the place where the reader
    // looks for it.
    FNecrospeakSaveRecord Written{{}, {"Crypt"}};
    FMemorySaveArchive Writer(ESaveVersion::Current);
    ASSERT_TRUE(NecrospeakRecord::Write(Writer, Written));
    std::vector<uint8> Negative = Writer.Bytes;
    const int32 Minus = -5;
    // Overwrites the first four bytes, the count of the active list, turning 0 into -5. The copy
    // works on a separate vector, so Writer.Bytes stays intact for the second half of the test.
    std::memcpy(Negative.data(), &Minus, 4);
    FMemorySaveArchive NegativeReader(ESaveVersion::Current, Negative);
    FNecrospeakSaveRecord Read;
    ASSERT_TRUE(NecrospeakRecord::Read(NegativeReader, Read));
    EXPECT_TRUE(Read.ActiveNecrospeakIds.empty());
    EXPECT_THAT(Read.EndedNecrospeakIds, ElementsAre(FName("Crypt"))) << "the other list is still read";

    std::vector<uint8> Huge = Writer.Bytes;
    // 1 << 26 is 67,108,864 ids, far more than the few bytes behind the count can hold. Unlike the
    // negative count, which passes as an empty list, this one must fail the read and leave the
    // archive in its error state.
    const int32 Many = 1 << 26;
    std::memcpy(Huge.data(), &Many, 4);
    FMemorySaveArchive HugeReader(ESaveVersion::Current, Huge);
    FNecrospeakSaveRecord Damaged;
    EXPECT_FALSE(NecrospeakRecord::Read(HugeReader, Damaged));
    EXPECT_TRUE(HugeReader.IsError());
}

// A catalyst whose blueprint events go into a log.
class ARecordingCatalyst : public ANecrospeakLootable
{
    QS_CLASS(ARecordingCatalyst, ANecrospeakLootable)
public:
    // The override logs and does not call the parent, so the log shows when the catalyst was
    // switched and in which order.
    void OnEnabledFromNecrospeak() override { Events.push_back("enabled"); }
    void OnDisabledFromNecrospeak() override { Events.push_back("disabled"); }
    std::vector<FString> Events;
};
QS_IMPLEMENT_CLASS(ARecordingCatalyst, "VantrelWorldTests")

// A dead body that can be spoken with, writing what it is told into a log.
class ARecordingBody : public AActor, public INecrospeakCharacterInterface
{
    QS_CLASS(ARecordingBody, AActor)
public:
    // Both switches write into one list, so a test can check their order as well as their number.
    void Enable() override { Told.push_back("enable"); }
    void Disable() override { Told.push_back("disable"); }
    USkeletalMeshComponent* GetNecrospeakMesh() const override { return nullptr; }
    bool IsNecrospeakAvailable() const override { return bAvailable; }
    // Unavailable unless a test changes it. The ability test relies on this default when it
    // expects the body to be refused.
    bool bAvailable = false;
    std::vector<FString> Told;
};
// Besides the C++ inheritance, the interface is named in the class registration, which is what
// gives the reflected class its knowledge of it.
QS_IMPLEMENT_CLASS(ARecordingBody, "VantrelWorldTests", [](auto& C) { C.template Interface<INecrospeakCharacterInterface>(); })

class NecrospeakTest : public FDoorTest
{
protected:
    std::vector<std::pair<const UClass*, const UClass*>> GetServiceDoubles() const override
    {
        // Starts from the parent's list, so the doubles the door tests need stay in place. In a
        // pair the double comes first and the service it replaces second.
        auto Doubles = FDoorTest::GetServiceDoubles();
        Doubles.emplace_back(UTestAchievements::StaticClass(), UVantrelAchievementsSubsystem::StaticClass());
        return Doubles;
    }
    // The asset manager also finds this folder's speaking configurations.
    std::map<FString, FString> GetConfig() const override
    {
        auto Config = FDoorTest::GetConfig();
        // Appended with +=, so the settings from the parent fixture remain. This entry is what
        // lets the service find "Grave_07" by its id in a later test, although SetUp registers
        // just "Grave_01".
        Config["Game"] += "[/Script/Engine.AssetManagerSettings]\n+PrimaryAssetTypesToScan=(PrimaryAssetType=\"QS_NecrospeakConfig\",AssetBaseClass=\"/Script/VantrelWorld.NecrospeakConfig\","
                          "bHasBlueprintClasses=False,Directories=((Path=\"/Game/Necrospeak\")))\n";
        return Config;
    }
    void SetUp() override
    {
        FDoorTest::SetUp();
        GameInstance()->GetSubsystem<ULootableSubsystem>()->ResetLootables();
        // The tests count on this player starting with one key: the quantity is 1 before a
        // speaking ends and 0 after. The height of 3000 keeps the player well away from the
        // catalysts, which spawn near the ground.
        Player = SpawnPlayer(FVector(0, 0, 3000), true);
        Config = NewObject<UNecrospeakConfig>(GameInstance());
        Config->NecrospeakID = "Grave_01";
        Config->CatalystItems = {FSoftObjectPath(Key())};
        // The configuration exists in memory alone, so it is put straight into the service's map
        // under its id. Without this entry, ending "Grave_01" could not lead to the key as its
        // catalyst.
        Service()->LoadedNecrospeakMap[Config->NecrospeakID] = Config;
        // Both notices go into one list with a word in front, so a test sees their order across
        // the two events, such as "activated Grave_01" followed by "ended Grave_01".
        Service()->OnNecrospeakActivated.AddLambda([this](FName Id) { Heard.push_back("activated " + Id.ToString()); });
        Service()->OnNecrospeakEnded.AddLambda([this](FName Id) { Heard.push_back("ended " + Id.ToString()); });
    }
    UNecrospeakSubsystem* Service() const { return World()->GetSubsystem<UNecrospeakSubsystem>(); }
    UInventorySubsystem* Items() const { return GameInstance()->GetSubsystem<UInventorySubsystem>(); }
    FItemHandle KeyHandle() const { return Items()->GetItemHandle(Key(), 0); }

    // A catalyst of the key, lying in the world (authored Disabled until its speaking enables it).
    ARecordingCatalyst* SpawnCatalyst(uint32 GuidSeed)
    {
        FActorSpawnParameters Params;
        // Construction is held back because the catalyst settles its state while spawning
        // finishes. Its guid, item and authored state must be set before FinishSpawning; an item
        // set later would come too late for the check against the excluded items.
        Params.bDeferConstruction = true;
        auto* Catalyst = Cast<ARecordingCatalyst>(World()->SpawnActor(ARecordingCatalyst::StaticClass(), FTransform(FVector(0, 500, 0)), Params));
        // The seed is one part of the guid, so catalysts spawned with seeds 1 and 2 count as two
        // different persistent actors.
        Catalyst->PersistentActorGuid = FGuid(0xCA7, GuidSeed, 1, 1);
        Catalyst->LootableComponent->Item = Key();
        // Starting from Disabled makes the check meaningful: if the catalyst is Interactable after
        // spawning, something enabled it.
        Catalyst->LootableComponent->InteractableState = EInteractableState::Disabled;
        Catalyst->FinishSpawning(FTransform(FVector(0, 500, 0)));
        return Catalyst;
    }

    ADoorTestPlayer* Player = nullptr;
    UNecrospeakConfig* Config = nullptr;
    std::vector<FString> Heard;
};

TEST_F(NecrospeakTest, EndingTakesTheCatalystsAndExcludesThemAndAnEndedIdCannotBeActivatedAgain)
{
    ASSERT_NE(Service(), nullptr);
    EXPECT_TRUE(Service()->ActivateNecrospeak("Grave_01"));
    EXPECT_TRUE(Service()->IsNecrospeakActive("Grave_01"));
    // The key is still there while the speaking is active, so the 0 further down is the work of
    // ending it and not of activating it.
    ASSERT_EQ(Player->Inventory->GetItemQuantity(KeyHandle(), false), 1);

    Service()->EndNecrospeak("Grave_01");
    EXPECT_FALSE(Service()->IsNecrospeakActive("Grave_01"));
    EXPECT_TRUE(Service()->HasNecrospeakEnded("Grave_01"));
    EXPECT_EQ(Player->Inventory->GetItemQuantity(KeyHandle(), false), 0) << "the catalyst is taken";
    EXPECT_TRUE(Items()->IsItemExcluded(KeyHandle()));

    // The capture opens after the first end, so the messages it holds belong to the repeated
    // calls.
    FLogCapture Capture;
    Service()->EndNecrospeak("Grave_01");
    EXPECT_TRUE(Capture.Contains("Called End Necrospeak with id Grave_01 which has already ended previously"));
    EXPECT_FALSE(Service()->ActivateNecrospeak("Grave_01"));
    EXPECT_TRUE(Capture.Contains("Called Activate Necrospeak with id Grave_01 which has already ended."));
    // The second end still sends its notice although it logs a message, which gives "ended" twice.
    // The refused activation sends none, so "activated" appears once.
    EXPECT_THAT(Heard, ElementsAre("activated Grave_01", "ended Grave_01", "ended Grave_01"));
    EXPECT_THAT(Service()->GetState().EndedNecrospeakIds, ElementsAre(FName("Grave_01"))) << "listed once";
}

TEST_F(NecrospeakTest, ALoadAppendsTheSavedIdsAndExcludesTheEndedOnesCatalystsAgain)
{
    // The saved state has "Grave_02" active and "Grave_01" ended. The ended one is the id with a
    // configuration in the map, so its key can be looked up and excluded.
    FNecrospeakSaveRecord Saved{{"Grave_02"}, {"Grave_01"}};
    FMemorySaveArchive Writer(ESaveVersion::Current);
    ASSERT_TRUE(NecrospeakRecord::Write(Writer, Saved));
    // Before the load the key is not excluded, so the exclusion checked below must come from the
    // load itself.
    ASSERT_FALSE(Items()->IsItemExcluded(KeyHandle()));
    FMemorySaveArchive Reader(ESaveVersion::Current, Writer.Bytes);
    ASSERT_TRUE(Service()->Load(Reader));
    EXPECT_TRUE(Service()->IsNecrospeakActive("Grave_02"));
    EXPECT_TRUE(Service()->HasNecrospeakEnded("Grave_01"));
    EXPECT_TRUE(Items()->IsItemExcluded(KeyHandle())) << "excluded again after the load";
    EXPECT_EQ(Player->Inventory->GetItemQuantity(KeyHandle(), false), 1) << "a load takes nothing from the player";
    EXPECT_FALSE(Service()->ActivateNecrospeak("Grave_01"));

    // The same bytes are offered under the version just before the state was first saved. Load
    // must succeed without moving the read position, since an older save holds other data at that
    // place.
    FMemorySaveArchive Older(ESaveVersion(uint16(ESaveVersion::SavingNecrospeakState) - 1), Writer.Bytes);
    ASSERT_TRUE(Service()->Load(Older));
    EXPECT_EQ(Older.ReadAt, 0u) << "a save before the necrospeak state reads nothing";
}

TEST_F(NecrospeakTest, ACatalystIsEnabledUntilItsSpeakingEndsAndOneGrownBackAfterwardsStaysDisabled)
{
    ARecordingCatalyst* Catalyst = SpawnCatalyst(1);
    // Nothing has activated "Grave_01" here. A catalyst is enabled because its speaking has not
    // ended, not because it is active.
    EXPECT_EQ(Catalyst->LootableComponent->GetInteractionState(), EInteractableState::Interactable);
    EXPECT_THAT(Catalyst->Events, ElementsAre("enabled"));

    // Ending works without an activation before it, and it reaches a catalyst that is already in
    // the world.
    Service()->EndNecrospeak("Grave_01");
    EXPECT_EQ(Catalyst->LootableComponent->GetInteractionState(), EInteractableState::Disabled);
    EXPECT_THAT(Catalyst->Events, ElementsAre("enabled", "disabled"));

    // The end has excluded the key, so a catalyst spawned from now on keeps its authored Disabled
    // state. The empty log shows it was not enabled and then disabled again.
    ARecordingCatalyst* Later = SpawnCatalyst(2);
    EXPECT_TRUE(Later->Events.empty()) << "its item is excluded: never enabled";
    EXPECT_EQ(Later->LootableComponent->GetInteractionState(), EInteractableState::Disabled);
}

TEST_F(NecrospeakTest, TakingACatalystStopsItListeningAndTellsItsCondition)
{
    ARecordingCatalyst* Catalyst = SpawnCatalyst(1);
    int32 PickedUp = 0;
    Catalyst->OnCatalystPickedUp.AddLambda([&] { ++PickedUp; });
    // Drops the "enabled" written during spawning, so the lists below hold just what the pickup
    // and the end cause.
    Catalyst->Events.clear();
    // Sends the pickup event directly instead of running an interaction. The catalyst answers by
    // disabling itself and passing the event on through OnCatalystPickedUp.
    Catalyst->LootableComponent->OnPickedUp.Broadcast();
    EXPECT_EQ(PickedUp, 1);
    EXPECT_THAT(Catalyst->Events, ElementsAre("disabled"));
    // A catalyst still listening to the service would write a second "disabled" here.
    Service()->EndNecrospeak("Grave_01");
    EXPECT_THAT(Catalyst->Events, ElementsAre("disabled")) << "no longer listening";
}

TEST_F(NecrospeakTest, TheEndNodeFiresOutThenEndsItsSpeakingAndReportsAMissingConfiguration)
{
    struct FCase
    {
        const char* What;
        bool bWithConfig;
        std::vector<FString> Heard;
        bool bReported;
    };
    const FCase Cases[] = {
        {"with its configuration", true, {"ended Grave_01"}, false},
        {"without one", false, {}, true},
    };
    for (const FCase& Case : Cases)
    {
        // Both cases share the fixture's list. Without clearing it, the "ended Grave_01" of the
        // first case would show up in the second, which expects nothing.
        Heard.clear();
        auto* Node = NewObject<UQuestNodeEndNecrospeak>(World());
        Node->NecrospeakConfig = Case.bWithConfig ? Config : nullptr;
        FQuestNodeActivation Activation(Node, Node->FindInputIndex(FName("In")));
        FQuestRunContext Context;
        FLogCapture Capture;
        Node->Activate(Context, nullptr, Activation);
        // Result[0] holds the index of the output that fired, and 0 is Out. A quest therefore goes
        // on even when the node has no configuration to end.
        EXPECT_EQ(Activation.Result[0], 0) << Case.What << ": Out fires in every case";
        EXPECT_EQ(Heard, Case.Heard) << Case.What;
        EXPECT_EQ(Capture.Contains("End necrospeak: No necrospeak config found!"), Case.bReported) << Case.What;
    }
}

TEST_F(NecrospeakTest, TheSpeakingNodeSwitchesTheBodyAndItsCatalystsByPinAndReportsABrokenCatalystReference)
{
    auto* Body = World()->SpawnActor<ARecordingBody>();
    ARecordingCatalyst* Catalyst = SpawnCatalyst(1);
    auto* Node = NewObject<UQuestNodeNecrospeak>(World());
    Node->BodyRef = ReferenceTo(FSoftObjectPath(Body));
    // The second reference resolves to an actor that is no lootable. The node must report it and
    // still switch the catalyst listed beside it.
    Node->LootableRefs = {ReferenceTo(FSoftObjectPath(Catalyst)), ReferenceTo(FSoftObjectPath(Body))};
    // Builds a fresh activation for the named input pin and returns the index of the output that
    // fired, or -1 when none did.
    auto Run = [&](const char* Pin) {
        FQuestNodeActivation Activation(Node, Node->FindInputIndex(FName(Pin)));
        FQuestRunContext Context;
        Node->Activate(Context, nullptr, Activation);
        return Activation.Result[0];
    };
    Catalyst->Events.clear();
    FLogCapture Capture;
    EXPECT_EQ(Run("Disable"), -1) << "no output";
    EXPECT_THAT(Body->Told, ElementsAre("disable"));
    EXPECT_THAT(Catalyst->Events, ElementsAre("disabled"));
    // Counted before the next pin runs, because this node goes through the same references again
    // and may repeat the message.
    EXPECT_EQ(Capture.Count("Reference to lootable is invalid"), 1) << "the body is no lootable";
    EXPECT_EQ(Run("Enable Lootables"), -1);
    EXPECT_THAT(Catalyst->Events, ElementsAre("disabled", "enabled"));
    EXPECT_EQ(Run("Enable"), 0) << "Enabled fires";
    // The body was told nothing between "disable" and "enable", so the "Enable Lootables" pin
    // reached the catalysts alone.
    EXPECT_THAT(Body->Told, ElementsAre("disable", "enable"));
}

TEST_F(NecrospeakTest, TheCatalystConditionEnablesItsCatalystsAndIsMetForGoodByTheFirstOneTaken)
{
    ARecordingCatalyst* Catalyst = SpawnCatalyst(1);
    auto* Body = World()->SpawnActor<ARecordingBody>();
    auto* Condition = NewObject<UNecrospeakLootableQuestConditionType>(World());
    Condition->CatalystReferences = {ReferenceTo(FSoftObjectPath(Catalyst)), ReferenceTo(FSoftObjectPath(Body))};
    int32 Evaluations = 0;
    Condition->OnEvaluationRequested = TDelegate<void()>::CreateLambda([&] { ++Evaluations; });
    // The catalyst was already enabled when it spawned. Clearing the log shows that Start enables
    // it once more by itself.
    Catalyst->Events.clear();
    Condition->Start(World());
    EXPECT_EQ(Condition->GetTrackedCatalysts().size(), 1u) << "only the lootable";
    EXPECT_THAT(Catalyst->Events, ElementsAre("enabled"));
    EXPECT_FALSE(Condition->IsFulfilled());
    Catalyst->LootableComponent->OnPickedUp.Broadcast();
    // Picking up one catalyst is enough. The condition stores the result and asks for one
    // evaluation, so the quest need not poll it.
    EXPECT_TRUE(Condition->IsFulfilled());
    EXPECT_EQ(Evaluations, 1);
    Condition->Stop();
    EXPECT_TRUE(Condition->GetTrackedCatalysts().empty());
    // Stop must unbind from the catalyst, which may outlive the condition; a handler left behind
    // would still be called at a later pickup.
    EXPECT_FALSE(Catalyst->OnCatalystPickedUp.IsBound());

    auto* Empty = NewObject<UNecrospeakLootableQuestConditionType>(World());
    // With the body as its sole reference, the condition ends up with no catalyst to track and
    // says so in the log.
    Empty->CatalystReferences = {ReferenceTo(FSoftObjectPath(Body))};
    FLogCapture Capture;
    Empty->Start(World());
    EXPECT_TRUE(Capture.Contains("No valid catalyst found"));
}

TEST_F(NecrospeakTest, TheBodyConditionActivatesItsSpeakingEnablesTheBodyAndWaitsForItAgainOnceItIsGone)
{
    auto* Body = World()->SpawnActor<ARecordingBody>();
    auto* Condition = NewObject<UNecrospeakQuestConditionType>(World());
    Condition->NecrospeakBodyReference = ReferenceTo(FSoftObjectPath(Body));
    Condition->NecrospeakConfig = Config;
    int32 Evaluations = 0;
    Condition->OnEvaluationRequested = TDelegate<void()>::CreateLambda([&] { ++Evaluations; });
    // Start does three things here: it activates the speaking named by the configuration, finds
    // the body through its reference, and enables it.
    Condition->Start(World());
    EXPECT_TRUE(Service()->IsNecrospeakActive("Grave_01"));
    EXPECT_THAT(Heard, ElementsAre("activated Grave_01"));
    EXPECT_THAT(Body->Told, ElementsAre("enable"));
    EXPECT_EQ(Condition->GetCharacter(), Body);

    Body->OnNecrospeakStarted.Broadcast();
    EXPECT_TRUE(Condition->IsFulfilled());
    EXPECT_EQ(Evaluations, 1);

    // The body leaves play: the condition lets it go and waits for the reference again.
    Body->OnNecrospeakCharacterRemoved.Broadcast();
    // The removal notice comes before the actor is destroyed, so the condition can let go of the
    // body while it still exists.
    Body->Destroy();
    EXPECT_EQ(Condition->GetCharacter(), nullptr);
    // Gives the condition time to look for the reference again. The body is gone, so the search
    // finds nothing and the character stays null.
    Step(0.6f);
    EXPECT_EQ(Condition->GetCharacter(), nullptr) << "still waiting";
    Condition->Stop();
    Step(1.0f);
    EXPECT_EQ(Condition->GetCharacter(), nullptr) << "the wait ends with the condition";
}

TEST_F(NecrospeakTest, StoppingTheBodyConditionDisablesTheBodyAndLetsItGo)
{
    auto* Body = World()->SpawnActor<ARecordingBody>();
    auto* Condition = NewObject<UNecrospeakQuestConditionType>(World());
    Condition->NecrospeakBodyReference = ReferenceTo(FSoftObjectPath(Body));
    // This condition is given no configuration, and the body is still enabled. Switching the body
    // does not depend on a speaking to activate.
    Condition->Start(World());
    Condition->Stop();
    EXPECT_THAT(Body->Told, ElementsAre("enable", "disable"));
    // Both handlers must be gone after Stop, because the body stays in the world and could still
    // send either event.
    EXPECT_FALSE(Body->OnNecrospeakStarted.IsBound());
    EXPECT_FALSE(Body->OnNecrospeakCharacterRemoved.IsBound());
}

TEST_F(NecrospeakTest, TheServiceFindsEveryConfigurationOfTheAssetManagerByItsId)
{
    // SetUp did not put this id into the map. The service has to get it from the asset manager,
    // which scans the folder added in GetConfig.
    const UNecrospeakConfig* Found = Service()->FindConfig("Grave_07");
    ASSERT_NE(Found, nullptr);
    ASSERT_EQ(Found->CatalystItems.size(), 1u);
    EXPECT_EQ(Found->CatalystItems[0], FSoftObjectPath(Key()));
    EXPECT_EQ(Found->GetPrimaryAssetId(), FPrimaryAssetId(FPrimaryAssetType("QS_NecrospeakConfig"), "Grave_07"));
}

TEST_F(NecrospeakTest, TheAbilityWantsADeadCharacterThatCanBeSpokenWithAndItsStartUnlocksTheAchievement)
{
    auto* Ability = NewObject<UNecrospeakAbility>(World());
    auto* Body = World()->SpawnActor<ARecordingBody>();
    AActor* Stranger = World()->SpawnActor<AActor>();
    struct FCase
    {
        const char* What;
        AActor* Target;
        EAbilityActivationOutcome Outcome;
    };
    const FCase Cases[] = {
        {"no target", nullptr, EAbilityActivationOutcome::NoTarget},
        {"the player itself", Player, EAbilityActivationOutcome::NoTarget},
        {"no dead character", Stranger, EAbilityActivationOutcome::WrongEnemyType},
        {"a body not available", Body, EAbilityActivationOutcome::WrongEnemyType},
    };
    for (const FCase& Case : Cases)
    {
        // Reset to None for each case, so the expected outcome must have been written by this call
        // and not left over from the one before.
        EAbilityActivationOutcome Outcome = EAbilityActivationOutcome::None;
        EAbilityCostOutcomeMask Mask = EAbilityCostOutcomeMask::None;
        EXPECT_FALSE(Ability->CanBeActivated(Player, Case.Target, Outcome, Mask)) << Case.What;
        EXPECT_EQ(Outcome, Case.Outcome) << Case.What;
    }
    EXPECT_TRUE(Ability->ActivationBlockedTags.HasTagExact(TAG_Player_IsVampire)) << "not in vampire form";

    int32 Started = 0;
    Body->OnNecrospeakStarted.AddLambda([&] { ++Started; });
    // The start is triggered directly, and the body is still not available. Availability is
    // therefore a matter for CanBeActivated; the start itself does not check it.
    Ability->TriggerNecrospeakStart(Body);
    EXPECT_EQ(Started, 1);
    EXPECT_THAT(GameInstance()->GetSubsystem<UTestAchievements>()->Reports, ElementsAre("ACH_Dead_Echoes 100"));
}

TEST_F(NecrospeakTest, AnOldLevelsBodyOffersTheSpeakingOnlyWhileActiveAndCarriesItsEffectAtTheRoot)
{
    auto* Body = World()->SpawnActor<ADEPRECATED_NecrospeakBodyActor>(nullptr, FTransform(FVector(0, 200, 0)));
    UInteractableComponent& Interaction = *Body->InteractableComponent;
    EXPECT_EQ(Interaction.GetPrompt().ToString(), "Speak With the Dead");
    EXPECT_EQ(Interaction.GetInteractionState(), EInteractableState::Disabled);
    // An active state alone does not offer the interaction. The player must also be able to use
    // the ability, which this one is not, so the state stays Disabled.
    Body->CurrentState = ENecrospeakState::Active;
    EXPECT_EQ(Interaction.GetInteractionState(), EInteractableState::Disabled) << "the player cannot use the speaking ability";
    Body->OnEnteredFocus();
    EXPECT_EQ(Interaction.GetHighlightType(), EFocusHighlightType::Disabled);

    Body->ActivateVFX();
    EXPECT_EQ(Body->SpawnedNecrospeakVFX, nullptr) << "no effect named";
    // A bare system object is enough: with one named, ActivateVFX creates a component, attaches it
    // to the root and starts it.
    Body->NecrospeakVFX = NewObject<UNiagaraSystem>(Body);
    Body->ActivateVFX();
    UNiagaraComponent* Effect = Body->SpawnedNecrospeakVFX;
    ASSERT_NE(Effect, nullptr);
    EXPECT_EQ(Effect->GetAttachParent(), Body->GetRootComponent());
    EXPECT_TRUE(Effect->IsActive());
    // The effect pointer and the interaction reference were taken before this call. They are read
    // straight after it, with no garbage collection in between.
    Body->Destroy();
    EXPECT_TRUE(Effect->IsBeingDestroyed()) << "taken away at its end of play";
    EXPECT_FALSE(Interaction.PromptOverride.IsBound());
}

TEST_F(NecrospeakTest, TheCatalystChoiceShowsWhileThePlayerCarriesTheCatalystAndNamesIt)
{
    auto* Texts = NewObject<UStringTable>(GameInstance());
    FPropertyImportContext Context;
    // {0} is the line's own text and {1} the name of the item. "Ask" with the key thus becomes
    // "Ask [" plus the key's name plus "]", while a choice without an item uses the second entry
    // and gives "Ask [none]".
    ASSERT_TRUE(Texts->ImportFromJson(
        FJson::parse(R"({"TableId": "NecrospeakChoicesTest", "Entries": {"Necrospeak_UseCatalyst": "{0} [{1}]", "Necrospeak_MissingItem": "{0} [none]"}})"), Context));
    Service()->SpecialChoicesStringTable = Texts;
    auto* Choice = NewObject<UNecrospeakCatalystSpecialDialogueChoice>(World());
    // This choice gets no item. It stays hidden but must still produce a text, from the entry for
    // a missing item.
    auto* Missing = NewObject<UNecrospeakCatalystSpecialDialogueChoice>(World());
    Choice->Item = Key();
    Key()->ItemImage = TSoftObjectPtr<UObject>(FSoftObjectPath("/Game/UI/T_Key.T_Key"));
    Choice->PrepareForPresentation(Player);
    Missing->PrepareForPresentation(Player);
    const FString Name = Key()->GetItemName().ToString();

    EXPECT_EQ(Choice->GetAvailability(Player), EChoiceAvailability::Unlocked) << "the player carries the key";
    EXPECT_EQ(Missing->GetAvailability(Player), EChoiceAvailability::Hidden);
    EXPECT_EQ(Choice->GetText(FText::FromString("Ask")).ToString(), "Ask [" + Name + "]");
    EXPECT_EQ(Missing->GetText(FText::FromString("Ask")).ToString(), "Ask [none]");
    EXPECT_EQ(Choice->GetIcon().ToSoftObjectPath(), FSoftObjectPath("/Game/UI/T_Key.T_Key"));
    // The choice is not prepared again after the key is removed. Its availability must follow the
    // inventory at the time of the question, not at the time of preparation.
    Player->Inventory->RemoveItem(KeyHandle(), 1);
    EXPECT_EQ(Choice->GetAvailability(Player), EChoiceAvailability::Hidden) << "without the key the line is not shown";
}
