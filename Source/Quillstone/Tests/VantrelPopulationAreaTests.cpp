// The game's population area and its pieces: day and night from the game clock, the spawn level by phase, quests'
// hostility overrides, its boxes as zones, the placed spawner, the crowd entries' processing, the alert-stage start
// condition and the quest references to an area's community rows.
#include "ActorStubDoubles.h"
#include "Activators/Community_PopulationArea.h"
#include "CommunityEntry.h"
#include "CommunityRow.h"
#include "CommunitySystemInterface.h"
#include "Content/DataTable.h"
#include "CourtDouble.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "EngineTestFixture.h"
#include "Actors/SpawnPoint.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "NPCCombatComponent.h"
#include "Object/InstancedStruct.h"
#include "PopulationAreaManagerInterface.h"
#include "Population/CorvantAlertLevelPopulationAreaConditionType.h"
#include "Population/PopulationAreaCommunityStubAllRowsReference.h"
#include "Population/PopulationAreaCommunityStubReference.h"
#include "Population/QuillstonePopulationAreaEntryProcessor.h"
#include "Population/QuillstonePopulationExtension_AllowUsingRoads.h"
#include "Population/QuillstonePopulationExtension_RandomWalkingOnRoads.h"
#include "Population/SpawnPopulationActorAsyncAction.h"
#include "Population/VantrelPopulationArea.h"
#include "Population/VantrelPopulationSimpleSpawner.h"
#include "PopulationSettings.h"
#include "Quest/Conditions/QuestConditionReferenceUsers.h"
#include "Quest/QuestNodeBranch.h"
#include "Quest/QuestNodePause.h"
#include "Settings/VantrelSystemSettings.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "TimeSystem/TimeSystemUserSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// Neither path is loaded by the code below. The tests use them as soft paths and as text, for
// instance in row names such as "0_" followed by the guard's path.
const char* const VillagerPath = "/Game/NPC/Def_Villager.Def_Villager_C";
const char* const GuardPath = "/Game/NPC/Def_Guard.Def_Guard_C";

// Sets only the pawn definition and the day phase, and leaves every other field at its default. A
// test that needs a hostile or a crowd entry changes the returned copy, or the element in the
// area's Entries, afterwards.
FPopulationAreaEntry EntryOf(const char* PawnDefinition, EPopulationDayPhaseActivity Activity = EPopulationDayPhaseActivity::BothDayAndNight)
{
    FPopulationAreaEntry Entry;
    Entry.PawnDefinition = TSoftClassPtr<UPawnDefinitionBase>(FSoftObjectPath(PawnDefinition));
    Entry.DayPhaseActivity = Activity;
    return Entry;
}

// Gives each test a running clock, a court double and one area centred at x = 1000. The three
// pointers are set in SetUp and belong to the engine, so they must not be used after TearDown.
class FVantrelPopulationAreaTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the base SetUp brings up the game instance. The cast to
        // UTestCourt further down depends on this order: if the court subsystem were not the
        // double, Court would stay null and the assertion would stop the setup.
        FServiceDoubles::Install({UTestCourt::StaticClass()}, {UCourtSubsystem::StaticClass()});
        FEngineTest::SetUp();
        ChangeDefaults<UPopulationSettings>()->DefaultStubClass = TSoftClassPtr<UActorStub>(UTestActorStub::StaticClass());
        // A change of phase then applies without the loading screen's transition.
        ChangeDefaults<UTimeSystemUserSettings>()->bEnableTimeSkipLoadingScreen = false;
        Clock = GameInstance()->GetSubsystem<UTimeSystemInterface>();
        ASSERT_NE(Clock, nullptr);
        // The clock's begin play is run by hand here, before a test reads the time or moves it.
        Clock->OnBeginPlay();
        Court = Cast<UTestCourt>(GameInstance()->GetSubsystem<UCourtSubsystem>());
        ASSERT_NE(Court, nullptr);
        // The zone test counts its coordinates from this centre, so moving the area means changing
        // its cases as well.
        Area = World()->SpawnActor<AVantrelPopulationArea>(AVantrelPopulationArea::StaticClass(), FTransform(FVector(1000, 0, 0)));
        ASSERT_NE(Area, nullptr);
    }
    void TearDown() override
    {
        // This is the reverse of SetUp: the world and its subsystems go first, and the doubles
        // they may still use are removed last.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Moves the game clock forward to that time of day (milliseconds after midnight). A change of phase is queued:
    // the clock applies it on a tick once half a second of real time has passed without a blocker.
    void SetTimeOfDay(int64 TimeOfDay)
    {
        // Reduces the running clock to the time within the current day, because GetCurrentTime
        // goes on counting across days.
        const int64 Now = Clock->GetCurrentTime() % GameTime::MsPerDay;
        // Adding a day before the modulo keeps the step from being negative, so the clock only
        // moves forward. From 20:00 to 06:00 it is (6 - 20 + 24) % 24 = 10 hours, and from 06:00
        // to 20:00 it is 38 % 24 = 14 hours. If the clock already shows the wanted time, the step
        // is zero.
        Clock->AddTime((TimeOfDay - Now + GameTime::MsPerDay) % GameTime::MsPerDay);
        // One second is comfortably more than the half second of real time that a queued change of
        // phase waits for.
        Loop.TickSeconds(1.0);
        // This also shows that the tick itself did not move the game time. The argument must lie
        // within one day, from 0 up to but not including MsPerDay, or the check cannot hold. A
        // failure here leaves only this helper, and the calling test goes on.
        ASSERT_EQ(Clock->GetCurrentTime() % GameTime::MsPerDay, TimeOfDay);
    }
    int64 Dawn() const { return Clock->GetDayStartTime(); }
    // The sum is not wrapped to one day, so it is a valid argument for SetTimeOfDay only while the
    // day starts before noon.
    int64 Dusk() const { return Clock->GetDayStartTime() + 12 * GameTime::MsPerHour; }
    // The clock's segment: a day holds twice the configured segments of twelve hours.
    static int64 SegmentLength() { return GameTime::MsPerDay / (2 * int64(GetDefault<UVantrelSystemSettings>()->TimeSegmentsPer12H)); }

    UTimeSystemInterface* Clock = nullptr;
    UTestCourt* Court = nullptr;
    AVantrelPopulationArea* Area = nullptr;
};

