#pragma once
// Sets whether the dialogue fades out and in at its end (its fade times stay); a finish node's transition reached
// later still overrides it. In a flow graph that is not a dialogue it only passes the signal on.
#include "Cinematic/Nodes/DialogueNodeBase.h"

class UFlowNode_SetEndFade : public UDialogueNodeBase
{
    QS_CLASS(UFlowNode_SetEndFade, UDialogueNodeBase)
public:
    bool bPerformFadeOutOnEnd = true;
    bool bPerformFadeInOnEnd = true;

    void ExecuteInput(const FName& PinName) override;
};
