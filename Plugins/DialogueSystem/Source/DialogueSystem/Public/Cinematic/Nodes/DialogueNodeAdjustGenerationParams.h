#pragma once
// Carries authoring settings for the speakers' generation parameters; the run reads what the tools made of them from the cached data, so at run
// time the node only passes the signal on.
#include "Cinematic/Nodes/DialogueNodeBase.h"

class UDialogueNodeAdjustGenerationParams : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeAdjustGenerationParams, UDialogueNodeBase)
public:
    void ExecuteInput(const FName& PinName) override;
};
