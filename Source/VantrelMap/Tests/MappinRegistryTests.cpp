// The pin service's source registries: quest objectives' pins following the journal, quest starts, open-world
// content, and what the service asks of them.
#include "MappinSource.h"
#include "MappinSystemImpl.h"
#include "ObjectiveMappinRegistry.h"
#include "OpenWorldContent.h"
#include "OpenWorldMappinRegistry.h"
#include "PopulationDoubles.h"
#include "ProgressionDoubles.h"
#include "Quest.h"
#include "QuestStartSpotRegistry.h"
#include "QuestSystemDouble.h"
#include "Actors/ActorReference.h"
#include "Core/Log.h"
#include "Court/CourtTagQuestAssetExtension.h"
#include "Interfaces/ServiceInterfaces.h"
#include "Navigation/NavigationPath.h"
#include "ActorStubDoubles.h"
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "Framework/StaticMeshActor.h"
#include "Framework/World.h"
#include "ServiceDoubles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace
{
// Drives the real pin service through journal events and direct calls, with doubles behind the
// journals, the quest system and the community, and checks which pins exist, where they stand and
// which events are heard. Pins are found again by identifiers made from a GUID and an index, or
// through the registry that holds their entry. Both fixtures install their doubles before the
// engine fixture's set-up, call OnBeginPlay before they use a registry, and uninstall the doubles
// after the engine fixture's tear-down. The path cases need none of this and call a static
// function.
class MappinRegistryTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The two lists pair up by position: each double answers for the interface at the same
        // place. They go in before the base set-up so that the subsystem lookups below find the
        // doubles.
        FServiceDoubles::Install({UTestOpenWorldJournal::StaticClass(), UTestQuestSystem::StaticClass(), UTestQuestJournal::StaticClass()},
                                 {UOpenWorldJournalInterface::StaticClass(), UQuestSystemInterface::StaticClass(), UQuestJournalInterface::StaticClass()});
        FEngineTest::SetUp();
        Mappins = Cast<UMappinSystemImpl>(GameInstance()->GetSubsystem<UMappinSystemInterface>());
        OpenWorldJournal = Cast<UTestOpenWorldJournal>(GameInstance()->GetSubsystem<UOpenWorldJournalInterface>());
        auto* Quests = Cast<UTestQuestSystem>(GameInstance()->GetSubsystem<UQuestSystemInterface>());
        // A failed cast ends the set-up here, before the null pointer is used, and the test body
        // does not run.
        ASSERT_TRUE(Mappins && OpenWorldJournal && Quests && Quests->Journal);
        Journal = Quests->Journal;
        Mappins->OnBeginPlay();
        // A new identifier starts at 0 in the map, so a pin announced twice without a removal
        // reads 2 and one removed twice reads -1. The listeners are bound after OnBeginPlay, so
        // the counts cover what happens from here on.
        Mappins->OnMappinAddedMulticastDelegate.AddLambda([this](FMappinInstanceId Id, EMappinType, EMappinState, bool, const FVector&) { ++Live[Id.Value]; });
        Mappins->OnMappinRemovedMulticastDelegate.AddLambda([this](FMappinInstanceId Id) {
            --Live[Id.Value];
            ++Removals;
        });
    }
    void TearDown() override
    {
        // The reverse of the set-up: the engine fixture goes down while the doubles are still
        // installed.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // A story quest asset whose objectives each have one pin on a placed actor at X = 100 × (objective + 1).
    UQuest* MakeQuest(int32 Objectives)
    {
        auto* Quest = NewObject<UQuest>(GetTransientPackage());
        // The quest's type decides the kind of its pins: the tests expect StoryQuest for its
        // objectives and StoryQuestStart for its start spot.
        Quest->NewType = ENewQuestType::Story;
        for (int32 I = 0; I < Objectives; ++I)
        {
            FObjective Objective;
            Objective.Text = FText::FromString(QS::Printf("Objective %d", I));
            FMappin Reference;
            auto* Source = NewObject<UStaticActorMappinSource>(Quest);
            Source->Actor = World()->SpawnActor<AStaticMeshActor>(nullptr, FTransform(FRotator(), FVector(100.0 * (I + 1), 0, 0)));
            Reference.MappinSource = Source;
            Objective.Mappins.push_back(Reference);
            Quest->Objectives.push_back(Objective);
        }
        return Quest;
    }
    // Stores the state first and then tells the journal. The notification hands over the objective
    // itself, so in the other order listeners would be given the old state.
    void SetObjectiveState(UQuest* Instance, int32 Objective, EObjectiveState State)
    {
        Instance->Objectives[Objective].State = State;
        Journal->NotifyObjectiveUpdated(Instance, Instance->Objectives[Objective], false);
    }
    // Keeps the identifiers in the order they are visited and does not drop repeats, so an
    // objective with two references to one pin gives two elements.
    std::vector<FMappinInstanceId> PinsOf(const UQuest* Quest, int32 Objective) const
    {
        std::vector<FMappinInstanceId> Ids;
        Mappins->ForEachMappinOfObjective(Quest, Quest->Objectives[Objective].Id, [&](FMappinInstanceId Id) { Ids.push_back(Id); });
        return Ids;
    }

    UMappinSystemImpl* Mappins = nullptr;
    UTestOpenWorldJournal* OpenWorldJournal = nullptr;
    UJournal* Journal = nullptr;
    // Adds minus removals per identifier.
    std::map<uint64, int32> Live;
    // Counted over all identifiers, because a removal followed by a new add cancels out in Live
    // and would go unnoticed there.
    int32 Removals = 0;
};
} // namespace

