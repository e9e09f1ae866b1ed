/*
 * These tests check that painted plant instances near the player become harvestable actors, and
 * that they return to instances once the player is far away. A harvest is remembered by rounded X
 * and Y, so it outlives the actor and can be saved and loaded, and a later day lets the plant grow
 * back. The first tests cover the record, the rounding and the range rule without a world. The
 * others use a fixture with three plants and run the updates by hand, clearing the range timer so
 * that no update comes between the steps of a test.
 */
#include "DoorTestTypes.h"
#include "EiiDataActor.h"
#include "EiiWorldSubsystem.h"
#include "GameFrameworkDoubles.h"
#include "Harvestables/Harvestable.h"
#include "Harvestables/HarvestableComponent.h"
#include "Harvestables/HarvestableSubsystem.h"
#include "Harvestables/HarvestablesConfig.h"
#include "Harvestables/HarvestedLocationsRecord.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "MemorySaveArchive.h"
#include "PresentationDoubles.h"
#include "SaveSystemDouble.h"
#include "Core/ConsoleManager.h"
#include "Framework/InstancedStaticMeshComponent.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Items/ItemBaseDataAsset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
// This builds the expected bytes independently of the code under test: a 32-bit count, then X and
// Y as 32-bit integers in the machine's byte order. One location takes 4 + 8 = 12 bytes.
std::vector<uint8> HarvestedBytes(const std::vector<FHarvestedLocation>& Locations)
{
    std::vector<uint8> Out;
    auto Put = [&Out](int32 V) {
        const auto* Bytes = reinterpret_cast<const uint8*>(&V);
        Out.insert(Out.end(), Bytes, Bytes + 4);
    };
    Put(int32(Locations.size()));
    for (const FHarvestedLocation& Location : Locations)
    {
        Put(Location.X);
        Put(Location.Y);
    }
    return Out;
}

class HarvestedRecordVersions : public ::testing::TestWithParam<uint16>
{
};
} // namespace

TEST_P(HarvestedRecordVersions, RoundTripsInTheSetForm)
{
    const auto Version = ESaveVersion(GetParam());
    // Only one location is written, because an unordered set has no fixed order and the bytes are
    // compared exactly. Reading can use two, since its result is compared as a set.
    const std::unordered_set<FHarvestedLocation> Written = {{12, -7}};
    FMemorySaveArchive Writer(Version);
    ASSERT_TRUE(HarvestedLocationsRecord::Write(Writer, Written));
    EXPECT_EQ(Writer.Bytes, HarvestedBytes({{12, -7}}));
    FMemorySaveArchive Reader(Version, HarvestedBytes({{12, -7}, {0, 3}}));
    std::unordered_set<FHarvestedLocation> Read;
    ASSERT_TRUE(HarvestedLocationsRecord::Read(Reader, Read));
    EXPECT_EQ(Read, (std::unordered_set<FHarvestedLocation>{{12, -7}, {0, 3}}));
    // Everything has to be consumed, or whatever follows in a save would be read from the wrong
    // place.
    EXPECT_EQ(Reader.ReadAt, Reader.Bytes.size());
}

// Range leaves out its end value, so 1 is added to include the current version.
INSTANTIATE_TEST_SUITE_P(EverySaveVersionWithHarvestables, HarvestedRecordVersions,
                         ::testing::Range(uint16(ESaveVersion::SavingHarvestables), uint16(uint16(ESaveVersion::Current) + 1)));