// Both queries are asked at every time, so the test also fails if day and night ever overlap or
// leave a gap between them.
TEST_F(FVantrelPopulationAreaTest, ItIsDayFromDawnIncludedToDuskExcluded)
{
    // One segment is the distance used to probe each side of the two boundaries.
    const int64 Segment = SegmentLength();
    struct FCase
    {
        int64 TimeOfDay;
        bool bDay;
    };
    // The cases run in clock order, so each one moves the clock on by less than a day. The last is
    // the segment before the next dawn: with dawn at 06:00 and segments of three hours it is (6 -
    // 3 + 24) % 24 = 03:00. The modulo matters when dawn lies less than a segment after midnight.
    for (const FCase& Case : {FCase{Dawn(), true}, FCase{Dawn() + Segment, true}, FCase{Dusk() - Segment, true}, FCase{Dusk(), false},
                              FCase{(Dawn() - Segment + GameTime::MsPerDay) % GameTime::MsPerDay, false}})
    {
        SetTimeOfDay(Case.TimeOfDay);
        EXPECT_EQ(Area->IsDayPhase(), Case.bDay) << Case.TimeOfDay;
        EXPECT_EQ(Area->IsNightPhase(), !Case.bDay) << Case.TimeOfDay;
    }
}

// Acceptance is asked of the activator directly, without registering the area or spawning anybody,
// so only the rule for the phase is tested.
TEST_F(FVantrelPopulationAreaTest, ANightOnlyRowStartingAtEightPMIsActivatedOnlyAtNight)
{
    Area->Entries = {EntryOf(VillagerPath, EPopulationDayPhaseActivity::OnlyNight), EntryOf(GuardPath, EPopulationDayPhaseActivity::BothDayAndNight)};
    Area->GenerateCommunityTable();
    // Row names come back in the order of the entries, so index 0 is the night-only villager and
    // index 1 the guard.
    const std::vector<FName> Rows = Area->GeneratedDataTable->GetRowNames();
    ASSERT_EQ(Rows.size(), 2u);
    const FCommunityRow* Night = Area->GeneratedDataTable->FindRow<FCommunityRow>(Rows[0], "test");
    const FCommunityRow* Always = Area->GeneratedDataTable->FindRow<FCommunityRow>(Rows[1], "test");
    // The row's first life-cycle hour is 20, while the acceptance below is tried at Dusk(), which
    // is counted from the clock's day start.
    ASSERT_EQ(Night->Phases[0].LifeCycle.front().Hour, ETimeOfDay::Hour_20);
    // The community entries only point at rows held by the generated table, so the table must not
    // be made again while they are in use.
    FCommunityEntry NightEntry;
    NightEntry.Row = Night;
    FCommunityEntry AlwaysEntry;
    AlwaysEntry.Row = Always;
    // The area is passed as the activator's outer, and no other link between the two is set up
    // here.
    auto* Activator = NewObject<UCommunity_PopulationArea>(Area);

    SetTimeOfDay(Dawn());
    EXPECT_FALSE(Activator->AcceptsEntry(NightEntry));
    EXPECT_TRUE(Activator->AcceptsEntry(AlwaysEntry));
    SetTimeOfDay(Dusk());
    EXPECT_TRUE(Activator->AcceptsEntry(NightEntry));
    EXPECT_TRUE(Activator->AcceptsEntry(AlwaysEntry));
}

// The phase is read when the function is made, not when it is called. Code that keeps such a
// function over dusk therefore goes on giving levels by the day settings.
TEST_F(FVantrelPopulationAreaTest, TheSpawnLevelTakesThePhasesSettingsOfTheMomentItIsMade)
{
    Area->DaySpawnLevelSettings.MinLevel = 10.0f;
    Area->NightSpawnLevelSettings.MinLevel = 20.0f;
    auto* Definition = NewObject<UCommunityNPCDefinitionBase>(World());
    auto* Stub = NewObject<UTestActorStub>(World());
    SetTimeOfDay(Dawn());
    const AVantrelPopulationArea::FSpawnLevelFunction ByDay = Area->MakeSpawnLevelFunction();
    SetTimeOfDay(Dusk());
    const AVantrelPopulationArea::FSpawnLevelFunction ByNight = Area->MakeSpawnLevelFunction();
    // The clock stands at night for both calls. ByDay still answers 10, which shows that it holds
    // the settings from dawn.
    EXPECT_EQ(ByDay(*Stub, *Definition), 10) << "made by day, asked at night";
    EXPECT_EQ(Stub->Level, 10) << "the stub keeps the level it spawns with";
    // The second call uses the same stub on purpose: the level stored by the first, 10, is
    // overwritten with 20.
    EXPECT_EQ(ByNight(*Stub, *Definition), 20);
    EXPECT_EQ(Stub->Level, 20);
}

