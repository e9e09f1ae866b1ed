#pragma once
// Sets sound-engine switches for the dialogue's speakers, by the rule of the post-events node: on the speaker's
// voice-over emitter, else globally for an entry without a speaker or with FallbackToGlobalPost.
#include "Cinematic/Nodes/DialogueNodeBase.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UAkSwitchValue;

struct FDialogueAudioActorSwitchData
{
    QS_STRUCT(FDialogueAudioActorSwitchData)
    FGameplayTag SpeakerIdentityTag;
    TSoftObjectPtr<UAkSwitchValue> SwitchValue;
};

class UDialogueNodeAudioSetAkSwitches : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeAudioSetAkSwitches, UDialogueNodeBase)
public:
    bool FallbackToGlobalPost = false;
    std::vector<FDialogueAudioActorSwitchData> Switches;
    void ExecuteInput(const FName& PinName) override;
};
