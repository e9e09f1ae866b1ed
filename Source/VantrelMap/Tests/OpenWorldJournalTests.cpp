// The open-world journal: its records and states, the change path to the map-pin service, region discovery and
// reveals, keys, quest starts, the mappable actors that follow it, and its save record under every version.
#include "FastTravelPoint.h"
#include "MappinSystemBlueprintLibrary.h"
#include "MappinSystemImpl.h"
#include "OpenWorld/OpenWorldJournalImpl.h"
#include "QuestStart.h"
#include "QuestSystemDouble.h"
#include "VantrelMapSettings.h"
#include "Content/DataTable.h"
#include "Core/Log.h"
#include "EngineTestFixture.h"
#include "FactsDB.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "GeneratedContent.h"
#include "MemorySaveArchive.h"
#include "Regions/RegionTypes.h"
#include "ServiceDoubles.h"
#include "TestGameplayTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{
using nlohmann::json;

// The first word 0xA is shared by the content records, while the quest-start test builds its quest
// GUID with 0xB, so the two can't collide. The same N therefore names one point in the content
// JSON, in the journal and, with index 0, in the pin service.
FGuid JournalTestGuid(uint32 N) { return FGuid(0xA, 0, 0, N); }

FString GuidText(const FGuid& Guid) { return Guid.ToString(FGuid::EFormat::Digits); }

// Builds one entry of a group's Mappins array. The defaults describe a plain undiscovered point,
// so a test spells out only what differs. The name follows from N: Record(1, ...) is called "Point
// 1", which later checks on names rely on.
json Record(uint32 N, const char* Kind, const char* Initial = "Invisible", bool bLockedOnRegionEnter = false)
{
    return json{{"Id", GuidText(JournalTestGuid(N))}, {"Name", QS::Printf("Point %u", N)}, {"MappinType", Kind},
                {"InitialState", Initial}, {"bLockedOnRegionEnter", bLockedOnRegionEnter}};
}

// Fixture for tests that run the real journal and pin service against generated content. A test
// sets the defaults it needs, calls Play, then acts on Journal or Mappins and reads results
// through StateOf, HasPin and Changes. Before Play no content records have been loaded.
class OpenWorldJournalTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Tags and the quest-system double are put in place before the base SetUp, and the
        // subsystems are looked up only after it, when the game instance can be asked for them.
        // TearDown removes the double last, after the engine side is gone.
        RegisterTestGameplayTags("OpenWorldJournalTags", {"Region.Test.Valley", "Region.Test.Hills", "Map.Test.Point", "Map.Test.Unlocked"});
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()}, {UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Journal = Cast<UOpenWorldJournalImpl>(GameInstance()->GetSubsystem<UOpenWorldJournalInterface>());
        Mappins = Cast<UMappinSystemImpl>(GameInstance()->GetSubsystem<UMappinSystemInterface>());
        ASSERT_TRUE(Journal && Mappins);
        // Keeps announcements in the order they arrive, so tests can check both how many there
        // were and their sequence. It listens to the journal, not to the pin service.
        Journal->OnMappinStateChangedDelegate.AddLambda([this](const FGuid& Guid, EMappinState State) { Changes.emplace_back(Guid, State); });
    }
    void TearDown() override
    {
        // Play ends in the reverse of its start: pins first, then the journal they were started
        // after. Tests that end play themselves clear bPlaying, so the two OnEndPlay calls are not
        // repeated here.
        if (bPlaying)
        {
            Mappins->OnEndPlay();
            Journal->OnEndPlay();
        }
        Content.reset();
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Writes the world's content asset (one group) and starts play as the world settings do: journal, then pins.
    void Play(const json& Records, const char* Region = "Region.Test.Valley")
    {
        // A test may play several times; emplace destroys the content of the previous play before
        // it makes the new one.
        Content.emplace();
        const FString WorldName = World()->GetName();
        // Each play its own package: an asset once loaded stays under its path for the process.
        static int32 Plays = 0;
        ++Plays;
        // The asset names its world by full object path, package then object, so a world called X
        // gives "/Game/Maps/X.X". Only an asset whose World matches the running world is picked up
        // by the journal.
        Content->Write(QS::Printf("/Game/Map/OW_Test_%d", Plays), json{{"Class", "/Script/VantrelMap.OpenWorldContent"},
                                                 {"World", "/Game/Maps/" + WorldName + "." + WorldName},
                                                 {"RegionTag", Region},
                                                 {"Groups", json::array({json{{"GroupName", "Test"}, {"Mappins", Records}}})}});
        // A decoy that belongs to another world. Its GUID 99 must stay unknown to the journal,
        // which shows that content is chosen by world and not merely by being present.
        Content->Write(QS::Printf("/Game/Map/OW_Elsewhere_%d", Plays), json{{"Class", "/Script/VantrelMap.OpenWorldContent"},
                                                      {"World", "/Game/Maps/Elsewhere.Elsewhere"},
                                                      {"Groups", json::array({json{{"Mappins", json::array({Record(99, "Village")})}}})}});
        Journal->OnBeginPlay();
        Mappins->OnBeginPlay();
        bPlaying = true;
        // Whatever was announced while starting up is dropped, so Changes holds only what the test
        // itself causes.
        Changes.clear();
    }
    // Kinds whose configuration demands a key.
    void RequireKey(EMappinType Type, const char* Key)
    {
        // The row is keyed by the kind's type name and put into the settings defaults.
        // LoadSettings must follow, because the pin service is already running and takes the new
        // table from there. The tests therefore call this after Play.
        auto* Table = NewObject<UDataTable>(nullptr, UDataTable::StaticClass(), FName("/Game/Map/DT_JournalTestKinds"));
        Table->SetRowStruct(FMappinConfigRow::StaticStruct());
        FMappinConfigRow Row;
        Row.Type = Type;
        Row.RequiredKey = FName(Key);
        Row.bVisibleInMap = true;
        Table->AddRow(FName(MappinTypeName(Type)), Row);
        ChangeDefaults<UVantrelMapSettings>()->MappinTypesConfig = TSoftObjectPtr<UDataTable>(Table);
        Mappins->LoadSettings();
    }
    FGameplayTag Tag(const char* Name) const { return FGameplayTag::RequestGameplayTag(FName(Name)); }
    // Reports a region's status to the journal directly, without a player or a region volume. bNew
    // tells a first entry from a repeated one; only the first discovers points.
    void EnterRegion(const char* Name, bool bNew = true)
    {
        FRegionData Region;
        Region.RegionTag = Tag(Name);
        Journal->OnRegionStatusUpdated(Region, bNew, true);
    }
    EMappinState StateOf(uint32 N) const { return Journal->GetMappinInstanceState(JournalTestGuid(N)); }
    // The pin service answers None as the type of an instance it doesn't hold, so that answer
    // stands for "no pin". Index 0 is used because each test record has a single instance.
    bool HasPin(uint32 N) const { return Mappins->GetMappinInstanceType(FMappinInstanceId::Make(JournalTestGuid(N), 0)) != EMappinType::None; }

    UOpenWorldJournalImpl* Journal = nullptr;
    UMappinSystemImpl* Mappins = nullptr;
    // Optional so that TearDown can destroy it at a chosen moment, before the engine fixture shuts
    // down, rather than when the fixture object itself goes away.
    std::optional<FGeneratedContent> Content;
    std::vector<std::pair<FGuid, EMappinState>> Changes;
    bool bPlaying = false;
};