// A row name leads to an entry, and the entry's pawn definition is the key of the override.
// IsEntryHostile asks the override first and falls back on the entry's own flag when there is
// none.
TEST_F(FVantrelPopulationAreaTest, OnlyHostileRecordsAnEntryHostileAndTheRecordWinsOverTheEntrysFlag)
{
    Area->Entries = {EntryOf(VillagerPath), EntryOf(GuardPath)};
    Area->Entries[1].bIsHostile = true;
    Area->GenerateCommunityTable();
    const std::vector<FName> Rows = Area->GeneratedDataTable->GetRowNames();
    // ActiveEntries is filled by GenerateCommunityTable, so it can be read only after that call.
    // These are references into the container and would dangle if the table were generated again.
    const FPopulationAreaEntry& Villager = Area->ActiveEntries[0];
    const FPopulationAreaEntry& Guard = Area->ActiveEntries[1];

    // An unknown row name is ignored. It leaves no record behind, and both entries keep answering
    // by their own flags.
    Area->SetEntryAttitude(ECharacterAttitude::Hostile, FName("no such row"));
    EXPECT_TRUE(Area->HostilityOverrides.empty());
    EXPECT_FALSE(Area->IsEntryHostile(Villager));
    EXPECT_TRUE(Area->IsEntryHostile(Guard));

    struct FCase
    {
        ECharacterAttitude Attitude;
        bool bHostile;
    };
    // The attitudes alternate so that each call has to change the stored value. The record is
    // rewritten in place, which is why the count stays at one, and Aggressive is stored as not
    // hostile just like Passive.
    for (const FCase& Case : {FCase{ECharacterAttitude::Hostile, true}, FCase{ECharacterAttitude::Aggressive, false}, FCase{ECharacterAttitude::Hostile, true},
                              FCase{ECharacterAttitude::Passive, false}})
    {
        Area->SetEntryAttitude(Case.Attitude, Rows[0]);
        ASSERT_EQ(Area->HostilityOverrides.size(), 1u) << "one record per pawn definition";
        EXPECT_EQ(Area->HostilityOverrides[0].bHostile, Case.bHostile) << int32(Case.Attitude);
        EXPECT_EQ(Area->IsEntryHostile(Villager), Case.bHostile) << int32(Case.Attitude);
    }
    // A record of false is not the same as no record: the guard's own flag is still true, yet the
    // answer becomes false.
    Area->SetEntryAttitude(ECharacterAttitude::Friendly, Rows[1]);
    EXPECT_FALSE(Area->IsEntryHostile(Guard)) << "the override wins over the entry's own flag";

    auto* Pawn = World()->SpawnActor<APawn>();
    auto* Combat = Cast<UNPCCombatComponent>(Pawn->AddComponentByClass(UNPCCombatComponent::StaticClass()));
    ASSERT_NE(Combat, nullptr);
    // The spawn hook is called by hand with a bare pawn. The record for the guard says not hostile
    // at this point, so the entry's own hostile flag must not reach the combat component.
    Area->OnEntryPawnSpawned(*Pawn, Guard);
    EXPECT_NE(Combat->CurrentAttitude, ECharacterAttitude::Hostile);
    Area->SetEntryAttitude(ECharacterAttitude::Hostile, Rows[1]);
    // The same pawn goes through the hook again after the override was turned round, so the
    // attitude has to come from the record as it is now.
    Area->OnEntryPawnSpawned(*Pawn, Guard);
    EXPECT_EQ(Combat->CurrentAttitude, ECharacterAttitude::Hostile);
}

TEST_F(FVantrelPopulationAreaTest, ZonesAreTheOuterBoxForTypeTwoAndTheInnerBoxOtherwise)
{
    // The outer box is 5 × 32 = 160 across each way, the inner box 3 × 32 = 96 horizontally.
    FTransform Transform;
    FVector Extent;
    // The extent comes back unscaled, 32 and not 160, so a caller has to bring in the box's scale
    // before comparing distances in the world.
    ASSERT_TRUE(Area->GetZoneBox(AVantrelPopulationArea::OuterBoxZoneType, Transform, Extent));
    EXPECT_EQ(Transform.GetLocation(), FVector(1000, 0, 0));
    EXPECT_EQ(Extent, Area->OuterCollisionComponent->GetUnscaledBoxExtent());
    struct FCase
    {
        uint8 ZoneType;
        FVector Location;
        bool bInside;
    };
    // The distances are from x = 1000. 1150 is 150 away, inside the outer 160 but outside the
    // inner 96, so the zone type alone decides. 1096 with y = 96 lies exactly on the inner box's
    // corner and counts as inside, while 1161 is one unit past the outer edge. Type 1 is read as
    // the inner box, the same as type 0.
    for (const FCase& Case : {FCase{2, FVector(1150, 0, 0), true}, FCase{0, FVector(1150, 0, 0), false}, FCase{1, FVector(1090, 0, 0), true},
                              FCase{0, FVector(1096, 96, 0), true}, FCase{2, FVector(1161, 0, 0), false}})
    {
        EXPECT_EQ(Area->IsLocationInZone(Case.ZoneType, Case.Location), Case.bInside) << int32(Case.ZoneType) << " " << Case.Location.X;
    }
    // A flattened axis reads every height as its centre.
    Area->InnerCollisionComponent->SetRelativeScale3D(FVector(3, 3, 0));
    EXPECT_TRUE(Area->IsLocationInZone(0, FVector(1000, 0, 5000)));
}

TEST_F(FVantrelPopulationAreaTest, ThePlacedSpawnerMakesOnePointFacingTheYawAndStopTakesItAway)
{
    auto* Spawner = World()->SpawnActor<AVantrelPopulationSimpleSpawner>();
    ASSERT_NE(Spawner, nullptr);
    ASSERT_TRUE(Spawner->Start(TSoftClassPtr<UObject>(FSoftObjectPath(GuardPath)), TSoftClassPtr<UObject>(), FVector(100, 200, 0), 90.0f, nullptr, nullptr));
    // The row's name is the entry's index, an underscore and the definition's path. A single
    // definition gives a single row, with index 0.
    EXPECT_EQ(Spawner->RowNames, std::vector<FName>{FName(FString("0_") + GuardPath)});
    ASSERT_EQ(Spawner->DynamicSpawnPoints.size(), 1u);
    // The pointer is kept because Stop empties the array. The actor is then marked for destruction
    // but can still be asked about it.
    ADynamicSpawnPoint* Point = Spawner->DynamicSpawnPoints[0];
    EXPECT_NEAR(Point->GetActorRotation().Yaw, 90.0, 1e-3);
    // A dummy record under an arbitrary key gives Stop something to clear, as no pawn has been
    // spawned here.
    Spawner->SpawnedPawns[7] = nullptr;
    Spawner->Stop();
    EXPECT_TRUE(Point->IsActorBeingDestroyed());
    EXPECT_TRUE(Spawner->DynamicSpawnPoints.empty());
    EXPECT_TRUE(Spawner->SpawnedPawns.empty());
}

