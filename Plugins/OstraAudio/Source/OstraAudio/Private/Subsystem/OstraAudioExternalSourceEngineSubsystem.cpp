#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"
#include "Audio/AkAudioType.h"
#include "Object/ClassRegistration.h"
#include "OstraAudioSettings.h"

QS_IMPLEMENT_CLASS(UOstraAudioExternalSourceEngineSubsystem, "OstraAudio")

UAkAudioEvent* UOstraAudioExternalSourceEngineSubsystem::GetMainCharacterVoice(EOstraMainCharacterVoice Voice)
{
    if (const auto Found = MainCharacterVoices.find(Voice); Found != MainCharacterVoices.end())
    {
        return Found->second;
    }
    const UOstraAudioSettings* Settings = GetDefault<UOstraAudioSettings>();
    const TSoftObjectPtr<UObject>& Reference = Voice == EOstraMainCharacterVoice::CombatGameplay ? Settings->MainCharacterCombatGameplayVo
                                              : Voice == EOstraMainCharacterVoice::CombatCinematicGameplay ? Settings->MainCharacterCombatCinematicGameplayVo
                                                                                                        : Settings->MainCharacterInternalDialogueVo;
    auto* Event = Cast<UAkAudioEvent>(Reference.IsNull() ? nullptr : Reference.LoadSynchronous());
    if (!Event)
    {
        return nullptr;
    }
    Event->LoadData();
    MainCharacterVoices[Voice] = Event;
    return Event;
}

UAkAudioEvent* UOstraAudioExternalSourceEngineSubsystem::GetDialoguePlaybackModeEvent(uint8 PlaybackMode)
{
    if (const auto Found = AkEventsByDialoguePlaybackMode.find(PlaybackMode); Found != AkEventsByDialoguePlaybackMode.end())
    {
        return Found->second;
    }
    const auto& Configured = GetDefault<UOstraAudioSettings>()->AkEventsByDialoguePlaybackMode;
    const auto Entry = Configured.find(PlaybackMode);
    auto* Event = Entry == Configured.end() || Entry->second.IsNull() ? nullptr : Cast<UAkAudioEvent>(Entry->second.LoadSynchronous());
    if (Event)
    {
        AkEventsByDialoguePlaybackMode[PlaybackMode] = Event;
    }
    return Event;
}

UAkAudioEvent* UOstraAudioExternalSourceEngineSubsystem::FindCustomVoEvent(const FSoftObjectPath& Path) const
{
    for (UAkAudioEvent* Event : CustomVoEvents)
    {
        if (Event && !Path.IsNull() && FSoftObjectPath(Event) == Path)
        {
            return Event;
        }
    }
    return nullptr;
}

UAkAudioEvent* UOstraAudioExternalSourceEngineSubsystem::FindVoiceoverEvent(uint8 Kind) const
{
    const auto Found = VoiceoverEventsCache.find(Kind);
    return Found != VoiceoverEventsCache.end() ? Found->second : nullptr;
}

const UOstraAudioExternalSourceEngineSubsystem::FVoiceoverMedia* UOstraAudioExternalSourceEngineSubsystem::FindVoiceoverMedia(const FGuid& LineGuid,
                                                                                                                 FName VoiceLanguage) const
{
    const auto Found = VoiceoverMedia.find({LineGuid, VoiceLanguage});
    return Found != VoiceoverMedia.end() ? &Found->second : nullptr;
}

void UOstraAudioExternalSourceEngineSubsystem::AddVoiceoverMedia(const FGuid& LineGuid, FName VoiceLanguage, std::vector<uint8> Bytes)
{
    VoiceoverMedia[{LineGuid, VoiceLanguage}] = FVoiceoverMedia{std::move(Bytes)};
}
