// The quest start-spot registry: every quest asset's start spot as pins of the map, kept up with its source.
#include "QuestStartSpotRegistry.h"
#include "GameFrameworkDoubles.h"
#include "MappinSource.h"
#include "PopulationDoubles.h"
#include "ProgressionDoubles.h"
#include "Quest.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "Framework/StaticMeshActor.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// A transport the test moves by hand.
class UTestTransportMappinSource : public UTransportMappinSource
{
    // The location is read from Where on each call, so a test moves the spot by writing to that
    // field and refreshing.
    QS_CLASS(UTestTransportMappinSource, UTransportMappinSource)
public:
    void GetTransportLocation(FVector& OutLocation) const override { OutLocation = Where; }
    FVector Where;
};

// Answers with the name the test put in Reference, so a case can choose between a named reference
// and NAME_None.
class UTestMappinReference : public UQuestMappinReference
{
    QS_CLASS(UTestMappinReference, UQuestMappinReference)
public:
    void GetMappinReference(FName& OutReference) const override { OutReference = Reference; }
    FName Reference;
};
} // namespace

// Both classes sit in an unnamed namespace, whose names are visible in the enclosing scope, so the
// macros can name them from out here.
QS_IMPLEMENT_CLASS(UTestTransportMappinSource, "VantrelMapTests")
QS_IMPLEMENT_CLASS(UTestMappinReference, "VantrelMapTests")

namespace
{
// Runs the registry against doubles for the map, the community and the journal. Results are read
// in two ways: Mappins->QuestPins holds the pins as they stand now, while DoubleCalls() is the
// text log of the calls made, in order.
class QuestStartSpotTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles go in before the engine fixture starts, because the lookups below expect the
        // interface classes to resolve to them.
        FServiceDoubles::Install({UTestMappins::StaticClass(), UTestCommunity::StaticClass(), UTestOpenWorldJournal::StaticClass()},
                                 {UMappinSystemInterface::StaticClass(), UCommunitySystemInterface::StaticClass(), UOpenWorldJournalInterface::StaticClass()});
        FEngineTest::SetUp();
        // Calls logged while the fixture came up would break the tests that compare the whole log.
        DoubleCalls().clear();
        Mappins = Cast<UTestMappins>(GameInstance()->GetSubsystem<UMappinSystemInterface>());
        Community = Cast<UTestCommunity>(World()->GetSubsystem<UCommunitySystemInterface>());
        // A failed lookup or cast leaves a null pointer; a fatal failure in SetUp keeps the test
        // body from running and using it.
        ASSERT_TRUE(Mappins && Community);
    }
    void TearDown() override
    {
        // The engine goes down first, while the content root and the doubles it was started with
        // are still in place.
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
        FServiceDoubles::Uninstall();
    }
    template <typename TSource>
    UQuest* MakeQuest(ENewQuestType Type = ENewQuestType::Story)
    {
        // The quest is the outer of its source. No id is set here, yet the tests use Quest->Id as
        // the key for rows, states and entries, so they depend on a new quest coming with its own
        // id.
        auto* Quest = NewObject<UQuest>(GetTransientPackage());
        Quest->NewType = Type;
        Quest->StartSpotMappin.MappinSource = NewObject<TSource>(Quest);
        return Quest;
    }
    AActor* PlacedActor(const FVector& Location)
    {
        return World()->SpawnActor<AStaticMeshActor>(nullptr, FTransform(FRotator(), Location));
    }
    // The order is that of iterating QuestPins, not the order of creation, so the tests compare
    // this list only when a single pin is expected.
    std::vector<FVector> PinLocations() const
    {
        std::vector<FVector> Locations;
        for (const auto& [Handle, Location] : Mappins->QuestPins)
        {
            Locations.push_back(Location);
        }
        return Locations;
    }

    UTestMappins* Mappins = nullptr;
    UTestCommunity* Community = nullptr;
};
} // namespace

