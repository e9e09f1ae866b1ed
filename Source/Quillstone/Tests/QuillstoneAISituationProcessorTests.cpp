// The game's situation processors: whom they make react, with which instigator and target, and when.
#include "AI/Reactions/Processors/QuillstoneAISituationProcessor_CommunityChatAreas.h"
#include "AI/Reactions/Processors/QuillstoneAISituationProcessor_PlayerHasBloodFace.h"
#include "AI/Reactions/Processors/QuillstoneAISituationProcessor_RainDetected.h"
#include "AI/Reactions/Processors/QuillstoneAISituationProcessor_StubAbilityCommited.h"
#include "AI/Reactions/Processors/QuillstoneAISituationProcessor_StubHitFarmAnimal.h"
#include "Abilities/DrinkBlood/DrinkBloodFocusAbility.h"
#include "ActorStubComponent.h"
#include "RecordingSituationProcessor.h"
#include "Characters/Components/CharacterMaterialParamsComponent.h"
#include "Characters/Components/CharacterMaterialParamsLibrary.h"
#include "Core/StringUtils.h"
#include "Framework/BoxComponent.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "QuillstoneAIReactionsFixture.h"
#include "SkyCreatorWeatherPreset.h"
#include "Tags/GameplayTagsManager.h"
#include "World/ChatArea.h"

#include <gmock/gmock.h>

namespace
{
// "<agent> <- <instigator>" and " -> <target>" when the attempt has one.
FString Attempt(const FOstraAIRegisteredReaction& Registered, const FExecuteReactionParams& Params)
{
    // An agent or instigator that is gone prints as 0, so "5 <- 0" would be agent 5 trying without
    // an instigator. A missing target leaves out the arrow altogether, which keeps "5 <- 1" and "5
    // <- 1 -> 3" apart in the expectations.
    FString Line = QS::Printf("%d <- %d", Registered.Stub.IsValid() ? int32(Registered.Stub->GetStubId()) : 0,
                              Params.Instigator.IsValid() ? int32(Params.Instigator->GetStubId()) : 0);
    return Params.Target.IsValid() ? Line + QS::Printf(" -> %d", int32(Params.Target->GetStubId())) : Line;
}
} // namespace

// Fixes the formatter and the module, so the recording classes below differ only in name and base.
// Their attempts end up in Tried in the form that Attempt gives.
#define QS_RECORDING_GAME_PROCESSOR(Name, Base) QS_RECORDING_SITUATION_PROCESSOR(Name, Base, Attempt, "QuillstoneTests")

QS_RECORDING_GAME_PROCESSOR(URecordingAbilityCommited, UQuillstoneAISituationProcessor_StubAbilityCommited)
QS_RECORDING_GAME_PROCESSOR(URecordingHitFarmAnimal, UQuillstoneAISituationProcessor_StubHitFarmAnimal)
QS_RECORDING_GAME_PROCESSOR(URecordingBloodFace, UQuillstoneAISituationProcessor_PlayerHasBloodFace)
QS_RECORDING_GAME_PROCESSOR(URecordingChatAreas, UQuillstoneAISituationProcessor_CommunityChatAreas)
QS_RECORDING_GAME_PROCESSOR(URecordingRainDetected, UQuillstoneAISituationProcessor_RainDetected)

