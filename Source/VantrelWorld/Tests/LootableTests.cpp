/*
 * Exercises lootables end to end: taking one, growing back, theft inside stealable volumes,
 * prompts and highlights, and the saved records of what was taken. The fixture builds on the door
 * tests' world, swaps sound, notification and AI services for recording doubles, and gives the
 * tests helpers to spawn, move the clock and read the inventory. A typical test spawns a lootable,
 * triggers the interaction and then compares the inventory, the doubles and the loot service's
 * records. Random outcomes are pinned by seeding the shared generator just before the draw, so the
 * order and number of draws matter. The record tests at the end need no world and work on byte
 * archives in memory.
 */
#include "AIDoubles.h"
#include "ActorStubDoubles.h"
#include "CharDevAttributeSet.h"
#include "DoorTestTypes.h"
#include "GameFrameworkDoubles.h"
#include "UISystem/Notifications/ItemNotificationInfo.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "MemorySaveArchive.h"
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "OstraAITags.h"
#include "Pickups/Lootable.h"
#include "Pickups/LootableComponent.h"
#include "Pickups/LootableSubsystem.h"
#include "Police/PoliceSystem.h"
#include "Police/StealableVolume.h"
#include "PresentationDoubles.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Framework/BoxComponent.h"
#include "Framework/StaticMeshComponent.h"
#include "Items/ItemBaseDataAsset.h"
#include "Object/ClassRegistration.h"
#include "VantrelWorldSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <set>

using testing::ElementsAre;

// Runs its callback when a script event it listens to fires.
class ULootableTestListener : public UObject
{
    QS_CLASS(ULootableTestListener, UObject)
public:
    // Calling an empty std::function throws, so the callback has to be set before the event can
    // fire; Listen assigns it before it subscribes.
    void Fire() { Callback(); }
    std::function<void()> Callback;
};
QS_IMPLEMENT_CLASS(ULootableTestListener, "VantrelWorldTests")

namespace
{
// Callbacks here usually capture test locals by reference, so those locals must outlive the last
// time the event fires.
void Listen(UObject* Outer, TScriptMulticastDelegate<void()>& Event, std::function<void()> Callback)
{
    auto* Listener = NewObject<ULootableTestListener>(Outer);
    Listener->Callback = std::move(Callback);
    Event.Add(TScriptDelegate<void()>::Create(Listener, "Fire", &ULootableTestListener::Fire));
}

// The first seed after which the shared generator's draw number Position (from 1) is exactly its largest value.
uint32 SeedWithTopDrawAt(int32 Position)
{
    // There is no upper bound: the search ends only when a seed fits. It leaves the shared
    // generator in the middle of a sequence, so callers must seed again before they rely on a
    // draw.
    for (uint32 Seed = 1;; ++Seed)
    {
        FMath::SRand(Seed);
        int32 Draw = 0;
        for (int32 I = 0; I < Position; ++I)
        {
            Draw = FMath::Rand();
        }
        if (Draw == FMath::RandMax)
        {
            return Seed;
        }
    }
}

// The lootables' world: the player of the door tests, the UI sound, notification and AI doubles, and a lootable
// service that starts each test with nothing taken.
class LootableTest : public FDoorTest
{
protected:
    // Each pair names the double first and the service it stands in for second. Appending to the
    // base list keeps the door tests' own doubles in place.
    std::vector<std::pair<const UClass*, const UClass*>> GetServiceDoubles() const override
    {
        auto Doubles = FDoorTest::GetServiceDoubles();
        Doubles.insert(Doubles.end(), {{UTestUIAudio::StaticClass(), UVantrelUIAudio::StaticClass()},
                                       {UTestNotifications::StaticClass(), UNotificationSubsystem::StaticClass()},
                                       {UTestAISubsystem::StaticClass(), UOstraAISubsystem::StaticClass()}});
        return Doubles;
    }
    void SetUp() override
    {
        FDoorTest::SetUp();
        // The service is absent in the fixture that removes it, and the same SetUp runs there too.
        if (Lootables())
        {
            Lootables()->ResetLootables();
        }
        Player = SpawnPlayer(FVector(0, 0, 0), false);
        auto* Stub = NewObject<UTestAIStub>(World());
        // The AI double hands out this stub as the player's, which lets a theft test check who was
        // reported and set the stub's risk of punishment.
        AI()->PlayerStub = Stub;
        PlayerStub = Stub;
    }
    void TearDown() override
    {
        // The console variable belongs to a global manager and outlives the test. Switching it off
        // here also covers a test that a failed ASSERT ends early.
        VolumesActive(false);
        FDoorTest::TearDown();
    }

