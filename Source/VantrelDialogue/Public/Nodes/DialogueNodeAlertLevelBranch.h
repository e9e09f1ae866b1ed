#pragma once
// Goes on through the output named after the court's alert stage ("Low", "Medium", "High").
#include "Cinematic/Nodes/DialogueNodeBase.h"

class UDialogueNodeAlertLevelBranch : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeAlertLevelBranch, UDialogueNodeBase)
public:
    UDialogueNodeAlertLevelBranch();
    // Without the court: reported, and "Low".
    void ExecuteInput(const FName& PinName) override;
};