TEST_F(MappinRegistryTest, AnObjectiveKeepsItsPinsWhileActiveAndLosesEachWithOneRemovalWhenItEnds)
{
    UQuest* Quest = Journal->AddQuest(MakeQuest(2), false);
    ASSERT_TRUE(Quest);
    SetObjectiveState(Quest, 0, EObjectiveState::EOS_Active);
    const std::vector<FMappinInstanceId> First = PinsOf(Quest, 0);
    ASSERT_EQ(First.size(), 1u);
    EXPECT_EQ(First[0], FMappinInstanceId::Make(Quest->Objectives[0].Mappins[0].Id, 0)) << "made from the reference's GUID and index 0";
    const auto Pin = Mappins->FindMappinInstance(First[0]);
    ASSERT_TRUE(Pin);
    EXPECT_EQ(Pin->Type, EMappinType::StoryQuest);
    EXPECT_EQ(Pin->Location, FVector(100, 0, 0)) << "the actor's place without a cache row";
    EXPECT_EQ(Pin->Name.ToString(), "Objective 0");

    // This second event makes the registry look at the quest again while objective 0 is unchanged.
    // Its pin has to survive with the same identifier, one add and no removal.
    SetObjectiveState(Quest, 1, EObjectiveState::EOS_Active);
    EXPECT_EQ(PinsOf(Quest, 0), First) << "still active across the second event";
    EXPECT_EQ(Live[First[0].Value], 1) << "not made again";
    EXPECT_EQ(Removals, 0);

    SetObjectiveState(Quest, 0, EObjectiveState::EOS_Success);
    EXPECT_TRUE(PinsOf(Quest, 0).empty());
    EXPECT_FALSE(Mappins->FindMappinInstance(First[0]));
    EXPECT_EQ(Removals, 1);
    EXPECT_EQ(Live[First[0].Value], 0);
    ASSERT_EQ(PinsOf(Quest, 1).size(), 1u);

    // Objective 1 is the last one with a pin, so its removal brings the count from 1 to 2. The
    // quest's own state overrules the objective's, which stays active.
    Journal->FinishQuest(Quest, EQuestState::EQS_Failure, false, 0, false);
    EXPECT_EQ(Removals, 2) << "a failed quest shows no pins, though its objective is still marked active";
    EXPECT_EQ(Mappins->GetObjectiveRegistry()->GetActiveObjectives().size(), 0u);
}

