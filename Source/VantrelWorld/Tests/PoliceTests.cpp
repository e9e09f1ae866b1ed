/*
 * These tests follow the police from the catch to the release: the caught dialogue and its exits,
 * the trip to the nearest pillory, the jail fact, the squads and their spawn places, and the
 * imprisoned dialogue and montage afterwards. The fixture replaces the AI, quest, map pin,
 * journal, fast travel, community and stub services with doubles that tests fill beforehand and
 * read afterwards. Their counts and lists keep growing through a test, so later expectations are
 * running totals. Much of the work happens on later ticks, which is why calls are followed by
 * Step.
 */
#include "AIDoubles.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryGenerator_PointsAroundQuerier.h"
#include "AI/EnvironmentQuery/EnvQueryRequest.h"
#include "ActorStubDoubles.h"
#include "Content/DataTable.h"
#include "Police/PoliceSquadCommunityEntryProvider.h"
#include "PopulationDoubles.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "FlowSubsystem.h"
#include "DoorTestTypes.h"
#include "FactsDB.h"
#include "FastTravelSystem.h"
#include "GameFrameworkDoubles.h"
#include "MappinSystemInterface.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "OstraAIControllers.h"
#include "OstraAIEvent.h"
#include "OstraAISettings.h"
#include "OstraAITags.h"
#include "Police/PoliceSettings.h"
#include "Police/PoliceSystem.h"
#include "Police/QuestNodeSetJailEnabled.h"
#include "ProgressionDoubles.h"
#include "QuestSystemDouble.h"
#include "VantrelWorldTags.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

// Counts what the police ask of the game's reactions.
class UPoliceTestReactions : public UOstraAIReactionsController
{
    QS_CLASS(UPoliceTestReactions, UOstraAIReactionsController)
public:
    // Counts the call and does nothing else. In particular it does not stop a chase in turn, so
    // the two counters stay independent.
    void OnSendPoliceAway() override { ++SentAway; }
    void StopChaseReactions() override { ++ChasesStopped; }
    int32 SentAway = 0;
    int32 ChasesStopped = 0;
};
QS_IMPLEMENT_CLASS(UPoliceTestReactions, "VantrelWorldTests")

namespace
{
class PoliceTest : public FDoorTest
{
protected:
    std::vector<std::pair<const UClass*, const UClass*>> GetServiceDoubles() const override
    {
        auto Doubles = FDoorTest::GetServiceDoubles();
        // In a pair the double comes first and the service it stands in for second. They are
        // appended to the parent's list, which keeps the door tests' own doubles.
        Doubles.insert(Doubles.end(), {{UTestAISubsystem::StaticClass(), UOstraAISubsystem::StaticClass()},
                                       {UTestQuestSystem::StaticClass(), UQuestSystemInterface::StaticClass()},
                                       {UTestMappins::StaticClass(), UMappinSystemInterface::StaticClass()},
                                       {UTestOpenWorldJournal::StaticClass(), UOpenWorldJournalInterface::StaticClass()},
                                       {UTestFastTravelSystem::StaticClass(), UFastTravelSystem::StaticClass()},
                                       {UTestCommunity::StaticClass(), UCommunitySystemInterface::StaticClass()},
                                       {UTestActorStubSystem::StaticClass(), UActorStubSystemInterface::StaticClass()}});
        return Doubles;
    }
    void SetUp() override
    {
        FDoorTest::SetUp();
        // Read as the AI service starts, so the map starts again with it.
        ChangeDefaults<UOstraAISettings>()->ReactionControllerClass = TSoftClassPtr<UOstraAIReactionsController>(UPoliceTestReactions::StaticClass());
        ReloadMap();
        // Spawned after the reload, so the player belongs to the world in which the test runs.
        Player = SpawnPlayer(FVector(0, 0, 0), false);
    }
    void TearDown() override
    {
        // The runner is shared static state, and one test installs a lambda that refers to its
        // local variables. It must be removed before another test runs a query, or the call would
        // reach variables that no longer exist.
        FEnvQueryRequest::SetRunner(nullptr);
        FDoorTest::TearDown();
    }

