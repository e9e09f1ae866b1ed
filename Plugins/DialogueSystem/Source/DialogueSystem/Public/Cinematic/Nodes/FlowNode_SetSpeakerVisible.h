#pragma once
// Shows or hides a bound speaker in the dialogue; also when the node's saved state is restored, so that a restored
// dialogue shows the speaker as it was. A speaker not bound when the node runs is left alone, also later.
#include "Cinematic/Nodes/DialogueNodeBase.h"
#include "Tags/GameplayTagContainer.h"

class UFlowNode_SetSpeakerVisible : public UDialogueNodeBase
{
    QS_CLASS(UFlowNode_SetSpeakerVisible, UDialogueNodeBase)
public:
    FGameplayTag SpeakerTag;
    bool bVisible = true;

    void ExecuteInput(const FName& PinName) override;
    void OnLoad() override { ApplyVisibility(); }

private:
    void ApplyVisibility() const;
};
