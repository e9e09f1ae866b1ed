#pragma once
// Pushes an explicit music state on the game's music service (which ignores a push equal to its top), then goes on.
#include "Cinematic/Nodes/DialogueNodeBase.h"
#include "Tags/GameplayTagContainer.h"

class UDialogueNodeAudioPushMusicState : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeAudioPushMusicState, UDialogueNodeBase)
public:
    FGameplayTag MusicTag;
    void ExecuteInput(const FName& PinName) override;
};
