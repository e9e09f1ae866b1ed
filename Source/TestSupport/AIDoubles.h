#pragma once
// The AI service and an agent's board as combat and focus see them: a player agent, path answers by agent, and
// records of the events reported to agents and of the path queries and aggression updates asked of them.
#include "ActorStubDoubles.h"
#include "OstraAIEvent.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAISubsystem.h"
#include "ServiceDoubles.h"

#include <map>
#include <vector>

class UTestAIBoard : public UOstraAIBoard
{
    QS_CLASS(UTestAIBoard, UOstraAIBoard)
public:
    // The cached answer; a check made while the cache is due at once (-2) is counted as a forced check.
    bool CheckCombatPathToStub(UOstraAIStub* Target) override
    {
        if (Combat.NextPathCheckTime == -2.0)
        {
            ++ForcedChecks;
        }
        return Target && Combat.bHasCombatPathForBram;
    }
    bool HasActiveActionWithTag(const FGameplayTag& Tag) const override { return ActionTags.HasTag(Tag); }
    // ActionTags are the one running action's.
    FGameplayTagContainer GetActiveActionTags(const FGameplayTag& Tag) const override
    {
        return ActionTags.HasTag(Tag) ? ActionTags : FGameplayTagContainer();
    }
    int32 GetNumLiveHostileStubs() const override { return LiveHostileStubs; }

    FGameplayTagContainer ActionTags;
    int32 LiveHostileStubs = 0;
    int32 ForcedChecks = 0;
};

// Records every attitude set towards the player.
class UTestAIFactionsController : public UOstraAIFactionsController
{
    QS_CLASS(UTestAIFactionsController, UOstraAIFactionsController)
public:
    void SetAttitudeTowardsPlayer(UOstraAIStub* Stub, EOstraAIAttitude Attitude) override { Calls.emplace_back(Stub, Attitude); }
    std::vector<std::pair<TWeakObjectPtr<UOstraAIStub>, EOstraAIAttitude>> Calls;
};

class UTestAISubsystem : public UOstraAISubsystem
{
    QS_CLASS(UTestAISubsystem, UOstraAISubsystem)
    QS_SERVICE_DOUBLE()
public:
    void Initialize(FSubsystemCollectionBase& Collection) override
    {
        Super::Initialize(Collection);
        FactionsController = NewObject<UTestAIFactionsController>(this);
    }
    UTestAIFactionsController* Factions() const { return Cast<UTestAIFactionsController>(FactionsController); }
    void ReportEventToStub(UOstraAIStub* Stub, const FOstraAIEvent& Event) override { Reported.push_back({Stub, Event}); }
    UOstraAIStub* GetPlayerStub() const override { return PlayerStub.Get(); }
    // The answer set for the target (To), false without one; every query is recorded.
    bool TestCombatPathBetweenActors(UOstraAIStub* From, UOstraAIStub* To, float MaxLength, bool bAllowNavLinks, FName DebugContext) override
    {
        PathQueries.push_back(To);
        const auto Found = PathAnswers.find(To);
        return Found != PathAnswers.end() && Found->second;
    }
    void RequestPlayerAggressionUpdate() override { ++AggressionUpdates; }
    FDelegateHandle RegisterTagListener(UObject*, const FGameplayTagQuery&, std::function<void(const FOstraAIEvent&)>) override { return {}; }
    void UnregisterTagListener(FDelegateHandle) override {}

    struct FReported
    {
        TWeakObjectPtr<UOstraAIStub> Stub;
        FOstraAIEvent Event;
    };
    std::vector<FReported> Reported;
    TWeakObjectPtr<UOstraAIStub> PlayerStub;
    std::map<const UOstraAIStub*, bool> PathAnswers;
    std::vector<const UOstraAIStub*> PathQueries;
    int32 AggressionUpdates = 0;
};
