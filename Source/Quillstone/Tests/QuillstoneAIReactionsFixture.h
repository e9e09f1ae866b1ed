/*
 * Brings up a world in which the game's reactions controller runs against doubles of the AI,
 * cinematic, police and quest services, so that a test can send an event and then read what the
 * doubles recorded. SetUp installs the doubles before the engine fixture starts, reloads the map,
 * and builds the player and the processors on top of that; TearDown unwinds the same steps
 * backwards. Place enters an agent both with the AI double and in the spatial layer, and so needs
 * the AI lookup in SetUp to have succeeded. HitCivilian and Steal feed the controller, and the
 * counting helpers read the outcome.
 */
#pragma once
// The game's reactions over the AI service's double: the player (id 1) and the agents around him in the actor-stub
// layer, the game's reactions controller with a processor for each crime situation, and a recording cinematic
// service, police system and facts database.
#include "AI/Reactions/QuillstoneAIReactionsController.h"
#include "AIDoubles.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Actors/GuardArea.h"
#include "Framework/Pawn.h"
#include "Cinematic/CinematicCharacter.h"
#include "CourtDouble.h"
#include "Creatures/CreatureInterface.h"
#include "Definitions/QuadrupedNPCDefinition.h"
#include "Core/ConsoleManager.h"
#include "EngineTestFixture.h"
#include "FactsDB.h"
#include "GameplayVisibilitySubsystem.h"
#include "LoadingScreenWaiter.h"
#include "Object/ClassRegistration.h"
#include "OstraAIDef.h"
#include "OstraAIPayloads.h"
#include "OstraAISettings.h"
#include "OstraAITags.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "Params/OstraAIParams_Reaction.h"
#include "PoliceDouble.h"
#include "PopulationTags.h"
#include "PresentationDoubles.h"
#include "QuestSystemDouble.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "SpatialTestLayers.h"

#include <gtest/gtest.h>

#include <memory>