TEST_F(OpenWorldJournalTest, TheWorldsContentIsRecordedAndReadsItsInitialStateUntilItChanges)
{
    Play(json::array({Record(1, "FastTravel"), Record(2, "Village", "Locked"), Record(3, "MainQuest")}));
    EXPECT_EQ(Journal->GetLoadedAssets().size(), 1u) << "only the current world's content";
    EXPECT_TRUE(Journal->IsContentMappinRecorded(JournalTestGuid(1)));
    EXPECT_FALSE(Journal->IsContentMappinRecorded(JournalTestGuid(99)));
    EXPECT_EQ(StateOf(1), EMappinState::Invisible);
    EXPECT_EQ(StateOf(2), EMappinState::Locked);
    // Record 3 also carries "Invisible" in its JSON, yet reads Regular: the initial state is
    // honoured only for open-world kinds. Regular is thus the fallback both here and for GUIDs
    // without a record.
    EXPECT_EQ(StateOf(3), EMappinState::Regular) << "a kind that is not open-world has no initial state";
    EXPECT_EQ(StateOf(42), EMappinState::Regular) << "a GUID never set";
    EXPECT_EQ(Journal->GetMappinState(FMappinInstanceId::Make(JournalTestGuid(2), 0)), EMappinState::Locked);
    EXPECT_EQ(Journal->GetMappinState(FMappinInstanceId{12345}), EMappinState::Regular);
    EXPECT_EQ(Journal->FindMappinRecord(JournalTestGuid(1))->Name, "Point 1");
    EXPECT_EQ(Journal->FindMappinRecord(JournalTestGuid(99)), nullptr);
}

TEST_F(OpenWorldJournalTest, AChangeStoresTheRequestedStateShowsThePinAndIsAnnouncedOnce)
{
    Play(json::array({Record(1, "FastTravel"), Record(3, "MainQuest")}));
    Journal->SetMappinInstanceState(JournalTestGuid(1), EMappinState::Completed, NAME_None);
    // Stored as asked (not as the initial state), so a save taken now keeps it.
    EXPECT_EQ(StateOf(1), EMappinState::Completed);
    // GetMappinStates holds only states that were really stored, whereas GetMappinInstanceState
    // falls back to the initial state. Checking the map separately shows the value is no fallback.
    EXPECT_TRUE(Journal->GetMappinStates().contains(JournalTestGuid(1)));
    EXPECT_TRUE(HasPin(1));
    EXPECT_EQ(Mappins->GetMappinInstanceState(FMappinInstanceId::Make(JournalTestGuid(1), 0)), EMappinState::Completed);
    Journal->SetMappinInstanceState(JournalTestGuid(1), EMappinState::Completed, NAME_None);
    EXPECT_THAT(Changes, testing::ElementsAre(std::pair(JournalTestGuid(1), EMappinState::Completed))) << "the same state again is not announced";

    // Hidden again: the pin goes.
    Journal->SetMappinInstanceState(JournalTestGuid(1), EMappinState::Invisible, NAME_None);
    EXPECT_FALSE(HasPin(1));

    // A kind that is neither open-world nor a quest start is announced but never stored.
    Changes.clear();
    // The announcement still goes out, so listeners hear of the change, but nothing is kept: the
    // state map has no entry for the kind and a save would not contain it.
    Journal->SetMappinInstanceState(JournalTestGuid(3), EMappinState::Completed, NAME_None);
    EXPECT_FALSE(Journal->GetMappinStates().contains(JournalTestGuid(3)));
    EXPECT_THAT(Changes, testing::ElementsAre(std::pair(JournalTestGuid(3), EMappinState::Completed)));

    // Unknown GUIDs and names change nothing.
    Changes.clear();
    // GUID 77 is in no content, and the second call uses the overload that finds a point by its
    // actor path. Both lookups fail before anything is stored or announced.
    Journal->SetMappinInstanceState(JournalTestGuid(77), EMappinState::Regular, NAME_None);
    Journal->SetMappinInstanceState(FString("/Game/Maps/Nowhere.Nowhere.PersistentLevel.Nothing"), EMappinState::Regular, NAME_None);
    EXPECT_TRUE(Changes.empty());
}

