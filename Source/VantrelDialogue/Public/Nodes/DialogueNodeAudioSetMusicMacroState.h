#pragma once
// Sets the macro music state of the game's music service, then goes on.
#include "Cinematic/Nodes/DialogueNodeBase.h"
#include "Tags/GameplayTagContainer.h"

class UDialogueNodeAudioSetMusicMacroState : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeAudioSetMusicMacroState, UDialogueNodeBase)
public:
    FGameplayTag MacroStateTag;
    void ExecuteInput(const FName& PinName) override;
};
