#pragma once
// Sets sound-engine states globally (each one that loads), then goes on.
#include "Cinematic/Nodes/DialogueNodeBase.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class UAkStateValue;

class UDialogueNodeAudioSetAkStates : public UDialogueNodeBase
{
    QS_CLASS(UDialogueNodeAudioSetAkStates, UDialogueNodeBase)
public:
    std::vector<TSoftObjectPtr<UAkStateValue>> States;
    void ExecuteInput(const FName& PinName) override;
};