TEST_F(OpenWorldJournalTest, AKindThatDemandsAKeyChangesOnlyForThatKeyOrTheJournalsOwn)
{
    // Only the first record is affected by the key. The pixie has no demand configured and acts as
    // the control: region entry takes it from Invisible to Unknown, so the same calls do work for
    // a kind without a key.
    Play(json::array({Record(1, "FastTravel"), Record(2, "NanoPoiPixie")}));
    RequireKey(EMappinType::FastTravel, "Tower");
    EnterRegion("Region.Test.Valley");
    Journal->DebugUnlockAllFastTravelDestinations();
    EXPECT_EQ(Journal->RevealMappinsInRegion(Tag("Region.Test.Valley")), 0) << "the pixie was already found on entry";
    Journal->SetMappinInstanceState(JournalTestGuid(1), EMappinState::Regular, FName("Other"));
    EXPECT_EQ(StateOf(1), EMappinState::Invisible) << "neither discovery, reveals, the debug unlock nor a wrong key";
    EXPECT_EQ(StateOf(2), EMappinState::Unknown);
    Journal->SetMappinInstanceState(JournalTestGuid(1), EMappinState::Regular, FName("Tower"));
    EXPECT_EQ(StateOf(1), EMappinState::Regular);
    // The journal's own key passes any configured demand. The save restore depends on this, as a
    // saved state carries no key of its own.
    Journal->SetMappinInstanceState(JournalTestGuid(1), EMappinState::Completed, UOpenWorldJournalImpl::MasterKey);
    EXPECT_EQ(StateOf(1), EMappinState::Completed);
}

TEST_F(OpenWorldJournalTest, EnteringANewRegionDiscoversItsPointsByKind)
{
    struct FCase
    {
        bool bInvisibleByDefault;
        EMappinState Pixie, Tower, Village, Locked, Hills;
    };
    // Expected states after a first entry, with points starting shown and then starting invisible.
    // The setting swaps the outcome for pixie and village: shown by default gives Unknown and
    // Regular, invisible by default leaves both Invisible. The tower goes from Unknown to Regular,
    // and a point locked on region entry stays Invisible in both rows.
    const FCase Cases[] = {
        {false, EMappinState::Unknown, EMappinState::Unknown, EMappinState::Regular, EMappinState::Invisible, EMappinState::Invisible},
        {true, EMappinState::Invisible, EMappinState::Regular, EMappinState::Invisible, EMappinState::Invisible, EMappinState::Invisible},
    };
    for (const FCase& Case : Cases)
    {
        // Set before Play so that the whole run, from loading to region entry, sees the same
        // value.
        ChangeDefaults<UVantrelMapSettings>()->MappinsInvisibleByDefault = Case.bInvisibleByDefault;
        Play(json::array({Record(1, "NanoPoiPixie"), Record(2, "NanoPoiTower"), Record(3, "Village"), Record(4, "Village", "Invisible", true)}));
        EnterRegion("Region.Test.Valley", false);
        EXPECT_TRUE(Changes.empty()) << "a region entered again changes nothing";
        EnterRegion("Region.Test.Hills");
        EXPECT_TRUE(Changes.empty()) << "another region's entry changes nothing";
        EnterRegion("Region.Test.Valley");
        const std::string Where = Case.bInvisibleByDefault ? "invisible by default" : "shown by default";
        EXPECT_EQ(StateOf(1), Case.Pixie) << Where;
        EXPECT_EQ(StateOf(2), Case.Tower) << Where;
        EXPECT_EQ(StateOf(3), Case.Village) << Where;
        EXPECT_EQ(StateOf(4), Case.Locked) << Where << ": locked on region entry";
        // Each case needs a journal with no memory of the last one, in states as well as
        // discovered regions, so play is ended by hand inside the loop. Clearing bPlaying keeps
        // TearDown from ending it again if this was the last case.
        Mappins->OnEndPlay();
        Journal->OnEndPlay();
        bPlaying = false;
        // Ending play drops both halves of the journal's data: the stored states and the records
        // loaded from content. Without that, the next case would start with points already
        // discovered.
        EXPECT_TRUE(Journal->GetMappinStates().empty());
        EXPECT_EQ(Journal->FindMappinRecord(JournalTestGuid(1)), nullptr);
    }
}

TEST_F(OpenWorldJournalTest, RevealsCountThePinsTheyMakeShowAndRevealAllKeepsCompletedPoints)
{
    // Four points that part ways on a reveal: a pixie is revealed only as far as Unknown, a
    // fast-travel point likewise, while village and medic become Regular. The returned count is
    // about pins that become visible, so a state can change while the count stays 0.
    Play(json::array({Record(1, "NanoPoiPixie"), Record(2, "Village", "Invisible", true), Record(3, "FastTravel"), Record(4, "NPCMedic")}));
    // Undiscovered: Unknown (Invisible counts only while points start invisible).
    Journal->SetMappinInstanceState(JournalTestGuid(1), EMappinState::Unknown, NAME_None);
    Journal->SetMappinInstanceState(JournalTestGuid(4), EMappinState::Unknown, NAME_None);
    EXPECT_EQ(Journal->RevealMappinsInRegion(Tag("Region.Test.Hills")), 0);
    // The pixie is Unknown already (its reveal state), the medic is revealed as Regular.
    EXPECT_EQ(Journal->RevealMappinsInRegion(Tag("Region.Test.Valley")), 1);
    EXPECT_EQ(StateOf(4), EMappinState::Regular);
    EXPECT_EQ(StateOf(2), EMappinState::Invisible) << "not undiscovered while points start shown";
    EXPECT_EQ(Journal->RevealMappinsInRegion(Tag("Region.Test.Valley")), 0) << "a region already discovered";

    // The setting is read at the time of the call, so flipping it in mid-play makes Invisible
    // count as undiscovered at once. The second and third records, passed over until now, are
    // picked up by the next reveal of the same region.
    ChangeDefaults<UVantrelMapSettings>()->MappinsInvisibleByDefault = true;
    EXPECT_EQ(Journal->RevealMappinsInRegion(Tag("Region.Test.Valley")), 0) << "the village and the point have no pin to show";
    EXPECT_EQ(StateOf(2), EMappinState::Regular) << "locked on region entry does not matter to reveals";
    EXPECT_EQ(StateOf(3), EMappinState::Unknown);
    ChangeDefaults<UVantrelMapSettings>()->MappinsInvisibleByDefault = false;

    Journal->SetMappinInstanceState(JournalTestGuid(3), EMappinState::Completed, NAME_None);
    // Revealing everything goes further than revealing a region: the pixie, which the region
    // reveal left at Unknown, becomes Regular here. Completed is kept, since overwriting it would
    // take an unlocked destination away from the player.
    Journal->RevealAllMappins();
    EXPECT_EQ(StateOf(1), EMappinState::Regular);
    EXPECT_EQ(StateOf(3), EMappinState::Completed) << "an unlocked fast-travel point stays unlocked";
}

