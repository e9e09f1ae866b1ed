#pragma once
// A sequence binding that names a speaker by gameplay tag: at run time it binds whatever the running dialogue that
// plays the sequence has cast for that tag (through the world's cinematic binding subsystem), so one sequence
// serves every dialogue whose speakers carry the same tags. Nothing bound: the tracks under it do nothing.
#include "Cinematics/MovieSceneCustomBinding.h"
#include "Tags/GameplayTagContainer.h"

class UMovieSceneCinematicBinding : public UMovieSceneCustomBinding
{
    QS_CLASS(UMovieSceneCinematicBinding, UMovieSceneCustomBinding)
public:
    FGameplayTag SpeakerTag;

    UObject* ResolveCustomBinding(IMovieScenePlayer& Player, UObject* PlaybackContext) const override;
    // Cinematic characters only.
    bool SupportsBindingCreationFromObject(const UObject* Object) const override;
    // SpeakerTag: the first identity tag of the character's quest component (none without one).
    UMovieSceneCustomBinding* CreateCustomBinding(UObject* Object, UMovieScene& OwnerMovieScene) const override;
};