// ProcessEntry changes the entry it is given in place, and the entry's behaviour decides whether
// anything is changed at all.
TEST_F(FVantrelPopulationAreaTest, TheProcessorPutsCrowdEntriesOnTheRoadsAndLeavesOthersAlone)
{
    FPopulationExtensionConfig_RandomWalkingOnRoads Walking;
    Walking.SpawnDistributionScope = EPopulationSpawnDistributionScope::Entry;
    FPopulationAreaEntry Crowd = EntryOf(VillagerPath);
    Crowd.Behavior = EPopulationAreaEntryBehavior::Crowd;
    // The hostility, the role and the extension are all set to values that a crowd entry must not
    // keep, so each change can be seen on its own.
    Crowd.bIsHostile = true;
    Crowd.NPCRole = ENPCRole::Scene_PartialSave;
    Crowd.PopulationExtensionConfig = FInstancedStruct::Make(Walking);
    // The copy is taken before processing and differs only in its behaviour, so any later
    // difference between the two comes from that field.
    FPopulationAreaEntry Walker = Crowd;
    Walker.Behavior = EPopulationAreaEntryBehavior::WayPointsByTag;

    // The class's default object does the work through a const pointer, so no processor has to be
    // created.
    const auto* Processor = GetDefault<UQuillstonePopulationAreaEntryProcessor>();
    Processor->ProcessEntry(Crowd);
    Processor->ProcessEntry(Walker);
    EXPECT_FALSE(Crowd.bIsHostile);
    EXPECT_EQ(Crowd.NPCRole, ENPCRole::Crowd_NoSave);
    // GetPtr gives null when the struct holds another type. The walking extension has been
    // replaced, not added to.
    EXPECT_EQ(Crowd.PopulationExtensionConfig.GetPtr<FPopulationExtensionConfig_RandomWalkingOnRoads>(), nullptr);
    const auto* Roads = Crowd.PopulationExtensionConfig.GetPtr<FPopulationExtensionConfig_AllowUsingRoads>();
    ASSERT_NE(Roads, nullptr);
    EXPECT_EQ(Roads->Mode, EOstraRoadsUseMode::Enable);
    // The scope is not carried over from the replaced extension, which had Entry.
    EXPECT_EQ(Roads->SpawnDistributionScope, EPopulationSpawnDistributionScope::EntryGroup);
    EXPECT_EQ(Roads->ExtensionClass.Get(), UQuillstonePopulationExtension_AllowUsingRoads::StaticClass());

    EXPECT_TRUE(Walker.bIsHostile);
    EXPECT_EQ(Walker.NPCRole, ENPCRole::Scene_PartialSave);
    EXPECT_NE(Walker.PopulationExtensionConfig.GetPtr<FPopulationExtensionConfig_RandomWalkingOnRoads>(), nullptr);
}

TEST_F(FVantrelPopulationAreaTest, TheAlertConditionComparesTheCourtsStageAndFollowsItsChanges)
{
    auto* Condition = NewObject<UCorvantAlertLevelPopulationAreaConditionType>(Area);
    // Having the area as its outer is not enough: the condition finds the court only through
    // InitializeCondition, and until then it answers false instead of failing.
    EXPECT_FALSE(Condition->EvaluateCondition()) << "no area, no court";
    Condition->InitializeCondition(Area);
    EXPECT_EQ(Court->OnAlertLevelChanged.Num(), 1);
    // Initialising twice must not add a second binding, or a change of stage would reach the
    // condition twice and one binding could outlive the deinitialising.
    Condition->InitializeCondition(Area);
    EXPECT_EQ(Court->OnAlertLevelChanged.Num(), 1) << "bound once";

    // A new condition asks for exactly the Medium stage. The cases below change the kind of
    // comparison and leave this stage alone.
    EXPECT_EQ(Condition->AlertStage, EAlertStage::Medium);
    EXPECT_EQ(Condition->Condition, EAlertLevelCondition::Equal);
    struct FCase
    {
        EAlertLevelCondition Check;
        EAlertStage Stage;
        bool bHolds;
    };
    // Against Medium: Below is the stage under it, not Medium itself.
    const FCase Cases[] = {
        {EAlertLevelCondition::Equal, EAlertStage::Medium, true}, {EAlertLevelCondition::Equal, EAlertStage::High, false},
        {EAlertLevelCondition::Above, EAlertStage::High, true},   {EAlertLevelCondition::Above, EAlertStage::Medium, false},
        {EAlertLevelCondition::Below, EAlertStage::Low, true},    {EAlertLevelCondition::Below, EAlertStage::Medium, false},
        {EAlertLevelCondition(9), EAlertStage::Medium, false},
    };
    // The last case uses 9, which is no value of the enum. It must not hold, although the court's
    // stage equals the condition's.
    for (const FCase& Case : Cases)
    {
        Condition->Condition = Case.Check;
        Court->SetAlertStage(Case.Stage);
        EXPECT_EQ(Condition->EvaluateCondition(), Case.bHolds) << int32(Case.Check) << " at " << int32(Case.Stage);
    }
    // The binding has to go with the condition, otherwise the court would keep a delegate to
    // something no longer in use.
    Condition->DeinitializeCondition();
    EXPECT_EQ(Court->OnAlertLevelChanged.Num(), 0);
}