TEST_F(OpenWorldJournalTest, SetForAllOfTypeAndTheDebugUnlockTouchOnlyTheirKind)
{
    // The village stands beside two points of the other kind so that each bulk change has
    // something it must leave alone. The debug unlock gives Completed, not Regular.
    Play(json::array({Record(1, "FastTravel"), Record(2, "FastTravel"), Record(3, "Village")}));
    Journal->DebugUnlockAllFastTravelDestinations();
    EXPECT_EQ(StateOf(1), EMappinState::Completed);
    EXPECT_EQ(StateOf(2), EMappinState::Completed);
    EXPECT_EQ(StateOf(3), EMappinState::Invisible);
    Journal->SetMappinStateForAllOfType(EMappinType::Village, EMappinState::Unknown, NAME_None);
    EXPECT_EQ(StateOf(3), EMappinState::Unknown);
    EXPECT_EQ(StateOf(1), EMappinState::Completed);
}

TEST_F(OpenWorldJournalTest, AQuestStartIsRecordedInvisibleOnceAndItsActorIsKeyedByItsQuest)
{
    // The actor class for quest starts comes from the settings, so it has to be set before
    // SpawnQuestStart is called.
    ChangeDefaults<UVantrelMapSettings>()->QuestStartBPActorClass = AQuestStart::StaticClass();
    // Played with no records at all, so the one found below for the quest can only come from
    // SpawnQuestStart.
    Play(json::array());
    const FGuid Quest(0xB, 0, 0, 1);
    Journal->SpawnQuestStart(Quest, EMappinType::NanoPOIQuestStart, FVector(100, 0, 0));
    EXPECT_EQ(Journal->GetMappinInstanceState(Quest), EMappinState::Invisible);
    ASSERT_NE(Journal->FindMappinRecord(Quest), nullptr);
    EXPECT_EQ(Journal->FindMappinRecord(Quest)->MappinType, FName("NanoPOIQuestStart"));
    AQuestStart* Start = nullptr;
    // The spawned actor is found through the world by its QuestGuid, the same GUID the journal
    // uses as the key of the record. That shared GUID is what links the actor's requests to the
    // right state.
    for (AActor* Actor : World()->GetActors())
    {
        if (auto* Found = Cast<AQuestStart>(Actor); Found && Found->QuestGuid == Quest)
        {
            Start = Found;
        }
    }
    ASSERT_NE(Start, nullptr);
    EXPECT_TRUE(Start->IsActorTickEnabled());
    Start->TryToSetMappinState(EMappinState::Completed);
    EXPECT_EQ(Journal->GetMappinInstanceState(Quest), EMappinState::Invisible) << "a quest start ignores Completed";
    Start->TryToSetMappinState(EMappinState::Regular);
    EXPECT_EQ(Journal->GetMappinInstanceState(Quest), EMappinState::Regular);
    // Spawned again, it keeps the state it has.
    Journal->SpawnQuestStart(Quest, EMappinType::NanoPOIQuestStart, FVector(100, 0, 0));
    EXPECT_EQ(Journal->GetMappinInstanceState(Quest), EMappinState::Regular);
}

TEST_F(OpenWorldJournalTest, NameKeysCompareWithoutCaseAfterTheFirstDot)
{
    // The key drops everything up to the first dot, turns the colon into a dot and lowers the
    // case. "/Game/Maps/Demo.Demo:PersistentLevel.Point_1" is cut to
    // "Demo:PersistentLevel.Point_1" and ends as "demo.persistentlevel.point_1". The package path
    // plays no part, so the next line gives the same key from another folder. Text without a dot
    // is kept whole.
    EXPECT_EQ(UOpenWorldJournalImpl::MakeMappinNameKey("/Game/Maps/Demo.Demo:PersistentLevel.Point_1"), "demo.persistentlevel.point_1");
    EXPECT_EQ(UOpenWorldJournalImpl::MakeMappinNameKey("/Other/Place.DEMO.PersistentLevel.Point_1"), "demo.persistentlevel.point_1");
    EXPECT_EQ(UOpenWorldJournalImpl::MakeMappinNameKey("NoDot"), "nodot");
}

// --- mappable actors ---

class MappableActorTest : public OpenWorldJournalTest
{
protected:
    // Places an actor and the content record that refers to it, in an order that serves both. The
    // actor must exist first, as the record needs its path name; its construction is finished only
    // after Play, so that it finds a loaded journal when it comes alive. Configure runs in
    // between, while properties can still be set ahead of construction.
    template <typename T>
    T* PlaceAndPlay(const char* Kind, const char* Initial, const FVector& At, const std::function<void(T&)>& Configure = nullptr)
    {
        // Counts on across tests and cases, so that each actor gets a name, and with it a path,
        // that no earlier one had.
        static int32 Placed = 0;
        FActorSpawnParameters Params;
        Params.Name = FName(QS::Printf("MappablePoint%d", ++Placed));
        Params.bDeferConstruction = true;
        T* Actor = World()->template SpawnActor<T>(T::StaticClass(), FTransform(At), Params);
        if (Configure)
        {
            Configure(*Actor);
        }
        json Point = Record(1, Kind, Initial);
        // Ties record 1 to the placed actor by path. StateOf(1) therefore reads the state of
        // whatever actor this function returned.
        Point["ActorRef"] = {{"Class", "/Script/VantrelSystem.StaticMappinableReference"}, {"Actor", Actor->GetPathName()}};
        Play(json::array({Point}));
        Actor->FinishSpawning(FTransform(At));
        return Actor;
    }
    // Moves the pawn at once and does nothing else. Discovery happens in the point's Tick, so a
    // test must tick the point after calling this.
    void PlayerAt(const FVector& At)
    {
        APawn* Pawn = World()->GetFirstPlayerController()->GetPawn();
        Pawn->SetActorLocation(At);
    }
};