    ACharacter* Player = nullptr;
    UPoliceSystem* Police() const { return World()->GetSubsystem<UPoliceSystem>(); }
    UTestAISubsystem* AI() const { return World()->GetSubsystem<UTestAISubsystem>(); }
    // Null if the AI service did not create the controller class set in SetUp. Tests that count
    // reactions assert on this first.
    UPoliceTestReactions* Reactions() const { return Cast<UPoliceTestReactions>(AI()->GetReactionsController()); }
    UTestMappins* Mappins() const { return GameInstance()->GetSubsystem<UTestMappins>(); }
    UTestOpenWorldJournal* Journal() const { return GameInstance()->GetSubsystem<UTestOpenWorldJournal>(); }
    UTestFastTravelSystem* FastTravel() const { return World()->GetSubsystem<UTestFastTravelSystem>(); }
    UTestCommunity* Community() const { return World()->GetSubsystem<UTestCommunity>(); }
    UTestActorStubSystem* Stubs() const { return World()->GetSubsystem<UTestActorStubSystem>(); }
    UFactsDB* Facts() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->GetFactsDB(); }

    void AddPin(uint64 Id, EMappinType Type, const FVector& Location, EMappinState State = EMappinState::Regular)
    {
        // The yaw equals the id, so the rotation of a travel tells which pin was chosen: arriving
        // with yaw 5 means pin 5. A pin needs its entry in all three places, as position, type and
        // shown state come from different services.
        Mappins()->PlacedPins.push_back({FMappinInstanceId{Id}, Location, FRotator(0, double(Id), 0)});
        Mappins()->PinTypes[Id] = Type;
        Journal()->PinStates[Id] = State;
    }
};
} // namespace

TEST_F(PoliceTest, TheNearestShownPilloryWithinRangeIsTheOneTheCaughtPlayerTravelsTo)
{
    ASSERT_NE(Reactions(), nullptr);
    // Read from the settings, so that the first pin stays exactly at the limit if the distance is
    // changed.
    const double Max = UPoliceSettings::Get()->MaxPilloryTeleportDistance;
    AddPin(1, EMappinType::Pillory, FVector(Max, 0, 0)) /* exactly at the limit: out */;
    AddPin(2, EMappinType::Pillory, FVector(500, 0, 0), EMappinState::Invisible);
    AddPin(3, EMappinType::FastTravel, FVector(10, 0, 0));
    AddPin(4, EMappinType::Pillory, FVector(0, 3000, 0));
    // A locked pillory still counts as shown; just the invisible one is passed over. At 2000 it
    // beats pin 4 at 3000.
    AddPin(5, EMappinType::Pillory, FVector(0, -2000, 0), EMappinState::Locked);
    AddPin(6, EMappinType::Pillory, FVector(2000, 0, 0)) /* as near as 5, found later */;

    EXPECT_EQ(Police()->TryTeleportToNearestPillory(), EPilloryTeleportResult::Teleported);
    ASSERT_EQ(FastTravel()->LocationTravels.size(), 1u);
    // Pins 5 and 6 are both 2000 away, and the one found first wins. A later pin must be strictly
    // nearer to replace it.
    EXPECT_EQ(FastTravel()->LocationTravels[0].first, FVector(0, -2000, 0));
    EXPECT_EQ(FastTravel()->LocationTravels[0].second, FRotator(0, 5, 0));
    EXPECT_EQ(Reactions()->ChasesStopped, 1);
    EXPECT_EQ(Reactions()->SentAway, 0) << "a punished player's police only stop chasing";
    // Lets the release of the first travel run out before the next attempt, so that it does not
    // mix with what follows.
    Step(1.0f / 60.0f, 2) /* the release runs the tick after, with nothing configured to play */;

    // The pillory is found but the travel is refused. The police are then sent away, so the player
    // is not left with them and without a punishment.
    FastTravel()->LocationResult = EFastTravelResult::Failure;
    EXPECT_EQ(Police()->TryTeleportToNearestPillory(), EPilloryTeleportResult::Failure);
    EXPECT_EQ(Reactions()->SentAway, 1);

    // Keeps the first three pins: one at the limit, one invisible and one of another type. None of
    // them qualifies, which also proves that a distance equal to the limit is out of range.
    Mappins()->PlacedPins.erase(Mappins()->PlacedPins.begin() + 3, Mappins()->PlacedPins.end());
    EXPECT_EQ(Police()->TryTeleportToNearestPillory(), EPilloryTeleportResult::NoPilloryInRange);
    EXPECT_EQ(Reactions()->SentAway, 2);
    // The two entries are the successful travel and the refused one. The last attempt ended before
    // asking for a travel.
    EXPECT_EQ(FastTravel()->LocationTravels.size(), 2u) << "no travel without a pillory";
}

