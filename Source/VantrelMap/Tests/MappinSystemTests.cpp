// The map-pin service: adding, changing and removing pins, its events, its tick and the two target sets.
#include "MappinFilter.h"
#include "MappinSystemImpl.h"
#include "OstraGameUserSettings.h"
#include "ProgressionDoubles.h"
#include "VantrelMapSettings.h"
#include "Content/DataTable.h"
#include "Core/Log.h"
#include "AllocationCounter.h"
#include "EngineTestFixture.h"
#include "MemorySaveArchive.h"
#include "Framework/Tickable.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "ServiceDoubles.h"

#include <gmock/gmock.h>
#include "Core/ConsoleManager.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <map>

namespace
{
// Written out as a number and not asked of the service, so that a change in how the identifier is
// formed fails the test.
constexpr uint64 PlayerMappinValue = 0x7f1ba05d62dad54cull;

// Gives each test a running game with the journal replaced by a double and the player's pawn at
// the origin. Tests add pins, change the double or the settings, then call Tick themselves and
// look at the events and target sets. Both pointers are fetched from the game instance in SetUp
// and are meant for use only until TearDown.
class MappinSystemTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the base SetUp and come out after the base TearDown, so the
        // journal's double is in place for as long as the game instance exists.
        FServiceDoubles::Install({UTestOpenWorldJournal::StaticClass()}, {UOpenWorldJournalInterface::StaticClass()});
        FEngineTest::SetUp();
        Mappins = Cast<UMappinSystemImpl>(GameInstance()->GetSubsystem<UMappinSystemInterface>());
        Journal = Cast<UTestOpenWorldJournal>(GameInstance()->GetSubsystem<UOpenWorldJournalInterface>());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers without checking them.
        ASSERT_TRUE(Mappins && Journal);
        // The pins are placed around the player.
        const APlayerController* Controller = World()->GetFirstPlayerController();
        if (APawn* Pawn = Controller ? Controller->GetPawn() : nullptr)
        {
            // With the player at the origin a pin's coordinates are also its offset from the
            // player: a pin at (399, 0, 0) is 399 away.
            Pawn->SetActorLocation(FVector::ZeroVector());
        }
        Mappins->OnBeginPlay();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // A config row for the kind, put in place of the settings' table before the service loads it again.
    void Configure(std::vector<FMappinConfigRow> Rows)
    {
        auto* Table = NewObject<UDataTable>(nullptr, UDataTable::StaticClass(), FName("/Game/Map/DT_TestMappinTypes"));
        Table->SetRowStruct(FMappinConfigRow::StaticStruct());
        for (const FMappinConfigRow& Row : Rows)
        {
            // The row is named after its kind's enumerator, so two rows for one kind in the same
            // call would share a name.
            Table->AddRow(FName(StaticEnum<EMappinType>()->GetNameStringByValue(int64(Row.Type))), Row);
        }
        // The new table counts only once LoadSettings has run. A test that changes another setting
        // read at loading has to do so before calling Configure, or call LoadSettings again.
        ChangeDefaults<UVantrelMapSettings>()->MappinTypesConfig = TSoftObjectPtr<UDataTable>(Table);
        Mappins->LoadSettings();
    }
    // A kind shown on both targets, on the compass only within the range.
    static FMappinConfigRow CompassLimitedRow(EMappinType Type, float Range)
    {
        FMappinConfigRow Row;
        Row.Type = Type;
        Row.bVisibleInCompass = true;
        Row.bVisibleInMap = true;
        Row.CompassVisibilityDistanceLimit = true;
        Row.CompassVisibilityMaxDistance = Range;
        return Row;
    }
    FMappinInstanceId AddAt(EMappinType Type, const FVector& Location, int32 Index = 0)
    {
        // The identifier comes from the GUID and the index, not from the kind. As the GUID is
        // fixed here, pins that are to exist side by side need different indices; the same index
        // replaces the earlier pin.
        return Mappins->AddMappin(Type, FGuid(7, 7, 7, 7), Index, Location, EMappinDayPhaseType::None, false, false);
    }
    // The sets are filled by the tick, so a pin that has just been added is not found here until
    // Tick has run.
    bool OnTarget(FMappinInstanceId Id, EMappinTarget Target) const { return Mappins->GetMappinInstancesForTarget(Target).contains(Id); }

    UMappinSystemImpl* Mappins = nullptr;
    UTestOpenWorldJournal* Journal = nullptr;
};

TEST_F(MappinSystemTest, ThePlayersAndTheUsersPinsHaveFixedDistinctIdentifiersAndAreAnnounced)
{
    std::vector<FString> Heard;
    Mappins->OnMappinAddedMulticastDelegate.AddLambda([&](FMappinInstanceId Id, EMappinType Type, EMappinState State, bool bEnabled, const FVector& At) {
        // The cast matches the argument to %llu whatever type uint64 is on the platform.
        Heard.push_back(QS::Printf("%llu %d %d %d %g", (unsigned long long)Id.Value, int(Type), int(State), int(bEnabled), At.X));
    });
    const FMappinInstanceId Player = Mappins->AddPlayerMappin(FVector(10, 0, 0), FRotator(0, -90, 0));
    const FMappinInstanceId User = Mappins->AddUserMappin(FVector(20, 0, 0));
    EXPECT_EQ(Player.Value, PlayerMappinValue);
    EXPECT_NE(User, Player);
    // Kind, state, enabled flag and X follow the identifier, so this is kind 22 in state 4,
    // enabled, at 10. The marker differs in its identifier, its kind 23 and its place.
    EXPECT_THAT(Heard, testing::ElementsAre(QS::Printf("%llu 22 4 1 10", (unsigned long long)PlayerMappinValue),
                                            QS::Printf("%llu 23 4 1 20", (unsigned long long)User.Value)));
    const auto Record = Mappins->FindMappinInstance(Player);
    ASSERT_TRUE(Record);
    // A yaw of -90 is stored as 270: rotations are brought into one positive turn.
    EXPECT_FLOAT_EQ(Record->GetRotation(), 270.0f);
    EXPECT_TRUE(Record->bUseOwnLocation);
    EXPECT_EQ(Mappins->GetMappinInstanceType(User), EMappinType::User);
}