TEST_F(MappableActorTest, AnUndiscoveredPointTicksAndIsDiscoveredStrictlyInsideItsRadius)
{
    struct FCase
    {
        const char* Name;
        // Left empty, the actor uses its default radius of 2000. A given value replaces it even if
        // it is 0, which is why this is an optional and not a plain number.
        std::optional<float> Radius;
        double PlayerX;
        bool bDiscovered;
    };
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // The distance must be smaller than the radius, so 1999 discovers and 2000 does not, and a
    // radius of 0 fails even with the player on the spot. The negative row guards against
    // comparing squares alone: (-5) squared is 25, and 0 < 25 would wrongly discover. NaN makes an
    // ordered comparison false.
    const FCase Cases[] = {
        {"inside the default 2000", std::nullopt, 1999.0, true}, {"at the default radius", std::nullopt, 2000.0, false},
        {"inside its own radius", 300.0f, 299.0, true},         {"a radius of 0", 0.0f, 0.0, false},
        {"a negative radius", -5.0f, 0.0, false},                {"a radius that is not finite", NaN, 0.0, false},
    };
    for (const FCase& Case : Cases)
    {
        ATimeSkipPoint* Point = PlaceAndPlay<ATimeSkipPoint>("TimeSkip", "Unknown", FVector(0, 0, 0),
                                                             [&](ATimeSkipPoint& P) { P.CustomDetectionRadius = Case.Radius; });
        EXPECT_TRUE(Point->IsActorTickEnabled()) << Case.Name;
        PlayerAt(FVector(Case.PlayerX, 0, 0));
        Point->Tick(0.1f);
        EXPECT_EQ(StateOf(1), Case.bDiscovered ? EMappinState::Regular : EMappinState::Unknown) << Case.Name;
        // Ticking serves only the search for the player, so it ends with discovery and goes on
        // otherwise.
        EXPECT_EQ(Point->IsActorTickEnabled(), !Case.bDiscovered) << Case.Name;
        Point->Destroy();
        Mappins->OnEndPlay();
        Journal->OnEndPlay();
        bPlaying = false;
    }
}

TEST_F(MappableActorTest, AnInvisiblePointTicksButIsPromotedOnlyWhilePointsStartInvisible)
{
    // The point and the player stay in place; only the setting changes between the two ticks. This
    // shows that an Invisible point keeps ticking and consults the setting on each tick, rather
    // than once when it starts.
    ATimeSkipPoint* Point = PlaceAndPlay<ATimeSkipPoint>("TimeSkip", "Invisible", FVector::ZeroVector());
    PlayerAt(FVector(10, 0, 0));
    EXPECT_TRUE(Point->IsActorTickEnabled());
    Point->Tick(0.1f);
    EXPECT_EQ(StateOf(1), EMappinState::Invisible);
    ChangeDefaults<UVantrelMapSettings>()->MappinsInvisibleByDefault = true;
    Point->Tick(0.1f);
    EXPECT_EQ(StateOf(1), EMappinState::Regular);
    EXPECT_FALSE(Point->IsActorTickEnabled());
    // A state set elsewhere reaches the actor through the journal's event.
    Journal->SetMappinInstanceState(JournalTestGuid(1), EMappinState::Unknown, NAME_None);
    EXPECT_TRUE(Point->IsActorTickEnabled());
}

TEST_F(MappableActorTest, CompletingAFastTravelPointRaisesItsFactOnceAndItsTagEachTime)
{
    UFactsDB* Facts = GameInstance()->GetSubsystem<UTestQuestSystem>()->GetFactsDB();
    std::vector<FGameplayTag> Tags;
    // Collects one tag for each request made through the actor. Direct calls on the journal, such
    // as the one that sets Regular below, don't raise it, so four TryToSetMappinState calls give
    // four tags, whatever became of each request.
    Journal->OnTryToSetFastTravelMappinState.AddLambda([&](FGameplayTag Tag) { Tags.push_back(Tag); });
    AFastTravelPoint* Point = PlaceAndPlay<AFastTravelPoint>("FastTravel", "Locked", FVector::ZeroVector(), [this](AFastTravelPoint& P) {
        P.GameplayTag = Tag("Map.Test.Point");
        P.UnlockedFactTag = Tag("Map.Test.Unlocked");
    });
    EXPECT_FALSE(Point->IsActorTickEnabled()) << "a locked point does not tick";
    Point->TryToSetMappinState(EMappinState::Completed);
    EXPECT_EQ(StateOf(1), EMappinState::Locked) << "a locked point cannot be completed";
    // The fact counts up although the locked state refused the change. It rises to 2 with the
    // request that succeeds and then stays, because a point that is already Completed does not
    // raise it again.
    EXPECT_EQ(Facts->FactGetInt(Tag("Map.Test.Unlocked")), 1);
    Journal->SetMappinInstanceState(JournalTestGuid(1), EMappinState::Regular, NAME_None);
    Point->TryToSetMappinState(EMappinState::Completed);
    EXPECT_EQ(StateOf(1), EMappinState::Completed);
    EXPECT_EQ(Facts->FactGetInt(Tag("Map.Test.Unlocked")), 2);
    Point->TryToSetMappinState(EMappinState::Completed);
    EXPECT_EQ(Facts->FactGetInt(Tag("Map.Test.Unlocked")), 2) << "already completed";
    Point->TryToSetMappinState(EMappinState::Locked);
    EXPECT_EQ(StateOf(1), EMappinState::Completed) << "only Regular and Completed are asked for";
    EXPECT_EQ(Tags.size(), 4u);
}

