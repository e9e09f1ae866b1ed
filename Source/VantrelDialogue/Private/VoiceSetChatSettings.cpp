/*
 * Registers the tunable limits, timings and voice set tags of ambient chats as config properties
 * under Game. The constructor supplies starting values for the two tags.
 */
#include "VoiceSetChatSettings.h"
#include "Object/ClassRegistration.h"
#include "VantrelVoiceSetTags.h"

QS_IMPLEMENT_CLASS(UVoiceSetChatSettings, "VantrelDialogue", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, MaxChatTriggerRadius);
    QS_CONFIG_PROPERTY(C, MaxNPCChatDistance);
    QS_CONFIG_PROPERTY(C, MaxPercentageOfNPCsChatting);
    QS_CONFIG_PROPERTY(C, PreResponsePause);
    QS_CONFIG_PROPERTY(C, MinPlayerProximity);
    QS_CONFIG_PROPERTY(C, MinChatProximity);
    QS_CONFIG_PROPERTY(C, VoiceTagCooldown);
    QS_CONFIG_PROPERTY(C, AskingVoiceSetType);
    QS_CONFIG_PROPERTY(C, RespondingVoiceSetType);
    QS_CONFIG_PROPERTY(C, VoiceSetChatTickRate);
})

UVoiceSetChatSettings::UVoiceSetChatSettings()
    : AskingVoiceSetType(TAG_VoiceSet_Chat_RandomQuestion), RespondingVoiceSetType(TAG_VoiceSet_Chat_RandomResponse)
{
}

// Hands out the class default object, so all callers read one shared set of values and cannot
// change it through this pointer.
const UVoiceSetChatSettings* UVoiceSetChatSettings::Get() { return GetDefault<UVoiceSetChatSettings>(); }