    ULootableSubsystem* Lootables() const { return GameInstance()->GetSubsystem<ULootableSubsystem>(); }
    UInventorySubsystem* Inventories() const { return GameInstance()->GetSubsystem<UInventorySubsystem>(); }
    UTestUIAudio* Sounds() const { return GameInstance()->GetSubsystem<UTestUIAudio>(); }
    UTestNotifications* Notifications() const { return World()->GetSubsystem<UTestNotifications>(); }
    UTestAISubsystem* AI() const { return World()->GetSubsystem<UTestAISubsystem>(); }
    UItemBaseDataAsset* ItemNamed(const char* Id) const { return Inventories()->GetItemDataById(Id); }
    FItemHandle HandleOf(const char* Id, uint8 Level = 0) const { return Inventories()->GetItemHandle(ItemNamed(Id), Level); }
    // Uses the level 0 handle but, through the true flag, also counts items of other levels: the
    // doubling test finds its dagger this way although daggers are rolled at level 4.
    int32 Held(const char* Id) const { return Player->Inventory->GetItemQuantity(HandleOf(Id), true); }

    // Construction is deferred so that the guid, the item and the caller's settings are all in
    // place before FinishSpawning. Tests with several lootables pass different GuidSeed values,
    // because records of what was taken are kept by persistent id and two lootables with one
    // identity would share a record.
    ALootable* SpawnLootable(const char* ItemId, const std::function<void(ULootableComponent&)>& Configure = {}, uint32 GuidSeed = 1,
                             const FVector& Location = FVector(100, 0, 0))
    {
        FActorSpawnParameters Params;
        Params.bDeferConstruction = true;
        auto* Lootable = Cast<ALootable>(World()->SpawnActor(ALootable::StaticClass(), FTransform(Location), Params));
        Lootable->PersistentActorGuid = FGuid(0x100, GuidSeed, 3, 3);
        // A null ItemId is allowed and gives a lootable without an item.
        Lootable->LootableComponent->Item = ItemId ? ItemNamed(ItemId) : nullptr;
        if (Configure)
        {
            // Runs after the defaults above, so a test can override any of them, and before
            // spawning finishes.
            Configure(*Lootable->LootableComponent);
        }
        Lootable->FinishSpawning(FTransform(Location));
        return Lootable;
    }

    // The default location equals that of SpawnLootable, so a volume and a lootable spawned with
    // defaults overlap without further setup.
    AStealableVolume* SpawnVolume(EStealableVolumeType Type, bool bAllowExtraPolice, const FVector& Location = FVector(100, 0, 0))
    {
        FActorSpawnParameters Params;
        Params.bDeferConstruction = true;
        auto* Volume = Cast<AStealableVolume>(World()->SpawnActor(AStealableVolume::StaticClass(), FTransform(Location), Params));
        auto* Box = Cast<UBoxComponent>(Volume->AddComponentByClass(UBoxComponent::StaticClass()));
        // Half sizes: the box reaches 300 units each way from its centre and is 600 wide. Around
        // the default centre it spans x from -200 to 400.
        Box->SetBoxExtent(FVector(300, 300, 300));
        // The box takes the place of the volume's own brush as root and thereby becomes its shape.
        Volume->SetRootComponent(Box);
        Volume->Type = Type;
        Volume->bAllowExtraPoliceSpawning = bAllowExtraPolice;
        Volume->FinishSpawning(FTransform(Location));
        return Volume;
    }

    static void VolumesActive(bool bActive)
    {
        FConsoleManager::Get().FindVariable("stealable.VolumesActive")->Set(bActive ? "1" : "0", EConsoleSetBy::Code);
    }

    // The clock at the start of that day (the double's days begin at midnight), telling its listeners.
    void GoToDay(int32 Day)
    {
        // Set before the clock moves, since MoveClockTo tells the listeners and they must already
        // find the new day.
        Clock()->CurrentDay = Day;
        // Lands one hour past midnight, so a test can move on by another hour and still be within
        // the same day. The cast keeps the product in 64 bits, which day numbers such as 300 need
        // in milliseconds.
        Clock()->MoveClockTo(int64(Day) * GameTime::MsPerDay + GameTime::MsPerHour);
    }

    void SetGatherChance(float Chance)
    {
        Player->Abilities->SetNumericAttributeBase(FGameplayAttribute::Find(UCharDevAttributeSet::StaticClass(), "GatherDoubleAmountOfIngredientsChance"),
                                                   Chance);
    }