TEST_F(FVantrelPopulationAreaTest, AnAreaReferenceShowsTheActorNameWithoutItsLastUniqueIdSuffix)
{
    auto* Rows = NewObject<UPopulationAreaCommunityStubAllRowsReference>(World());
    auto* Row = NewObject<UPopulationAreaCommunityStubReference>(World());
    struct FCase
    {
        const char* Path;
        const char* Shown;
    };
    // The name is what follows the last dot, cut at the last "_UAID_". With two suffixes,
    // "Old_UAID_1_UAID_2" loses only the second and becomes "Old_UAID_1". The match is
    // case-sensitive, so "_uaid_" stays. A path without a dot is taken whole, and an empty one
    // gives an empty name.
    for (const FCase& Case : {FCase{"/Game/Maps/Demo.Demo:PersistentLevel.Market_UAID_0A1B2C", "Market"},
                              FCase{"/Game/Maps/Demo.Demo:PersistentLevel.Old_UAID_1_UAID_2", "Old_UAID_1"},
                              FCase{"/Game/Maps/Demo.Demo:PersistentLevel.Square", "Square"}, FCase{"Square_uaid_3", "Square_uaid_3"}, FCase{"", ""}})
    {
        Rows->PopulationArea = TSoftObjectPtr<APopulationArea>(FSoftObjectPath(Case.Path));
        Row->PopulationArea = Rows->PopulationArea;
        EXPECT_EQ(Rows->ToString(true), Case.Shown) << Case.Path;
        Row->RowName = FName("0_Villager");
        EXPECT_EQ(Row->ToString(true), FString(Case.Shown) + "/0_Villager") << Case.Path;
        Row->RowName = FName();
        // An unset row name adds nothing after the slash, not the engine's usual "None".
        EXPECT_EQ(Row->ToString(false), FString(Case.Shown) + "/") << Case.Path;
    }
}

// ForEachCommunityEntry returns 0 when the reference could be resolved and 1 when it could not.
// The visitor's own result is separate: 0 goes on to the next row and 1 ends the walk.
TEST_F(FVantrelPopulationAreaTest, AreaReferencesNameTheRowsOfALoadedAreaOnly)
{
    Area->Entries = {EntryOf(VillagerPath), EntryOf(GuardPath)};
    auto* Rows = NewObject<UPopulationAreaCommunityStubAllRowsReference>(World());
    auto* Row = NewObject<UPopulationAreaCommunityStubReference>(World());
    // No area with this path exists in the test world, so the soft pointer is set but resolves to
    // nothing.
    Rows->PopulationArea = TSoftObjectPtr<APopulationArea>(FSoftObjectPath("/Game/Maps/Other.Other:PersistentLevel.Gone_UAID_1"));
    Row->PopulationArea = Rows->PopulationArea;
    Row->RowName = FName("0_Villager");
    std::vector<std::pair<const UDataTable*, FName>> Visited;
    const auto Visit = [&Visited](const UDataTable* Table, FName Name) {
        Visited.emplace_back(Table, Name);
        return uint8(0);
    };
    EXPECT_FALSE(Rows->IsValid()) << "its level is not streamed in";
    EXPECT_EQ(Rows->ForEachCommunityEntry(Visit), 1);
    EXPECT_EQ(Rows->GetCommunityDefinition(), nullptr);

    Rows->PopulationArea = TSoftObjectPtr<APopulationArea>(Area);
    Row->PopulationArea = Rows->PopulationArea;
    // The fixture's area has not been started, so nothing has generated its table yet. This makes
    // PrepareForResolve the only possible source of the table checked below.
    ASSERT_EQ(Area->GeneratedDataTable, nullptr);
    Rows->PrepareForResolve();
    ASSERT_NE(Area->GeneratedDataTable, nullptr) << "the table is made for the reference";
    EXPECT_EQ(Rows->GetCommunityDefinition(), Area->GeneratedDataTable);
    EXPECT_TRUE(Rows->IsValid());
    EXPECT_EQ(Rows->ForEachCommunityEntry(Visit), 0);
    const std::vector<FName> Names = Area->GeneratedDataTable->GetRowNames();
    // Visited has not been cleared since the failed walk, so the exact comparison also proves that
    // the walk called the visitor for no row.
    EXPECT_EQ(Visited, (std::vector<std::pair<const UDataTable*, FName>>{{Area->GeneratedDataTable, Names[0]}, {Area->GeneratedDataTable, Names[1]}}));

    Visited.clear();
    // Being stopped by the visitor is not an error, so the walk still returns 0.
    EXPECT_EQ(Rows->ForEachCommunityEntry([&Visited](const UDataTable* Table, FName Name) {
        Visited.emplace_back(Table, Name);
        return uint8(1);
    }),
              0);
    EXPECT_EQ(Visited.size(), 1u) << "the walk stops when told";

    Visited.clear();
    // Row was never prepared itself. The table belongs to the area, so the one made through Rows
    // serves both references.
    EXPECT_TRUE(Row->IsValid());
    EXPECT_EQ(Row->ForEachCommunityEntry(Visit), 0);
    EXPECT_EQ(Visited, (std::vector<std::pair<const UDataTable*, FName>>{{Area->GeneratedDataTable, FName("0_Villager")}}));
    // The area is still loaded and has its table, so only the missing row name can make the
    // reference invalid.
    Row->RowName = FName();
    EXPECT_FALSE(Row->IsValid()) << "a row reference needs its row";
    EXPECT_EQ(Row->ForEachCommunityEntry(Visit), 1);
}
} // namespace