namespace
{
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// The player carries the instigator tag and an ability system; agents 3, 5 and 7 have pawns with their actor-stub
// components.
class QuillstoneAISituationProcessorTest : public QuillstoneAIReactionsTest
{
protected:
    void SetUp() override
    {
        QuillstoneAIReactionsTest::SetUp();
        // If an assertion stopped the base set-up, Player may still be null, and the lines below
        // dereference it.
        if (HasFatalFailure())
        {
            return;
        }
        Player->Tags.AddTag(InstigatorTag());
        PlayerPawn = World()->SpawnActor<AReactionTestCharacter>();
        Player->Pawn = PlayerPawn;
        // The stub and the pawn share one ability system, so what a test broadcasts on the pawn's
        // is also what a listener bound through the stub hears.
        Player->SetAbilitySystem(PlayerPawn->AbilitySystem);
        for (uint32 Id : {3u, 5u, 7u})
        {
            // The agents stand in a row along X, at 300, 500 and 700 cm from the player.
            UAlarmTestStub* Agent = Place(Id, FVector(100.0 * Id, 0, 0));
            auto* Pawn = World()->SpawnActor<AReactionTestCharacter>();
            // The link is needed both ways: the component leads from the pawn to its agent, which
            // is how an ability's target actor can become the "-> 3" of an attempt, and
            // Agent->Pawn leads back.
            Cast<UActorStubComponent>(Pawn->AddComponentByClass(UActorStubComponent::StaticClass()))->SetStub(Agent);
            Agent->Pawn = Pawn;
            Agents[Id] = Agent;
        }
    }
    // Among the stubs of this fixture only the player is given this tag, so a search for the
    // instigator by it can only end at him.
    static FGameplayTag InstigatorTag() { return TAG_OstraAI_Def_IsPolice; }
    // Sets Controller by hand because the processor does not go through AddProcessor. Initialize
    // is not called either; a test that needs it calls it after filling in the processor's fields.
    template <typename T>
    T* Make()
    {
        auto* Processor = NewObject<T>(Reactions);
        Processor->Controller = Reactions;
        return Processor;
    }
    // Hides the base fixture's Register, which takes a situation name. The entry is complete
    // before OnStubRegistered runs, so the processor's hook finds the agent in its map. The
    // handled situations are assigned and not appended, so a repeated call leaves one entry.
    void Register(UOstraAISituationProcessor* Processor, uint32 Id)
    {
        FOstraAIRegisteredReaction& Registered = Processor->RegisteredReactions[Agents[Id]];
        Registered.Stub = Agents[Id];
        Registered.HandledSituations = {&Entry};
        Processor->OnStubRegistered(Agents[Id]);
    }
    // The ability is filled in but not activated; the tests broadcast its commit and its end
    // themselves. Each call makes a new object, so two drinks can run side by side.
    UDrinkBloodFocusAbility* Drink(uint32 TargetId)
    {
        auto* Ability = NewObject<UDrinkBloodFocusAbility>(PlayerPawn);
        Ability->AbilityTags.AddTag(ReactionTestTag("Abilities.DrinkBlood"));
        Ability->TargetActor = Agents[TargetId]->GetPawn();
        return Ability;
    }

    AReactionTestCharacter* PlayerPawn = nullptr;
    // Keyed by stub id. Indexing with an id that SetUp did not place inserts a null agent, so
    // tests keep to 3, 5 and 7.
    std::map<uint32, UAlarmTestStub*> Agents;
    // Shared by all registrations, which hold its address; as a member it lives as long as the
    // test.
    FOstraAIHandledSituations Entry;
};
} // namespace

TEST_F(QuillstoneAISituationProcessorTest, AWatchedBloodDrinkMakesEveryoneButItsTargetReactWhileItRunsAndOnceMoreAtItsEnd)
{
    auto* Processor = Make<URecordingAbilityCommited>();
    // The tag and the watched abilities are set before the first Register: no Initialize follows,
    // and the processor is expected to be listening by the first broadcast.
    Processor->Instigator = InstigatorTag();
    Processor->Abilities.AddTag(ReactionTestTag("Abilities.DrinkBlood"));
    for (uint32 Id : {3u, 5u, 7u})
    {
        Register(Processor, Id);
    }
    UAbilitySystemComponent* Abilities = PlayerPawn->AbilitySystem;
    // Agent 3 is the target, so of the three registered agents 5 and 7 remain.
    UDrinkBloodFocusAbility* First = Drink(3);
    Abilities->AbilityCommittedCallbacks.Broadcast(First);
    EXPECT_THAT(Processor->Tried, UnorderedElementsAre("5 <- 1 -> 3", "7 <- 1 -> 3"));
    ASSERT_TRUE(Processor->CheckTimer.IsValid());

    Processor->Tried.clear();
    // 0.36 s is past the longest interval of 0.35 s, so one retry has certainly come, and short of
    // 0.5 s, twice the shortest, so there cannot be a second. The exact match on two lines relies
    // on both.
    Loop.TickSeconds(0.36f);
    EXPECT_THAT(Processor->Tried, UnorderedElementsAre("5 <- 1 -> 3", "7 <- 1 -> 3")) << "tried again within 0.25 to 0.35 s";

    UDrinkBloodFocusAbility* Second = Drink(5);
    Abilities->AbilityCommittedCallbacks.Broadcast(Second);
    // Drops the attempts made at the second commit, so that what follows shows only what the end
    // of the first causes.
    Processor->Tried.clear();
    FAbilityEndedData Ended;
    Ended.AbilityThatEnded = First;
    Abilities->OnAbilityEnded.Broadcast(Ended);
    // Agent 5 reacts here although the still running second drink is aimed at it: the exclusion
    // follows the ability that ended, whose target was 3.
    EXPECT_THAT(Processor->Tried, UnorderedElementsAre("5 <- 1", "7 <- 1")) << "the end has no target";
    // One timer serves all running abilities and stops with the last of them.
    EXPECT_TRUE(Processor->CheckTimer.IsValid()) << "the second still runs";

    Processor->Tried.clear();
    Ended.AbilityThatEnded = Second;
    Ended.bWasCancelled = true;
    Abilities->OnAbilityEnded.Broadcast(Ended);
    EXPECT_THAT(Processor->Tried, IsEmpty()) << "a cancelled end starts nothing";
    EXPECT_TRUE(Processor->ActiveAbilities.empty());
    EXPECT_FALSE(Processor->CheckTimer.IsValid());

    Processor->Deinitialize();
    Abilities->AbilityCommittedCallbacks.Broadcast(First);
    EXPECT_THAT(Processor->Tried, IsEmpty()) << "unbound";

    // An empty set of abilities means that nothing is watched, not that everything is.
    auto* Unwatched = Make<URecordingAbilityCommited>();
    Unwatched->Instigator = InstigatorTag();
    Register(Unwatched, 5);
    Abilities->AbilityCommittedCallbacks.Broadcast(First);
    EXPECT_THAT(Unwatched->Tried, IsEmpty()) << "no watched abilities";
    EXPECT_FALSE(Unwatched->CheckTimer.IsValid());
    // Lets go of the player's ability system before the fixture is torn down.
    Unwatched->Deinitialize();
}

