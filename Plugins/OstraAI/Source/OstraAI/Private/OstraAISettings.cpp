/*
 * Registers the plug-in's settings and sound-configuration types and plays NPC sounds looked up by
 * gameplay tag. Of picks the sound config for an AI definition and falls back to the project-wide
 * default held by the settings. Play and PlayAtLocation both resolve their tag through FindEvents,
 * which tries the config's own map first and the default config second, and then set switches and
 * post each event found. They differ in the emitter: the first uses the component handed in, the
 * second spawns one per event. Assets are loaded synchronously, so a first use can stall the
 * calling thread.
 */
#include "OstraAISettings.h"
#include "OVVoiceManager.h"
#include "Reactions/OstraAISituationProcessor.h"

#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Audio/AkGameplayStatics.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "OstraAIConfig.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "OstraAINPCSoundConfig.h"

QS_IMPLEMENT_STRUCT(FOstraAIProcessedSituation, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bEnabled);
    QS_PROPERTY(S, Situation);
    QS_PROPERTY(S, Processor);
})
QS_IMPLEMENT_STRUCT(FOstraAIVoiceSetOverride, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, SimultaneousLimit);
    QS_PROPERTY(S, MinTimeBetweenStartingSame);
})
QS_IMPLEMENT_CLASS(UOstraAIProjectReactionsConfig, "OstraAI", [](auto& C) {
    QS_PROPERTY(C, bSystemEnabled);
    QS_PROPERTY(C, DefaultMinTimeBetweenStartingSameVoiceSet);
    QS_PROPERTY(C, DefaultSimultaneousVoiceSetLimits);
    QS_PROPERTY(C, VoiceSetOverrides);
    QS_PROPERTY(C, DefinedSituations);
})
QS_IMPLEMENT_CLASS(UOstraAIReactionsController, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAIGameEventProcessor, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIAggressionSettings, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, bUseAggressionController);
    QS_PROPERTY(S, MaxPathLengthToOpponent);
    QS_PROPERTY(S, bShowAggressionDebug);
})
QS_IMPLEMENT_STRUCT(FOstraAIPositioningSettings, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAISettings, "OstraAI", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, ReactionsConfig);
    QS_CONFIG_PROPERTY(C, DefaultSoundConfig);
    QS_CONFIG_PROPERTY(C, FactionMatrix);
    QS_CONFIG_PROPERTY(C, Aggression);
    QS_CONFIG_PROPERTY(C, Positioning);
    QS_CONFIG_PROPERTY(C, GameEventProcessorClass);
    QS_CONFIG_PROPERTY(C, ReactionControllerClass);
    QS_CONFIG_PROPERTY(C, TagSelectionWeights);
})

QS_IMPLEMENT_STRUCT(FSwitchParams, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, SwitchValue);
    QS_PROPERTY(S, Group);
    QS_PROPERTY(S, Value);
})
QS_IMPLEMENT_STRUCT(FOstraAINPCSoundEvent, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, SoundEvent);
    QS_PROPERTY(S, SoundSwitches);
})
QS_IMPLEMENT_STRUCT(FOstraAINPCSoundEventsArray, "OstraAI", [](auto& S) { QS_PROPERTY(S, Events); })
QS_IMPLEMENT_CLASS(UOstraAINPCSoundConfig, "OstraAI", [](auto& C) { QS_PROPERTY(C, Events); })

UOstraAISettings::UOstraAISettings() : ReactionControllerClass(UOstraAIReactionsController::StaticClass()) {}

const UOstraAISettings* UOstraAISettings::Get() { return GetDefault<UOstraAISettings>(); }

const UOstraAINPCSoundConfig* UOstraAINPCSoundConfig::Of(const UOstraAIDef* Definition)
{
    // A missing definition, a missing AI config and an AI config without a SoundConfig all end at
    // the project default. That default can itself be null when the load yields nothing, so the
    // result needs a test before use.
    const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
    return Config && Config->SoundConfig ? Config->SoundConfig : UOstraAISettings::Get()->DefaultSoundConfig.LoadSynchronous();
}

const FOstraAINPCSoundEventsArray* UOstraAINPCSoundConfig::FindEvents(const FGameplayTag& Tag) const
{
    // An entry of this config hides the default's entry for the same tag completely. The two lists
    // are not merged, so an own entry with an empty Events list silences the tag.
    if (auto It = Events.find(Tag); It != Events.end())
    {
        return &It->second;
    }
    const UOstraAINPCSoundConfig* Default = UOstraAISettings::Get()->DefaultSoundConfig.LoadSynchronous();
    // When this object is the default config its map has just been searched, so the second lookup
    // is skipped.
    if (!Default || Default == this)
    {
        return nullptr;
    }
    auto It = Default->Events.find(Tag);
    return It != Default->Events.end() ? &It->second : nullptr;
}

namespace
{
// On a game audio component through the voice manager, on a plain emitter of its own.
void PostWithSwitches(const FOstraAINPCSoundEvent& Event, const UAkAudioEvent* Loaded, UAkComponent& AudioComponent)
{
    // Switches go on the emitter before the post so that the event starts with them in place. They
    // are set even when Loaded is null, which lets an entry made of switches alone still act on
    // the component given to Play.
    for (const FSwitchParams& Switch : Event.SoundSwitches)
    {
        // A switch asset takes precedence: Group and Value are read only when SwitchValue is null.
        if (Switch.SwitchValue)
        {
            SetSwitchOnEmitter(&AudioComponent, Switch.SwitchValue->GroupName, Switch.SwitchValue->ValueName);
        }
        else
        {
            SetSwitchOnEmitter(&AudioComponent, FName(Switch.Group), FName(Switch.Value));
        }
    }
    if (Loaded)
    {
        PostAudioEventOnEmitter(&AudioComponent, Loaded);
    }
}

const UAkAudioEvent* LoadEvent(const FOstraAINPCSoundEvent& Event)
{
    return Event.SoundEvent.IsNull() ? nullptr : Event.SoundEvent.LoadSynchronous();
}
} // namespace

void UOstraAINPCSoundConfig::Play(const FGameplayTag& Tag, UAkComponent* AudioComponent) const
{
    const FOstraAINPCSoundEventsArray* Found = AudioComponent ? FindEvents(Tag) : nullptr;
    if (!Found)
    {
        return;
    }
    for (const FOstraAINPCSoundEvent& Event : Found->Events)
    {
        PostWithSwitches(Event, LoadEvent(Event), *AudioComponent);
    }
}

std::vector<UAkComponent*> UOstraAINPCSoundConfig::PlayAtLocation(const FGameplayTag& Tag, AActor* Actor) const
{
    std::vector<UAkComponent*> Spawned;
    const FOstraAINPCSoundEventsArray* Found = Actor ? FindEvents(Tag) : nullptr;
    if (!Found)
    {
        return Spawned;
    }
    const bool bPlaced = Actor->GetRootComponent() != nullptr;
    for (const FOstraAINPCSoundEvent& Event : Found->Events)
    {
        // Entries without a sound event are dropped before the spawn, so no emitter exists just to
        // carry switches. Of three entries with one lacking an event, at most two emitters come
        // back.
        if (Event.SoundEvent.IsNull())
        {
            continue;
        }
        UAkComponent* Emitter = UAkGameplayStatics::SpawnAkComponentAtLocation(Actor, bPlaced ? Actor->GetActorLocation() : FVector(),
                                                                             bPlaced ? Actor->GetActorRotation() : FRotator());
        if (Emitter)
        {
            PostWithSwitches(Event, LoadEvent(Event), *Emitter);
            Spawned.push_back(Emitter);
        }
    }
    return Spawned;
}