TEST_F(MappinRegistryTest, SwitchesAQuestSetBeforeOrWhileAnObjectiveIsActiveDecideItsPinsEnabledState)
{
    UQuest* Quest = Journal->AddQuest(MakeQuest(2), false);
    const FGuid Early = Quest->Objectives[0].Mappins[0].Id;
    const FGuid Late = Quest->Objectives[1].Mappins[0].Id;
    // No pin exists yet. The switch is given by objective and reference GUID, so it can be
    // remembered until the objective becomes active and the pin is made.
    Mappins->SetQuestMappinEnabled(Quest->Objectives[0].Id, Early, false);
    SetObjectiveState(Quest, 0, EObjectiveState::EOS_Active);
    SetObjectiveState(Quest, 1, EObjectiveState::EOS_Active);
    EXPECT_FALSE(Mappins->FindMappinInstance(PinsOf(Quest, 0)[0])->bEnabled) << "switched off before its objective became active";
    EXPECT_TRUE(Mappins->FindMappinInstance(PinsOf(Quest, 1)[0])->bEnabled);

    std::vector<std::pair<uint64, bool>> Heard;
    Mappins->OnMappinEnabledMulticastDelegate.AddLambda([&](FMappinInstanceId Id, bool bEnabled) { Heard.emplace_back(Id.Value, bEnabled); });
    Mappins->SetQuestMappinEnabled(Quest->Objectives[1].Id, Late, false);
    // The same call again on purpose: the pin is already off, so this one must not send an event.
    Mappins->SetQuestMappinEnabled(Quest->Objectives[1].Id, Late, false);
    Mappins->SetQuestMappinEnabled(Quest->Objectives[0].Id, Early, true);
    EXPECT_THAT(Heard, testing::ElementsAre(std::pair(PinsOf(Quest, 1)[0].Value, false), std::pair(PinsOf(Quest, 0)[0].Value, true)))
        << "one event per change; a switch that matches changes nothing";
    // The registry's entry, found by the reference's GUID, has to keep the switch as well as the
    // pin.
    EXPECT_EQ(Mappins->GetObjectiveRegistry()->FindEntry(Late)->bEnabled, false);
}

TEST_F(MappinRegistryTest, AQuestStartPinHasTheStartSpotIdentifierAndFollowsTheQuestsStartSwitch)
{
    // No objectives, so the only pin this quest can give is the one at its start spot.
    UQuest* Quest = MakeQuest(0);
    auto* Source = NewObject<UStaticActorMappinSource>(Quest);
    Source->Actor = World()->SpawnActor<AStaticMeshActor>(nullptr, FTransform(FRotator(), FVector(5, 5, 0)));
    Quest->StartSpotMappin.MappinSource = Source;
    // Adding the asset is enough to make the start pin; no journal event is needed.
    Mappins->GetQuestStartRegistry()->AddQuestAsset(*Quest);
    const FMappinInstanceId Start = FQuestStartSpotRegistry::MakeStartSpotHandle(Quest->Id, 0);
    ASSERT_TRUE(Mappins->FindMappinInstance(Start));
    EXPECT_EQ(Mappins->GetMappinInstanceType(Start), EMappinType::StoryQuestStart);

    // An objective update for this quest counts as its beginning. The stored state becomes 2, the
    // pin is removed and the quest's GUID waits among the pending deactivations.
    Mappins->OnQuestObjectiveUpdated(Quest);
    EXPECT_EQ(Mappins->FindQuestStartMappinState(Quest->Id), std::optional<uint8>(2));
    EXPECT_FALSE(Mappins->FindMappinInstance(Start)) << "the quest began: its start pin goes";
    EXPECT_TRUE(Mappins->GetQuestStartRegistry()->GetPendingDeactivation().contains(Quest->Id));
    // Switching the start on again brings the pin back with state 1. It has the same identifier as
    // before, since that depends only on the quest's GUID and index 0.
    Mappins->SetQuestStartEnabled(Quest->Id, true);
    EXPECT_TRUE(Mappins->FindMappinInstance(Start));
    EXPECT_EQ(Mappins->FindQuestStartMappinState(Quest->Id), std::optional<uint8>(1));
}

