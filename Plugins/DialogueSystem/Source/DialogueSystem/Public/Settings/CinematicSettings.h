#pragma once
// The cinematic dialogues' settings. Declared with what the designers' functions read and write; the dialogue
// system completes it.
#include "Core/Name.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class UAnimInstance;

class UCinematicSettings : public UDeveloperSettings
{
    QS_CLASS(UCinematicSettings, UDeveloperSettings)
public:
    FName VoiceOverLanguage;
    // The socket of a character's head, which dialogue and view-target cameras aim at.
    FName SlotNameHead = "head";
    std::vector<FName> SupportedVoiceOverLanguages;
    // Linked on a character's locomotion animation while it is in cinematic mode; none: nothing is linked.
    TSoftClassPtr<UAnimInstance> CinematicAnimLayerClass;
};