TEST_F(MappinSystemTest, ThePlayersPinFollowsThePawnEveryTick)
{
    const FMappinInstanceId Player = Mappins->AddPlayerMappin(FVector(10, 0, 0), FRotator());
    APawn* Pawn = World()->GetFirstPlayerController()->GetPawn();
    ASSERT_NE(Pawn, nullptr);
    Pawn->SetActorLocation(FVector(300, 40, 5));
    Pawn->SetActorRotation(FRotator(0, -30, 0));
    // The tick takes over both place and yaw from the pawn, and the yaw is wrapped as it is on
    // adding: -30 becomes 330.
    Mappins->Tick(0.1f);
    EXPECT_EQ(Mappins->GetMappinInstanceLocation(Player), FVector(300, 40, 5));
    EXPECT_NEAR(Mappins->FindMappinInstance(Player)->GetRotation(), 330.0f, 1e-3f);
}

TEST_F(MappinSystemTest, ReAddingAnIdentifierReplacesTheRecordAndListenersSeeOneLivePin)
{
    // Adds minus removals for each identifier, which is what a listener that keeps its own list of
    // pins would hold.
    std::map<uint64, int32> Live;
    int32 Adds = 0;
    Mappins->OnMappinAddedMulticastDelegate.AddLambda([&](FMappinInstanceId Id, EMappinType, EMappinState, bool, const FVector&) {
        ++Live[Id.Value];
        ++Adds;
    });
    Mappins->OnMappinRemovedMulticastDelegate.AddLambda([&](FMappinInstanceId Id) { --Live[Id.Value]; });
    const FMappinInstanceId First = AddAt(EMappinType::SideQuestStart, FVector(1, 0, 0));
    // Same GUID and index as the first pin but another kind and place, hence the same identifier.
    const FMappinInstanceId Again = AddAt(EMappinType::MainQuestStart, FVector(2, 0, 0));
    EXPECT_EQ(First, Again);
    EXPECT_EQ(Adds, 2);
    // Two adds leave one live pin only if the old record's removal was announced: 1, then 0, then
    // 1. Without that event the count would be 2.
    EXPECT_EQ(Live[First.Value], 1);
    EXPECT_EQ(Mappins->GetMappinInstanceType(First), EMappinType::MainQuestStart);
    EXPECT_EQ(Mappins->GetMappinInstanceLocation(First), FVector(2, 0, 0));
    // One summary line and one line for the single pin.
    EXPECT_THAT(Mappins->DescribeMappins(), testing::SizeIs(2));
}

TEST_F(MappinSystemTest, RemovingAnUnknownIdentifierAnnouncesBothRemovalsAndAnswersFalse)
{
    std::vector<FString> Heard;
    Mappins->OnMappinRemovedFromCompassMulticastDelegate.AddLambda([&](FMappinInstanceId Id) { Heard.push_back("compass " + std::to_string(Id.Value)); });
    Mappins->OnMappinRemovedMulticastDelegate.AddLambda([&](FMappinInstanceId Id) { Heard.push_back("removed " + std::to_string(Id.Value)); });
    // Nothing is stored under 99, yet both events go out, the compass one first. Listeners must
    // therefore expect removals of identifiers they have never seen.
    EXPECT_FALSE(Mappins->RemoveMappin(FMappinInstanceId{99}));
    const FMappinInstanceId Id = AddAt(EMappinType::FastTravel, FVector(1, 0, 0));
    // Added after the pin that is about to go, so that its record lies behind the gap the removal
    // leaves.
    const FMappinInstanceId Other = AddAt(EMappinType::Village, FVector(2, 0, 0), 1);
    EXPECT_TRUE(Mappins->RemoveMappin(Id));
    EXPECT_THAT(Heard, testing::ElementsAre("compass 99", "removed 99", "compass " + std::to_string(Id.Value), "removed " + std::to_string(Id.Value)));
    EXPECT_FALSE(Mappins->FindMappinInstance(Id));
    EXPECT_EQ(Mappins->GetMappinInstanceLocation(Other), FVector(2, 0, 0)) << "the record moved into the gap is still found";
    // Asking for the state of a removed pin is allowed and gives None.
    EXPECT_EQ(Mappins->GetMappinInstanceState(Id), EMappinState::None);
}

TEST_F(MappinSystemTest, ChangesAnnounceOnlyWhatChanged)
{
    const FMappinInstanceId Id = AddAt(EMappinType::FastTravel, FVector(1, 0, 0));
    std::vector<FString> Heard;
    Mappins->OnMappinPositionUpdatedMulticastDelegate.AddLambda([&](FMappinInstanceId, const FVector& At) { Heard.push_back(QS::Printf("moved %g", At.X)); });
    Mappins->OnMappinEnabledMulticastDelegate.AddLambda([&](FMappinInstanceId, bool bEnabled) { Heard.push_back(bEnabled ? "on" : "off"); });
    Mappins->OnMappinStateUpdatedMulticastDelegate.AddLambda([&](FMappinInstanceId, EMappinType Type, EMappinState State) {
        Heard.push_back(QS::Printf("state %d %d", int(Type), int(State)));
    });
    Mappins->SetMappinInstanceLocation(Id, FVector(5, 0, 0));
    // The same place again: the second call stays silent, which is why only one move is expected
    // below.
    Mappins->SetMappinInstanceLocation(Id, FVector(5, 0, 0));
    // Only the rotation differs, so no move is announced, but the new value is stored, as the last
    // check of this test shows.
    Mappins->SetMappinInstanceLocationAndRotation(Id, FVector(5, 0, 0), 45.0f);
    Mappins->SetMappinInstanceEnabled(Id, false);
    Mappins->SetMappinInstanceEnabled(Id, false);
    // Heard as kind 24 and state 5, the numbers of FastTravel and Completed.
    Mappins->NotifyStateUpdated(Id, EMappinState::Completed);
    // No pin has this identifier; the call changes nothing and announces nothing.
    Mappins->SetMappinInstanceLocation(FMappinInstanceId{1}, FVector(9, 9, 9));
    EXPECT_THAT(Heard, testing::ElementsAre("moved 5", "off", "state 24 5"));
    EXPECT_FLOAT_EQ(Mappins->FindMappinInstance(Id)->GetRotation(), 45.0f);
}

