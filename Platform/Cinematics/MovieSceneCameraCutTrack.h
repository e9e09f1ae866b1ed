#pragma once
// Camera cuts: each section names the binding of the camera the view cuts to while it is evaluated. The first local
// player controller's view target becomes the bound actor (blending over the section's ease-in when the track can
// blend); when the player stops, the view goes back to what it was.
#include "Cinematics/MovieSceneSequenceID.h"
#include "Cinematics/MovieSceneTrack.h"

class UMovieSceneCameraCutSection : public UMovieSceneSection
{
    QS_CLASS(UMovieSceneCameraCutSection, UMovieSceneSection)
public:
    FMovieSceneObjectBindingID CameraBindingID;
};

class UMovieSceneCameraCutTrack : public UMovieSceneNameableTrack
{
    QS_CLASS(UMovieSceneCameraCutTrack, UMovieSceneNameableTrack)
public:
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override;
    // Cuts blend over their section's ease-in rather than cutting at once.
    bool bCanBlend = false;
};