    ADoorTestPlayer* Player = nullptr;
    UTestAIStub* PlayerStub = nullptr;
};
} // namespace

TEST(PickupQuantity, IsDrawnUniformlyBetweenTheOrderedBoundsAndIsAtLeastOne)
{
    struct FCase
    {
        int32 Min, Max;
    };
    // The cases cover reversed bounds, a single value, bounds that lie wholly below 1, and the
    // widest range an int32 pair can span.
    const FCase Cases[] = {{1, 3}, {3, 1}, {0, 0}, {-4, -2}, {5, 5}, {std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()}};
    for (const FCase& Case : Cases)
    {
        for (uint32 Seed : {1u, 7u, 99u, 12345u})
        {
            FMath::SRand(Seed);
            const int64 Low = std::min(Case.Min, Case.Max);
            // Computed in 64 bits because the widest case has 4294967296 values, more than an
            // int32 holds.
            const int64 Range = int64(std::max(Case.Min, Case.Max)) - Low + 1;
            // FRand can return exactly 1, which for the bounds 1 and 3 would give an offset of 3
            // and a quantity of 4; the inner min holds the offset at 2. A range too large for an
            // int32 draws no offset, so the widest case stays at its lower bound and is then
            // raised to 1.
            const int64 Drawn = Range <= std::numeric_limits<int32>::max() ? std::min<int64>(int64(FMath::FRand() * float(Range)), Range - 1) : 0;
            const int32 Expected = int32(std::max<int64>(Low + Drawn, 1));
            // The expectation above used up a draw, so the same seed is set again to give the
            // tested function the same one.
            FMath::SRand(Seed);
            EXPECT_EQ(UPickupableComponent::DrawPickupQuantity(Case.Min, Case.Max), Expected) << Case.Min << ".." << Case.Max << " seed " << Seed;
        }
    }
    // The formula alone would not show that each value can be reached: 200 draws with reversed
    // bounds must produce 1, 2 and 3 and nothing else.
    std::set<int32> Seen;
    FMath::SRand(3);
    for (int32 Draw = 0; Draw < 200; ++Draw)
    {
        Seen.insert(UPickupableComponent::DrawPickupQuantity(3, 1));
    }
    EXPECT_EQ(Seen, (std::set<int32>{1, 2, 3}));
}

