#pragma once
// A world with the quest system's double, in which tests activate single quest nodes and read what they fire.
#include "EngineTestFixture.h"
#include "QuestNode.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"

#include <utility>
#include <vector>

class FQuestNodeTest : public FEngineTest
{
protected:
    // Doubles a suite adds to the quest system's (implementation, looked-up class); a null implementation leaves the
    // service out of the game.
    virtual std::vector<std::pair<const UClass*, const UClass*>> ExtraDoubles() const { return {}; }
    void SetUp() override
    {
        std::vector<const UClass*> Doubles{UTestQuestSystem::StaticClass()};
        std::vector<const UClass*> Services{UQuestSystemInterface::StaticClass()};
        for (const auto& [Double, Service] : ExtraDoubles())
        {
            if (Double)
            {
                Doubles.push_back(Double);
            }
            Services.push_back(Service);
        }
        FServiceDoubles::Install(Doubles, Services);
        FEngineTest::SetUp();
        Context = {World(), GameInstance(), EQuestActivationMode::Normal};
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // The outputs the node fires when activated at its first input (-1: it stays active).
    std::vector<int32> RunNode(UQuestNode& Node)
    {
        FQuestNodeActivation Activation(&Node, 0);
        Node.Activate(Context, nullptr, Activation);
        return {Activation.Result.begin(), Activation.Result.end()};
    }
    UTestQuestSystem* Quests() const { return GameInstance()->GetSubsystem<UTestQuestSystem>(); }

    FQuestRunContext Context;
};
