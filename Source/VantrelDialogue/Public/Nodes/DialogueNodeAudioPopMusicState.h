#pragma once
// Pops the top explicit music state of the game's music service (nothing without it), then goes on.
#include "Cinematic/Nodes/DialogueNodeBase.h"

class UDialogueNodeAudioPopMusicState : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeAudioPopMusicState, UDialogueNodeBase)
public:
    void ExecuteInput(const FName& PinName) override;
};