TEST_F(QuestStartSpotTest, TheRegistryCollectsEveryQuestAssetAndSkipsWhatDoesNotLoad)
{
    // Root and row have to be set before the registry is built: its constructor collects the
    // assets and makes their pins, with no further call from the test.
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelMap/Tests/Content");
    const FGuid Market(0xA, 0, 0, 1);
    Mappins->StartRows[Market].MappinLocation = FVector(5, 6, 7);
    FQuestStartSpotRegistry Registry(*Mappins);
    ASSERT_NE(Registry.FindEntry(Market), nullptr);
    EXPECT_NE(Registry.FindEntry(FGuid(0xA, 0, 0, 2)), nullptr) << "a quest without a start-spot source has its entry and no pin";
    // ElementsAre accepts exactly these two calls, so the second quest caused none. The location 5
    // 6 7 comes from the row stored above, and the journal is told the same kind, 19, after the
    // map has its pin.
    EXPECT_THAT(DoubleCalls(), testing::ElementsAre("Mappins.AddStart 19 0 5 6 7 1 1", "OpenWorldJournal.StartSpot 19 5 6 7"))
        << "the stored position stands in for an unloaded actor: a night NanoPOI pin without guidance";
    EXPECT_EQ(Registry.FindEntry(Market)->MappinHandles.size(), 1u);
}

TEST_F(QuestStartSpotTest, AStaticActorSpotFollowsItsActorAndItsEnabledState)
{
    FQuestStartSpotRegistry Registry(*Mappins);
    UQuest* Quest = MakeQuest<UStaticActorMappinSource>();
    AActor* Stall = PlacedActor(FVector(100, 200, 0));
    // With an actor set, the pin takes the actor's location; no stored row exists for this quest.
    Cast<UStaticActorMappinSource>(Quest->StartSpotMappin.MappinSource)->Actor = Stall;
    Registry.AddQuestAsset(*Quest);
    EXPECT_THAT(PinLocations(), testing::ElementsAre(FVector(100, 200, 0)));

    // Disabling takes effect inside this call: the pin leaves the map and its handle leaves the
    // entry, without a tick.
    Registry.SetMappinSourceEnabled(Quest->Id, false);
    EXPECT_TRUE(Mappins->QuestPins.empty());
    EXPECT_TRUE(Registry.FindEntry(Quest->Id)->MappinHandles.empty());
    // The actor moves while there is no pin to follow it, so enabling must read the location
    // afresh instead of restoring the old 100, 200, 0.
    Stall->SetActorLocation(FVector(300, 0, 0));
    // Each pair is a quest id and a state, where 1 enables and 0 disables. The pin is expected
    // back straight after the call, again without a tick.
    Registry.RefreshAll({{Quest->Id, 1}});
    EXPECT_THAT(PinLocations(), testing::ElementsAre(FVector(300, 0, 0))) << "enabled again: one pin where the actor is now";

    // The entry is still created, only without handles, so looking it up gives a usable pointer.
    UQuest* Unplaced = MakeQuest<UStaticActorMappinSource>();
    Registry.AddQuestAsset(*Unplaced);
    EXPECT_TRUE(Registry.FindEntry(Unplaced->Id)->MappinHandles.empty()) << "no loaded actor and no stored place: no pin";
}

