#pragma once
// Leaves through "Forced" when the last vampire urge was forced on the player, else through "Selected".
#include "Cinematic/Nodes/DialogueNodeBase.h"

class UDialogueNodeLastVampireUrgeForcedBranch : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeLastVampireUrgeForcedBranch, UDialogueNodeBase)
public:
    UDialogueNodeLastVampireUrgeForcedBranch();
    void ExecuteInput(const FName& PinName) override;
};
