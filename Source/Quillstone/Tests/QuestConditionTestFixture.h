#pragma once
// What the tests of quest conditions share: a pause node for the conditions to sit in, the run context, the wake-ups
// the quest runtime's double records, and a condition's controller made and started as the runtime would.
#include "EngineTestFixture.h"
#include "Quest/QuestNodePause.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"

#include <vector>

class FQuestConditionTest : public FEngineTest
{
protected:
    // The quest runtime's double and these, replacing the services of the classes in Replaced.
    void SetUpWithDoubles(std::vector<const UClass*> Doubles, std::vector<const UClass*> Replaced = {})
    {
        Doubles.push_back(UTestQuestSystem::StaticClass());
        FServiceDoubles::Install(std::move(Doubles), std::move(Replaced));
        FEngineTest::SetUp();
        Node = NewObject<UQuestNodePause>(World());
        Context = {World(), GameInstance(), EQuestActivationMode::Normal};
    }
    void SetUp() override { SetUpWithDoubles({}); }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    std::vector<int32>& Wakes() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->WakeUps; }
    template <typename TController>
    TController* Watch(UQuestConditionType* Condition)
    {
        auto* Controller = NewObject<TController>(World());
        Controller->Owner = Condition;
        Controller->Node = Node;
        Controller->Start(Context);
        return Controller;
    }

    UQuestNodePause* Node = nullptr;
    FQuestRunContext Context;
};