TEST_F(MappinRegistryTest, MakingAContentPinUnavailableMovesItsPinsOnlyWhenTheJournalRecordsIt)
{
    FOpenWorldContentMappin Content;
    Content.Id = FGuid(3, 3, 3, 3);
    Content.MappinType = FName("Village");
    auto* Reference = NewObject<UStaticActorReference>(GetTransientPackage());
    Reference->Actor = World()->SpawnActor<AStaticMeshActor>(nullptr, FTransform(FRotator(), FVector(70, 0, 0)));
    FOpenWorldMappinRegistry& Registry = *Mappins->GetOpenWorldRegistry();
    // The entry knows the actor at X = 70, but the pin is put at X = 1, so a move to the actor can
    // be told from staying put. The identifier is added to the entry by hand because
    // AddOpenWorldMappin is called directly here.
    Registry.AddEntry(Content.Id, Reference).Ids.push_back(Mappins->AddOpenWorldMappin(Content, 0, FVector(1, 0, 0), false));
    const FMappinInstanceId Id = Mappins->FindOpenWorldMappinIds(Content.Id).at(0);
    std::vector<std::pair<uint64, EMappinType>> States;
    Mappins->OnMappinStateUpdatedMulticastDelegate.AddLambda([&](FMappinInstanceId Pin, EMappinType Type, EMappinState) { States.emplace_back(Pin.Value, Type); });

    // The journal does not know this content yet. The flag changes and a state event goes out, but
    // the pin stays at X = 1 and nothing is queued.
    Mappins->SetOpenWorldMappinAvailable(Content, false);
    EXPECT_FALSE(Registry.FindEntry(Content.Id)->bAvailable);
    EXPECT_EQ(Mappins->GetMappinInstanceLocation(Id), FVector(1, 0, 0)) << "unknown to the journal: only the flag is stored";
    EXPECT_TRUE(Registry.GetPendingDeactivation().empty());
    EXPECT_THAT(States, testing::ElementsAre(std::pair(Id.Value, EMappinType::Village)));

    OpenWorldJournal->RecordedContentMappins.insert(Content.Id);
    // The flag is already false from the first call, yet the call must not be skipped: now that
    // the journal records the content, it moves the pin to X = 70 and queues the deactivation.
    Mappins->SetOpenWorldMappinAvailable(Content, false);
    EXPECT_EQ(Mappins->GetMappinInstanceLocation(Id), FVector(70, 0, 0)) << "moved to the actor it stands on";
    EXPECT_TRUE(Registry.GetPendingDeactivation().contains(Content.Id));
    // Content waits in one queue at a time: asking for it to be available again takes it out of
    // the pending deactivations.
    Mappins->SetOpenWorldMappinAvailable(Content, true);
    EXPECT_TRUE(Registry.GetPendingActivation().contains(Content.Id));
    EXPECT_FALSE(Registry.GetPendingDeactivation().contains(Content.Id));
    // A GUID without an entry gives an empty list and not an error.
    EXPECT_TRUE(Mappins->FindOpenWorldMappinIds(FGuid(9, 9, 9, 9)).empty());
}

TEST_F(MappinRegistryTest, EndOfPlayTakesTheRegistriesAndTheirPinsAndUnbindsTheJournal)
{
    UQuest* Quest = Journal->AddQuest(MakeQuest(1), false);
    SetObjectiveState(Quest, 0, EObjectiveState::EOS_Active);
    ASSERT_EQ(PinsOf(Quest, 0).size(), 1u);
    Mappins->OnEndPlay();
    EXPECT_FALSE(Mappins->GetObjectiveRegistry());
    EXPECT_FALSE(Mappins->GetQuestStartRegistry());
    EXPECT_FALSE(Mappins->GetOpenWorldRegistry());
    // Each pin that was announced must also have been reported as removed, exactly once per add,
    // so listeners are not left with pins of a service that has ended.
    for (const auto& [Id, Count] : Live)
    {
        EXPECT_EQ(Count, 0) << Id;
    }
    // The objective never ended, so a registry still bound to the journal would have every reason
    // to make its pin again on this event.
    SetObjectiveState(Quest, 0, EObjectiveState::EOS_Active);
    EXPECT_TRUE(Mappins->DescribeMappins().size() == 1) << "the journal's events reach no registry after end of play";
}