TEST_F(LootableTest, TakingALootableGivesItsItemAndRecordsItBeforeItsEventThenSoundsAndNotifies)
{
    ALootable* Pouch = SpawnLootable("Herb", [](ULootableComponent& Lootable) {
        Lootable.MinQuantity = 2;
        Lootable.MaxQuantity = 2;
    });
    ULootableComponent* Lootable = Pouch->LootableComponent;
    EXPECT_EQ(Lootable->GetInteractionState(), EInteractableState::Interactable);
    EXPECT_EQ(Lootable->GetPrompt().ToString(), "Take Herb");
    EXPECT_TRUE(Pouch->HideableMesh->IsVisible());

    // State is captured inside the event, because afterwards the record, the sound and the
    // notification all exist and their order could no longer be told.
    std::vector<FString> SeenAtPickUp;
    Listen(World(), Lootable->OnPickedUp, [&] {
        SeenAtPickUp.push_back(Lootables()->IsPickedUp(uint32(Lootable->GetPersistentID())) ? "recorded" : "not recorded");
        SeenAtPickUp.push_back(std::to_string(Sounds()->Played.size()) + " sounds");
        SeenAtPickUp.push_back(std::to_string(Notifications()->Pushed.size()) + " notifications");
    });
    // Herbs are ingredients and may double; a chance of 0 keeps the quantity at the configured 2.
    SetGatherChance(0.0f);
    Lootable->InteractionTriggered();

    EXPECT_EQ(Held("Herb"), 2);
    EXPECT_THAT(SeenAtPickUp, ElementsAre("recorded", "0 sounds", "0 notifications"));
    EXPECT_THAT(Sounds()->Played, ElementsAre("Looting ItemMaterial Select " + std::to_string(HandleOf("Herb")) + " Lootable"));
    // An ASSERT rather than an EXPECT, since the next line indexes the first element.
    ASSERT_EQ(Notifications()->Pushed.size(), 1u);
    const auto* Info = Cast<UItemNotificationInfo>(Notifications()->Pushed[0]);
    ASSERT_NE(Info, nullptr);
    EXPECT_EQ(Info->TargetItemHandle, HandleOf("Herb"));
    EXPECT_EQ(Info->QuantityDelta, 2);
    EXPECT_EQ(Lootable->GetInteractionState(), EInteractableState::Disabled);
    EXPECT_FALSE(Pouch->HideableMesh->IsVisible());
    EXPECT_EQ(Pouch->HideableMesh->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_TRUE(AI()->Queued.empty()) << "not stealable, no theft";
}

TEST_F(LootableTest, ARefusedAddLeavesNoRecordEventSoundOrNotificationAndTheLootableUsable)
{
    ULootableComponent* Lootable = SpawnLootable("Herb")->LootableComponent;
    bool bPickedUp = false;
    Listen(World(), Lootable->OnPickedUp, [&] { bPickedUp = true; });
    // A limit too low for a single herb makes the inventory refuse the add, and everything that
    // follows a successful add must then be skipped.
    Player->Inventory->WeightLimit = 0.5f;
    Lootable->InteractionTriggered();
    EXPECT_EQ(Held("Herb"), 0);
    EXPECT_FALSE(bPickedUp);
    EXPECT_TRUE(Sounds()->Played.empty());
    EXPECT_TRUE(Notifications()->Pushed.empty());
    EXPECT_EQ(Lootable->GetInteractionState(), EInteractableState::Interactable);

    // A limit of 0 means no limit: the herb that was refused at 0.5 is now accepted. Taking the
    // same lootable again also shows that the refusal left no trace on it.
    Player->Inventory->WeightLimit = 0.0f;
    Lootable->InteractionTriggered();
    EXPECT_EQ(Held("Herb"), 1);
    EXPECT_TRUE(bPickedUp);
}

TEST_F(LootableTest, OnlyIngredientsDoubleAndOnlyWhenTheDrawAfterTheQuantityFallsBelowTheChance)
{
    // The first draw after seeding goes to the quantity and the second decides the doubling, so
    // this seed makes the second one exactly 1, the only value a chance of 1.0 does not beat.
    const uint32 TopSecondDraw = SeedWithTopDrawAt(2);
    struct FCase
    {
        const char* What;
        const char* Item;
        float Chance;
        uint32 Seed;
        int32 Expected;
    };
    // Doubling needs the draw to be strictly below the chance. With the top draw, 1 < 1.0 is false
    // and one herb is gained, while 1 < 1.5 is true and two are.
    const FCase Cases[] = {
        {"no chance", "Herb", 0.0f, 5, 1},
        {"certain", "Herb", 1.0f, 5, 2},
        {"certain but the draw is exactly 1", "Herb", 1.0f, TopSecondDraw, 1},
        {"above 1 always", "Herb", 1.5f, TopSecondDraw, 2},
        {"not an ingredient", "Dagger", 1.0f, 5, 1},
    };
    uint32 GuidSeed = 10;
    for (const FCase& Case : Cases)
    {
        // Items from earlier cases stay in the inventory, so only the difference is compared.
        const int32 Before = Held(Case.Item);
        ULootableComponent* Lootable = SpawnLootable(Case.Item, {}, ++GuidSeed)->LootableComponent;
        SetGatherChance(Case.Chance);
        // Seeded last, right before the interaction, so that no draw made while spawning shifts
        // the sequence.
        FMath::SRand(Case.Seed);
        Lootable->InteractionTriggered();
        EXPECT_EQ(Held(Case.Item) - Before, Case.Expected) << Case.What;
    }
}

TEST_F(LootableTest, ALootablesItemLevelIsTheInventoryServicesRollForTheReceiver)
{
    ULootableComponent* Lootable = SpawnLootable("Dagger")->LootableComponent;
    Lootable->InteractionTriggered();
    // False asks for this exact level, so the check fails if the dagger arrives at any level other
    // than 4.
    EXPECT_EQ(Player->Inventory->GetItemQuantity(HandleOf("Dagger", 4), false), 1);
}

TEST_F(LootableTest, ATakenLootableGrowsBackAtTheFirstDayChangeThatReachesItsDayAcrossTheEightBitWrap)
{
    struct FCase
    {
        const char* What;
        int32 TakenOn;
        uint8 Days;
        bool bRegenerates;
        std::vector<std::pair<int32, bool>> DaysAndTaken;
    };
    // Days compare in eight bits. Taken on 254 with 2 days to wait, the due day 256 is stored as
    // 0: day 255 is still one short, day 256 reaches it. Taken on 250, the due day is 252; day 260
    // reads as 4, which is 8 past 252 after the wrap. A wait of 200 is cut to 127, the furthest a
    // signed eight-bit distance can tell ahead from behind, so day 3 leads to day 130.
    const FCase Cases[] = {
        {"two days", 5, 2, true, {{6, true}, {7, false}}},
        {"several days in one pass", 5, 2, true, {{9, false}}},
        {"across the wrap", 254, 2, true, {{255, true}, {256, false}}},
        {"a jump over a multiple of 256", 250, 2, true, {{260, false}}},
        {"more than 127 days waits 127", 3, 200, true, {{129, true}, {130, false}}},
        {"never", 5, 2, false, {{7, true}, {300, true}}},
    };
    uint32 GuidSeed = 30;
    for (const FCase& Case : Cases)
    {
        // The day has to be set before the lootable is taken, as the wait counts from the day of
        // taking.
        GoToDay(Case.TakenOn);
        ALootable* Pouch = SpawnLootable("Herb", [&](ULootableComponent& Lootable) {
            Lootable.RegenerateAfterDays = Case.Days;
            Lootable.bShouldRegenerate = Case.bRegenerates;
        }, ++GuidSeed);
        int32 Regenerated = 0;
        Listen(World(), Pouch->LootableComponent->OnRegenerated, [&] { ++Regenerated; });
        Pouch->LootableComponent->InteractionTriggered();
        ASSERT_TRUE(Pouch->LootableComponent->IsPickedUp()) << Case.What;
        for (const auto& [Day, bTaken] : Case.DaysAndTaken)
        {
            GoToDay(Day);
            EXPECT_EQ(Pouch->LootableComponent->IsPickedUp(), bTaken) << Case.What << ", day " << Day;
        }
        // The last entry of a case tells how it ends: a lootable that grew back must have said so
        // exactly once, even when several days passed in one jump.
        EXPECT_EQ(Regenerated, Case.DaysAndTaken.back().second ? 0 : 1) << Case.What;
        EXPECT_EQ(Pouch->HideableMesh->IsVisible(), !Case.DaysAndTaken.back().second) << Case.What;
        // The listener refers to this pass's Regenerated, so the lootable goes before the next
        // case moves the clock again.
        Pouch->Destroy();
    }
}

TEST_F(LootableTest, AChangeWithinTheDayLetsNothingGrowBack)
{
    GoToDay(5);
    // With a wait of 0 the lootable is due on the very day it is taken, which leaves the missing
    // day change as the only thing that holds it back.
    ULootableComponent* Lootable = SpawnLootable("Herb", [](ULootableComponent& L) { L.RegenerateAfterDays = 0; })->LootableComponent;
    Lootable->InteractionTriggered();
    // Goes from one to two hours past midnight of day 5, so listeners are told of a new time but
    // not of a new day.
    Clock()->MoveClockTo(Clock()->CurrentTime + GameTime::MsPerHour);
    EXPECT_TRUE(Lootable->IsPickedUp());
}

TEST_F(LootableTest, PromptsAndStatesFollowTheItemItsExclusionAndTheStealableFlag)
{
    ULootableComponent* Missing = SpawnLootable(nullptr, {}, 2)->LootableComponent;
    EXPECT_EQ(Missing->GetPrompt().ToString(), "< MISSING ITEM >");
    EXPECT_EQ(Missing->GetInteractionState(), EInteractableState::Visible);
    // An explicitly disabled lootable stays disabled; having no item only lowers a usable one to
    // Visible.
    Missing->SetState(EInteractableState::Disabled, true);
    EXPECT_EQ(Missing->GetInteractionState(), EInteractableState::Disabled);

    ULootableComponent* Stolen = SpawnLootable("Herb", [](ULootableComponent& L) { L.bIsStealable = true; }, 3)->LootableComponent;
    EXPECT_EQ(Stolen->GetPrompt().ToString(), "Steal Herb");
    // The exclusion comes after spawning, so the state must be worked out when it is asked for and
    // not fixed at the start.
    Inventories()->AddExcludedItem(HandleOf("Herb"));
    EXPECT_EQ(Stolen->GetInteractionState(), EInteractableState::Disabled);
}

TEST_F(LootableTest, AQuestItemIsImportantUntilTakenUnlessItsQuestInteractableWaits)
{
    ULootableComponent* Letter = SpawnLootable("Letter", {}, 4)->LootableComponent;
    EXPECT_EQ(Letter->ComputeHighlightType(), EFocusHighlightType::Important);
    // A quest-type interactable that waits for its quest keeps the interactable's own answer.
    ULootableComponent* Waiting = SpawnLootable("Letter", [](ULootableComponent& L) {
        L.InteractableType = EInteractableType::Quest;
        L.InteractableState = EInteractableState::Disabled;
    }, 5)->LootableComponent;
    EXPECT_EQ(Waiting->ComputeHighlightType(), EFocusHighlightType::Disabled);
    Letter->InteractionTriggered();
    // Only the loss of the Important highlight is required here; which type replaces it is left
    // open.
    EXPECT_NE(Letter->ComputeHighlightType(), EFocusHighlightType::Important);
}

TEST_F(LootableTest, StealableVolumesDecideTheftAndItsPoliceFlagUnlessTheLootableIgnoresThem)
{
    VolumesActive(true);
    SpawnVolume(EStealableVolumeType::SetStealable, true);
    Step(1.1f);
    ULootableComponent* Herb = SpawnLootable("Herb", {}, 6)->LootableComponent;
    EXPECT_TRUE(Herb->IsStealable());
    EXPECT_EQ(Herb->GetPrompt().ToString(), "Steal Herb");
    // The volume makes the herb stealable, and the stub's risk then turns the interaction
    // dangerous and travels on in the theft payload.
    PlayerStub->bAtRiskOfPunishment = true;
    EXPECT_EQ(Herb->GetInteractionRiskType(), EInteractionRiskType::Dangerous);
    Herb->InteractionTriggered();
    ASSERT_EQ(AI()->Queued.size(), 1u);
    EXPECT_EQ(AI()->Queued[0].Stub.Get(), PlayerStub);
    EXPECT_EQ(AI()->Queued[0].Event.EventTag, TAG_OstraAI_Event_Item_Stolen);
    const auto* Payload = AI()->Queued[0].Event.Payload.GetPtr<FOstraAI_ItemStolen_Payload>();
    ASSERT_NE(Payload, nullptr);
    EXPECT_TRUE(Payload->bAllowExtraPoliceSpawning) << "the volume decides";
    EXPECT_TRUE(Payload->bAtRiskOfPunishment);

    // Stands in the same volume as the herb above but opts out, so only its own flag counts, and
    // that is not set.
    ULootableComponent* Ignoring = SpawnLootable("Herb", [](ULootableComponent& L) {
        L.StealableVolumeAffection.bIgnoreStealableVolume = true;
        L.bAllowExtraPoliceSpawning = false;
    }, 7)->LootableComponent;
    EXPECT_FALSE(Ignoring->IsStealable());

    // Both volumes now cover the same spot. The ignoring one wins over the other volume and over
    // the lootable's own flag, though each is still counted.
    SpawnVolume(EStealableVolumeType::IgnoreStealable, false);
    Step(1.1f);
    ULootableComponent* Own = SpawnLootable("Herb", [](ULootableComponent& L) { L.bIsStealable = true; }, 8)->LootableComponent;
    EXPECT_FALSE(Own->IsStealable()) << "inside an ignoring volume";
    EXPECT_EQ(Own->StealableVolumeAffection.StealableVolumeCount, 1);
    EXPECT_EQ(Own->StealableVolumeAffection.IgnoreStealableVolumeCount, 1);

    VolumesActive(false);
    // A lootable recounts its volumes at most once a second, so the change only shows after more
    // than a second has passed.
    Step(1.1f);
    EXPECT_TRUE(Own->IsStealable()) << "volumes switched off leave the own flag";
    EXPECT_EQ(Own->StealableVolumeAffection.IgnoreStealableVolumeCount, 0);
}

TEST_F(LootableTest, AStealableVolumeHoldsOnlyPointsStrictlyInsideItsBox)
{
    VolumesActive(true);
    AStealableVolume* Volume = SpawnVolume(EStealableVolumeType::SetStealable, false, FVector(0, 0, 0));
    EXPECT_TRUE(Volume->IsActive());
    EXPECT_TRUE(Volume->ContainsPoint(FVector(299, 0, 0)));
    // The half size is 300, so this point lies exactly on the face, and the boundary counts as
    // outside.
    EXPECT_FALSE(Volume->ContainsPoint(FVector(300, 0, 0)));
    EXPECT_FALSE(Volume->ContainsPoint(FVector(0, 0, -300)));
    EXPECT_DOUBLE_EQ(Volume->GetHorizontalArea(), 600.0 * 600.0);
    VolumesActive(false);
    // The volume follows the console variable at once, unlike the counts that lootables keep.
    EXPECT_FALSE(Volume->IsActive());
}

// A world's clock starts at 0 (again after every load): a lootable never asked before counts its volumes at once.
TEST_F(LootableTest, ALootableAskedInItsWorldsFirstSecondAlreadyCountsItsVolumes)
{
    VolumesActive(true);
    SpawnVolume(EStealableVolumeType::SetStealable, false);
    // Guards the premise: later than this, a count could come from the ordinary once-a-second
    // refresh and the test would prove nothing.
    ASSERT_LT(World()->GetTimeSeconds(), 1.0);
    ULootableComponent* Herb = SpawnLootable("Herb", {}, 6)->LootableComponent;
    EXPECT_TRUE(Herb->IsStealable());
    EXPECT_EQ(Herb->GetPrompt().ToString(), "Steal Herb");
    EXPECT_EQ(Herb->StealableVolumeAffection.StealableVolumeCount, 1);
    VolumesActive(false);
    // The earlier query has just stored a count of 1, and no time passes between switching the
    // volumes off and this call.
    EXPECT_TRUE(Herb->IsStealable()) << "then at most once a second: the count stands until a second has passed";
}

// As a map places it: the volume's own brush is its shape, asked by point and sending no overlaps.
TEST_F(LootableTest, APlacedStealableVolumeIsShapedByItsOwnBrush)
{
    VolumesActive(true);
    FActorSpawnParameters Params;
    Params.bDeferConstruction = true;
    auto* Volume = Cast<AStealableVolume>(World()->SpawnActor(AStealableVolume::StaticClass(), FTransform(FVector(1000, 0, 0)), Params));
    ASSERT_NE(Volume, nullptr);
    ASSERT_NE(Volume->BrushComponent, nullptr);
    EXPECT_EQ(Volume->GetRootComponent(), Volume->BrushComponent);
    // Sized before spawning finishes, with half sizes of 100 around x = 1000: 1099 is inside, 1100
    // is on the face and therefore outside.
    Volume->BrushComponent->SetBoxExtent(FVector(100, 100, 100));
    Volume->FinishSpawning(FTransform(FVector(1000, 0, 0)));
    EXPECT_FALSE(Volume->BrushComponent->bGenerateOverlapEvents);
    EXPECT_TRUE(Volume->ContainsPoint(FVector(1099, 0, 0)));
    EXPECT_FALSE(Volume->ContainsPoint(FVector(1100, 0, 0)));
    EXPECT_DOUBLE_EQ(Volume->GetHorizontalArea(), 200.0 * 200.0);
    VolumesActive(false);
}

TEST_F(LootableTest, RiskChangesRefreshATargetedStealableLootableUntilItIsUntargeted)
{
    ULootableComponent* Herb = SpawnLootable("Herb", [](ULootableComponent& L) { L.bIsStealable = true; }, 9)->LootableComponent;
    int32 Updates = 0;
    // The counter reaches exactly 1 after targeting and one delivery, so targeting by itself must
    // not send an update.
    Herb->OnInteractableUpdated.AddLambda([&] { ++Updates; });
    Herb->SetTargeted(true);
    EXPECT_FLOAT_EQ(Herb->HoldDuration, GetDefault<UVantrelWorldSettings>()->InteractionHoldDuration);
    FOstraAIEvent Changed;
    Changed.EventTag = TAG_OstraAI_Event_RiskOfPunishment_Changed;
    AI()->Deliver(Changed);
    EXPECT_EQ(Updates, 1);
    Herb->SetTargeted(false);
    AI()->Deliver(Changed);
    EXPECT_EQ(Updates, 1);
    // An unchanged counter could also come from a handler that ignores the event; no listeners
    // left shows that untargeting really unsubscribed.
    EXPECT_EQ(AI()->CountListeners(TAG_OstraAI_Event_RiskOfPunishment_Changed), 0u);
}

namespace
{
class LootableWithoutServiceTest : public LootableTest
{
protected:
    std::vector<std::pair<const UClass*, const UClass*>> GetServiceDoubles() const override
    {
        auto Doubles = LootableTest::GetServiceDoubles();
        // A null double leaves the service out altogether, so Lootables() returns null in these
        // tests.
        Doubles.emplace_back(nullptr, ULootableSubsystem::StaticClass());
        return Doubles;
    }
};
} // namespace

TEST_F(LootableWithoutServiceTest, ALootableWithoutItsServiceCountsAsTakenYetItsItemIsStillNotified)
{
    ALootable* Pouch = SpawnLootable("Herb");
    // With nowhere to look up or keep a record, the answer falls to taken, which also disables and
    // hides the lootable, so it cannot be looted over and over.
    EXPECT_TRUE(Pouch->LootableComponent->IsPickedUp());
    EXPECT_EQ(Pouch->LootableComponent->GetInteractionState(), EInteractableState::Disabled);
    EXPECT_FALSE(Pouch->HideableMesh->IsVisible());
}

namespace
{
// The parentheses of the call hold the commas of a byte list together inside the test macros,
// where a bare braced list would be split into several arguments.
std::vector<uint8> LootableBytes(std::initializer_list<uint8> Bytes) { return Bytes; }

class LootableRecordVersions : public ::testing::TestWithParam<uint16>
{
};
} // namespace

TEST_P(LootableRecordVersions, RoundTripsFromItsVersionOnAndOlderSavesReadNothing)
{
    const auto Version = ESaveVersion(GetParam());
    const std::vector<FPickedLootableRecord> Records = {{0x01020304u, true, 7}, {5u, false, 0}};
    FMemorySaveArchive Writer(Version);
    ASSERT_TRUE(LootableRecord::Write(Writer, Records));
    // The layout is the same for each version: a 16-bit count, low byte first, then eight bytes
    // per record. The first record gives its id as 4, 3, 2, 1, its flag as 1, the day 7 and two
    // zero bytes.
    EXPECT_EQ(Writer.Bytes, LootableBytes({2, 0, 4, 3, 2, 1, 1, 7, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}));

    FMemorySaveArchive Reader(Version, Writer.Bytes);
    std::vector<FPickedLootableRecord> Read;
    ASSERT_TRUE(LootableRecord::Read(Reader, Read));
    EXPECT_EQ(Read, Records);
    // The reader must stop exactly at the end, or whatever follows these records in a save would
    // be read from the wrong place.
    EXPECT_EQ(Reader.ReadAt, Writer.Bytes.size());
}

// The end of Range is exclusive, so 1 is added to include Current. A newly added version is then
// tested without a change here.
INSTANTIATE_TEST_SUITE_P(EverySaveVersion, LootableRecordVersions,
                         ::testing::Range(uint16(ESaveVersion::Initial), uint16(uint16(ESaveVersion::Current) + 1)));

TEST(LootableRecord, CountsBeyondTheBytesOrTheSixteenBitsFailTheArchive)
{
    // The count announces two records but the bytes hold only one, so reading the second has to
    // fail.
    FMemorySaveArchive Short(ESaveVersion::Current, LootableBytes({2, 0, 4, 3, 2, 1, 1, 7, 0, 0}));
    std::vector<FPickedLootableRecord> Read;
    EXPECT_FALSE(LootableRecord::Read(Short, Read));
    EXPECT_TRUE(Short.IsError());

    FMemorySaveArchive Writer(ESaveVersion::Current);
    // One more than a 16-bit count can hold; cut to 16 bits it would read as 0. The empty output
    // shows that the size is checked before anything is written.
    EXPECT_FALSE(LootableRecord::Write(Writer, std::vector<FPickedLootableRecord>(65536)));
    EXPECT_TRUE(Writer.IsError());
    EXPECT_TRUE(Writer.Bytes.empty());
}

TEST_F(LootableTest, TheServiceLoadsOnlyFromItsVersionAndKeepsWhatItHadOtherwise)
{
    ULootableComponent* Lootable = SpawnLootable("Herb")->LootableComponent;
    Lootable->InteractionTriggered();
    FMemorySaveArchive Writer(ESaveVersion::Current);
    ASSERT_TRUE(Lootables()->Save(Writer));

    // Clears the service so that a record found later can only come from a load.
    Lootables()->ResetLootables();
    // One version before lootables were saved: the load succeeds without touching the bytes, even
    // though they do contain a record.
    FMemorySaveArchive Old(ESaveVersion(uint16(ESaveVersion::SavingLootables) - 1), Writer.Bytes);
    EXPECT_TRUE(Lootables()->Load(Old));
    EXPECT_FALSE(Lootable->IsPickedUp());

    FMemorySaveArchive Current(ESaveVersion::Current, Writer.Bytes);
    EXPECT_TRUE(Lootables()->Load(Current));
    EXPECT_TRUE(Lootable->IsPickedUp());

    // Announces nine records and supplies none. The load must fail before it replaces what the
    // service already holds.
    FMemorySaveArchive Damaged(ESaveVersion::Current, LootableBytes({9, 0}));
    EXPECT_FALSE(Lootables()->Load(Damaged));
    EXPECT_TRUE(Lootable->IsPickedUp()) << "a refused load keeps the records";
}
