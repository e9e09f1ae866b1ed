#pragma once
// Carries authoring settings for the movie set's placement; the run reads what the tools made of them from the cached data, so at run
// time the node only passes the signal on.
#include "Cinematic/Nodes/DialogueNodeBase.h"

class UDialogueNodeAdjustMovieSet : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeAdjustMovieSet, UDialogueNodeBase)
public:
    void ExecuteInput(const FName& PinName) override;
};
