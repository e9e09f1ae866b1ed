#pragma once
// Carries authoring settings for the dialogue's custom lights; the run reads what the tools made of them from the cached data, so at run
// time the node only passes the signal on.
#include "Cinematic/Nodes/DialogueNodeBase.h"

class UDialogueNodeCustomLightSetup : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeCustomLightSetup, UDialogueNodeBase)
public:
    void ExecuteInput(const FName& PinName) override;
};
