#pragma once
// What resolves the speaker-tag bindings of the sequences it plays (a running dialogue). Game thread only.
#include "Object/Object.h"

class AActor;
class FGameplayTag;
class UAkAudioEvent;
class UMovieSceneSequence;

class UCinematicBindingResolver : public UInterface
{
    QS_CLASS(UCinematicBindingResolver, UInterface)
};

class ICinematicBindingResolver
{
    QS_INTERFACE(UCinematicBindingResolver)
public:
    virtual ~ICinematicBindingResolver() = default;
    // Whether it answers for the sequence (one it plays, or a sub-sequence of one).
    virtual bool CanResolveSequence(const UMovieSceneSequence* Sequence) const = 0;
    // The actor cast for the speaker tag; none when nobody is.
    virtual AActor* ResolveActor(const FGameplayTag& Tag) const = 0;
    // The voice event of the speaker's line; none when it has none.
    virtual UAkAudioEvent* ResolveVoiceEvent(const FGameplayTag& SpeakerTag, const FGuid& LineGuid) const = 0;
};
