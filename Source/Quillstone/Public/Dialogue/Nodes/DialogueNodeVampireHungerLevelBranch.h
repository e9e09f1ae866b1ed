#pragma once
// Goes on through the output named after the player's vampire hunger level ("Low", "Medium", "High").
#include "Cinematic/Nodes/DialogueNodeBase.h"

class UDialogueNodeVampireHungerLevelBranch : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeVampireHungerLevelBranch, UDialogueNodeBase)
public:
    UDialogueNodeVampireHungerLevelBranch();
    // "Low" without the hunger service.
    void ExecuteInput(const FName& PinName) override;
};