TEST_F(PoliceTest, AQuestInteractionSendsThePoliceAway)
{
    ASSERT_NE(Reactions(), nullptr);
    FOstraAIEvent Event;
    Event.EventTag = TAG_OstraAI_QuestInteraction_Started;
    // Hands the event to the AI service as the game would, and the police react to its tag alone;
    // no other field is set.
    AI()->Deliver(Event);
    EXPECT_EQ(Reactions()->SentAway, 1);
    EXPECT_EQ(Reactions()->ChasesStopped, 0) << "the game's reactions stop the chase as they send the police away";
}

TEST_F(PoliceTest, JailIsOnUnlessAQuestSetItsFactToAnotherValue)
{
    // A missing fact means jail is on, so a new game needs no quest to switch it on.
    EXPECT_TRUE(Police()->IsJailEnabled()) << "no fact";
    auto* Node = NewObject<UQuestNodeSetJailEnabled>(World());
    const struct
    {
        bool bEnable;
        int32 Fact;
    } Cases[] = {{false, 0}, {true, 1}};
    for (const auto& Case : Cases)
    {
        // The node writes 0 for false and 1 for true, and the same node object is used for both
        // cases.
        Node->bJailEnabled = Case.bEnable;
        FQuestNodeActivation Activation(Node, Node->FindInputIndex(FName("In")));
        FQuestRunContext Context;
        Node->Activate(Context, nullptr, Activation);
        EXPECT_EQ(Activation.Result[0], 0) << "Out";
        EXPECT_EQ(Facts()->FactGetInt(TAG_System_Player_Police_JailEnabled), Case.Fact);
        EXPECT_EQ(Police()->IsJailEnabled(), Case.bEnable);
    }
    // Once the fact exists, 1 is the one value that means on. The 2 shows that the check is not
    // simply for something other than zero.
    Facts()->FactSetInt(TAG_System_Player_Police_JailEnabled, 2);
    EXPECT_FALSE(Police()->IsJailEnabled());
}