TEST_F(MappinRegistryTest, TheTrackedQuestsPinsAreListedOnceEachAndAQuestPinFindsItsQuestAndCourt)
{
    UQuest* Asset = MakeQuest(1);
    // A second reference of the same GUID visits the entry's pin a second time.
    Asset->Objectives[0].Mappins.push_back(Asset->Objectives[0].Mappins[0]);
    UQuest* Quest = Journal->AddQuest(Asset, false);
    EXPECT_TRUE(Mappins->GetTrackedQuestMapPins().empty()) << "nothing tracked";
    SetObjectiveState(Quest, 0, EObjectiveState::EOS_Active);
    ASSERT_EQ(PinsOf(Quest, 0).size(), 2u);
    ASSERT_TRUE(Journal->TrackQuest(Quest));
    // The objective yields the same identifier twice, and the tracked list has to fold the two
    // into one.
    EXPECT_THAT(Mappins->GetTrackedQuestMapPins(), testing::ElementsAre(PinsOf(Quest, 0)[0]));

    auto* QuestJournal = Cast<UTestQuestJournal>(GameInstance()->GetSubsystem<UQuestJournalInterface>());
    ASSERT_TRUE(QuestJournal);
    UQuest* Market = MakeQuest(0);
    // Market is entered only in the quest journal double and not in Journal, so finding it shows
    // that a pin's quest is looked up there by the quest's GUID.
    QuestJournal->Quests[Market->Id] = Market;
    // A quest pin has a GUID of its own, (1, 2, 3, 4), and carries the quest's GUID as a separate
    // argument. The quest is found by the second one.
    const FMappinInstanceId Pin = Mappins->AddQuestMappin(EMappinType::StoryQuest, true, FGuid(1, 2, 3, 4), 0, FVector::ZeroVector(), FText(), nullptr,
                                                          Market->Id, FGuid(), EMappinDayPhaseType::None, false, false);
    // This pin is made directly from the quest's GUID, yet it must not lead to the quest, because
    // its kind is a quest start.
    const FMappinInstanceId Start = Mappins->AddMappin(EMappinType::StoryQuestStart, Market->Id, 0, FVector::ZeroVector(), EMappinDayPhaseType::None, false, false);
    const FMappinInstanceId Lost = Mappins->AddQuestMappin(EMappinType::StoryQuest, true, FGuid(1, 2, 3, 5), 0, FVector::ZeroVector(), FText(), nullptr,
                                                           FGuid(9, 9, 9, 9), FGuid(), EMappinDayPhaseType::None, false, false);
    EXPECT_EQ(Mappins->GetMappinQuest(Pin), Market);
    EXPECT_EQ(Mappins->GetMappinQuest(Start), nullptr) << "not a quest pin";
    EXPECT_EQ(Mappins->GetMappinQuest(Lost), nullptr) << "a quest the journal does not know";
    EXPECT_FALSE(Mappins->IsCourtMappin(Pin));
    // The answer comes from the quest's extensions at the time of the call, so a pin made earlier
    // changes its answer as soon as the extension is there.
    Market->Extensions.push_back(FInstancedStruct::Make(FCourtTagQuestAssetExtension()));
    EXPECT_TRUE(Mappins->IsCourtMappin(Pin));
    EXPECT_FALSE(Mappins->IsCourtMappin(Start));
}