namespace
{
TEST_F(FVantrelPopulationAreaTest, AnAreaTakesTheWorldStatesEnabledFlagAtBeginPlay)
{
    const FGuid Guid(1, 2, 3, 4);
    auto* WorldState = GameInstance()->GetSubsystem<UWorldStateSystemInterface>();
    ASSERT_NE(WorldState, nullptr);
    // The flag is stored by guid before an area with that guid exists, as when a saved state is in
    // place before the level is loaded.
    ASSERT_TRUE(WorldState->SetPopulationAreaEnabled(Guid, false));
    // The second guid has no stored flag, and an area the world state does not know is allowed.
    for (const auto& [AreaGuid, bAllowed] : std::vector<std::pair<FGuid, bool>>{{Guid, false}, {FGuid(9, 9, 9, 9), true}})
    {
        // Spawning is deferred because begin play looks up the stored flag by guid. The guid must
        // be set before FinishSpawning, or the lookup would be made with the default one.
        auto* Placed = World()->SpawnActorDeferred<AVantrelPopulationArea>(AVantrelPopulationArea::StaticClass(), FTransform());
        Placed->PersistentActorGuid = AreaGuid;
        Placed->FinishSpawning(FTransform());
        EXPECT_EQ(Placed->bActivationAllowed, bAllowed) << AreaGuid.ToString();
    }
}

TEST_F(FVantrelPopulationAreaTest, AnAreaDisabledInTheWorldStateWithThePlayerInsideAtLoadStartsThenStopsAtTheNextUpdate)
{
    const FGuid Guid(4, 3, 2, 1);
    ASSERT_TRUE(GameInstance()->GetSubsystem<UWorldStateSystemInterface>()->SetPopulationAreaEnabled(Guid, false));
    const FVector Place(-3000, 0, 0);
    // The player has to stand at the place before the area finishes spawning, so that begin play
    // already finds them inside. The place is 4000 units from the fixture's own area, which
    // therefore plays no part.
    World()->GetFirstPlayerController()->Possess(World()->SpawnActor<APawn>(nullptr, FTransform(Place)));
    auto* Loaded = World()->SpawnActorDeferred<AVantrelPopulationArea>(AVantrelPopulationArea::StaticClass(), FTransform(Place));
    Loaded->PersistentActorGuid = Guid;
    Loaded->Entries = {EntryOf(VillagerPath)};
    Loaded->FinishSpawning(FTransform(Place));
    EXPECT_TRUE(Loaded->bPlayerInside);
    EXPECT_TRUE(Loaded->bStarted) << "the base starts before the stored state is read";
    EXPECT_FALSE(Loaded->bActivationAllowed);

    // The update compares the running state with the permission and stops the area. Being stopped
    // does not count the player out, so bPlayerInside stays true.
    Loaded->UpdateActivation();
    EXPECT_FALSE(Loaded->bStarted);
    EXPECT_TRUE(Loaded->bPlayerInside);
    Loaded->UpdateActivation();
    EXPECT_FALSE(Loaded->bStarted) << "it stays stopped with the player inside";
}

// The area is brought to the started state by hand, with its table, its registration and its flag,
// so that the player's position has no influence on the spawning.
TEST_F(FVantrelPopulationAreaTest, ANightRowLeftOutByDayIsSpawnedOnTheClocksNextTickAtNightAndTheRetryThenEnds)
{
    Area->Entries = {EntryOf(VillagerPath, EPopulationDayPhaseActivity::OnlyNight)};
    Area->GenerateCommunityTable();
    ASSERT_NE(Area->CommunitySystem, nullptr);
    Area->CommunityHandle = Area->CommunitySystem->RegisterDataSource(*Area);
    // A handle of zero means that the registration failed.
    ASSERT_NE(Area->CommunityHandle, 0u);
    Area->bStarted = true;
    SetTimeOfDay(Dawn());

    Area->ScheduleSpawnActivator();
    // The scheduled step is run directly, so the test does not wait for it to come round by
    // itself.
    Area->OnSpawnActivatorScheduled();
    EXPECT_FALSE(Area->CommunitySystem->AreAllEntriesActive(Area->CommunityHandle)) << "a night row by day";
    EXPECT_TRUE(Area->IsWaitingForAllEntries());
    // Running the step again while a wait is already on must leave that wait in place. The next
    // checks show that it lasts through the day and ends at dusk.
    Area->OnSpawnActivatorScheduled();
    SetTimeOfDay(Dawn() + SegmentLength());
    EXPECT_TRUE(Area->IsWaitingForAllEntries()) << "still day";

    // The test does not call the activator here. The tick inside SetTimeOfDay has to carry out the
    // retry and activate the row left out by day.
    SetTimeOfDay(Dusk());
    EXPECT_TRUE(Area->CommunitySystem->AreAllEntriesActive(Area->CommunityHandle));
    EXPECT_FALSE(Area->IsWaitingForAllEntries());

    // With every entry active, another run must not start a new wait that nothing would end.
    Area->OnSpawnActivatorScheduled();
    EXPECT_FALSE(Area->IsWaitingForAllEntries()) << "nothing left to wait for";
}

TEST_F(FVantrelPopulationAreaTest, StoppingOrEndingPlayEndsTheRetry)
{
    Area->Entries = {EntryOf(VillagerPath, EPopulationDayPhaseActivity::OnlyNight)};
    Area->GenerateCommunityTable();
    Area->CommunityHandle = Area->CommunitySystem->RegisterDataSource(*Area);
    SetTimeOfDay(Dawn());
    Area->OnSpawnActivatorScheduled();
    ASSERT_TRUE(Area->IsWaitingForAllEntries());
    Area->OnStopped();
    EXPECT_FALSE(Area->IsWaitingForAllEntries());
    // A stop does not rule out a later wait. Starting one again gives Destroy something to end.
    Area->OnSpawnActivatorScheduled();
    ASSERT_TRUE(Area->IsWaitingForAllEntries());
    Area->Destroy();
    EXPECT_FALSE(Area->IsWaitingForAllEntries());
    // Dusk would have set off the retry. There is nothing to expect afterwards: the step checks
    // that the tick gets by without the destroyed area.
    SetTimeOfDay(Dusk());
}
} // namespace

TEST_F(FVantrelPopulationAreaTest, TheAreaManagerListsAnAreaFromItsBeginPlayToItsEndPlay)
{
    UPopulationAreaManagerInterface* Manager = GetPopulationAreaManager(Area);
    ASSERT_NE(Manager, nullptr);
    // The callback returns true to go on, so the whole list is walked and the result is gathered
    // with an or. The wanted area is only compared as a pointer, which still works after Destroy.
    const auto Listed = [Manager](const APopulationArea* Wanted) {
        bool bFound = false;
        Manager->ForEachStreamedInPopulationArea([&](APopulationArea* Streamed) {
            bFound = bFound || Streamed == Wanted;
            return true;
        });
        return bFound;
    };
    EXPECT_TRUE(Listed(Area));
    EXPECT_EQ(FindStreamedInAreaByPath(*Manager, Area->GetPathName()), Area);
    Area->Destroy();
    EXPECT_FALSE(Listed(Area));
}