TEST(HarvestedRecord, CountsThatTheBytesCannotHoldFailTheArchive)
{
    std::vector<uint8> Cut = HarvestedBytes({{1, 2}, {3, 4}});
    // Two locations need 4 + 16 = 20 bytes. With 18 left, the count still says 2 but the last Y is
    // incomplete.
    Cut.resize(Cut.size() - 2);
    // The first two cases are a count with nothing behind it, so Read has to notice the shortage
    // and fail, not rely on the count.
    const std::vector<uint8> Cases[] = {{0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00, 0x01}, Cut};
    for (const std::vector<uint8>& Bytes : Cases)
    {
        FMemorySaveArchive Reader(ESaveVersion::SavingHarvestables, Bytes);
        std::unordered_set<FHarvestedLocation> Read;
        EXPECT_FALSE(HarvestedLocationsRecord::Read(Reader, Read));
        EXPECT_TRUE(Reader.IsError());
    }
}

TEST(HarvestedLocation, PositionsRoundHalfUpAndHashWithTheFastCombine)
{
    struct FCase
    {
        FVector Position;
        FHarvestedLocation Expected;
    };
    // Rounding adds a half and takes the floor, so halves go up for negative numbers too: -1.5
    // becomes -1, and -2.51 becomes floor(-2.01) = -3. The Z of 9 has no influence.
    const FCase Cases[] = {
        {FVector(1.5, -1.5, 9), {2, -1}}, {FVector(-0.5, 0.49, 0), {0, 0}}, {FVector(-2.51, 7.5, 0), {-3, 8}}, {FVector(1.49999, 2.0, 0), {1, 2}}};
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FHarvestedLocation::Of(Case.Position), Case.Expected) << Case.Position;
    }
    // x ^ (y + 0x9E3779B9 + (x << 6) + (x >> 2)) for x = 3, y = 5 and for x = -1, y = 0.
    EXPECT_EQ(std::hash<FHarvestedLocation>()({3, 5}), size_t(3u ^ (5u + 0x9E3779B9u + (3u << 6) + (3u >> 2))));
    // The negative case pins down the unsigned arithmetic: -1 shifted right by 2 has to give
    // 0x3FFFFFFF, where a signed shift would keep all bits set. The sum wraps at 32 bits before it
    // is widened to size_t.
    EXPECT_EQ(std::hash<FHarvestedLocation>()({-1, 0}), size_t(0xFFFFFFFFu ^ (0x9E3779B9u + 0xFFFFFFC0u + 0x3FFFFFFFu)));
}

TEST(HarvestableRange, APlantExactlyAtTheRangeIsInRangeAndHeightIsIgnored)
{
    // The range is given in metres and positions in centimetres, so 65 means 6500. Only a greater
    // distance is out of range.
    EXPECT_FALSE(UHarvestableSubsystem::IsOutOfRange(FVector(), FVector(6500, 0, 0), 65.0f));
    EXPECT_TRUE(UHarvestableSubsystem::IsOutOfRange(FVector(), FVector(6500.5, 0, 0), 65.0f));
    EXPECT_FALSE(UHarvestableSubsystem::IsOutOfRange(FVector(), FVector(0, 0, 90000), 65.0f));
}

