#pragma once
// Puts an appearance state on the dialogue's character of IdentityTag (its actor stub first, then the character;
// nothing for a character without a stub), then finishes. A missing tag, state or character is reported.
#include "Cinematic/Nodes/DialogueNodeBase.h"
#include "Tags/GameplayTagContainer.h"

class UActorStateAppearance;

class UDialogueNodeChangeAppearance : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeChangeAppearance, UDialogueNodeBase)
public:
    FGameplayTag IdentityTag;
    UActorStateAppearance* AppearanceState = nullptr;
    void ExecuteInput(const FName& PinName) override;
};