TEST_F(MappableActorTest, APointOnAnActorIsShownByThePinServicesRegistrationAtItsCacheOrActorPlace)
{
    PlaceAndPlay<ANPCMedic>("NPCMedic", "Invisible", FVector(500, 600, 0));
    const FMappinInstanceId Id = FMappinInstanceId::Make(JournalTestGuid(1), 0);
    // Unlike a point without an actor, this one has a pin even while Invisible, since the actor
    // registers it with the pin service. The state then decides only whether the pin is listed for
    // a map.
    ASSERT_TRUE(HasPin(1));
    EXPECT_EQ(Mappins->GetMappinInstanceLocation(Id), FVector(500, 600, 0));
    // The lists for each target are brought up to date by the service's Tick, so the state change
    // further down also needs a tick before the pin appears on the world map.
    Mappins->Tick(0.1f);
    EXPECT_FALSE(Mappins->GetMappinInstancesForTarget(EMappinTarget::WorldMap).contains(Id)) << "Invisible";
    Journal->SetMappinInstanceState(JournalTestGuid(1), EMappinState::Regular, NAME_None);
    Mappins->Tick(0.1f);
    EXPECT_TRUE(Mappins->GetMappinInstancesForTarget(EMappinTarget::WorldMap).contains(Id));
}

// --- the script library ---

TEST_F(OpenWorldJournalTest, TheLibraryNamesUnknownPointsByTheSettingsAndTracksByToggling)
{
    ChangeDefaults<UVantrelMapSettings>()->UnknownFastTravelMappinName = FText::FromString("Unknown shrine");
    ChangeDefaults<UVantrelMapSettings>()->UnknownMappinText = FText::FromString("Unknown place");
    Play(json::array({Record(1, "FastTravel"), Record(2, "Village")}));
    Journal->SetMappinInstanceState(JournalTestGuid(1), EMappinState::Unknown, NAME_None);
    Journal->SetMappinInstanceState(JournalTestGuid(2), EMappinState::Unknown, NAME_None);
    const FMappinInstanceId Point = FMappinInstanceId::Make(JournalTestGuid(1), 0);
    const FMappinInstanceId Village = FMappinInstanceId::Make(JournalTestGuid(2), 0);
    EXPECT_EQ(UMappinSystemBlueprintLibrary::GetMappinInstanceDescription(Mappins, Point).ToString(), "Unknown shrine");
    EXPECT_EQ(UMappinSystemBlueprintLibrary::GetMappinInstanceDescription(Mappins, Village).ToString(), "Unknown place");
    EXPECT_EQ(UMappinSystemBlueprintLibrary::GetMappinInstanceDescription(Mappins, FMappinInstanceId{5}).ToString(), "");
    EXPECT_EQ(UMappinSystemBlueprintLibrary::GetMappinInstanceState(Mappins, Point), EMappinState::Unknown);
    // The library answers None for an id that has no pin, whereas the journal answers Regular for
    // an unknown id. Callers can tell a missing pin from a regular one only through the library.
    EXPECT_EQ(UMappinSystemBlueprintLibrary::GetMappinInstanceState(Mappins, FMappinInstanceId{5}), EMappinState::None);
    EXPECT_EQ(UMappinSystemBlueprintLibrary::GetOpenWorldContentMappin(Mappins, Point).Name, "Point 1");

    const FMappinInstanceId Player = Mappins->AddPlayerMappin(FVector::ZeroVector(), FRotator());
    const FMappinInstanceId Quest = Mappins->AddMappin(EMappinType::MainQuest, FGuid(3, 3, 3, 3), 0, FVector(), EMappinDayPhaseType::None, false, false);
    EXPECT_TRUE(UMappinSystemBlueprintLibrary::IsMappinTrackable(Mappins, Point));
    EXPECT_FALSE(UMappinSystemBlueprintLibrary::IsMappinTrackable(Mappins, Player));
    EXPECT_FALSE(UMappinSystemBlueprintLibrary::IsMappinTrackable(Mappins, Quest));
    EXPECT_FALSE(UMappinSystemBlueprintLibrary::IsMappinTrackable(Mappins, FMappinInstanceId{5}));

    std::vector<FString> Heard;
    Mappins->OnMappinTrackedDelegate.AddLambda([&](FMappinInstanceId) { Heard.push_back("tracked"); });
    Mappins->OnMappinUntrackedDelegate.AddLambda([&](FMappinInstanceId) { Heard.push_back("untracked"); });
    UMappinSystemBlueprintLibrary::ToggleMappinTracked(Mappins, Point);
    UMappinSystemBlueprintLibrary::ToggleMappinTracked(Mappins, Point);
    EXPECT_FALSE(Mappins->IsAnyMappinTracked());
    EXPECT_THAT(Heard, testing::ElementsAre("tracked", "untracked"));

    // The iterator walks a snapshot and keeps its position.
    Mappins->Tick(0.1f);
    auto* Iterator = NewObject<UMappinInstanceIterator>(GameInstance());
    // Initialize copies the ids shown at that moment. The player pin is removed only afterwards,
    // and the walk must still take as many steps as were counted before the removal.
    Iterator->Initialize(Mappins, EMappinTarget::WorldMap);
    const size_t Shown = Mappins->GetMappinInstancesForTarget(EMappinTarget::WorldMap).size();
    ASSERT_GT(Shown, 0u);
    Mappins->RemoveMappin(Player);
    size_t Walked = 0;
    // IsValid reports through its out parameter, so the comma expression calls it first and then
    // tests the value it wrote.
    for (bool bValid = true; Iterator->IsValid(bValid), bValid; Iterator->Increment())
    {
        ++Walked;
    }
    EXPECT_EQ(Walked, Shown);
    Iterator->Initialize(Mappins, EMappinTarget::WorldMap);
    bool bValid = true;
    Iterator->IsValid(bValid);
    EXPECT_FALSE(bValid) << "initialised again, it keeps its position at the end";
    auto* OnCount = NewObject<UMappinInstanceIterator>(GameInstance());
    // Count is the end marker of the targets and has no list, so the iterator is at its end from
    // the start.
    OnCount->Initialize(Mappins, EMappinTarget::Count);
    OnCount->IsValid(bValid);
    EXPECT_FALSE(bValid);
    // Preset to 9 so that the check can tell an id that was reset to the default from one that was
    // left untouched.
    FMappinInstanceId Outside{9};
    OnCount->GetMappinInstanceId(Outside);
    EXPECT_EQ(Outside, FMappinInstanceId());
}

