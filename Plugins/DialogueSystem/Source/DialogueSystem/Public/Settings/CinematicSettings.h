#pragma once
// The cinematic dialogues' settings. Declared with what the designers' functions read and write; the dialogue
// system completes it.
#include "Core/Name.h"
#include "Object/DeveloperSettings.h"

#include <vector>

class UCinematicSettings : public UDeveloperSettings
{
    QS_CLASS(UCinematicSettings, UDeveloperSettings)
public:
    FName VoiceOverLanguage;
    std::vector<FName> SupportedVoiceOverLanguages;
};
