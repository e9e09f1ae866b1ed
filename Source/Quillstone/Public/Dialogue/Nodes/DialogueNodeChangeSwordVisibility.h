#pragma once
// Shows or hides the sword of the dialogue's character of CharacterTag (the player when empty): an NPC or the player
// gets both sword hooks with bShow; any other character, or none, is left alone. Finishes at once.
#include "Cinematic/Nodes/DialogueNodeBase.h"
#include "Tags/GameplayTagContainer.h"

class UDialogueNodeChangeSwordVisibility : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeChangeSwordVisibility, UDialogueNodeBase)
public:
    FGameplayTag CharacterTag;
    bool bShow = false;
    void ExecuteInput(const FName& PinName) override;
};