TEST_F(MappinSystemTest, TargetSetsFollowTheKindsRowTheEnabledFlagTheStateAndTheStrictCompassRange)
{
    const FMappinConfigRow Limited = CompassLimitedRow(EMappinType::Village, 100.0f);
    FMappinConfigRow MapOnly;
    MapOnly.Type = EMappinType::House;
    MapOnly.bVisibleInMap = true;
    // Three situations come from this table: Village is limited to 100 on the compass, House is
    // for the map only, and Pillory has no row at all.
    Configure({Limited, MapOnly});

    const FMappinInstanceId AtRange = AddAt(EMappinType::Village, FVector(100, 0, 0), 0);
    const FMappinInstanceId Beyond = AddAt(EMappinType::Village, FVector(100.5, 0, 0), 1);
    const FMappinInstanceId House = AddAt(EMappinType::House, FVector(0, 0, 0), 2);
    // Far away and disabled further down, to show that neither distance nor the flag holds back a
    // kind without a row.
    const FMappinInstanceId NoRow = AddAt(EMappinType::Pillory, FVector(1e6, 0, 0), 3);
    const FMappinInstanceId Locked = AddAt(EMappinType::Pillory, FVector(0, 0, 0), 4);
    // The state of a pin is taken from the journal, keyed by the identifier's value. Locked keeps
    // this pin off the targets although it lies at the player's feet and its kind has no row.
    Journal->PinStates[Locked.Value] = EMappinState::Locked;
    Mappins->SetMappinInstanceEnabled(NoRow, false);
    std::vector<uint64> OntoCompass;
    // The listener joins after the pins were added and still hears of them, because the event
    // belongs to the tick that puts a pin on the compass and not to AddMappin.
    Mappins->OnMappinAddedToCompassMulticastDelegate.AddLambda(
        [&](FMappinInstanceId Id, EMappinType, EMappinState, bool, const FVector&) { OntoCompass.push_back(Id.Value); });
    Mappins->Tick(0.1f);

    EXPECT_TRUE(OnTarget(AtRange, EMappinTarget::Compass)) << "exactly at the range is within it";
    EXPECT_FALSE(OnTarget(Beyond, EMappinTarget::Compass));
    EXPECT_TRUE(OnTarget(Beyond, EMappinTarget::WorldMap));
    EXPECT_FALSE(OnTarget(House, EMappinTarget::Compass));
    EXPECT_TRUE(OnTarget(House, EMappinTarget::WorldMap));
    EXPECT_TRUE(OnTarget(NoRow, EMappinTarget::Compass)) << "a kind without a row shows even when disabled";
    EXPECT_TRUE(OnTarget(NoRow, EMappinTarget::WorldMap));
    EXPECT_FALSE(OnTarget(Locked, EMappinTarget::WorldMap));
    // Unordered, since the test does not depend on the sequence in which the tick goes through the
    // pins.
    EXPECT_THAT(OntoCompass, testing::UnorderedElementsAre(AtRange.Value, NoRow.Value));

    Mappins->SetMappinInstanceEnabled(AtRange, false);
    std::vector<uint64> OffCompass;
    Mappins->OnMappinRemovedFromCompassMulticastDelegate.AddLambda([&](FMappinInstanceId Id) { OffCompass.push_back(Id.Value); });
    Mappins->Tick(0.1f);
    // Only the pin that was on the compass is announced as leaving. The pins that never got there,
    // such as the one at 100.5, cause no event.
    EXPECT_THAT(OffCompass, testing::ElementsAre(AtRange.Value));
    EXPECT_FALSE(OnTarget(AtRange, EMappinTarget::WorldMap));
    // Count is the number of targets and not a target; asking for it gives an empty set.
    EXPECT_TRUE(Mappins->GetMappinInstancesForTarget(EMappinTarget::Count).empty());
}

TEST_F(MappinSystemTest, OnceWarmATickThatChangesNoSetAllocatesNothing)
{
    Configure({CompassLimitedRow(EMappinType::Village, 1000.0f)});
    for (int32 Index = 0; Index < 64; ++Index)
    {
        // Pins stand 100 apart, villages at the odd indices. From the origin five villages are
        // within 1000, those at 100, 300, 500, 700 and 900; the next is at 1100. From 10 the
        // distances are 90 to 890 and then 1090, so moving the player changes no set.
        AddAt(Index % 2 ? EMappinType::Village : EMappinType::StoryQuest, FVector(100.0 * Index, 0, 0), Index);
    }
    APawn* Player = World()->GetFirstPlayerController()->GetPawn();
    ASSERT_TRUE(Player);
    Mappins->Tick(0.1f);
    // The ticks before the counter starts do the work of filling the sets and growing their
    // storage, so the measured ones only have to reuse it.
    Mappins->Tick(0.1f);
    const size_t Compass = Mappins->GetMappinInstancesForTarget(EMappinTarget::Compass).size();
    // Counting starts here. The pawn and the compass size are fetched beforehand so that they
    // cannot add to the count.
    QSAllocationCounter::FScope Allocations;
    for (int32 Tick = 0; Tick < 10; ++Tick)
    {
        // Back and forth by 10 units, within 1000 of the same villages.
        Player->SetActorLocation(FVector(Tick % 2 ? 10.0 : 0.0, 0, 0));
        Mappins->Tick(0.1f);
    }
    // Read before the set is asked for again, so that call is not counted either.
    EXPECT_EQ(Allocations.ThisThread(), 0u);
    EXPECT_EQ(Mappins->GetMappinInstancesForTarget(EMappinTarget::Compass).size(), Compass);
}

TEST_F(MappinSystemTest, ATrackedPinIsForcedOntoTheTargetsButNotWhenInvisible)
{
    // With only the kind set, the row shows the pin on neither target; what appears below is due
    // to tracking alone.
    FMappinConfigRow Hidden;
    Hidden.Type = EMappinType::Village;
    Configure({Hidden});
    // Both pins lie well beyond the 400 units at which tracking ends, otherwise the tick would
    // stop tracking them before the sets could show anything.
    const FMappinInstanceId Village = AddAt(EMappinType::Village, FVector(1000, 0, 0), 0);
    const FMappinInstanceId Invisible = AddAt(EMappinType::Village, FVector(2000, 0, 0), 1);
    Journal->PinStates[Invisible.Value] = EMappinState::Invisible;
    // Tracking alone does not change the sets; the pin appears with the next tick.
    Mappins->SetTrackedMappin(Village);
    Mappins->Tick(0.1f);
    EXPECT_TRUE(OnTarget(Village, EMappinTarget::Compass));
    EXPECT_TRUE(OnTarget(Village, EMappinTarget::WorldMap));
    Mappins->SetTrackedMappin(Invisible);
    Mappins->Tick(0.1f);
    EXPECT_FALSE(OnTarget(Invisible, EMappinTarget::Compass));
    // The first village loses its forced place as soon as another pin is tracked, since its row
    // gives it none.
    EXPECT_FALSE(OnTarget(Village, EMappinTarget::Compass));
}