TEST_F(FVantrelPopulationAreaTest, TheAreaTellsTheManagerWhenThePlayerComesInAndWhenItIsCountedOut)
{
    // The player stands far outside the boxes, so no overlap arises from the position. Entering
    // and leaving happen only through the broadcasts below.
    auto* Player = World()->SpawnActor<ACharacter>(ACharacter::StaticClass(), FTransform(FVector(5000, 5000, 100)));
    World()->GetFirstPlayerController()->Possess(Player);
    UPopulationAreaManagerInterface* Manager = GetPopulationAreaManager(Area);
    ASSERT_NE(Manager, nullptr);
    std::vector<FString> Heard;
    // The label is captured as a pointer and Heard by reference. Both outlive the callbacks, as
    // the labels are literals and the callbacks are unregistered before the test ends.
    const auto Listen = [&](ECombinedPopulationAreaConditionType Kind, const char* Label) {
        return Manager->RegisterPlayerAreaCallback(Kind, FPopulationAreaDelegate::CreateLambda([&Heard, Label](APopulationArea* Reported) {
            Heard.push_back(FString(Label) + " " + (Reported ? Reported->GetName() : FString("none")));
        }));
    };
    const FDelegateHandle In = Listen(ECombinedPopulationAreaConditionType::PlayerInsideOrEnters, "in");
    const FDelegateHandle Out = Listen(ECombinedPopulationAreaConditionType::PlayerOutsideOrExits, "out");
    // A kind that names no event is refused, and the caller can tell by the invalid handle.
    EXPECT_FALSE(Listen(ECombinedPopulationAreaConditionType::Unknown, "unknown").IsValid());
    UBoxComponent* Outer = Area->OuterCollisionComponent;
    const auto Enter = [&] { Outer->OnComponentBeginOverlap.Broadcast(Outer, Player, Player->GetCapsuleComponent(), 0, false, FHitResult()); };
    const FString Name = Area->GetName();

    Enter();
    Enter();
    EXPECT_EQ(Heard, std::vector<FString>{"in " + Name}) << "once while the player is counted inside";
    Outer->OnComponentEndOverlap.Broadcast(Outer, Player, Player->GetCapsuleComponent(), 0);
    // The two ticks lie on either side of the delay: one second short of it first, then one second
    // past it.
    Loop.TickSeconds(APopulationArea::LeaveDelay - 1.0);
    EXPECT_EQ(Heard.size(), 1u) << "still counted inside until the leave delay passed";
    Loop.TickSeconds(2.0);
    EXPECT_EQ(Heard, (std::vector<FString>{"in " + Name, "out " + Name}));

    EXPECT_TRUE(Manager->UnregisterPlayerAreaCallback(ECombinedPopulationAreaConditionType::PlayerInsideOrEnters, In));
    // The refused call must leave the callback registered under its own kind, which the next line
    // shows by removing it.
    EXPECT_FALSE(Manager->UnregisterPlayerAreaCallback(ECombinedPopulationAreaConditionType::PlayerInsideOrEnters, Out)) << "a handle of the other kind";
    EXPECT_TRUE(Manager->UnregisterPlayerAreaCallback(ECombinedPopulationAreaConditionType::PlayerOutsideOrExits, Out));
    // The player was counted out before, so this is a real entry and would be reported if a
    // callback were left.
    Enter();
    EXPECT_EQ(Heard.size(), 2u);
}

TEST_F(FVantrelPopulationAreaTest, APopulationAreaConditionAsksItsAreasOrLatchesThePlayerEnteringOrLeavingOne)
{
    auto* Branch = NewObject<UQuestNodeBranch>(World());
    auto* Pause = NewObject<UQuestNodePause>(World());
    auto* Elsewhere = World()->SpawnActor<AVantrelPopulationArea>(AVantrelPopulationArea::StaticClass(), FTransform(FVector(-1000, 0, 0)));
    auto* Reference = NewObject<UStaticActorReference>(World());
    Reference->Actor = Area;

    // The node used as outer decides which conditions are on offer. Under a branch they ask for
    // the present state, default to the first name and are not final. Under a pause they wait for
    // an event and are final.
    auto* State = NewObject<UQuestConditionPopulationAreaType>(Branch);
    EXPECT_EQ(State->Condition, FName("PlayerInside"));
    EXPECT_THAT(State->GetConditionNames(), ::testing::ElementsAre(FName("PlayerInside"), FName("PlayerOutside")));
    EXPECT_FALSE(State->IsFinal());
    State->PopulationAreaRef = FActorReference{Reference};
    // The flag is set directly, since the condition only reads what the area has recorded about
    // the player.
    Area->bPlayerInside = false;
    EXPECT_FALSE(State->EvaluateCondition());
    Area->bPlayerInside = true;
    EXPECT_TRUE(State->EvaluateCondition());
    State->Condition = FName("PlayerOutside");
    EXPECT_FALSE(State->EvaluateCondition());

    UPopulationAreaManagerInterface* Areas = GetPopulationAreaManager(GameInstance());
    ASSERT_NE(Areas, nullptr);
    FQuestRunContext Context{World(), GameInstance(), EQuestActivationMode::Normal};
    const struct
    {
        const char* Name;
        ECombinedPopulationAreaConditionType Awaited, Other;
    } Cases[] = {{"PlayerEnters", ECombinedPopulationAreaConditionType::PlayerInsideOrEnters, ECombinedPopulationAreaConditionType::PlayerOutsideOrExits},
                 {"PlayerExits", ECombinedPopulationAreaConditionType::PlayerOutsideOrExits, ECombinedPopulationAreaConditionType::PlayerInsideOrEnters}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        auto* Event = NewObject<UQuestConditionPopulationAreaType>(Pause);
        EXPECT_EQ(Event->Condition, FName("PlayerEnters"));
        Event->Condition = FName(Case.Name);
        Event->PopulationAreaRef = FActorReference{Reference};
        EXPECT_TRUE(Event->IsFinal());
        auto* Controller = NewObject<UQuestConditionPopulationAreaType_Controller>(World());
        // The controller is wired by hand, and needs its condition and node before Start, which is
        // where it begins to listen.
        Controller->Owner = Event;
        Controller->Node = Pause;
        Controller->Start(Context);
        // Each of these two reports differs from the awaited one in a single point, first the area
        // and then the direction, so both have to match before the controller latches.
        Areas->OnPlayerAreaChanged(Elsewhere, Case.Awaited);
        Areas->OnPlayerAreaChanged(Area, Case.Other);
        EXPECT_FALSE(Controller->IsLatched()) << "another area, or the other way";
        Areas->OnPlayerAreaChanged(Area, Case.Awaited);
        EXPECT_TRUE(Controller->IsLatched());
        // The latch stays set until it is cleared. Without this line the last check could not tell
        // an old latch from a new one.
        Controller->SetLatched(false);
        Controller->Stop(Context);
        Areas->OnPlayerAreaChanged(Area, Case.Awaited);
        EXPECT_FALSE(Controller->IsLatched()) << "not heard after Stop";
    }
}

