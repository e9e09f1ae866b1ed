// The processor kinds that look periodically at positions and perception: their timers and whom they signal.
#include "AIAgentFixture.h"
#include "OstraAIControllers.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAITags.h"
#include "Reactions/OstraAIHandledSituations.h"
#include "Reactions/Processors/OstraAISituationProcessor_HostileDetected.h"
#include "Reactions/Processors/OstraAISituationProcessor_ObservedTargetInCombat.h"
#include "Reactions/Processors/OstraAISituationProcessor_StubIsNear.h"
#include "Reactions/Processors/OstraAISituationProcessor_StubWithTagIsInSight.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>

#include <deque>

namespace
{
// "<agent> <- <instigator>" for each attempt.
FString Attempt(const FOstraAIRegisteredReaction& Registered, const FExecuteReactionParams& Params)
{
    return QS::Printf("%s <- %s", Registered.Stub.IsValid() ? Registered.Stub->GetName().c_str() : "none",
                      Params.Instigator.IsValid() ? Params.Instigator->GetName().c_str() : "none");
}
} // namespace

// Each kind with its attempts recorded in place of reactions.
#define QS_RECORDING_PROCESSOR(Name, Base)                                                                             \
    class Name : public Base                                                                                           \
    {                                                                                                                  \
        QS_CLASS(Name, Base)                                                                                           \
    public:                                                                                                            \
        bool TryReact(const FOstraAIRegisteredReaction& Registered, const std::vector<const FOstraAIHandledSituations*>&, \
                      const FExecuteReactionParams& Params) override                                                   \
        {                                                                                                              \
            Tried.push_back(Attempt(Registered, Params));                                                              \
            return true;                                                                                               \
        }                                                                                                              \
        std::vector<FString> Tried;                                                                                    \
    };                                                                                                                 \
    QS_IMPLEMENT_CLASS(Name, "OstraAITests")

QS_RECORDING_PROCESSOR(URecordingHostileDetected, UOstraAISituationProcessor_HostileDetected)
QS_RECORDING_PROCESSOR(URecordingObservedTargetInCombat, UOstraAISituationProcessor_ObservedTargetInCombat)
QS_RECORDING_PROCESSOR(URecordingStubWithTagIsInSight, UOstraAISituationProcessor_StubWithTagIsInSight)

// The proximity kind over the agents the test places, in place of the spatial layer.
class URecordingStubIsNear : public UOstraAISituationProcessor_StubIsNear
{
    QS_CLASS(URecordingStubIsNear, UOstraAISituationProcessor_StubIsNear)
public:
    bool TryReact(const FOstraAIRegisteredReaction& Registered, const std::vector<const FOstraAIHandledSituations*>&, const FExecuteReactionParams& Params) override
    {
        Tried.push_back(Attempt(Registered, Params));
        return true;
    }
    std::vector<FString> Tried;
    std::vector<UOstraAIStub*> Placed;

protected:
    bool HasStubLayer() const override { return true; }
    void FindStubsNear(const FVector& Location, float Distance, std::vector<UOstraAIStub*>& OutStubs) const override
    {
        for (UOstraAIStub* Stub : Placed)
            if (FVector::Dist(Stub->GetStubLocation(), Location) <= Distance)
                OutStubs.push_back(Stub);
    }
};
QS_IMPLEMENT_CLASS(URecordingStubIsNear, "OstraAITests")