// A world with the player at the origin and a patch of painted plants: one instanced mesh registered with the kit's
// data actor, at 0, 30 m and 80 m along X (the last out of range), the mesh mapped to the key item.
class HarvestableTest : public FDoorTest
{
protected:
    std::vector<std::pair<const UClass*, const UClass*>> GetServiceDoubles() const override
    {
        // The base fixture's doubles are kept and extended; returning just the two new pairs would
        // drop the ones it needs.
        auto Doubles = FDoorTest::GetServiceDoubles();
        Doubles.insert(Doubles.end(), {{UTestUIAudio::StaticClass(), UVantrelUIAudio::StaticClass()},
                                       {UTestNotifications::StaticClass(), UNotificationSubsystem::StaticClass()}});
        return Doubles;
    }
    void SetUp() override
    {
        FDoorTest::SetUp();
        Player = SpawnPlayer(FVector(0, 0, 0), false);
        Mesh = NewObject<UStaticMesh>(GameInstance(), nullptr, FName("SM_TestPlant"));
        Config = NewObject<UHarvestablesConfig>(GameInstance());
        Config->HarvestableActor = AHarvestable::StaticClass();
        // This entry is why a harvest in the tests below gives two keys.
        Config->Harvestables[TSoftObjectPtr<UStaticMesh>(Mesh)] = FHarvestableConfig{Key(), 2, 2};
        Harvestables()->HarvestablesConfig = Config;
        Data = World()->SpawnActor<AEiiDataActor>();
        Patch = NewObject<UInstancedStaticMeshComponent>(Data, nullptr, FName("Patch"));
        Patch->RegisterComponent();
        Patch->SetStaticMesh(Mesh);
        for (const double X : {0.0, 3000.0, 8000.0})
        {
            // Y is 0.4 so that the tests also pass through the rounding: the plant at 3000 is
            // recorded as {3000, 0}.
            Patch->AddInstance(FTransform(FVector(X, 0.4, 0)));
        }
        // This makes the patch known to the data actor, which is separate from the component's own
        // registration above.
        Data->RegisterComponent(Patch);
    }
    void TearDown() override
    {
        // The timer is cleared while the world still exists, before the base class tears it down.
        // The freeze switch is a console setting and would otherwise carry over into later tests.
        World()->GetTimerManager().ClearTimer(Harvestables()->RangeUpdateTimer);
        FConsoleManager::Get().ProcessLine("harvestable.ForceFreezeRangeUpdates 0");
        FDoorTest::TearDown();
    }
    UHarvestableSubsystem* Harvestables() const { return World()->GetSubsystem<UHarvestableSubsystem>(); }
    void Update()
    {
        Harvestables()->UpdateRange();
        // With the timer cleared, the next update happens only when the test asks for it.
        World()->GetTimerManager().ClearTimer(Harvestables()->RangeUpdateTimer);
    }
    // A conversion moves the later instances down, so the walk passes over the next one until the following update.
    void UpdateTwice()
    {
        Update();
        Update();
    }
    // An actor that is gone gives a null element here, so the size counts such entries too and
    // callers have to check each pointer.
    std::vector<AHarvestable*> Spawned() const
    {
        std::vector<AHarvestable*> Out;
        for (const TWeakObjectPtr<AActor>& Actor : Harvestables()->GetSpawnedHarvestables())
        {
            Out.push_back(Cast<AHarvestable>(Actor.Get()));
        }
        return Out;
    }
    AHarvestable* SpawnedAt(double X) const
    {
        for (AHarvestable* Plant : Spawned())
        {
            if (Plant && std::abs(Plant->GetActorLocation().X - X) < 1e-6)
            {
                return Plant;
            }
        }
        return nullptr;
    }
    int32 KeysHeld() const
    {
        const auto* Items = GameInstance()->GetSubsystem<UInventorySubsystem>();
        return Player->Inventory->GetItemQuantity(Items->GetItemHandle(Key(), 0), true);
    }

    ADoorTestPlayer* Player = nullptr;
    UStaticMesh* Mesh = nullptr;
    UHarvestablesConfig* Config = nullptr;
    AEiiDataActor* Data = nullptr;
    UInstancedStaticMeshComponent* Patch = nullptr;
};

