#pragma once
// A designer's placeholder choice: "In" finishes the node without firing anything.
#include "Core/Text.h"
#include "QuestNode.h"

#include <vector>

class UQuestNodeChooseChickenTest : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeChooseChickenTest, UQuestNodeWaitingBase)
public:
    static constexpr int32 FinishWithoutOutput = 2147483647;

    UQuestNodeChooseChickenTest();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // Fires the output the controller chose, when it chose one (0 or more).
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    FText Description;
    std::vector<FText> Options;
};

class UQuestNodeChooseChickenTest_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeChooseChickenTest_Controller, UQuestNodeController)
public:
    // -1 while nothing is chosen.
    int32 OutputToCall = -1;
};
