#pragma once
// Performs the time progression that a delayed progress-time choice left earlier in the dialogue, then goes on.
#include "Cinematic/Nodes/DialogueNodeBase.h"

class UDialogueNodeProgressTime : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeProgressTime, UDialogueNodeBase)
public:
    // Takes the choice (once); without one the misconfiguration is reported and the dialogue still goes on.
    void ExecuteInput(const FName& PinName) override;
};