TEST(MappinPathDisplayTest, APinShowsAtTheFirstFarLinkStartAlongItsPath)
{
    const uint32 Link = ENavPathPointFlag::OffMeshLink;
    // Stands for no display location: a quest pin that holds it shows at its own location.
    const FVector Unset = FMappinInstance::UnsetDisplayLocation();
    struct FCase
    {
        const char* Name;
        std::vector<FNavPathPoint> Points;
        FVector Expected;
    };
    // A link start counts when it is not the first point and lies more than 25 units off: 25
    // fails, 26 passes. The result is the middle between it and the next point, raised by 50. From
    // (26, 0, 0) and (126, 0, 10) that is X = 152 / 2 = 76 and Z = 5 + 50 = 55. Without a next
    // point the link start itself is raised, which gives (300, 0, 50).
    const FCase Cases[] = {
        {"no link", {{FVector(0, 0, 0)}, {FVector(100, 0, 0)}}, Unset},
        {"the first point is never taken", {{FVector(0, 0, 0), 0, Link}, {FVector(100, 0, 0)}}, Unset},
        {"25 units away is not far enough", {{FVector(0, 0, 0)}, {FVector(25, 0, 0), 0, Link}, {FVector(100, 0, 0)}}, Unset},
        {"the middle of the link start and the next point", {{FVector(0, 0, 0)}, {FVector(26, 0, 0), 0, Link}, {FVector(126, 0, 10)}}, FVector(76, 0, 55)},
        {"a link start at the end", {{FVector(0, 0, 0)}, {FVector(10, 0, 0)}, {FVector(300, 0, 0), 0, Link}}, FVector(300, 0, 50)},
        {"the first far one wins", {{FVector(0, 0, 0)}, {FVector(50, 0, 0), 0, Link}, {FVector(60, 0, 0), 0, Link}}, FVector(55, 0, 50)},
        {"an empty path", {}, Unset},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(UMappinSystemImpl::DisplayLocationFromPath(Case.Points), Case.Expected) << Case.Name;
    }
}

namespace
{
// The open-world registry over a community double: a content pin standing on a community entry.
class OpenWorldStubPinTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestOpenWorldJournal::StaticClass(), UTestCommunity::StaticClass()},
                                 {UOpenWorldJournalInterface::StaticClass(), UCommunitySystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Mappins = Cast<UMappinSystemImpl>(GameInstance()->GetSubsystem<UMappinSystemInterface>());
        Journal = Cast<UTestOpenWorldJournal>(GameInstance()->GetSubsystem<UOpenWorldJournalInterface>());
        // The community belongs to the world, while the pin service and the journal belong to the
        // game instance.
        Community = Cast<UTestCommunity>(World()->GetSubsystem<UCommunitySystemInterface>());
        ASSERT_TRUE(Mappins && Journal && Community);
        Mappins->OnBeginPlay();
        // The double finds its rows by table and row name together, so the references made in
        // VendorOn have to use this same table.
        Table = NewObject<UDataTable>(GetTransientPackage());
        Community->Communities[Table] = 7;
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // A vendor pin on the entry's NPCs (stubs at the given places; none leaves the entry unknown).
    FOpenWorldContentMappin VendorOn(FName Row, std::vector<FVector> StubPlaces)
    {
        // Indexing Rows would create the row, so an entry without stubs must not touch it;
        // otherwise it would be known but empty.
        if (!StubPlaces.empty())
        {
            UTestCommunity::FRow& Entry = Community->Rows[{Table, Row}];
            for (const FVector& Place : StubPlaces)
            {
                auto* Stub = NewObject<UTestActorStub>(World());
                Stub->Location = Place;
                Entry.Stubs.push_back(Stub);
            }
        }
        auto* Reference = NewObject<UCommunityStubReferenceType>(GetTransientPackage());
        Reference->CommunityStubDefinition.DataTable = Table;
        Reference->CommunityStubDefinition.RowName = Row;
        FOpenWorldContentMappin Pin;
        // The last word follows the number of rows: 11 after the first row is added, 10 while
        // there is none. A call that adds no row therefore repeats the GUID of the call before it.
        Pin.Id = FGuid(4, 4, 4, uint32(Community->Rows.size()) + 10);
        Pin.MappinType = FName("House");
        Pin.ActorRef = Reference;
        return Pin;
    }
    // Goes through RegisterContent with a single group, so the registry itself resolves the
    // reference and makes the pin, unlike the hand-made entry in the availability test.
    void Register(const FOpenWorldContentMappin& Pin)
    {
        auto* Content = NewObject<UOpenWorldContent>(GetTransientPackage());
        Content->Groups.emplace_back().Mappins.push_back(Pin);
        Mappins->GetOpenWorldRegistry()->RegisterContent(*Content);
    }
    FVector PinLocation(const FOpenWorldContentMappin& Pin) const
    {
        // An unregistered pin has no identifiers, and at(0) then throws instead of reading past
        // the end.
        return Mappins->GetMappinInstanceLocation(Mappins->FindOpenWorldMappinIds(Pin.Id).at(0));
    }

    UMappinSystemImpl* Mappins = nullptr;
    UTestOpenWorldJournal* Journal = nullptr;
    UTestCommunity* Community = nullptr;
    UDataTable* Table = nullptr;
};