TEST_F(PoliceTest, TheCaughtDialoguesExitDecidesAndEveryEndLetsThePoliceCatchAgain)
{
    ASSERT_NE(Reactions(), nullptr);
    auto* Asset = NewObject<UCinematicDialogue>(GetTransientPackage(), UCinematicDialogue::StaticClass(), FName("PoliceCaughtDialogue"));
    ChangeDefaults<UPoliceSettings>()->AfterChaseDialogueAsset = TSoftObjectPtr<UCinematicDialogue>(Asset);
    auto* PlayerStub = NewObject<UTestAIStub>(World());
    // The Combat exit asks for hostility toward the player's stub, so the AI double must have one
    // to give.
    AI()->PlayerStub = PlayerStub;
    AddPin(1, EMappinType::Pillory, FVector(0, 1000, 0));
    // A value that is neither 0 nor 1. Triggering the dialogue turns it into a plain 0, so the
    // dialogue can rely on reading 0 or 1.
    Facts()->FactSetInt(TAG_System_Player_Police_JailEnabled, 7);

    const struct
    {
        const char* Exit; // null: the dialogue ends without one
        int32 Hostility;
        size_t Travels;
        int32 SentAway;
    } Cases[] = {{nullptr, 0, 0, 0}, {"Combat", 1, 0, 0}, {"Punishment", 1, 1, 0}, {"Peaceful", 1, 1, 1}, {"Shrug", 1, 1, 1}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Exit ? Case.Exit : "no exit");
        // A catch without a catcher is accepted. The dialogue counts as loading from this call on,
        // before an instance exists.
        Police()->TriggerCaughtDialogue(nullptr);
        EXPECT_TRUE(Police()->IsCaughtDialogueLoadingOrActive()) << "loading";
        Police()->TriggerCaughtDialogue(nullptr) /* ignored while it loads */;
        // The first catch needs these ticks to load the asset and start its instance.
        Step(1.0f / 60.0f, 2);
        UCinematicDialogue* Running = Police()->GetActiveChaseDialogueInstance();
        ASSERT_NE(Running, nullptr);
        EXPECT_EQ(Facts()->FactGetInt(TAG_System_Player_Police_JailEnabled), 0) << "jail off while the fact is not 1";
        Running->bHasFinishInputName = Case.Exit != nullptr;
        Running->FinishInputName = Case.Exit ? FName(Case.Exit) : FName();
        // Reports the end directly instead of playing the dialogue through. The exit name must be
        // set before this, since the police read it when the end is told.
        Running->OnDialogueRunFinished.Broadcast();
        EXPECT_FALSE(Police()->IsCaughtDialogueLoadingOrActive());
        EXPECT_EQ(int32(AI()->HostilityRequests.size()), Case.Hostility);
        EXPECT_EQ(FastTravel()->LocationTravels.size(), Case.Travels);
        EXPECT_EQ(Reactions()->SentAway, Case.SentAway);
        // The police have finished with the run, but the cinematics have not. The dialogue is
        // stopped and given two ticks, because a catch is ignored while a cinematic dialogue
        // plays.
        Running->StopDialogue(true);
        Step(1.0f / 60.0f, 2);
    }
    // Five runs led to one request, from the Combat exit, with the range taken from the settings.
    ASSERT_EQ(AI()->HostilityRequests.size(), 1u);
    EXPECT_EQ(AI()->HostilityRequests[0].first, PlayerStub);
    EXPECT_EQ(AI()->HostilityRequests[0].second, UPoliceSettings::Get()->AfterChaseCombatAggroRange);
}

// A cinematic dialogue with post-dialogue actions tells its end after its end fade, when the instance has gone with
// the frame the cinematics finished it in: the exit still decides, and nothing reaches into the gone instance.
TEST_F(PoliceTest, ACaughtDialogueWhoseEndIsToldAfterItWentStillActsOnItsExit)
{
    ASSERT_NE(Reactions(), nullptr);
    auto* Asset = NewObject<UCinematicDialogue>(GetTransientPackage(), UCinematicDialogue::StaticClass(), FName("PoliceCaughtDialogue"));
    ChangeDefaults<UPoliceSettings>()->AfterChaseDialogueAsset = TSoftObjectPtr<UCinematicDialogue>(Asset);
    auto* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    ASSERT_NE(Cinematics, nullptr);
    Police()->TriggerCaughtDialogue(Player);
    Step(1.0f / 60.0f, 2);
    UCinematicDialogue* Running = Police()->GetActiveChaseDialogueInstance();
    ASSERT_NE(Running, nullptr);
    Running->bHasFinishInputName = true;
    // Set while the instance still exists. The police must keep this name themselves, as there
    // will be no instance to ask when the end is told.
    Running->FinishInputName = FName("Peaceful");

    // What the cinematics do at such an end: the run's listeners wait out the fade, the instance is released.
    Cinematics->WaitForEndFadeIn(Running, 0.5f, 0.5f);
    UFlowSubsystem* Flows = Cinematics->GetFlowSubsystem();
    ASSERT_NE(Flows, nullptr);
    // The flow is finished under the owner it was started with; the cinematic subsystem takes that
    // part when the instance has none.
    Flows->FinishRootFlow(Running->GetOwner() ? Running->GetOwner() : Cinematics, Running->TemplateAsset, EFlowFinishPolicy::Abort);
    Cinematics->OnDialogueFinished.Broadcast(Running, false);
    // Really frees the released instance. Running must not be used after this line, and the test
    // indeed does not touch it again.
    CollectGarbage();
    EXPECT_EQ(Reactions()->SentAway, 0) << "not before the end is told";
    // 40 frames of 1/60 s are about 0.67 s, which goes past the 0.5 s fade, so the delayed end is
    // told within these steps.
    Step(1.0f / 60.0f, 40);
    EXPECT_EQ(Reactions()->SentAway, 1) << "the kept exit sends the police away";
    EXPECT_FALSE(Police()->IsCaughtDialogueLoadingOrActive());

    // The next catch starts afresh: its own end without an exit does nothing.
    Police()->TriggerCaughtDialogue(Player);
    Step(1.0f / 60.0f, 2);
    UCinematicDialogue* Next = Police()->GetActiveChaseDialogueInstance();
    ASSERT_NE(Next, nullptr);
    Next->OnDialogueRunFinished.Broadcast();
    // The count stays at 1. Had the "Peaceful" of the first run been kept, this end without an
    // exit would have raised it to 2.
    EXPECT_EQ(Reactions()->SentAway, 1) << "no exit, no outcome";
    EXPECT_FALSE(Police()->IsCaughtDialogueLoadingOrActive());
    Next->StopDialogue(true);
    Step(1.0f / 60.0f, 2);
}

