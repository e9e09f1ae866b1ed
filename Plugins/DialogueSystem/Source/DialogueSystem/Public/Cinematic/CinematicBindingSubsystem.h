#pragma once
// The world's list of binding resolvers (the running dialogues, which the cinematic subsystem adds as they start
// playing and removes as they end). A speaker-tag binding asks them in list order; the first that accepts the
// sequence answers, even with none. Game thread only.
#include "Core/Guid.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class FGameplayTag;
class ICinematicBindingResolver;
class UAkAudioEvent;
class UMovieSceneSequence;

class UCinematicBindingSubsystem : public UWorldSubsystem
{
    QS_CLASS(UCinematicBindingSubsystem, UWorldSubsystem)
public:
    // Appended; a resolver listed already is not added again. Resolver: an object implementing
    // UCinematicBindingResolver (anything else is refused).
    void AddResolver(UObject* Resolver);
    // The last resolver takes the removed one's place (the others keep theirs); nothing when it is not listed.
    void RemoveResolver(UObject* Resolver);
    AActor* ResolveActor(const UMovieSceneSequence* Sequence, const FGameplayTag& Tag) const;
    UAkAudioEvent* ResolveVoiceEvent(const UMovieSceneSequence* Sequence, const FGameplayTag& SpeakerTag, const FGuid& LineGuid) const;
    // In list order; resolvers that are gone are left out.
    std::vector<UObject*> GetResolvers() const;

private:
    // The first live resolver that accepts the sequence; none otherwise.
    const ICinematicBindingResolver* FindResolver(const UMovieSceneSequence* Sequence) const;

    std::vector<TWeakObjectPtr<UObject>> Resolvers;
};