TEST_F(HarvestableTest, PlantsInRangeBecomeHarvestablesAndGoBackToInstancesOutOfRange)
{
    ASSERT_NE(Harvestables(), nullptr);
    // The instances are at 0, 3000 and 8000. Converting the first moves 3000 down to index 0 while
    // the walk goes on to index 1, which now holds 8000 and is out of range. The plant at 3000
    // therefore waits for the next update.
    Update();
    ASSERT_EQ(Spawned().size(), 1u) << "the plant at 30 m moved down into the converted one's index";
    Update();
    ASSERT_EQ(Spawned().size(), 2u);
    EXPECT_EQ(Patch->GetInstanceCount(), 1) << "the two converted instances left the patch";
    AHarvestable* Near = SpawnedAt(0.0);
    ASSERT_NE(Near, nullptr);
    ASSERT_NE(SpawnedAt(3000.0), nullptr);
    EXPECT_EQ(Near->MeshComponent->GetStaticMesh(), Mesh);
    EXPECT_EQ(Near->HarvestableComponent->HarvestableConfig.Item, Key());
    EXPECT_EQ(Near->HarvestableComponent->GetInteractionState(), EInteractableState::Interactable);

    Update();
    EXPECT_EQ(Spawned().size(), 2u) << "in range they stay";

    // From 8000 the plant at 0 is 80 m away and goes back, the one at 3000 is 50 m away and stays,
    // and the one at 8000 is converted. The patch gains one instance and loses one, so its count
    // is still 1.
    Player->SetActorLocation(FVector(8000, 0, 0));
    Update();
    EXPECT_TRUE(Near->IsActorBeingDestroyed());
    EXPECT_EQ(SpawnedAt(0.0), nullptr);
    EXPECT_NE(SpawnedAt(3000.0), nullptr) << "within 65 m of 80 m";
    EXPECT_NE(SpawnedAt(8000.0), nullptr);
    EXPECT_EQ(Patch->GetInstanceCount(), 1) << "the plant at 0 is an instance again";

    FConsoleManager::Get().ProcessLine("harvestable.ForceFreezeRangeUpdates 1");
    // From here every plant is out of range, so without the freeze both actors would turn back
    // into instances.
    Player->SetActorLocation(FVector(-20000, 0, 0));
    Update();
    EXPECT_EQ(Spawned().size(), 2u) << "frozen: none added or removed";
    EXPECT_EQ(Patch->GetInstanceCount(), 1);
}

