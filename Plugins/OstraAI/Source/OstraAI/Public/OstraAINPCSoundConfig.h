#pragma once
// The sound events of a kind of NPC by sound tag. A tag the configuration lacks is looked up in the settings'
// DefaultSoundConfig; without it there is no sound and no message.
#include "Content/DataAsset.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class AActor;
class UAkAudioEvent;
class UAkComponent;
class UAkSwitchValue;
class UOstraAIDef;

// A switch set before an event is posted: the switch value object, else the group and value by text.
struct FSwitchParams
{
    QS_STRUCT(FSwitchParams)
    UAkSwitchValue* SwitchValue = nullptr;
    FString Group;
    FString Value;
};

struct FOstraAINPCSoundEvent
{
    QS_STRUCT(FOstraAINPCSoundEvent)
    TSoftObjectPtr<UAkAudioEvent> SoundEvent;
    std::vector<FSwitchParams> SoundSwitches;
};

struct FOstraAINPCSoundEventsArray
{
    QS_STRUCT(FOstraAINPCSoundEventsArray)
    std::vector<FOstraAINPCSoundEvent> Events;
};

class UOstraAINPCSoundConfig : public UDataAsset
{
    QS_CLASS(UOstraAINPCSoundConfig, UDataAsset)
public:
    std::map<FGameplayTag, FOstraAINPCSoundEventsArray> Events;

    // Each event of the tag's entry on the component: its switches first, then the event, loaded now. Nothing for a
    // null component.
    void Play(const FGameplayTag& Tag, UAkComponent* AudioComponent) const;
    // Each event of the tag's entry (one that names an event) on an emitter of its own spawned at the actor's place
    // (the world origin for an actor without a root component), switches first; the emitters spawned, none without
    // an actor in a world.
    std::vector<UAkComponent*> PlayAtLocation(const FGameplayTag& Tag, AActor* Actor) const;

    // The configuration of the definition's AI configuration, else the settings' default (loaded on demand); null
    // when neither names one.
    static const UOstraAINPCSoundConfig* Of(const UOstraAIDef* Definition);

    // The entry of the tag here, else in the settings' default configuration (loaded on demand); none otherwise.
    const FOstraAINPCSoundEventsArray* FindEvents(const FGameplayTag& Tag) const;
};