TEST_F(PoliceTest, ASquadOfTheFirstRegionSpawnsAtTheOnePlaceFoundAndTheNextSpawnRemovesItFirst)
{
    auto* Squad = NewObject<UDataTable>(GetTransientPackage(), UDataTable::StaticClass(), FName("PoliceTestSquad"));
    auto* Query = NewObject<UEnvQuery>(GetTransientPackage(), UEnvQuery::StaticClass(), FName("PoliceTestSpawnPlaces"));
    // The region settings hold the squad table first and the imprisoned dialogue second, which is
    // left empty here.
    ChangeDefaults<UPoliceSettings>()->Regions = {{TAG_Region_DravikCity, FRegionPoliceSettings{TSoftObjectPtr<UDataTable>(Squad), {}}}};
    ChangeDefaults<UPoliceSettings>()->SpawnPlaceEnvQuery = TSoftObjectPtr<UEnvQuery>(Query);
    Community()->NextCommunityId = 7;
    // Three stubs are created, but the stub service will know two of them. The missing one must
    // not stop the others from being placed.
    Community()->CreatedStubIds = {1001, 1002, 1003};
    auto* First = NewObject<UTestActorStub>(World());
    auto* Second = NewObject<UTestActorStub>(World());
    Stubs()->Stubs = {{1001, First}, {1003, Second}} /* 1002 is missing and skipped */;
    int32 Queries = 0;
    // Answers the query with one fixed place and counts the calls, so the test can show that the
    // whole squad shares one query.
    FEnvQueryRequest::SetRunner([&](const UEnvQuery&, const UObject&, const std::map<FName, float>&) {
        ++Queries;
        return std::optional<FVector>(FVector(500, 20, 0));
    });

    Police()->SpawnPoliceSquad();
    ASSERT_EQ(Police()->GetRegisteredPoliceSquads().size(), 1u) << "the player's region has no entry: the first one's squad";
    // Squads are registered under their table, so the provider is found with the table itself as
    // the key.
    UPoliceSquadCommunityEntryProvider* Provider = Police()->GetRegisteredPoliceSquads().at(Squad);
    EXPECT_EQ(Provider->GetCommunityTable(), Squad);
    EXPECT_EQ(Provider->CommunityId, 7u);
    EXPECT_TRUE(Community()->AppliedActivations.empty()) << "the stubs wait for the places";
    // The places arrive on a later tick. Until then the community exists but its activations are
    // not applied, so no stub appears at a wrong position.
    Step(1.0f / 60.0f, 3);
    EXPECT_EQ(Queries, 1);
    ASSERT_EQ(Community()->AppliedActivations.size(), 1u);
    EXPECT_EQ(Community()->AppliedActivations[0].CommunityId, 7u);
    EXPECT_EQ(First->GetStubLocation(), FVector(500, 20, 0));
    EXPECT_EQ(Second->GetStubLocation(), FVector(500, 20, 0)) << "one place serves every stub";
    // Stub 1002 is absent here as well, so work was requested just for the stubs that were found.
    EXPECT_EQ(AI()->RunForStubIds, (std::vector<uint32>{1001, 1003}));

    // The same table is spawned again. The old community is removed and its source unregistered
    // first, and the old provider's id goes back to 0 so that it no longer points to community 7.
    Police()->SpawnPoliceSquad();
    EXPECT_EQ(Community()->RemovedCommunities, (std::vector<uint32>{7}));
    EXPECT_EQ(Community()->UnregisteredSources, (std::vector<const UObject*>{Provider}));
    EXPECT_EQ(Provider->CommunityId, 0u);
    // Called before a tick has passed, while the second squad still waits for its places. The
    // steps after it would bring the answer, which must then be dropped.
    Police()->DespawnPoliceSquads();
    EXPECT_TRUE(Police()->GetRegisteredPoliceSquads().empty());
    Step(1.0f / 60.0f, 3);
    EXPECT_EQ(Community()->AppliedActivations.size(), 1u) << "a squad removed while its places are searched spawns nothing";
}