TEST_F(QuillstoneAISituationProcessorTest, AHitOnAListedFarmAnimalMakesEveryoneButTheAnimalReact)
{
    auto* Processor = Make<URecordingHitFarmAnimal>();
    Processor->Instigator = InstigatorTag();
    Processor->SupportedCreatureTypes.Creatures = {FName("Hen")};
    // Set by hand because Initialize is not called. The hit handler is called directly too, so no
    // real hit has to be staged.
    Processor->InstigatorPtr = Player;
    for (uint32 Id : {3u, 5u})
    {
        Register(Processor, Id);
    }
    auto* Wolf = World()->SpawnActor<AReactionTestCreature>();
    Wolf->CreatureType = FName("Wolf");
    Processor->OnInstigatorHitActor(Player, Wolf);
    Processor->OnInstigatorHitActor(Player, nullptr);
    // This pawn belongs to a registered agent but has no creature interface, so there is no type
    // to look up in the list.
    Processor->OnInstigatorHitActor(Player, Agents[3]->GetPawn());
    EXPECT_THAT(Processor->Tried, IsEmpty()) << "an unlisted creature, none, or no creature at all";

    auto* Hen = World()->SpawnActor<AReactionTestCreature>();
    Hen->CreatureType = FName("Hen");
    // Only this pointer ties the hen to agent 5; the test gives her no actor-stub component. The
    // processor therefore has to recognise the victim by the agent's pawn.
    Agents[5]->Pawn = Hen;
    Processor->OnInstigatorHitActor(Player, Hen);
    EXPECT_THAT(Processor->Tried, ElementsAre("3 <- 1")) << "the hen's own agent does not react to its hit";
}

TEST_F(QuillstoneAISituationProcessorTest, TheBloodFaceIsSeenOnlyWhileTheBloodDrinkValueIsAboveZero)
{
    auto* Processor = Make<URecordingBloodFace>();
    Processor->InstigatorPtr = Player;
    Register(Processor, 3);
    // Being seen comes from the board's list of observers, so no line of sight has to be arranged.
    Player->Board->Observers.push_back(Agents[3]);
    // This call is there for its side effect of adding the missing params component, which the
    // test then looks up. Tried is not cleared afterwards, so the IsEmpty below covers this check
    // as well as the one at 0.
    Processor->CheckSight();
    UCharacterMaterialParamsComponent* Params = UCharacterMaterialParamsLibrary::FindMaterialParamsComponent(PlayerPawn);
    ASSERT_NE(Params, nullptr) << "added when missing";
    Params->MaterialParams[ECharacterMaterialParamType::BloodDrink].Value = 0.0f;
    Processor->CheckSight();
    EXPECT_THAT(Processor->Tried, IsEmpty());
    // The limit itself does not count: 0.0 shows nothing, 0.01 is enough.
    Params->MaterialParams[ECharacterMaterialParamType::BloodDrink].Value = 0.01f;
    Processor->CheckSight();
    EXPECT_THAT(Processor->Tried, ElementsAre("3 <- 1"));
}