namespace
{
// Hears a spawn-population action's two events.
class USpawnActionListener : public UObject
{
    QS_CLASS(USpawnActionListener, UObject)
public:
    void OnSpawned(APopulationSimpleSpawner* Spawner, APawn* Pawn) { Heard.push_back({"spawned", Spawner, Pawn}); }
    void OnFailed(APopulationSimpleSpawner* Spawner, APawn* Pawn) { Heard.push_back({"failed", Spawner, Pawn}); }
    // Must be called before the action is activated, so that no report is missed. The delegates
    // are bound by object and function name, which is why the listener is a UObject.
    void Listen(USpawnPopulationActorAsyncAction& Action)
    {
        Action.Spawned.Add(TScriptDelegate<void(APopulationSimpleSpawner*, APawn*)>::Create(this, FName("OnSpawned"), &USpawnActionListener::OnSpawned));
        Action.Failed.Add(TScriptDelegate<void(APopulationSimpleSpawner*, APawn*)>::Create(this, FName("OnFailed"), &USpawnActionListener::OnFailed));
    }
    // The defaulted comparison takes the event's text and the two pointers by identity, so a whole
    // sequence can be checked in one expectation.
    struct FHeard
    {
        FString Event;
        APopulationSimpleSpawner* Spawner;
        APawn* Pawn;
        bool operator==(const FHeard&) const = default;
    };
    std::vector<FHeard> Heard;
};
} // namespace

QS_IMPLEMENT_CLASS(USpawnActionListener, "QuillstoneTests")

TEST_F(FVantrelPopulationAreaTest, TheSpawnActionStartsASpawnerForTheNpcAndReportsItOnceSpawned)
{
    EXPECT_EQ(USpawnPopulationActorAsyncAction::RunAsyncAction(nullptr, {}, {}, FVector(), 0.0f), nullptr) << "no world";
    World()->GetFirstPlayerController()->Possess(World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(500, 40, 0))));
    // The area only serves to find the world here. The action makes a spawner of its own and does
    // not use the area's entries.
    USpawnPopulationActorAsyncAction* Action =
        USpawnPopulationActorAsyncAction::RunAsyncAction(Area, TSoftClassPtr<UObject>(FSoftObjectPath(GuardPath)), {}, FVector(100, 200, 0), 90.0f);
    ASSERT_NE(Action, nullptr);
    EXPECT_EQ(Action->ContextWorld.Get(), World());
    EXPECT_EQ(Action->Spawner, nullptr) << "nothing before Activate";
    auto* Listener = NewObject<USpawnActionListener>(World());
    Listener->Listen(*Action);

    Action->Activate();
    APopulationSimpleSpawner* Spawner = Action->Spawner;
    ASSERT_NE(Spawner, nullptr);
    EXPECT_TRUE(Spawner->IsA(AVantrelPopulationSimpleSpawner::StaticClass()));
    EXPECT_EQ(Spawner->RowNames, std::vector<FName>{FName(FString("0_") + GuardPath)});
    ASSERT_EQ(Spawner->DynamicSpawnPoints.size(), 1u);
    EXPECT_EQ(Spawner->DynamicSpawnPoints[0]->GetActorLocation(), FVector(100, 200, 0)) << "the NPC appears where asked";
    EXPECT_NEAR(Spawner->DynamicSpawnPoints[0]->GetActorRotation().Yaw, 90.0, 1e-3);

    UActorStub* Member = nullptr;
    // Returning 1 ends the walk at the first stub, which is enough because the row stands for a
    // single NPC.
    World()->GetSubsystem<UCommunitySystemInterface>()->ForEachStubOfEntry(Spawner->CommunityHandle, Spawner->RowNames.at(0), [&](UActorStub* Stub) -> uint8 {
        Member = Stub;
        return 1;
    });
    ASSERT_NE(Member, nullptr);
    Spawner->OnStubNotified(Member->GetStubId());
    auto* Npc = World()->SpawnActor<APawn>(nullptr, FTransform(FVector(100, 200, 0)));
    // The spawn event carries only the stub's id. The pawn that gets reported is read from the
    // stub, so it must be set before the event is sent.
    Member->Pawn = Npc;
    Spawner->OnSpawnEvent(ESpawnEventType::Spawn, Member->GetStubId());
    // The same event is sent twice to show that the second goes unreported once the action has
    // ended.
    Spawner->OnSpawnEvent(ESpawnEventType::Spawn, Member->GetStubId());
    // The failed report comes first and without a pawn. It does not end the action, since the
    // spawned report still follows it.
    const std::vector<USpawnActionListener::FHeard> Expected{{"failed", Spawner, nullptr}, {"spawned", Spawner, Npc}};
    EXPECT_EQ(Listener->Heard, Expected) << "the action ends with the first spawn";
    EXPECT_FALSE(IsValid(Action));
}