TEST_F(PoliceTest, ASquadDrawsItsPlacesWithoutRepeatingOneUntilTheLastWhichServesEveryStubLeft)
{
    auto* Squad = NewObject<UDataTable>(GetTransientPackage(), UDataTable::StaticClass(), FName("PoliceTestSquad"));
    // Three places on a circle around the player, all of them answers.
    auto* Query = NewObject<UEnvQuery>(GetTransientPackage(), UEnvQuery::StaticClass(), FName("PoliceTestSpawnPlaces"));
    auto* Around = NewObject<UEnvQueryGenerator_PointsAroundQuerier>(Query);
    // Three places for four stubs, so the squad runs out of fresh ones at the last stub. No runner
    // is installed here, so the query itself does the work.
    Around->NumberOfPoints = 3;
    Query->Generator = Around;
    ChangeDefaults<UPoliceSettings>()->Regions = {{TAG_Region_DravikCity, FRegionPoliceSettings{TSoftObjectPtr<UDataTable>(Squad), {}}}};
    ChangeDefaults<UPoliceSettings>()->SpawnPlaceEnvQuery = TSoftObjectPtr<UEnvQuery>(Query);
    Community()->NextCommunityId = 7;
    Community()->CreatedStubIds = {1001, 1002, 1003, 1004};
    std::vector<UTestActorStub*> Members;
    for (const uint32 Id : Community()->CreatedStubIds)
    {
        Members.push_back(NewObject<UTestActorStub>(World()));
        // Unlike in the test before, each created id gets its stub, so the four members can be
        // compared with the places by their order.
        Stubs()->Stubs[Id] = Members.back();
    }
    Police()->SpawnPoliceSquad();
    Step(1.0f / 60.0f, 3);
    ASSERT_EQ(Community()->AppliedActivations.size(), 1u);
    const FVector Center = Player->GetActorLocation();
    std::vector<FVector> Places;
    for (const UTestActorStub* Member : Members)
    {
        Places.push_back(Member->GetStubLocation());
        // The distance is measured flat, so a difference in height does not matter. Being on the
        // circle shows that the place came from the query.
        EXPECT_NEAR(FVector::Dist2D(Places.back(), Center), Around->Radius, 0.01) << "a place the query found";
    }
    // The draw decides which stub gets which place, so the test compares the places with one
    // another and not with fixed positions.
    EXPECT_NE(Places[0], Places[1]);
    EXPECT_NE(Places[0], Places[2]);
    EXPECT_NE(Places[1], Places[2]);
    // The first two places are used up as they are drawn. The third is the last one left and
    // stays, so the fourth stub gets it too.
    EXPECT_EQ(Places[3], Places[2]) << "the one place left serves the rest";
}