TEST_F(QuestStartSpotTest, ThePinKindComesFromTheReferenceOrTheQuestType)
{
    // Reference has three meanings: nullptr leaves the quest without a reference object, an empty
    // text attaches one that answers NAME_None, and other text is the name it answers. Created is
    // the expected log line: the pin kind, a 0, the location, the day phase (Day 0, Night 1,
    // DayAndNight 2) and a final 0.
    struct FCase
    {
        ENewQuestType Type;
        const char* Reference;
        EObjectiveDayPhase DayPhase;
        const char* Created;
    };
    // Only "Inn" has a kind of its own. The last two cases differ in the name alone: NAME_None
    // falls back to the Story kind, 16, while "Inn" gives StoryQuestTimeSensitive, 7.
    Mappins->ReferenceKinds[FName("Inn")] = EMappinType::StoryQuestTimeSensitive;
    const FCase Cases[] = {
        {ENewQuestType::Story, nullptr, EObjectiveDayPhase::Day, "Mappins.AddStart 16 0 1 2 3 0 0"},
        {ENewQuestType::NanoPOI, nullptr, EObjectiveDayPhase::Night, "Mappins.AddStart 19 0 1 2 3 1 0"},
        {ENewQuestType::MainGoal, nullptr, EObjectiveDayPhase::DayAndNight, "Mappins.AddStart 0 0 1 2 3 2 0"},
        {ENewQuestType::Story, "", EObjectiveDayPhase::DayAndNight, "Mappins.AddStart 16 0 1 2 3 2 0"},
        {ENewQuestType::Story, "Inn", EObjectiveDayPhase::DayAndNight, "Mappins.AddStart 7 0 1 2 3 2 0"},
    };
    FQuestStartSpotRegistry Registry(*Mappins);
    for (const FCase& Case : Cases)
    {
        // One registry serves the whole table, so the log is emptied to make sure a match comes
        // from this case.
        DoubleCalls().clear();
        UQuest* Quest = MakeQuest<UStaticActorMappinSource>(Case.Type);
        Quest->DayPhase = Case.DayPhase;
        if (Case.Reference)
        {
            auto* Reference = NewObject<UTestMappinReference>(Quest);
            // Looks at the first character: a terminating zero means the text is empty.
            Reference->Reference = *Case.Reference ? FName(Case.Reference) : NAME_None;
            Quest->StartSpotMappinReference = Reference;
        }
        // The source has no actor, so without this row there would be no place and hence no pin to
        // check.
        Mappins->StartRows[Quest->Id].MappinLocation = FVector(1, 2, 3);
        Registry.AddQuestAsset(*Quest);
        // Contains, not ElementsAre, since the log can also hold the journal's line for the same
        // pin.
        EXPECT_THAT(DoubleCalls(), testing::Contains(Case.Created)) << Case.Created;
    }

    DoubleCalls().clear();
    // The refused quest does have a stored place, so the refusal is the only thing that can keep
    // its pin away.
    Mappins->bRefuseQuestPins = true;
    UQuest* Refused = MakeQuest<UStaticActorMappinSource>();
    Mappins->StartRows[Refused->Id].MappinLocation = FVector(1, 2, 3);
    Registry.AddQuestAsset(*Refused);
    EXPECT_TRUE(Registry.FindEntry(Refused->Id)->MappinHandles.empty());
    EXPECT_TRUE(DoubleCalls().empty()) << "a pin the map did not make is not told to the journal";
}