// A cinematic character with an ability system, as the game's NPCs are.
class AReactionTestCharacter : public ACinematicCharacter, public IAbilitySystemInterface
{
    QS_CLASS(AReactionTestCharacter, ACinematicCharacter)
public:
    // The member's nullptr initialiser runs before this body, so the subobject made here is what
    // stays in AbilitySystem.
    AReactionTestCharacter() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// An actor of a creature type the test names.
class AReactionTestCreature : public APawn, public ICreatureInterface
{
    QS_CLASS(AReactionTestCreature, APawn)
public:
    FName GetCreatureType() const override { return CreatureType; }
    FName CreatureType;
};

// An agent whose definition, ability system and answer about extra police the test sets directly.
// Extra police are refused until the test sets bExtraPolice.
class UAlarmTestStub : public UTestAIStub
{
    QS_CLASS(UAlarmTestStub, UTestAIStub)
public:
    void UseDefinition(const UOstraAIDef* InDefinition) { CachedAIDefinition = InDefinition; }
    bool IsExtraPoliceSpawningAllowed() const override { return bExtraPolice; }
    bool bExtraPolice = false;
    void SetAbilitySystem(UAbilitySystemComponent* AbilitySystem) { AbilitySystemRef = AbilitySystem; }
};

inline FGameplayTag ReactionTestTag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

// The player (id 1) and the agents around him, in the actor-stub layer; the game's reactions controller with a
// processor for each crime situation.
class QuillstoneAIReactionsTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Both switches go on before the engine fixture starts, and TearDown puts them to 0 in
        // reverse order so that a later test does not inherit them.
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        FConsoleManager::Get().ProcessLine("ov.ai.Registration 1");
        Layers = std::make_unique<FSpatialTestLayers>();
        FServiceDoubles::Install({UTestAISubsystem::StaticClass(), UTestCinematics::StaticClass(), UTestPoliceSystem::StaticClass(), UTestQuestSystem::StaticClass()},
                                 {UOstraAISubsystem::StaticClass(), UCinematicSubsystem::StaticClass(), UPoliceSystem::StaticClass()});
        FEngineTest::SetUp();
        // Changed before the reload, so that the world ReloadMap brings up is made with the game's
        // controller. With any other class the Cast to UQuillstoneAIReactionsController below
        // gives null and the set-up stops there.
        ChangeDefaults<UOstraAISettings>()->ReactionControllerClass = TSoftClassPtr<UOstraAIReactionsController>(UQuillstoneAIReactionsController::StaticClass());
        ReloadMap();
        // A failed assertion leaves only this function. TearDown still runs, and finds Elements
        // empty because nothing has been placed yet.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        AI = Cast<UTestAISubsystem>(World()->GetSubsystem<UOstraAISubsystem>());
        ASSERT_NE(AI, nullptr);
        Reactions = Cast<UQuillstoneAIReactionsController>(AI->GetReactionsController());
        ASSERT_NE(Reactions, nullptr);
        Player = Place(1, FVector(0, 0, 0));
        // The AI double knows its player before the controller is told, so a lookup made during
        // OnPlayerStubInitialized already finds him.
        AI->PlayerStub = Player;
        Reactions->OnPlayerStubInitialized(Player);
        for (const char* Situation : {"OstraAI.Situation.Player.HitCivilian", "OstraAI.Situation.Player.HitAnimal", "OstraAI.Situation.Player.StoleItem"})
        {
            auto* Processor = NewObject<UOstraAISituationProcessor>(Reactions);
            // The tag is set before AddProcessor, so the controller never receives a processor
            // without a situation; Processor() later finds it by this tag.
            Processor->Situation = ReactionTestTag(Situation);
            Reactions->AddProcessor(Processor);
        }
    }
    void TearDown() override
    {
        // The elements are taken out while the world still stands, since the engine fixture's
        // tear-down comes next.
        for (FOstraSpatialElement* Element : Elements)
        {
            UOstraSpatialSubsystem::Instance->RemoveElement(Element);
        }
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        Layers.reset();
        FConsoleManager::Get().ProcessLine("ov.ai.Registration 0");
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    }
    // The stub gets its id, board and location before RegisterStub and AddProxyElement see it, so
    // neither is handed a half-filled agent. The returned element is kept for TearDown.
    UAlarmTestStub* Place(uint32 Id, const FVector& Location)
    {
        auto* Stub = NewObject<UAlarmTestStub>(World());
        Stub->UseDefinition(NewObject<UOstraAIDef>(Stub));
        Stub->Id = Id;
        Stub->Board = NewObject<UTestAIBoard>(Stub);
        Stub->Board->AIStub = Stub;
        Stub->Location = Location;
        AI->RegisterStub(Stub);
        // Adds the bit and leaves the others as they are; a test that needs an uninitialised agent
        // has to clear StubState afterwards.
        Stub->StubState |= UOstraAIStub::StubStateInitialized;
        Elements.push_back(UOstraSpatialSubsystem::Instance->AddProxyElement(Stub, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs.GetTag())));
        return Stub;
    }
    UTestAIBoard* BoardOf(UAlarmTestStub* Stub) const { return Cast<UTestAIBoard>(Stub->Board); }
    UOstraAISituationProcessor* Processor(const char* Situation) const { return Reactions->FindProcessor(ReactionTestTag(Situation)); }
    // The entry registers the agent with the processor.
    void Register(const char* Situation, UAlarmTestStub* Stub, const FOstraAIHandledSituations& Entry)
    {
        Processor(Situation)->RegisteredReactions[Stub].Stub = Stub;
        Processor(Situation)->RegisteredReactions[Stub].HandledSituations.push_back(&Entry);
    }
    void HitCivilian(UAlarmTestStub* Victim)
    {
        FOstraAI_AttackHit_Payload Hit;
        Hit.Attacker = Player;
        Hit.Target = Victim;
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_Event_AttackHit;
        Event.Payload = FInstancedStruct::Make(Hit);
        Reactions->OnEvent(Event);
    }
    void Steal(bool bAtRisk, bool bExtraPolice)
    {
        FOstraAI_ItemStolen_Payload Stolen;
        Stolen.bAtRiskOfPunishment = bAtRisk;
        Stolen.bAllowExtraPoliceSpawning = bExtraPolice;
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_Event_Item_Stolen;
        Event.Payload = FInstancedStruct::Make(Stolen);
        Reactions->OnEvent(Event);
    }
    // Counts the reports with exactly this tag that were made for the player. With the alarm
    // reported once for the player and once for agent 3, the result is 1.
    int32 AlarmReports(const FGameplayTag& Alarm) const
    {
        return int32(std::count_if(AI->Reported.begin(), AI->Reported.end(),
                                   [&](const auto& Entry) { return Entry.Event.EventTag == Alarm && Entry.Stub.Get() == Player; }));
    }
    int32 PoliceSquads() const { return World()->GetSubsystem<UTestPoliceSystem>()->SquadRequests; }
    int32 StickyHands() const
    {
        return GameInstance()->GetSubsystem<UTestQuestSystem>()->GetFactsDB()->FactGetInt(ReactionTestTag("System.Achievement.StickyHands"));
    }
    UTestCinematics* Cinematics() const { return World()->GetSubsystem<UTestCinematics>(); }

    // Made before the engine fixture's SetUp and released after its TearDown, so the layers
    // outlast the world that uses them.
    std::unique_ptr<FSpatialTestLayers> Layers;
    UTestAISubsystem* AI = nullptr;
    UQuillstoneAIReactionsController* Reactions = nullptr;
    UAlarmTestStub* Player = nullptr;
    std::vector<FOstraSpatialElement*> Elements;
};