TEST_F(PoliceTest, AReleasedPlayerPlaysTheRegionsImprisonedDialogueThenTheReleaseMontage)
{
    auto* Anim = NewObject<UAnimInstance>(Player->GetMesh());
    // The montage plays on the anim instance of the player's mesh, so one must be set before the
    // release.
    Player->GetMesh()->SetAnimInstance(Anim);
    // The montage gets a package with a real path, because the setting below refers to it by path
    // name and must be able to find it again.
    auto* Package = NewObject<UPackage>(nullptr, nullptr, FName("/Game/Police/Released"));
    auto* Montage = NewObject<UAnimMontage>(Package, nullptr, FName("Released"));
    auto* Sequence = NewObject<UAnimSequence>(Package);
    Sequence->SequenceLength = 2.0f;
    // The segment covers the full two seconds of the sequence, matching the montage's own length.
    // The three ticks after a travel, 0.05 s, are far too short for it to end by itself.
    Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 2.0f}}});
    Montage->SequenceLength = 2.0f;
    ChangeDefaults<UPoliceSettings>()->PlayerPostReleaseMontage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath(Montage->GetPathName()));
    AddPin(1, EMappinType::Pillory, FVector(0, 1000, 0));

    // Without regions the montage plays at once on the tick after the travel.
    ASSERT_EQ(Police()->TryTeleportToNearestPillory(), EPilloryTeleportResult::Teleported);
    Step(1.0f / 60.0f, 3);
    EXPECT_TRUE(Anim->Montage_IsPlaying(Montage));
    // Stopped with no blend time, so the montage is over at once. Otherwise the later check that
    // it does not play would see the first release.
    Anim->StopAllMontages(0.0f);

    auto* Imprisoned = NewObject<UCinematicDialogue>(GetTransientPackage(), UCinematicDialogue::StaticClass(), FName("PoliceImprisonedDialogue"));
    // Now the region has a dialogue but no squad. The player's region has no entry of its own, so
    // the first entry serves, as it does for squads.
    ChangeDefaults<UPoliceSettings>()->Regions = {{TAG_Region_DravikCity, FRegionPoliceSettings{{}, TSoftObjectPtr<UCinematicDialogue>(Imprisoned)}}};
    ASSERT_EQ(Police()->TryTeleportToNearestPillory(), EPilloryTeleportResult::Teleported);
    Step(1.0f / 60.0f, 3);
    UCinematicDialogue* Running = Police()->GetImprisonedDialogueInstance();
    ASSERT_NE(Running, nullptr);
    EXPECT_FALSE(Anim->Montage_IsPlaying(Montage)) << "the dialogue first";
    Running->OnDialogueRunFinished.Broadcast();
    // The police let go of the instance as soon as the end is told, and the montage follows within
    // the next ticks.
    EXPECT_EQ(Police()->GetImprisonedDialogueInstance(), nullptr);
    Step(1.0f / 60.0f, 3);
    EXPECT_TRUE(Anim->Montage_IsPlaying(Montage));
    Running->StopDialogue(true);
}

TEST_F(PoliceTest, ACatchWhileTheCinematicsPlayADialogueIsIgnored)
{
    auto* Asset = NewObject<UCinematicDialogue>(GetTransientPackage(), UCinematicDialogue::StaticClass(), FName("PoliceCaughtDialogue"));
    ChangeDefaults<UPoliceSettings>()->AfterChaseDialogueAsset = TSoftObjectPtr<UCinematicDialogue>(Asset);
    auto* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    ASSERT_NE(Cinematics, nullptr);
    auto* Playing = NewObject<UCinematicDialogue>(World());
    // A dialogue that has nothing to do with the police is enough to block a catch.
    Cinematics->ActiveDialogue = Playing;
    Police()->TriggerCaughtDialogue(Player);
    Step(1.0f / 60.0f, 2);
    // The catch is dropped, not queued: after these ticks there is nothing loading that could
    // start later.
    EXPECT_FALSE(Police()->IsCaughtDialogueLoadingOrActive()) << "nothing loads or starts while a cinematic dialogue plays";

    Cinematics->ActiveDialogue.Reset();
    Police()->TriggerCaughtDialogue(Player);
    Step(1.0f / 60.0f, 2);
    UCinematicDialogue* Running = Police()->GetActiveChaseDialogueInstance();
    ASSERT_NE(Running, nullptr) << "once it has ended, a catch starts the caught dialogue";
    // The running dialogue is an instance of its own and refers back to the asset it was made
    // from, so the template is compared and not the instance.
    EXPECT_EQ(Running->TemplateAsset, Asset);
    Running->StopDialogue(true);
    Step(1.0f / 60.0f, 2);
}