TEST_F(MappinSystemTest, ComingNearerThanTheCancellingDistanceEndsTrackingAndTheMarkerButAMissingTrackedPinIsKept)
{
    const FMappinInstanceId Near = AddAt(EMappinType::FastTravel, FVector(399, 0, 0), 0);
    // One unit apart, to fix the comparison: 399 ends tracking, exactly 400 does not.
    const FMappinInstanceId Far = AddAt(EMappinType::FastTravel, FVector(400, 0, 0), 1);
    std::vector<uint64> Untracked;
    Mappins->OnMappinUntrackedDelegate.AddLambda([&](FMappinInstanceId Id) { Untracked.push_back(Id.Value); });
    Mappins->SetTrackedMappin(Far);
    Mappins->Tick(0.1f);
    EXPECT_EQ(Mappins->GetTrackedMappin(), Far) << "at exactly the distance nothing happens";
    Mappins->SetTrackedMappin(Near);
    Mappins->Tick(0.1f);
    EXPECT_FALSE(Mappins->IsAnyMappinTracked());
    // Only the pin that was reached is announced. Passing from Far to Near by SetTrackedMappin
    // gives no such event for Far.
    EXPECT_THAT(Untracked, testing::ElementsAre(Near.Value));

    // No pin has this identifier. If its missing place were taken as zero, it would be at distance
    // 0 from the player and tracking would end.
    Mappins->SetTrackedMappin(FMappinInstanceId{12345});
    Mappins->Tick(0.1f);
    EXPECT_EQ(Mappins->GetTrackedMappin().Value, 12345u) << "a tracked identifier without a pin is not measured from the origin";
    // GetTrackedMappin still returns the identifier, but this question is answered with false
    // while no pin stands behind it.
    EXPECT_FALSE(Mappins->IsTrackedMappin(FMappinInstanceId{12345}));

    // The whole distance of 300 is height, so it is below the limit whether or not height is
    // counted.
    Mappins->SetUserMappin(FVector(0, 0, 300));
    EXPECT_TRUE(Mappins->IsSetUserMappin());
    Mappins->Tick(0.1f);
    EXPECT_FALSE(Mappins->IsSetUserMappin());
}

TEST_F(MappinSystemTest, TheTickDoesNothingWhileTheGameIsPaused)
{
    const FMappinInstanceId Id = AddAt(EMappinType::FastTravel, FVector(3, 4, 0));
    // Ticks through the framework with the paused flag set, and not by calling Tick directly,
    // because the direct call would pass by the pause rule.
    FTickableGameObject::TickObjects(World(), 0.1f, true);
    EXPECT_TRUE(Mappins->GetMappinInstancesForTarget(EMappinTarget::WorldMap).empty());
    // The distance is worked out by the tick, so before the first one it is still zero.
    EXPECT_FLOAT_EQ(Mappins->FindMappinInstance(Id)->DistanceSquared2D, 0.0f);
    FTickableGameObject::TickObjects(World(), 0.1f, false);
    EXPECT_TRUE(OnTarget(Id, EMappinTarget::WorldMap));
    // 3 * 3 + 4 * 4 = 25: the value is the square, and the player stands at the origin.
    EXPECT_FLOAT_EQ(Mappins->FindMappinInstance(Id)->DistanceSquared2D, 25.0f);
}

TEST_F(MappinSystemTest, EndOfPlayRemovesEveryPinWithItsEventsAndForgetsTrackingAndTheMarker)
{
    AddAt(EMappinType::FastTravel, FVector(3000, 0, 0), 0);
    AddAt(EMappinType::Village, FVector(3000, 0, 0), 1);
    // The marker is a pin as well and brings the total to three. At 5000 it is too far away for
    // the tick below to drop it.
    Mappins->SetUserMappin(FVector(5000, 0, 0));
    // An identifier without a pin: end of play has to forget it, but it adds nothing to the
    // removals.
    Mappins->SetTrackedMappin(FMappinInstanceId{5});
    Mappins->SetQuestStartEnabled(FGuid(1, 2, 3, 4), false);
    Mappins->Tick(0.1f);
    int32 Removed = 0;
    // Attached only now, so the count holds nothing but the removals made by OnEndPlay.
    Mappins->OnMappinRemovedMulticastDelegate.AddLambda([&](FMappinInstanceId) { ++Removed; });
    Mappins->OnEndPlay();
    EXPECT_EQ(Removed, 3);
    EXPECT_EQ(Mappins->GetTrackedMappin().Value, 0u);
    EXPECT_FALSE(Mappins->IsSetUserMappin());
    EXPECT_TRUE(Mappins->GetMappinInstancesForTarget(EMappinTarget::Compass).empty());
    EXPECT_TRUE(Mappins->GetMappinInstancesForTarget(EMappinTarget::WorldMap).empty());
    EXPECT_FALSE(Mappins->FindQuestStartMappinState(FGuid(1, 2, 3, 4)));
    // With no pins left, the description is the summary line alone.
    EXPECT_THAT(Mappins->DescribeMappins(), testing::ElementsAre("Mappins: 0 (player none, user none, tracked none), compass 0, world map 0"));
}

