#pragma once
// A text box of the quest's designers: "In" fires "Out"; it shows nothing. It locks saving like the nodes that wait
// on the screen.
#include "Core/Text.h"
#include "QuestNode.h"

class UQuestNodeDisplayTextBox : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeDisplayTextBox, UQuestNodeWaitingBase)
public:
    UQuestNodeDisplayTextBox();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    bool LocksSaving() const override { return true; }

    FText Header;
    FText Body;
    float TimeToClose = 0.0f;
};