TEST_F(QuillstoneAISituationProcessorTest, AChatAreaThatStartsItsChatAfterTheProcessorWentMakesNobodyReact)
{
    auto* Processor = Make<URecordingChatAreas>();
    Processor->InstigatorPtr = Player;
    Register(Processor, 3);
    auto* Area = World()->SpawnActor<AChatArea>();
    // Agent 5 takes part in the chat without being registered, which is what tells participants
    // and registered agents apart.
    Area->AssignedStubs = {Agents[3], Agents[5]};
    EXPECT_TRUE(Processor->AcceptsChatArea(*Area));
    Processor->OnChatStarted(*Area);
    EXPECT_THAT(Processor->Tried, ElementsAre("3 <- 1")) << "only the registered participant";

    Processor->Tried.clear();
    // An area may start a chat that was offered earlier, so the start can arrive after the
    // processor has gone and must then be ignored.
    Processor->Deinitialize();
    EXPECT_FALSE(Processor->AcceptsChatArea(*Area)) << "its chat is abandoned";
    Processor->OnChatStarted(*Area);
    EXPECT_THAT(Processor->Tried, IsEmpty());
}

TEST_F(QuillstoneAISituationProcessorTest, OnlyTheChatAreasWithinFiftyMetresOfThePlayerAreOffered)
{
    // The situation a chat area's offer feeds is content's tag; the chat area looks it up once.
    UGameplayTagsManager::Get().AddTag("OstraAI.Situation.ChatAreaDialogueAvailable", "", EGameplayTagSourceType::DataTable, FName("ChatTests"));
    auto* Processor = Make<URecordingChatAreas>();
    // Initialize finds the player by this tag, so it has to be set first; the assertion on
    // InstigatorPtr confirms the match.
    Processor->Instigator = InstigatorTag();
    Processor->Initialize();
    ASSERT_EQ(Processor->InstigatorPtr.Get(), Player);
    // An area with an NPC of its own and a chat that needs no particular voice; an area that is considered has its
    // assignment taken again, so the one left standing was never asked.
    const auto AreaAt = [&](double X, uint32 NpcId) {
        auto* Area = World()->SpawnActor<AChatArea>(nullptr, FTransform(FVector(X, 0.0, 0.0)));
        // At 0.1 cm the box is practically a point, so its size cannot carry an area across the
        // 5000 cm limit that 4999 and 5001 straddle.
        Area->AreaComponent->SetBoxExtent(FVector(0.1, 0.1, 0.0));
        // Larger than both distances, so the area's own activation range cannot be what rules out
        // the far one.
        Area->ActivationDistance = 6000.0f;
        Area->CachedChats = {FVantrelChatDesc()};
        Place(NpcId, FVector(X, 0.0, 0.0));
        Area->AssignedStubs = {Agents[3]};
        return Area;
    };
    // The areas lie on opposite sides of the player, 10000 cm apart, so the NPC of one is nowhere
    // near the other.
    AChatArea* Near = AreaAt(4999.0, 21);
    AChatArea* Far = AreaAt(-5001.0, 23);
    Processor->OnPeriodicCheck();
    EXPECT_TRUE(Near->AssignedStubs.empty()) << "offered";
    EXPECT_EQ(Far->AssignedStubs.size(), 1u) << "5001 cm away, though the layer's cells reach it";
    Processor->Deinitialize();
}

TEST_F(QuillstoneAISituationProcessorTest, WhileItRainsEveryInitialisedAgentReactsAsItsOwnInstigatorOnceASecond)
{
    auto* Processor = Make<URecordingRainDetected>();
    for (uint32 Id : {3u, 5u, 7u})
    {
        Register(Processor, Id);
    }
    // Agent 5 now has both the initialised and the deinitialised bit, and agent 7 has neither.
    // Both must stay out, so the first bit alone is not enough.
    Agents[5]->StubState |= UOstraAIStub::StubStateDeinitialized;
    Agents[7]->StubState = 0;
    // No instigator tag is set, since each agent acts as its own; hence "3 <- 3" below.
    Processor->Initialize();
    EXPECT_FLOAT_EQ(Processor->CheckPeriod, 1.0f);
    // Just over one period, so a check has certainly run in dry weather and the empty result means
    // something.
    Loop.TickSeconds(1.1f);
    EXPECT_THAT(Processor->Tried, IsEmpty()) << "dry";

    auto* Preset = NewObject<USkyCreatorWeatherPreset>(World());
    Preset->WeatherFXSettings.RainAmount = 0.3f;
    UWorldStateSystemInterface* WorldState = GameInstance()->GetSubsystem<UWorldStateSystemInterface>();
    ASSERT_NE(WorldState, nullptr);
    WorldState->ChangeWeather(Preset, 0.0f, 0.0f, 0.0f, FName("Test"), false);
    ASSERT_EQ(WorldState->GetWeatherPreset(), Preset);
    // Brings the total to 2.1 s. With checks at 1 s and 2 s, exactly one falls after the change of
    // weather, so exactly one attempt is expected.
    Loop.TickSeconds(1.0f);
    EXPECT_THAT(Processor->Tried, ElementsAre("3 <- 3"));
    Processor->Deinitialize();
}