class AISituationProcessorTest : public AIAgentTest
{
protected:
    void SetUp() override
    {
        AIAgentTest::SetUp();
        GiveServices();
        Controller = NewObject<UOstraAIReactionsController>(AI());
        for (uint32 Id : {3u, 5u, 7u, 9u})
        {
            UAgentTestStub* Made = MakeStub(Id);
            GivePawn(Made);
            AI()->RegisterStub(Made);
            Agents[Id] = Made;
            Services[Id].Owner = Made;
        }
    }
    template <typename T>
    T* Make()
    {
        auto* Made = NewObject<T>(Controller);
        Made->Controller = Controller;
        return Made;
    }
    FOstraAIHandledSituations& Entry(int32 Priority, float ActivationDistance = -1.0f)
    {
        FOstraAIHandledSituations& Made = Entries.emplace_back();
        Made.Priority = Priority;
        if (ActivationDistance >= 0.0f)
        {
            FOstraAIParams_Reaction_EngageInCombat Engage;
            Engage.ActivationDistance = ActivationDistance;
            Made.Reaction = FInstancedStruct::Make(Engage);
        }
        return Made;
    }
    void Register(UOstraAISituationProcessor* Processor, uint32 Id, const FOstraAIHandledSituations& Made) { Processor->RegisterReaction(Services[Id], Made); }
    void Place(uint32 Id, double X) { Agents[Id]->Location = FVector(X, 0.0, 0.0); }
    void TickWorld(float Seconds) { World()->Tick(ELevelTick::LEVELTICK_All, Seconds); }

    UOstraAIReactionsController* Controller = nullptr;
    std::map<uint32, UAgentTestStub*> Agents;
    std::map<uint32, FOstraAIService_LogicTree> Services;
    std::deque<FOstraAIHandledSituations> Entries;
};

TEST_F(AISituationProcessorTest, EachKindChecksOnItsPeriodFromOnePeriodAfterInitialiseUntilDeinitialise)
{
    Agents[7]->GetAIBoard()->Hostiles = {Agents[9]};
    auto* Hostile = Make<URecordingHostileDetected>();
    Register(Hostile, 7, Entry(1));
    FMath::SRand(21);
    const float Spread = 0.25f + 0.1f * (float(FMath::Rand() & 0x7FFF) / 32767.0f);
    FMath::SRand(21);
    auto* Tagged = Make<URecordingStubWithTagIsInSight>();
    Tagged->Initialize();
    EXPECT_FLOAT_EQ(Tagged->CheckPeriod, Spread);
    auto* Observed = Make<URecordingObservedTargetInCombat>();
    Observed->Initialize();
    EXPECT_FLOAT_EQ(Observed->CheckPeriod, 0.26f);

    Hostile->Initialize();
    EXPECT_FLOAT_EQ(Hostile->CheckPeriod, 0.25f);
    TickWorld(0.2f);
    EXPECT_TRUE(Hostile->Tried.empty());
    TickWorld(0.1f);
    EXPECT_THAT(Hostile->Tried, testing::ElementsAre("Agent7 <- Agent9"));
    Hostile->Deinitialize();
    TickWorld(0.5f);
    EXPECT_EQ(Hostile->Tried.size(), 1u);
    Tagged->Deinitialize();
    Observed->Deinitialize();
}

TEST_F(AISituationProcessorTest, HostileDetectedTakesTheNearestTargetableHostileWithinEachEntrysActivationDistance)
{
    auto* Processor = Make<URecordingHostileDetected>();
    Register(Processor, 7, Entry(2, 500.0f));
    Register(Processor, 7, Entry(1));
    Place(7, 0.0);
    Place(3, 800.0);
    Place(5, 600.0);
    Agents[9]->Location = FVector(100.0, 0.0, 0.0);
    UOstraAIBoard* Board = Agents[7]->GetAIBoard();
    Board->Hostiles = {Agents[3], Agents[5]};
    Processor->OnPeriodicCheck();
    EXPECT_THAT(Processor->Tried, testing::ElementsAre("Agent7 <- Agent5")) << "the nearest, once: only the entry without distance passes";

    Processor->Tried.clear();
    Board->AddTag(TAG_OstraAI_Flag_ForceCombat);
    Processor->OnPeriodicCheck();
    EXPECT_THAT(Processor->Tried, testing::ElementsAre("Agent7 <- Agent5", "Agent7 <- Agent5")) << "forced to fight, distance is ignored";

    Processor->Tried.clear();
    Board->Hostiles.clear();
    Processor->OnPeriodicCheck();
    EXPECT_TRUE(Processor->Tried.empty());
}

