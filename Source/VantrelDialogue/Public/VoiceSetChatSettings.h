#pragma once
// How often and where idle NPCs near the player chat with each other (configuration "Game").
#include "Object/DeveloperSettings.h"
#include "Tags/GameplayTagContainer.h"

class UVoiceSetChatSettings : public UDeveloperSettings
{
    QS_CLASS(UVoiceSetChatSettings, UDeveloperSettings)
public:
    UVoiceSetChatSettings();
    static const UVoiceSetChatSettings* Get();

    // NPCs within this radius of the player are considered, cm.
    float MaxChatTriggerRadius = 20000.0f;
    // The farthest two NPCs of a chat stand apart, cm; also the cell size of the pairing grid.
    float MaxNPCChatDistance = 500.0f;
    // The largest share of chatting NPCs among those considered, 0 to 1.
    float MaxPercentageOfNPCsChatting = 0.3f;
    // Seconds between the question's end and the answer.
    float PreResponsePause = 1.0f;
    // No new chat while a running one's midpoint is closer to the player than this, cm.
    float MinPlayerProximity = 400.0f;
    // The least distance between the midpoints of a new chat and any running one, cm.
    float MinChatProximity = 400.0f;
    // Seconds before a voice that chatted may chat again.
    float VoiceTagCooldown = 30.0f;
    FGameplayTag AskingVoiceSetType;
    FGameplayTag RespondingVoiceSetType;
    // Seconds between searches.
    float VoiceSetChatTickRate = 3.0f;
};
