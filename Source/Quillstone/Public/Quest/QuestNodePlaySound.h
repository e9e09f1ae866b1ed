#pragma once
// The quest node that plays a plain sound as music or ambience through the world audio service: "Out" at once, the
// sound once it has loaded.
#include "AudioSystemInterface.h"
#include "Object/SoftObjectPtr.h"
#include "QuestNode.h"

class USoundBase;

class UQuestNodePlaySound : public UQuestNode
{
    QS_CLASS(UQuestNodePlaySound, UQuestNode)
public:
    UQuestNodePlaySound();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    TSoftObjectPtr<USoundBase> Sound;
    float VolumeMultiplier = 1.0f;
    EAudioType AudioType = EAudioType::Music;
};