TEST_F(HarvestableTest, AHarvestedPlantStaysHarvestedAcrossConversionsUntilTheDayGrows)
{
    Cast<UTestSaveSystem>(GetSaveSystem())->RaiseSaveSystemReady();
    ASSERT_EQ(Spawned().size(), 1u) << "the game-loaded event runs the first update";
    AHarvestable* Plant = SpawnedAt(0.0);
    ASSERT_NE(Plant, nullptr);
    Plant->HarvestableComponent->StartInteraction();
    EXPECT_EQ(KeysHeld(), 2) << "given at the start of the interaction";
    EXPECT_EQ(Plant->HarvestableComponent->GetInteractionState(), EInteractableState::None);
    EXPECT_FALSE(Plant->MeshComponent->IsVisible());
    EXPECT_EQ(Plant->MeshComponent->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    // This update was started by the event and not by Update(), so the timer has to be cleared
    // here.
    World()->GetTimerManager().ClearTimer(Harvestables()->RangeUpdateTimer);

    // At 20000 even the plant at 8000 is 120 m away, so all actors are returned and the harvested
    // one is destroyed.
    Player->SetActorLocation(FVector(20000, 0, 0));
    Update();
    Player->SetActorLocation(FVector(0, 0, 0));
    UpdateTwice();
    AHarvestable* Again = SpawnedAt(0.0);
    ASSERT_NE(Again, nullptr);
    // It is a new actor, so its harvested state can only come from the locations the subsystem
    // remembers.
    EXPECT_NE(Again, Plant);
    EXPECT_EQ(Again->HarvestableComponent->GetInteractionState(), EInteractableState::None);
    EXPECT_FALSE(Again->MeshComponent->IsVisible()) << "shown harvested at its begin play";

    Clock()->MoveClockTo(Clock()->CurrentTime + GameTime::MsPerHour);
    EXPECT_FALSE(Again->MeshComponent->IsVisible()) << "the same day";
    // No range update runs here: the actor already in the world has to react to the day change
    // itself becoming known.
    Clock()->MoveClockTo(Clock()->CurrentTime + GameTime::MsPerDay);
    EXPECT_TRUE(Again->MeshComponent->IsVisible());
    EXPECT_EQ(Again->HarvestableComponent->GetInteractionState(), EInteractableState::Interactable);

    Again->HarvestableComponent->StartInteraction();
    Clock()->MoveClockTo(Clock()->CurrentTime - GameTime::MsPerDay);
    EXPECT_EQ(Again->HarvestableComponent->GetInteractionState(), EInteractableState::None) << "the clock turned back regrows nothing";
}

TEST_F(HarvestableTest, AClockThatIsNotReadyIsNotBoundSoNothingRegrows)
{
    // The clock has to be unready before the event below, because that is when the subsystem would
    // bind to it.
    Clock()->bReady = false;
    Cast<UTestSaveSystem>(GetSaveSystem())->RaiseSaveSystemReady();
    AHarvestable* Plant = SpawnedAt(0.0);
    ASSERT_NE(Plant, nullptr);
    Plant->HarvestableComponent->StartInteraction();
    Clock()->MoveClockTo(Clock()->CurrentTime + GameTime::MsPerDay);
    EXPECT_FALSE(Plant->MeshComponent->IsVisible());
}

TEST_F(HarvestableTest, HarvestedPlantsAreSavedAndLoadedFromTheirVersionOn)
{
    // The plant at 3000 is only converted by the second update, so a single one would leave
    // SpawnedAt returning null.
    UpdateTwice();
    SpawnedAt(3000.0)->HarvestableComponent->StartInteraction();
    FMemorySaveArchive Writer(ESaveVersion::Current);
    ASSERT_TRUE(Harvestables()->Save(Writer));
    EXPECT_EQ(Writer.Bytes, HarvestedBytes({{3000, 0}}));

    FMemorySaveArchive Older(ESaveVersion(uint16(ESaveVersion::SavingHarvestables) - 1), HarvestedBytes({{5, 5}}));
    // A save from before harvestables has no such record. Load has to succeed without reading a
    // byte, leaving the archive position for what comes next.
    EXPECT_TRUE(Harvestables()->Load(Older));
    EXPECT_EQ(Older.ReadAt, 0u);
    FMemorySaveArchive Reader(ESaveVersion::Current, HarvestedBytes({{5, 5}}));
    ASSERT_TRUE(Harvestables()->Load(Reader));
    // Loading replaces the set: {3000, 0} from the harvest above is gone.
    EXPECT_EQ(Harvestables()->GetHarvestedLocations(), (std::unordered_set<FHarvestedLocation>{{5, 5}}));
}

TEST_F(HarvestableTest, APlantWithoutAnEntryIsVisibleWithTheMissingItemPrompt)
{
    // Without an entry for its mesh the plant is still converted, but it has no item to give, so
    // interacting with it leaves the inventory unchanged.
    Config->Harvestables.clear();
    Update();
    AHarvestable* Plant = SpawnedAt(0.0);
    ASSERT_NE(Plant, nullptr);
    EXPECT_EQ(Plant->HarvestableComponent->GetInteractionState(), EInteractableState::Visible);
    EXPECT_EQ(Plant->HarvestableComponent->GetPrompt().ToString(), "< MISSING ITEM >");
    Plant->HarvestableComponent->StartInteraction();
    EXPECT_EQ(KeysHeld(), 0);

    Config->HarvestableActor = AActor::StaticClass();
    // The plant converted earlier first has to go back to an instance, so that the return to the
    // origin tries all conversions with the new class. All three instances must remain afterwards,
    // so none may be removed before the class is known to fit.
    Player->SetActorLocation(FVector(20000, 0, 0));
    Update();
    Player->SetActorLocation(FVector(0, 0, 0));
    UpdateTwice();
    EXPECT_TRUE(Harvestables()->GetSpawnedHarvestables().empty()) << "a class that is no harvestable converts nothing";
    EXPECT_EQ(Patch->GetInstanceCount(), 3);
}