TEST_F(MappinSystemTest, ACacheTableOfAnotherRowStructureGivesAnEmptyCacheWithOneWarning)
{
    auto* Wrong = NewObject<UDataTable>(nullptr, UDataTable::StaticClass(), FName("/Game/Map/DT_WrongCache"));
    Wrong->SetRowStruct(FMapLabelRow::StaticStruct());
    const FGuid Guid(1, 2, 3, 4);
    // The row is stored under the very name a lookup for this GUID would use. The null pointer
    // expected below therefore comes from the wrong row structure and not from a missing name.
    Wrong->AddRow(MappinCacheRowName(Guid), FMapLabelRow());
    ChangeDefaults<UVantrelMapSettings>()->FastTravelDestinationCache = TSoftObjectPtr<UDataTable>(Wrong);
    // The capture starts before Configure, which loads the settings and so brings up the warning.
    // The wrong table has to be in the settings by then.
    FLogCapture Log;
    Configure({});
    EXPECT_EQ(Log.Count("/Game/Map/DT_WrongCache"), 1);
    EXPECT_EQ(Mappins->FindFastTravelDestinationCacheRow(Guid), nullptr);
    int32 Visited = 0;
    Mappins->ForEachFastTravelDestination([&](const FFastTravelDestinationCacheRow&) { ++Visited; });
    EXPECT_EQ(Visited, 0);
    FVector Location;
    FRotator Rotation;
    const FMappinInstanceId Id = Mappins->AddMappin(EMappinType::FastTravel, Guid, 0, FVector(8, 0, 0), EMappinDayPhaseType::None, false, true);
    // Without a cache row the destination falls back to the place of the pin itself.
    EXPECT_TRUE(Mappins->GetMappinFastTravelDestination(Id, Location, Rotation));
    EXPECT_EQ(Location, FVector(8, 0, 0));
    // Here there is neither a row nor a pin to fall back to, so the call answers false.
    EXPECT_FALSE(Mappins->GetMappinFastTravelDestination(FMappinInstanceId{3}, Location, Rotation));
}
} // namespace

namespace
{
TEST_F(MappinSystemTest, ALoadRestoresTheSavedStateAndMakesThePlayersMarkerAgain)
{
    Mappins->SetUserMappin(FVector(900, 0, 0));
    // No pin exists for 44. The identifier is saved and restored all the same, since a tracked pin
    // may be added later than the load.
    Mappins->SetTrackedMappin(FMappinInstanceId{44});
    Mappins->SetQuestStartEnabled(FGuid(1, 2, 3, 4), true);
    // The first GUID is left empty; the value is found again below by the second one alone.
    Mappins->SetQuestMappinEnabled(FGuid(), FGuid(5, 6, 7, 8), false);
    ASSERT_NE(Cast<ISaveGameInterface>(Mappins), nullptr) << "the save system finds the service's record";
    FMemorySaveArchive Writer(ESaveVersion::Current);
    ASSERT_TRUE(Mappins->Save(Writer));
    // Fetched while the marker still has its pin, and compared after the load to show that the
    // identifier is the same in both sessions.
    const FMappinInstanceId Marker = Mappins->FindMappinInstance(FMappinInstanceId::Make(FGuid(0, 0, 0, 2), 0))->Id;

    // End of play clears tracking, switches and the marker, so whatever is found after the load
    // must come from the saved bytes.
    Mappins->OnEndPlay();
    Mappins->OnBeginPlay();
    FMemorySaveArchive Reader(ESaveVersion::Current, Writer.Bytes);
    ASSERT_TRUE(Mappins->Load(Reader));
    // Runs after Load, and the marker's pin is looked for only once both have succeeded.
    ASSERT_TRUE(Mappins->PostLoadGame());
    EXPECT_EQ(Mappins->GetTrackedMappin().Value, 44u);
    // Enabling a quest start is kept as state 1, not as a bool.
    EXPECT_EQ(Mappins->FindQuestStartMappinState(FGuid(1, 2, 3, 4)), std::optional<uint8>(1));
    EXPECT_EQ(Mappins->FindQuestMappinEnabled(FGuid(5, 6, 7, 8)), std::optional<bool>(false));
    ASSERT_TRUE(Mappins->IsSetUserMappin());
    EXPECT_EQ(Mappins->GetMappinInstanceLocation(Marker), FVector(900, 0, 0)) << "the marker has its pin again, under the same identifier";
}
} // namespace