TEST_F(PoliceTest, ScriptsReachTheFourReflectedFunctionsByName)
{
    auto* Asset = NewObject<UCinematicDialogue>(GetTransientPackage(), UCinematicDialogue::StaticClass(), FName("PoliceCaughtDialogue"));
    ChangeDefaults<UPoliceSettings>()->AfterChaseDialogueAsset = TSoftObjectPtr<UCinematicDialogue>(Asset);
    auto* Catcher = World()->SpawnActor<AActor>();
    EXPECT_EQ(Police()->CallBoolFunctionByName(FName("IsJailEnabled")), std::optional(true));
    // The function takes an actor. Given another kind of object the call is refused, and the next
    // line shows that no dialogue began to load.
    EXPECT_FALSE(Police()->CallObjectProcedureByName(FName("TriggerCaughtDialogue"), Asset)) << "a catcher that is no actor";
    EXPECT_EQ(Police()->CallBoolFunctionByName(FName("IsCaughtDialogueLoadingOrActive")), std::optional(false));
    // The same call with an actor goes through, and the dialogue counts as loading at once, before
    // a tick has passed.
    EXPECT_TRUE(Police()->CallObjectProcedureByName(FName("TriggerCaughtDialogue"), Catcher));
    EXPECT_EQ(Police()->CallBoolFunctionByName(FName("IsCaughtDialogueLoadingOrActive")), std::optional(true));
    Step(1.0f / 60.0f, 2);
    UCinematicDialogue* Running = Police()->GetActiveChaseDialogueInstance();
    ASSERT_NE(Running, nullptr);
    EXPECT_EQ(Running->TemplateAsset, Asset);
    Running->StopDialogue(true);
    Step(1.0f / 60.0f, 2);
    // The enum result comes back as its byte. The test has placed no pins, so the answer is that
    // no pillory is in range.
    EXPECT_EQ(Police()->CallByteFunctionByName(FName("TryTeleportToNearestPillory")), std::optional(uint8(EPilloryTeleportResult::NoPilloryInRange)));
}

TEST_F(PoliceTest, OnTheStealingTestMapAPlayerOutsideEveryRegionIsReleasedAsInTheCity)
{
    auto* Field = NewObject<UCinematicDialogue>(GetTransientPackage(), UCinematicDialogue::StaticClass(), FName("PoliceFieldDialogue"));
    auto* City = NewObject<UCinematicDialogue>(GetTransientPackage(), UCinematicDialogue::StaticClass(), FName("PoliceCityDialogue"));
    ChangeDefaults<UPoliceSettings>()->Regions = {{TAG_Region_AldermoorCastle, FRegionPoliceSettings{{}, TSoftObjectPtr<UCinematicDialogue>(Field)}},
                                                  {TAG_Region_DravikCity, FRegionPoliceSettings{{}, TSoftObjectPtr<UCinematicDialogue>(City)}}};
    // The entries are ordered by their tags, not by how they are written above. If the city came
    // first, the fallback and the special case would give the same dialogue and the test would
    // prove nothing.
    ASSERT_NE(UPoliceSettings::Get()->Regions.begin()->first, TAG_Region_DravikCity) << "the first entry must be another region's";
    const UCinematicDialogue* First = Cast<UCinematicDialogue>(UPoliceSettings::Get()->Regions.begin()->second.ImprisonedDialogue.Get());
    AddPin(1, EMappinType::Pillory, FVector(0, 1000, 0));
    // No regions service answers, so the player is in Region.None everywhere.
    const struct
    {
        const char* Map;
        const UCinematicDialogue* Dialogue;
    } Cases[] = {{"L_Elsewhere", First}, {"L_OstraAI_Reactions_Stealing", City}, {"/Game/Maps/l_ostraai_reactions_stealing", City}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Map);
        // Changes the name of the running world instead of loading a map, so the pin and the
        // settings stay as they are.
        World()->MapName = Case.Map;
        ASSERT_EQ(Police()->TryTeleportToNearestPillory(), EPilloryTeleportResult::Teleported);
        Step(1.0f / 60.0f, 3);
        UCinematicDialogue* Running = Police()->GetImprisonedDialogueInstance();
        ASSERT_NE(Running, nullptr);
        EXPECT_EQ(Running->TemplateAsset, Case.Dialogue);
        // Telling the end makes the police release the instance, and stopping it frees the
        // cinematics. Both are needed so that the next case starts its own dialogue.
        Running->OnDialogueRunFinished.Broadcast();
        Running->StopDialogue(true);
        Step(1.0f / 60.0f, 2);
    }
}