TEST(MappinLibrary, IdentifiersConvertAsUnsignedDigitsAndSignedValuesAndInfosMatchTheirExactClass)
{
    // All 64 bits are set. As unsigned digits that is 18446744073709551615, and the same bits read
    // as a signed number are -1, so the conversion to int64 and back loses nothing.
    const FMappinInstanceId Max{~0ull};
    EXPECT_EQ(UMappinSystemBlueprintLibrary::GetMappinInstanceIdString(Max), "18446744073709551615");
    EXPECT_EQ(UMappinInstanceHelper::ConventMappinInstanceIdToInt64(Max), -1);
    EXPECT_EQ(UMappinSystemBlueprintLibrary::MakeMappinInstanceIdFromInt64(-1), Max);
    FOpenWorldContentMappin Mappin;
    auto* Vendor = NewObject<UVendorMappinAdditionalInfo>();
    // The null entry comes first on purpose: the search has to step over it to reach the vendor
    // info. A base class doesn't match either, as the UObject lookup shows.
    Mappin.AdditionalInfos = {nullptr, Vendor};
    EXPECT_EQ(UMappinSystemBlueprintLibrary::FindMappinAdditionalInfo(Mappin, UVendorMappinAdditionalInfo::StaticClass()), Vendor);
    EXPECT_EQ(UMappinSystemBlueprintLibrary::FindMappinAdditionalInfo(Mappin, UOpenWorldMappinAdditionalInfo::StaticClass()), nullptr);
    EXPECT_EQ(UMappinSystemBlueprintLibrary::FindMappinAdditionalInfo(Mappin, ULongDescriptionTextOverride::StaticClass()), nullptr);
    EXPECT_EQ(UMappinSystemBlueprintLibrary::FindMappinAdditionalInfo(Mappin, UObject::StaticClass()), nullptr);
    const std::vector<FName> Names = UOpenWorldContent::GetOpenWorldMappinTypeNames();
    ASSERT_EQ(Names.size(), 33u);
    EXPECT_EQ(Names.front(), FName("FastTravel"));
    EXPECT_EQ(Names.back(), FName("CustomOpenWorld"));
}

// --- the save record ---

class FJournalRecordLayout
{
public:
    template <typename T>
    FJournalRecordLayout& Raw(T Value)
    {
        // Copies the value's bytes as they lie in memory. Fields are appended one at a time, so no
        // struct padding gets in; the casts at the calls fix each field's width.
        const auto* At = reinterpret_cast<const uint8*>(&Value);
        Bytes.insert(Bytes.end(), At, At + sizeof(T));
        return *this;
    }
    std::vector<uint8> Bytes;
};

// The expected bytes, written by hand and not by the code under test. Both layouts start with an
// int32 count of 2. From V2 on an entry is a 16-byte GUID and a state byte, 4 + 2 * 17 = 38 bytes
// in all; before that it is an 8-byte id and a state byte, 4 + 2 * 9 = 22.
std::vector<uint8> JournalRecordBytes(ESaveVersion Version)
{
    FJournalRecordLayout L;
    if (Version >= ESaveVersion::SavingOpenWorldJournalV2)
    {
        L.Raw(int32(2)).Raw(uint32(1)).Raw(uint32(0)).Raw(uint32(0)).Raw(uint32(5)).Raw(uint8(5));
        L.Raw(uint32(2)).Raw(uint32(0)).Raw(uint32(0)).Raw(uint32(0)).Raw(uint8(3));
    }
    else
    {
        L.Raw(int32(2)).Raw(uint64(0x1122334455667788ull)).Raw(uint8(5)).Raw(uint64(9)).Raw(uint8(3));
    }
    return L.Bytes;
}

class JournalSaveRecordVersions : public testing::TestWithParam<uint16>
{
};

TEST_P(JournalSaveRecordVersions, TheRecordReadsItsVersionsLayoutAndDropsTheOldForm)
{
    const auto Version = ESaveVersion(GetParam());
    FMemorySaveArchive Reader(Version, JournalRecordBytes(Version));
    FOpenWorldJournalSaveRecord Record;
    // Filled beforehand so that reading must replace the old contents. If Read merged, this entry
    // would show up in the new layout's result and keep the old layout's result from being empty.
    Record.MappinStates = {{FGuid(8, 8, 8, 8), EMappinState::Locked}};
    ASSERT_TRUE(Record.Read(Reader)) << Reader.GetErrorText();
    EXPECT_EQ(Reader.ReadAt, Reader.Bytes.size()) << "every byte of the version is read";
    if (Version >= ESaveVersion::SavingOpenWorldJournalV2)
    {
        EXPECT_EQ(Record.MappinStates, (std::map<FGuid, EMappinState>{{FGuid(1, 0, 0, 5), EMappinState::Completed}, {FGuid(2, 0, 0, 0), EMappinState::Unknown}}));
    }
    else
    {
        // The old entries are keyed by 64-bit ids rather than GUIDs, so they are dropped. They
        // must still be read to the end, otherwise whatever follows the record would be read from
        // the wrong place.
        EXPECT_TRUE(Record.MappinStates.empty());
    }
}