namespace
{
FMappinConfigRow MappinRowOf(EMappinType Type)
{
    // Everything but the kind keeps its default, so the row has no look of its own for any state,
    // no compass limit and no place on either target. Tests add only the part they are about.
    FMappinConfigRow Row;
    Row.Type = Type;
    return Row;
}

TEST_F(MappinSystemTest, TheFilterIndexIsHeldToTheFilterListWhichKeepsAnEntryForEveryOfferedFilter)
{
    const auto Offer = [](const char* Class) {
        // The class is given by its path, which lets the list name one that does not exist; the
        // path is resolved when the settings are loaded.
        FMappinFilterConfig Config;
        Config.Filter = TSoftClassPtr<UMappinFilter>(FSoftObjectPath(Class));
        return Config;
    };
    int32 Changes = 0;
    Mappins->OnFiltersChangedDelegate.AddLambda([&] { ++Changes; });
    // With an empty list there is no valid index, and 0 is the answer whatever is asked for.
    Mappins->SetCurrentFilterIndex(4);
    EXPECT_EQ(Mappins->GetCurrentFilterIndex(), 0) << "no filters";
    ChangeDefaults<UVantrelMapSettings>()->MappinFilters = {Offer("/Script/VantrelMap.CustomMappinFilter"), Offer("/Script/VantrelMap.NoSuchFilter"),
                                                            Offer("/Script/VantrelMap.DynamicMappinFilter")};
    // The index refers to positions in this list, so dropping the missing class would shift the
    // filter behind it from 2 to 1.
    Mappins->LoadSettings();
    ASSERT_EQ(Mappins->GetFilters().size(), 3u);
    EXPECT_EQ(Mappins->GetFilters()[1], nullptr) << "a missing class keeps its place";
    // The service holds the default object of the filter's class and makes no instance of its own.
    EXPECT_EQ(Mappins->GetFilters()[2], UDynamicMappinFilter::StaticClass()->GetDefaultObject());
    Mappins->SetCurrentFilterIndex(-5);
    EXPECT_EQ(Mappins->GetCurrentFilterIndex(), 0);
    Mappins->SetCurrentFilterIndex(99);
    // With three entries 2 is the last index, so 99 is brought down to it, as -5 was brought up to
    // 0.
    EXPECT_EQ(Mappins->GetCurrentFilterIndex(), 2);
    // Three calls set the index and three changes are counted, although the first two leave it at
    // 0. Listeners cannot take the event as proof of a new index.
    EXPECT_EQ(Changes, 3);
}

TEST_F(MappinSystemTest, TheCustomFilterHidesSwitchedOffKindsOrForAnUnknownLookTheUnknownState)
{
    FMappinConfigRow WithUnknownIcon = MappinRowOf(EMappinType::Village);
    // An entry with nothing filled in is enough: its presence in the map makes the kind count as
    // having its own Unknown look.
    WithUnknownIcon.States[EMappinState::Unknown] = FMappinConfigState();
    Configure({WithUnknownIcon, MappinRowOf(EMappinType::House)});
    // The filter is asked through its class's default object and finds the player's choices in the
    // service by way of the world, so the choices set through Mappins take effect at once.
    const UMappinFilter* Custom = Cast<UMappinFilter>(UCustomMappinFilter::StaticClass()->GetDefaultObject());
    // True means hidden: the flag says that the kind is filtered out.
    Mappins->SetMappinFilteredInCustomFilter(EMappinType::Village, true);
    Mappins->SetMappinFilteredInCustomFilter(EMappinType::House, true);
    EXPECT_FALSE(Custom->IsMappinVisible(World(), EMappinType::Village, EMappinState::Unknown)) << "its own Unknown icon: filtered by kind";
    EXPECT_TRUE(Custom->IsMappinVisible(World(), EMappinType::House, EMappinState::Unknown)) << "no Unknown icon: only the states count";
    // The same switched-off kind in a known state is hidden, so what spared it before was only the
    // Unknown look.
    EXPECT_FALSE(Custom->IsMappinVisible(World(), EMappinType::House, EMappinState::Regular));
    Mappins->SetMappinStateInCustomFilter(EMappinState::Unknown, true);
    EXPECT_FALSE(Custom->IsMappinVisible(World(), EMappinType::House, EMappinState::Unknown));
    EXPECT_TRUE(Custom->IsMappinVisible(World(), EMappinType::Pillory, EMappinState::Regular)) << "a kind without a row passes";
    Mappins->SetMappinFilteredInCustomFilter(EMappinType::House, false);
    EXPECT_FALSE(Mappins->IsMappinFilteredInCustomFilter(EMappinType::House));
}

TEST_F(MappinSystemTest, TheDynamicFilterShowsAKindInItsZoomWindowAndAZeroSpanIsOneZoom)
{
    FMappinConfigRow Near = MappinRowOf(EMappinType::House);
    // The window is given as a share of the zoom span, not in zoom units.
    Near.MapVisibilityMinZoom = 0.5f;
    Near.MapVisibilityMaxZoom = 1.0f;
    Configure({Near});
    UVantrelMapSettings* Settings = ChangeDefaults<UVantrelMapSettings>();
    // Set after Configure and without another LoadSettings, because the filter reads the zoom
    // limits at the moment it is asked.
    Settings->MinZoom = 1.0f;
    Settings->MinVirtualZoom = 0.0f;
    Settings->MaxZoom = 10.0f;
    const UMappinFilter* Dynamic = Cast<UMappinFilter>(UDynamicMappinFilter::StaticClass()->GetDefaultObject());
    // The share is taken from MinVirtualZoom up to MaxZoom: 4.9 / 10 = 0.49 is just outside, and 5
    // / 10 = 0.5 is the first value inside. Measured from MinZoom, 5 would give (5 - 1) / 9 = 0.44
    // and the pin would stay hidden.
    Mappins->SetCurrentZoom(4.9f);
    EXPECT_FALSE(Dynamic->IsMappinVisible(World(), EMappinType::House, EMappinState::Regular));
    Mappins->SetCurrentZoom(5.0f);
    EXPECT_TRUE(Dynamic->IsMappinVisible(World(), EMappinType::House, EMappinState::Regular));
    EXPECT_TRUE(Dynamic->IsMappinVisible(World(), EMappinType::House, EMappinState::Unknown)) << "the unknown window, 0.15 to 1";
    Mappins->SetCurrentZoom(50.0f);
    // The zoom is held to MaxZoom on setting, so 50 is stored as 10.
    EXPECT_FLOAT_EQ(Mappins->GetCurrentZoom(), 10.0f);

    // Now both ends are 10 and the span is 0, so no share can be divided out. The kind shows at
    // zoom 10 and, as the next step has it, not at 2.
    Settings->MinVirtualZoom = 10.0f;
    EXPECT_TRUE(Dynamic->IsMappinVisible(World(), EMappinType::House, EMappinState::Regular)) << "at the one zoom";
    Mappins->SetCurrentZoom(2.0f);
    EXPECT_FALSE(Dynamic->IsMappinVisible(World(), EMappinType::House, EMappinState::Regular));
    EXPECT_TRUE(Dynamic->IsMappinVisible(World(), EMappinType::Pillory, EMappinState::Regular)) << "a kind without a row passes";
}

TEST_F(MappinSystemTest, TheCompassRangeOverridesReplaceTheRuleFromZeroUpAndANegativeOneChangesNothing)
{
    FMappinConfigRow Limited = MappinRowOf(EMappinType::Village);
    Limited.CompassVisibilityDistanceLimit = true;
    Limited.CompassVisibilityMaxDistance = 1000.0f;
    Configure({Limited});
    const FMappinInstanceId InTown = AddAt(EMappinType::Village, FVector(100, 0, 0), 0);
    const FMappinInstanceId Outside = AddAt(EMappinType::Village, FVector(90000, 0, 0), 1);
    // Pillory has no row and so no limit that an override could replace.
    const FMappinInstanceId Unlimited = AddAt(EMappinType::Pillory, FVector(100, 0, 0), 2);
    // The town is centred on the origin: the pin at 100 is inside it, the one at 90000 is outside.
    Mappins->AddCityAreaBounds(FVector::ZeroVector(), FVector(1, 1, 1), 60000.0);
    IConsoleVariable* Limit = FConsoleManager::Get().FindVariable("ov.ui.CompassDistanceLimitOverride");
    IConsoleVariable* City = FConsoleManager::Get().FindVariable("ov.ui.CityCompassDisplayDistanceMultiplierOverride");
    ASSERT_NE(Limit, nullptr);
    ASSERT_NE(City, nullptr);
    struct FCase
    {
        const char* Limit;
        const char* City;
        float InTown;
        float Outside;
    };
    // In town the range is the limit times a factor, 0.25 unless overridden: 1000 * 0.25 = 250,
    // 400 * 0.25 = 100, 1000 * 0.5 = 500 and 400 * 2 = 800. Outside, the limit stands alone, so
    // the factor never shows there. Zero is a real override and gives a range of 0, while -1
    // leaves the rule as it was.
    for (const FCase& Case : {FCase{"-1", "-1", 250.0f, 1000.0f}, FCase{"400", "-1", 100.0f, 400.0f}, FCase{"-1", "0.5", 500.0f, 1000.0f},
                              FCase{"0", "-1", 0.0f, 0.0f}, FCase{"400", "2", 800.0f, 400.0f}})
    {
        // Names the two override values in any failure below, which otherwise would not tell which
        // case it belongs to.
        SCOPED_TRACE(testing::Message() << Case.Limit << " " << Case.City);
        ASSERT_TRUE(Limit->Set(Case.Limit));
        ASSERT_TRUE(City->Set(Case.City));
        EXPECT_FLOAT_EQ(Mappins->GetMappinCompassVisibilityMaxDistance(InTown), Case.InTown);
        EXPECT_FLOAT_EQ(Mappins->GetMappinCompassVisibilityMaxDistance(Outside), Case.Outside);
        EXPECT_EQ(Mappins->GetMappinCompassVisibilityMaxDistance(Unlimited), FLT_MAX) << "a kind without a limit keeps none";
    }
    // Console variables are shared by the whole process. Left at 400 and 2, they would change the
    // ranges that tests run afterwards expect.
    Limit->Set("-1");
    City->Set("-1");
}

TEST_F(MappinSystemTest, CompassRulesElevationColoursAndIcons)
{
    FMappinConfigRow Hidden = MappinRowOf(EMappinType::Village);
    Hidden.CompassVisibilityDistanceLimit = true;
    Hidden.CompassVisibilityMaxDistance = 1000.0f;
    Hidden.States[EMappinState::Regular].Icon = TSoftObjectPtr<UPaperSprite>(FSoftObjectPath("/Game/Map/Icons/Village.Village"));
    Configure({Hidden});
    // One unit of height separates this pin from the next, -300 against -299, for the elevation
    // check further down.
    const FMappinInstanceId Village = AddAt(EMappinType::Village, FVector(50000, 0, -300), 0);
    const FMappinInstanceId Pillory = AddAt(EMappinType::Pillory, FVector(0, 0, -299), 1);
    EXPECT_FALSE(Mappins->IsMappinInstanceVisibleInCompass(Village));
    EXPECT_FALSE(Mappins->IsMappinInstancePositionClampedInCompass(Village));
    // Tracking overrides the row: the pin becomes visible on the compass and is held at its edge,
    // though the kind is neither.
    Mappins->SetTrackedMappin(Village);
    EXPECT_TRUE(Mappins->IsMappinInstanceVisibleInCompass(Village));
    EXPECT_TRUE(Mappins->IsMappinInstancePositionClampedInCompass(Village));
    // A kind without a row is visible but not clamped, so the two defaults differ.
    EXPECT_TRUE(Mappins->IsMappinVisibleInCompass(EMappinType::Pillory));
    EXPECT_FALSE(Mappins->IsMappinPositionClampedInCompass(EMappinType::Pillory));

    // Asked before the town exists, to show the plain limit; the same pin then gets a quarter of
    // it.
    EXPECT_FLOAT_EQ(Mappins->GetMappinCompassVisibilityMaxDistance(Village), 1000.0f) << "no town";
    Mappins->AddCityAreaBounds(FVector::ZeroVector(), FVector(1, 1, 1), 60000.0);
    EXPECT_FLOAT_EQ(Mappins->GetMappinCompassVisibilityMaxDistance(Village), 250.0f) << "within 57,900 of the town's centre";
    EXPECT_EQ(Mappins->GetMappinCompassVisibilityMaxDistance(Pillory), FLT_MAX);

    // The distance itself counts: 300 below is Below and 300 above is Above, while 299 below is
    // still None.
    ChangeDefaults<UVantrelMapSettings>()->MappinVerticalOverlayDetectionDistance = 300.0f;
    const FMappinInstanceId Above = AddAt(EMappinType::House, FVector(0, 0, 300), 2);
    Mappins->Tick(0.1f);
    EXPECT_EQ(Mappins->GetMappinInstanceElevationType(Village), EMappinElevationType::Below);
    EXPECT_EQ(Mappins->GetMappinInstanceElevationType(Pillory), EMappinElevationType::None);
    EXPECT_EQ(Mappins->GetMappinInstanceElevationType(Above), EMappinElevationType::Above);
    EXPECT_EQ(Mappins->GetMappinInstanceElevationType(FMappinInstanceId{1}), EMappinElevationType::None);

    const FLinearColor Completed = Mappins->GetMappinColor(EMappinType::Village, EMappinState::Completed);
    // Compares the exact bits, so even a rounding difference in the last place is noticed.
    EXPECT_EQ(std::bit_cast<uint32>(Completed.R), 0x3EA0C32Bu);
    EXPECT_EQ(std::bit_cast<uint32>(Completed.A), 0x3F19999Au);
    EXPECT_FLOAT_EQ(Mappins->GetMappinColor(EMappinType::Pillory, EMappinState::Locked).A, 1.0f);
    const FMappinConfigRow& Row = *Mappins->FindMappinConfig(EMappinType::Village);
    // A copy, so that the override does not reach the row the service is using.
    FMappinConfigRow Tinted = Row;
    Tinted.ColorOverrides[EMappinState::Locked] = FLinearColor(1.0f, 0.0f, 0.0f, 0.5f);
    EXPECT_EQ(UMappinSystemImpl::GetMappinColorForState(Tinted, EMappinState::Locked), FSlateColor(FLinearColor(1.0f, 0.0f, 0.0f, 0.5f)));
    // Only Locked has an override, so Completed shows what happens without one.
    const FSlateColor Plain = UMappinSystemImpl::GetMappinColorForState(Tinted, EMappinState::Completed);
    EXPECT_TRUE(Plain.IsColorSpecified()) << "a colour of its own even without an override";
    EXPECT_EQ(Plain.GetSpecifiedColor(), FLinearColor::White()) << "not the grey the linear colour gives a completed pin";
    // Completed has no icon of its own and takes the one for Regular. Locked, checked next, gets
    // no such fallback and stays empty.
    EXPECT_EQ(UMappinSystemImpl::GetMappinTextureForState(Row, EMappinState::Completed).ToSoftObjectPath().ToString(), "/Game/Map/Icons/Village.Village");
    EXPECT_TRUE(UMappinSystemImpl::GetMappinTextureForState(Row, EMappinState::Locked).IsNull());
    EXPECT_TRUE(Mappins->HasCustomStateTisplay(EMappinType::Village, EMappinState::Regular));
    EXPECT_FALSE(Mappins->HasCustomStateTisplay(EMappinType::Pillory, EMappinState::Regular));
}
} // namespace