TEST_F(AISituationProcessorTest, StubIsNearMakesEachEntryBeforeTheFirstOutOfReachACandidateInARandomRotation)
{
    Agents[9]->GetAIBoard()->AddTag(TAG_OstraAI_Def_IsPolice);
    auto* Processor = Make<URecordingStubIsNear>();
    Processor->Instigator = TAG_OstraAI_Def_IsPolice;
    Processor->Range = 1000.0f;
    Processor->Placed = {Agents[3], Agents[5], Agents[7]};
    Processor->Initialize();
    ASSERT_EQ(Processor->InstigatorPtr.Get(), Agents[9]);
    Place(9, 0.0);
    Place(3, 600.0);
    Place(5, 300.0);
    Place(7, 2000.0);
    Register(Processor, 3, Entry(2, 500.0f));
    Register(Processor, 3, Entry(1));
    Register(Processor, 5, Entry(2, 500.0f));
    Register(Processor, 5, Entry(1));
    Register(Processor, 7, Entry(1));
    FMath::SRand(4);
    Processor->OnPeriodicCheck();
    EXPECT_THAT(Processor->Tried, testing::UnorderedElementsAre("Agent5 <- Agent9", "Agent5 <- Agent9"))
        << "600 away the first entry's 500 stops agent 3; agent 7 is out of range";

    // Tagged after the start: not found, so the kind stays idle.
    auto* Late = Make<URecordingStubIsNear>();
    Late->Instigator = TAG_OstraAI_Def_IsCivilian;
    Late->Initialize();
    Agents[9]->GetAIBoard()->AddTag(TAG_OstraAI_Def_IsCivilian);
    EXPECT_FALSE(Late->InstigatorPtr.IsValid());
    EXPECT_FALSE(Late->CheckTimer.IsValid());
    Processor->Deinitialize();
}

TEST_F(AISituationProcessorTest, SightAndCombatKindsReactToExactlyTaggedSensedAgentsAndToAttackedSensedTargets)
{
    const FGameplayTag Parent = UGameplayTagsManager::Get().AddTag("OstraAI.Test.Sighted", "", EGameplayTagSourceType::DataTable, FName("OstraAITests"));
    const FGameplayTag Child = UGameplayTagsManager::Get().AddTag("OstraAI.Test.Sighted.Child", "", EGameplayTagSourceType::DataTable, FName("OstraAITests"));
    auto* Sight = Make<URecordingStubWithTagIsInSight>();
    Sight->Tag = Parent;
    Register(Sight, 7, Entry(1));
    Agents[3]->GetAIBoard()->AddTag(Child);
    Agents[5]->GetAIBoard()->AddTag(Parent);
    Agents[9]->GetAIBoard()->AddTag(Parent);
    Agents[7]->GetAIBoard()->Sensed = {Agents[3], Agents[5], Agents[9]};
    Sight->OnPeriodicCheck();
    EXPECT_THAT(Sight->Tried, testing::ElementsAre("Agent7 <- Agent5")) << "a child tag does not match; the first match ends the walk";

    auto* Observed = Make<URecordingObservedTargetInCombat>();
    Register(Observed, 7, Entry(1));
    UOstraAIBoard* Board = Agents[7]->GetAIBoard();
    Board->Target = Agents[9];
    Board->Sensed.clear();
    Agents[9]->GetAIBoard()->Aggression.AddAttacker(Agents[3]);
    Observed->OnPeriodicCheck();
    EXPECT_TRUE(Observed->Tried.empty()) << "an attacked target that is not sensed";
    Board->Sensed = {Agents[9]};
    Agents[9]->GetAIBoard()->Aggression.SetAttackers({});
    Observed->OnPeriodicCheck();
    EXPECT_TRUE(Observed->Tried.empty()) << "a sensed target nobody attacks";
    Agents[9]->GetAIBoard()->Aggression.AddAttacker(Agents[3]);
    Observed->OnPeriodicCheck();
    EXPECT_THAT(Observed->Tried, testing::ElementsAre("Agent7 <- Agent9"));
}