TEST_F(OpenWorldStubPinTest, AContentPinOnACommunityEntryStandsWhereItsFirstStubIsAndFollowsItWhileActive)
{
    // Two stubs at different places, so a pin that used the second one or a point between them
    // would show.
    const FOpenWorldContentMappin Vendor = VendorOn(FName("Smith"), {FVector(500, 20, 0), FVector(900, 0, 0)});
    Register(Vendor);
    ASSERT_EQ(Mappins->FindOpenWorldMappinIds(Vendor.Id).size(), 1u);
    EXPECT_EQ(PinLocation(Vendor), FVector(500, 20, 0)) << "no cache row: the first stub's place";

    auto* Smith = Cast<UTestActorStub>(Community->Rows[{Table, FName("Smith")}].Stubs[0]);
    Smith->Location = FVector(650, 20, 0);
    Mappins->GetOpenWorldRegistry()->Tick();
    EXPECT_EQ(PinLocation(Vendor), FVector(650, 20, 0)) << "active: it follows the stub";

    Mappins->SetOpenWorldMappinAvailable(Vendor, false);
    Journal->RecordedContentMappins.insert(Vendor.Id);
    // No tick follows this move before the check, so only the availability call below can bring
    // the pin to X = 700.
    Smith->Location = FVector(700, 20, 0);
    Mappins->SetOpenWorldMappinAvailable(Vendor, false);
    EXPECT_EQ(PinLocation(Vendor), FVector(700, 20, 0)) << "made unavailable, it is moved to the stub once more";
    // The call above leaves the content pending deactivation. One tick passes while the stub is
    // still at 700, so that the tick after the next move finds the pin inactive.
    Mappins->GetOpenWorldRegistry()->Tick();
    Smith->Location = FVector(800, 20, 0);
    Mappins->GetOpenWorldRegistry()->Tick();
    EXPECT_EQ(PinLocation(Vendor), FVector(700, 20, 0)) << "no longer active: it stays";
}

TEST_F(OpenWorldStubPinTest, AContentPinOnAnEntryWithoutStubsStandsAtTheOriginUntilOneResolves)
{
    const FOpenWorldContentMappin Vendor = VendorOn(FName("Nobody"), {});
    // A reference that leads to no stub does not stop the registration: the pin exists at once and
    // waits at the origin.
    Register(Vendor);
    EXPECT_EQ(PinLocation(Vendor), FVector::ZeroVector());
    Mappins->GetOpenWorldRegistry()->Tick();
    EXPECT_EQ(PinLocation(Vendor), FVector::ZeroVector()) << "an unknown entry moves nothing";

    auto* Stub = NewObject<UTestActorStub>(World());
    Stub->Location = FVector(10, 10, 0);
    // Indexing creates the missing row. The next tick resolves the reference again and moves the
    // pin, without the content being registered a second time.
    Community->Rows[{Table, FName("Nobody")}].Stubs.push_back(Stub);
    Mappins->GetOpenWorldRegistry()->Tick();
    EXPECT_EQ(PinLocation(Vendor), FVector(10, 10, 0));
}
} // namespace