namespace
{
class MappinDifficultyTest : public MappinSystemTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Tells the engine which class to use for the user settings; without it the cast at the
        // start of the test could not count on finding that class.
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
};

TEST_F(MappinDifficultyTest, TheActivityMarkerSettingsDecideInTheirOrderFromTheirCurrentValues)
{
    auto* UserSettings = Cast<UOstraGameUserSettings>(Engine()->GetGameUserSettings());
    ASSERT_NE(UserSettings, nullptr);
    UVantrelMapSettings* Settings = ChangeDefaults<UVantrelMapSettings>();
    // The kind is put in both lists on purpose: only then do two settings disagree and show which
    // is asked first.
    Settings->MerchantMappinTypesForDifficultyFilter = {EMappinType::NPCBlacksmith};
    Settings->FlavourMappinTypesForDifficultyFilter = {EMappinType::NPCBlacksmith};
    FMappinConfigRow Smith = MappinRowOf(EMappinType::NPCBlacksmith);
    // Merchant off and flavour on: if flavour were asked first, or either one were enough, the pin
    // would be visible.
    UserSettings->SetSetting(EOstraSetting::Game_Difficulty_ActivityMarkers_Merchant, 0.0f, EOstraSettingChangeMode::Regular);
    UserSettings->SetSetting(EOstraSetting::Game_Difficulty_ActivityMarkers_Flavour, 1.0f, EOstraSettingChangeMode::Regular);
    EXPECT_FALSE(UMappinSystemImpl::IsMappinVisibleForDifficultySettings(Smith, EMappinState::Regular)) << "the merchant setting comes first";
    UserSettings->SetSetting(EOstraSetting::Game_Difficulty_ActivityMarkers_Merchant, 1.0f, EOstraSettingChangeMode::Regular);
    EXPECT_TRUE(UMappinSystemImpl::IsMappinVisibleForDifficultySettings(Smith, EMappinState::Regular)) << "shown again at once";

    Smith.States[EMappinState::Unknown] = FMappinConfigState();
    // Merchant and flavour are both on by now, so the pin can only be hidden by this setting.
    UserSettings->SetSetting(EOstraSetting::Game_Difficulty_ActivityMarkers_Undiscovered, 0.0f, EOstraSettingChangeMode::Regular);
    EXPECT_FALSE(UMappinSystemImpl::IsMappinVisibleForDifficultySettings(Smith, EMappinState::Unknown)) << "an Unknown look with its own icon";
    // The undiscovered setting is still off, but this kind is in neither list and its state is
    // known, so nothing hides it.
    EXPECT_TRUE(UMappinSystemImpl::IsMappinVisibleForDifficultySettings(MappinRowOf(EMappinType::Pillory), EMappinState::Regular));
}
} // namespace