std::vector<uint16> JournalRecordVersions()
{
    std::vector<uint16> Versions;
    // Runs over the numeric values from the first version with a journal record up to and
    // including Current, so a version added later is tested without touching this list.
    for (uint16 Version = uint16(ESaveVersion::SavingOpenWorldJournal); Version <= uint16(ESaveVersion::Current); ++Version)
    {
        Versions.push_back(Version);
    }
    return Versions;
}

INSTANTIATE_TEST_SUITE_P(EverySaveVersion, JournalSaveRecordVersions, testing::ValuesIn(JournalRecordVersions()));

TEST(OpenWorldJournalSaveRecord, WritingGivesTheCurrentLayout)
{
    FOpenWorldJournalSaveRecord Record;
    Record.MappinStates = {{FGuid(1, 0, 0, 5), EMappinState::Completed}, {FGuid(2, 0, 0, 0), EMappinState::Unknown}};
    FMemorySaveArchive Writer(ESaveVersion::Current);
    Record.Write(Writer);
    // Comparing bytes also fixes the order of entries: the map sorts by GUID, so the one starting
    // with 1 is written before the one starting with 2, as in the expected layout.
    EXPECT_EQ(Writer.Bytes, JournalRecordBytes(ESaveVersion::Current));
}

TEST(OpenWorldJournalSaveRecord, ADamagedRecordIsRefusedNamingTheSectionAndTheListAndKeepsNothing)
{
    struct FCase
    {
        const char* Name;
        ESaveVersion Version;
        std::vector<uint8> Bytes;
        const char* Error;
    };
    const auto Bytes = [](const std::function<void(FJournalRecordLayout&)>& Write) {
        FJournalRecordLayout L;
        Write(L);
        return L.Bytes;
    };
    // The count is checked against the bytes that remain before entries are read. Two entries need
    // 34 bytes where only 17 follow, and a million old ones need 9,000,000 where 8 follow. In the
    // last case the size is right, so the error names entry 0 and its state, 6.
    const FCase Cases[] = {
        {"a negative count", ESaveVersion::Current, Bytes([](auto& L) { L.Raw(int32(-1)); }), "OpenWorldJournalImpl: mappin states count -1"},
        {"a count beyond the section", ESaveVersion::Current, Bytes([](auto& L) { L.Raw(int32(2)).Raw(uint32(1)).Raw(uint32(0)).Raw(uint32(0)).Raw(uint32(0)).Raw(uint8(4)); }),
         "OpenWorldJournalImpl: mappin states count 2"},
        {"an old count beyond the section", ESaveVersion::SavingOpenWorldJournal, Bytes([](auto& L) { L.Raw(int32(1000000)).Raw(uint64(1)); }),
         "OpenWorldJournalImpl: mappin states count 1000000"},
        {"a state that names none", ESaveVersion::Current,
         Bytes([](auto& L) { L.Raw(int32(1)).Raw(uint32(1)).Raw(uint32(0)).Raw(uint32(0)).Raw(uint32(0)).Raw(uint8(6)); }),
         "OpenWorldJournalImpl: mappin states entry 0 has state 6"},
    };
    for (const FCase& Case : Cases)
    {
        FMemorySaveArchive Reader(Case.Version, Case.Bytes);
        FOpenWorldJournalSaveRecord Record;
        EXPECT_FALSE(Record.Read(Reader)) << Case.Name;
        EXPECT_TRUE(Record.MappinStates.empty()) << Case.Name;
        // Looks for the expected text inside the error, so the archive may add words of its own
        // around it.
        EXPECT_NE(Reader.GetErrorText().find(Case.Error), FString::npos) << Case.Name << ": " << Reader.GetErrorText();
    }
}

TEST_F(OpenWorldJournalTest, ASavedGameRestoresItsStatesThroughTheChangePathAndDropsUnknownRecords)
{
    Play(json::array({Record(1, "FastTravel"), Record(2, "Village")}));
    RequireKey(EMappinType::FastTravel, "Tower");
    FOpenWorldJournalSaveRecord Saved;
    // One saved state for a kind that demands a key, one for a kind that doesn't, and one for GUID
    // 50, which the loaded content has no record of.
    Saved.MappinStates = {{JournalTestGuid(1), EMappinState::Completed}, {JournalTestGuid(2), EMappinState::Regular}, {JournalTestGuid(50), EMappinState::Regular}};
    FMemorySaveArchive Writer(ESaveVersion::Current);
    Saved.Write(Writer);
    FMemorySaveArchive Reader(ESaveVersion::Current, Writer.Bytes);
    ASSERT_TRUE(Journal->Load(Reader));
    EXPECT_EQ(StateOf(1), EMappinState::Completed) << "the restore passes the journal's own key";
    EXPECT_EQ(StateOf(2), EMappinState::Regular);
    EXPECT_FALSE(Journal->GetMappinStates().contains(JournalTestGuid(50)));
    EXPECT_TRUE(HasPin(1));
    // Restored states travel the same path as ordinary changes, so pins are made and listeners are
    // told. The two known points are announced; the dropped one is not.
    EXPECT_EQ(Changes.size(), 2u);

    // Saving again shows that the drop is lasting: the new record holds two entries, not the three
    // that were loaded.
    FMemorySaveArchive Again(ESaveVersion::Current);
    ASSERT_TRUE(Journal->Save(Again));
    FOpenWorldJournalSaveRecord Reread;
    FMemorySaveArchive ReadBack(ESaveVersion::Current, Again.Bytes);
    ASSERT_TRUE(Reread.Read(ReadBack));
    EXPECT_EQ(Reread.MappinStates, (std::map<FGuid, EMappinState>{{JournalTestGuid(1), EMappinState::Completed}, {JournalTestGuid(2), EMappinState::Regular}}));
}
} // namespace