TEST_F(QuestStartSpotTest, MovingSpotsKeepTheirPinsAcrossRefreshes)
{
    FQuestStartSpotRegistry Registry(*Mappins);
    UQuest* Coach = MakeQuest<UTestTransportMappinSource>();
    auto* Transport = Cast<UTestTransportMappinSource>(Coach->StartSpotMappin.MappinSource);
    Transport->Where = FVector(10, 0, 0);
    Registry.AddQuestAsset(*Coach);
    Transport->Where = FVector(20, 0, 0);
    // Refreshing the entry rereads the source at once. The pin goes from 10 to 20 to 30, and a
    // refresh that added pins instead of moving them would leave three.
    Registry.FindEntry(Coach->Id)->Refresh();
    Transport->Where = FVector(30, 0, 0);
    Registry.FindEntry(Coach->Id)->Refresh();
    EXPECT_THAT(PinLocations(), testing::ElementsAre(FVector(30, 0, 0))) << "one pin, moved";
    EXPECT_EQ(Registry.FindEntry(Coach->Id)->MappinHandles.size(), 1u);

    UQuest* Camp = MakeQuest<UCommunityStubMappinSource>();
    // The members are found in two steps: the row name "Camp" leads to stub 4, and stub 4 leads to
    // its member list.
    Cast<UCommunityStubMappinSource>(Camp->StartSpotMappin.MappinSource)->CommunityStubDefinition.RowName = FName("Camp");
    Community->StubsByDefinitionRow[FName("Camp")] = 4;
    AActor* Guard = PlacedActor(FVector(1, 1, 0));
    // A member is an actor, an optional stored place and a number that identifies it. The three
    // cover the choices in order: actor first, then stored place, then neither.
    Community->StubMembers[4] = {{Guard, std::nullopt, 0}, {nullptr, FVector(2, 2, 0), 1}, {nullptr, std::nullopt, 2}};
    Registry.AddQuestAsset(*Camp);
    // Taken as a copy, because the refresh below changes the entry's own list.
    const std::vector<FMappinInstanceId> First = Registry.FindEntry(Camp->Id)->MappinHandles;
    ASSERT_EQ(First.size(), 3u);
    EXPECT_EQ(Mappins->QuestPins[First[0].Value], FVector(1, 1, 0)) << "a loaded member's actor";
    EXPECT_EQ(Mappins->QuestPins[First[1].Value], FVector(2, 2, 0)) << "the place the community keeps";
    // A member with neither actor nor place still gets a pin, at the origin, unlike a static actor
    // spot without a place, which gets none.
    EXPECT_EQ(Mappins->QuestPins[First[2].Value], FVector::ZeroVector());

    // Member 1 drops out, so member 2 moves up to the second position. It must keep First[2],
    // which shows that pins are matched by member number and not by position.
    Community->StubMembers[4] = {{Guard, std::nullopt, 0}, {nullptr, std::nullopt, 2}};
    Guard->SetActorLocation(FVector(9, 9, 0));
    Registry.FindEntry(Camp->Id)->Refresh();
    EXPECT_EQ(Registry.FindEntry(Camp->Id)->MappinHandles, (std::vector<FMappinInstanceId>{First[0], First[2]})) << "the lost member's pin goes";
    EXPECT_FALSE(Mappins->QuestPins.count(First[1].Value));
    EXPECT_EQ(Mappins->QuestPins[First[0].Value], FVector(9, 9, 0));

    Registry.RefreshAll({{Camp->Id, 0}, {Coach->Id, 1}});
    EXPECT_TRUE(Registry.FindEntry(Camp->Id)->MappinHandles.empty()) << "disabled: its pins are removed at once";
    // The pins are gone already, but the quest leaves the active set only on the next tick; until
    // then its id waits in the pending set.
    EXPECT_TRUE(Registry.GetPendingDeactivation().contains(Camp->Id));
    EXPECT_TRUE(Registry.GetPendingActivation().contains(Coach->Id));
    Registry.Tick();
    EXPECT_FALSE(Registry.GetActive().contains(Camp->Id));
    EXPECT_TRUE(Registry.GetPendingDeactivation().empty());
    // By this second tick the coach is active, so the new location arrives without a direct
    // Refresh. The camp has no pins left, which is why the list holds just one.
    Transport->Where = FVector(40, 0, 0);
    Registry.Tick();
    EXPECT_THAT(PinLocations(), testing::ElementsAre(FVector(40, 0, 0))) << "only the active coach is refreshed by the tick";

    Registry.SetMappinSourceEnabled(Camp->Id, true);
    EXPECT_TRUE(Registry.GetPendingActivation().contains(Camp->Id));
    EXPECT_FALSE(Registry.GetPendingDeactivation().contains(Camp->Id));
    // The stub still has the two members set above, so two pins come back, not the first three.
    Registry.Tick();
    EXPECT_EQ(Registry.FindEntry(Camp->Id)->MappinHandles.size(), 2u) << "active again: the tick shows its members";
}

TEST_F(QuestStartSpotTest, AStoredChoiceDecidesWhetherANewEntryShowsItsSpotAndTheRegistryTakesItsPinsWithIt)
{
    // Held by pointer so that the registry can be destroyed while the map double is still there to
    // be checked.
    auto Registry = std::make_unique<FQuestStartSpotRegistry>(*Mappins);
    UQuest* Hidden = MakeQuest<UStaticActorMappinSource>();
    Mappins->StartRows[Hidden->Id].MappinLocation = FVector(1, 0, 0);
    // The stored state is read when the quest is added, so it must be set before that. State 2
    // hides a spot the quest enables; below, state 1 shows one the quest disables.
    Mappins->StartStates[Hidden->Id] = 2;
    Registry->AddQuestAsset(*Hidden);
    EXPECT_TRUE(Mappins->QuestPins.empty()) << "hidden by the stored state, though enabled by the quest";
    UQuest* Shown = MakeQuest<UStaticActorMappinSource>();
    Shown->StartSpotMappin.bInitiallyEnabled = false;
    Mappins->StartRows[Shown->Id].MappinLocation = FVector(2, 0, 0);
    Mappins->StartStates[Shown->Id] = 1;
    Registry->AddQuestAsset(*Shown);
    EXPECT_THAT(PinLocations(), testing::ElementsAre(FVector(2, 0, 0)));
    // Destroying the registry must take its remaining pins off the map.
    Registry.reset();
    EXPECT_TRUE(Mappins->QuestPins.empty());
}