// The pin index against an ordered map as the oracle, over adds, replacements and removals of identifiers that share
// their low bits (long probe runs that wrap round the table), and the identifier 0.
TEST(MappinInstanceIndex, FindsWhatWasSetAndNothingErasedThroughCollidingRunsAndGrowth)
{
    FMappinInstanceIndex Index;
    std::map<uint64, uint32> Oracle;
    // One record for each N. The index is given pointers into this vector, so it has its full size
    // from the start and is never resized.
    std::vector<FMappinInstance> Records(400);
    uint32 Seed = 12345;
    // A fixed seed and unsigned arithmetic that wraps give the same sequence on every run, so a
    // failing step can be reproduced.
    auto Next = [&Seed] { return Seed = Seed * 1664525u + 1013904223u; };
    // Of the 400 numbers the 58 multiples of 7 share key 0, and the other 342 have a key each, 1
    // giving 0x10000003F. In a table of 64 slots the low bits 0x3F name the last slot, so a run
    // goes on from the start of the table.
    auto KeyOf = [](uint32 N) { return N % 7 == 0 ? uint64(0) : (uint64(N) << 32) | 0x3Fu; }; // one home for all but 0
    for (int32 Step = 0; Step < 4000; ++Step)
    {
        const uint32 N = Next() % 400;
        const uint64 Key = KeyOf(N);
        // About one step in three erases, often a key that is not there, so runs are broken up
        // while the table still grows on balance.
        if (Next() % 3 == 0)
        {
            // Erase must say whether the key was present, just as the map's count of erased
            // entries does.
            EXPECT_EQ(Index.Erase(FMappinInstanceId{Key}), Oracle.erase(Key) == 1) << "step " << Step;
        }
        else
        {
            // The step number serves as the slot, so a replaced entry can be told from the older
            // one under the same key.
            Index.Set(FMappinInstanceId{Key}, {uint32(Step), &Records[N]});
            Oracle[Key] = uint32(Step);
        }
        // Looking up all 400 keys at every step would be slow, so it is done every 97 steps and
        // then at each of the last 99, when the table has been through the most changes.
        if (Step % 97 == 0 || Step > 3900)
        {
            ASSERT_EQ(Index.Num(), Oracle.size()) << "step " << Step;
            for (uint32 Each = 0; Each < 400; ++Each)
            {
                const auto Expected = Oracle.find(KeyOf(Each));
                const FMappinInstanceIndex::FSlot* Found = Index.Find(FMappinInstanceId{KeyOf(Each)});
                // Checks both ways: a key that is set must be found, and an erased one must not
                // turn up again. The assertion is fatal, because after one mismatch the index and
                // the oracle no longer agree and later messages would add nothing.
                ASSERT_EQ(Found != nullptr, Expected != Oracle.end()) << "step " << Step << ", pin " << Each;
                if (Found)
                {
                    EXPECT_EQ(Found->Slot, Expected->second);
                }
            }
        }
    }
    Index.Clear();
    EXPECT_EQ(Index.Num(), 0u);
    EXPECT_EQ(Index.Find(FMappinInstanceId{KeyOf(1)}), nullptr);
}
