// The simple character's fleeing: the scare check every second, the threat within reach, the run-away query and
// its single fallback, and the blackboard values the AI reads.
#include "AI/AIController.h"
#include "AI/BlackboardComponent.h"
#include "AI/EnvQuery.h"
#include "ActorStubDoubles.h"
#include "Characters/SimpleCharacter.h"
#include "EngineTestFixture.h"
#include "Framework/CharacterMovementComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAISubsystem.h"
#include "ServiceDoubles.h"

#include <gmock/gmock.h>

namespace
{
class UFleeTestAI : public UOstraAISubsystem
{
    QS_CLASS(UFleeTestAI, UOstraAISubsystem)
    QS_SERVICE_DOUBLE()
public:
    void ReportEventToStub(UOstraAIStub*, const FOstraAIEvent&) override {}
    FDelegateHandle RegisterTagListener(UObject*, const FGameplayTagQuery&, std::function<void(const FOstraAIEvent&)>) override { return {}; }
    void UnregisterTagListener(FDelegateHandle) override {}
    UOstraAIStub* GetPlayerStub() const override { return PlayerStub; }
    bool TestCombatPathBetweenActors(UOstraAIStub*, UOstraAIStub*, float, bool, FName) override { return false; }
    void RequestPlayerAggressionUpdate() override {}
    UOstraAIStub* PlayerStub = nullptr;
};

class SimpleCharacterFleeing : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UFleeTestAI::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        FEngineTest::SetUp();
        Main = NewObject<UEnvQuery>(World(), nullptr, "Main");
        Fallback = NewObject<UEnvQuery>(World(), nullptr, "Fallback");
        FEnvQueryRequest::SetRunner([this](const UEnvQuery& Query, const UObject&, const std::map<FName, float>& Parameters) -> std::optional<FVector> {
            Runs.push_back(Query.GetName());
            Radii.push_back(Parameters.at("RunAwayDonutRadius"));
            return (&Query == Main ? bMainSucceeds : bFallbackSucceeds) ? std::optional<FVector>(FVector(50, 60, 0)) : std::nullopt;
        });
        PlayerStub = NewObject<UTestAIStub>(World());
        World()->GetSubsystem<UFleeTestAI>()->PlayerStub = PlayerStub;

        auto* Deferred = World()->SpawnActorDeferred<ASimpleCharacter>(ASimpleCharacter::StaticClass(), FTransform());
        Deferred->RunAwayQuery = Main;
        Deferred->RunAwayQueryFallback = Fallback;
        UTestStubComponent::AddTo(*Deferred, NewObject<UTestActorStub>(World()));
        Deferred->FinishSpawning(FTransform());
        Creature = Deferred;
        Creature->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_None);
        auto* Controller = World()->SpawnActor<AAIController>();
        Blackboard = Cast<UBlackboardComponent>(Controller->AddComponentByClass(UBlackboardComponent::StaticClass()));
        Controller->Possess(Creature);
    }
    void TearDown() override
    {
        FEnvQueryRequest::SetRunner({});
        FEngineTest::TearDown();
        FServiceDoubles::Install({});
    }
    void Tick(float Seconds) { World()->Tick(ELevelTick::LEVELTICK_All, Seconds); }

    UEnvQuery* Main = nullptr;
    UEnvQuery* Fallback = nullptr;
    bool bMainSucceeds = true;
    bool bFallbackSucceeds = true;
    std::vector<FString> Runs;
    std::vector<float> Radii;
    UTestAIStub* PlayerStub = nullptr;
    ASimpleCharacter* Creature = nullptr;
    UBlackboardComponent* Blackboard = nullptr;
};

TEST_F(SimpleCharacterFleeing, ChecksEverySecondAndFleesAlongTheQuerysResultOnALaterFrame)
{
    ASSERT_TRUE(Creature->IsScareCheckRunning());
    PlayerStub->Location = FVector(1000, 0, 0);
    Tick(0.9f);
    EXPECT_TRUE(Runs.empty());
    Tick(0.2f);
    EXPECT_EQ(Creature->StubToRunAwayFrom.Get(), PlayerStub);
    EXPECT_TRUE(Creature->IsRunAwayQueryRunning()) << "the result comes on a later frame";
    EXPECT_TRUE(Runs.empty());
    Tick(0.01f);
    EXPECT_THAT(Runs, testing::ElementsAre("Main"));
    EXPECT_THAT(Radii, testing::ElementsAre(4000.0f)) << "twice the scare distance";
    EXPECT_FALSE(Creature->IsRunAwayQueryRunning());
    EXPECT_EQ(Blackboard->GetValueAsObject("EscapeTargetActor"), Creature);
    EXPECT_EQ(Blackboard->GetValueAsVector("EscapeWaypointLocation"), FVector(50, 60, 0));
}

TEST_F(SimpleCharacterFleeing, BeyondFiveThousandUnitsNothingChangesAndOutsideTheScareDistanceItCalmsDown)
{
    PlayerStub->Location = FVector(1000, 0, 0);
    Tick(1.01f);
    Tick(0.01f);
    PlayerStub->Location = FVector(5001, 0, 0);
    Tick(1.0f);
    EXPECT_EQ(Creature->StubToRunAwayFrom.Get(), PlayerStub) << "kept beyond 5000";
    PlayerStub->Location = FVector(5000, 0, 0);
    Tick(1.0f);
    EXPECT_EQ(Creature->StubToRunAwayFrom.Get(), nullptr);
    EXPECT_FALSE(Creature->IsScareTimeElapsed()) << "scared for 5 s";
    Tick(2.0f);
    EXPECT_TRUE(Blackboard->GetValueAsObject("EscapeTargetActor")) << "fewer than 5 s since the query";
    Tick(2.0f);
    EXPECT_EQ(Blackboard->GetValueAsObject("EscapeTargetActor"), nullptr) << "calm again";
    EXPECT_EQ(Runs.size(), 1u);
}

TEST_F(SimpleCharacterFleeing, AFailedQueryTriesTheFallbackOnceAndAFailedFallbackWaitsForTheNextCheck)
{
    bMainSucceeds = false;
    bFallbackSucceeds = false;
    PlayerStub->Location = FVector(1000, 0, 0);
    Tick(1.01f);
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        Tick(0.01f);
    }
    EXPECT_THAT(Runs, testing::ElementsAre("Main", "Fallback"));
    EXPECT_FALSE(Creature->IsRunAwayQueryRunning());
    Tick(1.0f);
    Tick(0.01f);
    Tick(0.01f);
    EXPECT_THAT(Runs, testing::ElementsAre("Main", "Fallback", "Main", "Fallback"));

    bFallbackSucceeds = true;
    Tick(1.0f);
    Tick(0.01f);
    Tick(0.01f);
    EXPECT_EQ(Blackboard->GetValueAsVector("EscapeWaypointLocation"), FVector(50, 60, 0));
}
} // namespace

QS_IMPLEMENT_CLASS(UFleeTestAI, "QuillstoneTests")
