#pragma once
// A dialogue as far as bindings go, for the dialogue system's tests: it accepts one sequence and casts an actor per
// tag (registered in CinematicBindingTests.cpp).
#include "Cinematic/CinematicBindingResolver.h"
#include "Object/Object.h"
#include "Tags/GameplayTagContainer.h"

#include <map>

class UTestBindingResolver : public UObject, public ICinematicBindingResolver
{
    QS_CLASS(UTestBindingResolver, UObject)
public:
    const UMovieSceneSequence* Accepted = nullptr;
    std::map<FGameplayTag, AActor*> Cast;
    bool CanResolveSequence(const UMovieSceneSequence* Sequence) const override { return Sequence && Sequence == Accepted; }
    AActor* ResolveActor(const FGameplayTag& Tag) const override
    {
        const auto It = Cast.find(Tag);
        return It != Cast.end() ? It->second : nullptr;
    }
    UAkAudioEvent* ResolveVoiceEvent(const FGameplayTag&, const FGuid&) const override { return nullptr; }
};
