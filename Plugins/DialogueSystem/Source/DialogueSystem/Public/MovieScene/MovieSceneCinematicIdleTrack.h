#pragma once
// The tracks that choose a cinematic character's idles (body idle and overlay, face idle and overlay, eye idle):
// object-binding tracks acting on every bound ACinematicCharacter's cinematic anim instance. Of the sections of one
// kind that overlap on a binding, the one eased in furthest plays as A (its easing is the crossfade), the second as
// B; a third has no effect. Idle, IdleOverlay and FaceIdleOverlay are removed when their section ends; FaceIdle and
// EyeIdle stay until replaced (the character's dialogue handlers own them).
#include "Cinematics/MovieSceneFloatChannel.h"
#include "Cinematics/MovieSceneTrack.h"
#include "Cinematic/CinematicIdleTypes.h"

#include <memory>

class UAnimSequence;

class UMovieSceneCinematicIdleSection : public UMovieSceneSection
{
    QS_CLASS(UMovieSceneCinematicIdleSection, UMovieSceneSection)
public:
    UMovieSceneCinematicIdleSection();
    virtual ECinematicIdleType GetCinematicIdleType() const = 0;

    // Looped while the section plays; a section without one contributes nothing.
    UAnimSequence* IdleSequence = nullptr;
    // The idle's weight over the section (1 without keys).
    FMovieSceneFloatChannel Weight;
};

class UMovieSceneCinematicIdleTrack : public UMovieSceneNameableTrack
{
    QS_CLASS(UMovieSceneCinematicIdleTrack, UMovieSceneNameableTrack)
public:
    UMovieSceneCinematicIdleTrack();
    // The one section class the track holds.
    virtual const UClass* GetSectionClass() const = 0;
    bool SupportsSectionClass(const UClass* SectionClass) const { return SectionClass && SectionClass == GetSectionClass(); }
    // A new section of the track's class, added to it.
    UMovieSceneCinematicIdleSection* AddNewSection();
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override;
};

// --- the kinds, one track and section class each ---

// The body idle; also carries the animation of sections authored before idles had their own sequence.
struct FAnimationPayloadSectionData
{
    QS_STRUCT(FAnimationPayloadSectionData)
    UObject* Animation = nullptr;
};

class UMovieSceneAnimationPayloadSection : public UMovieSceneCinematicIdleSection
{
    QS_CLASS(UMovieSceneAnimationPayloadSection, UMovieSceneCinematicIdleSection)
public:
    ECinematicIdleType GetCinematicIdleType() const override { return ECinematicIdleType::Idle; }
    // Moves an old section's animation into IdleSequence, once (the package is marked dirty).
    void PostLoad() override;
    FAnimationPayloadSectionData AnimationPayloadData;
    bool bAnimationPayloadDataTransferred = false;
};

class UMovieSceneAnimationPayloadTrack : public UMovieSceneCinematicIdleTrack
{
    QS_CLASS(UMovieSceneAnimationPayloadTrack, UMovieSceneCinematicIdleTrack)
public:
    const UClass* GetSectionClass() const override;
};

class UMovieSceneIdleOverlaySection : public UMovieSceneCinematicIdleSection
{
    QS_CLASS(UMovieSceneIdleOverlaySection, UMovieSceneCinematicIdleSection)
public:
    ECinematicIdleType GetCinematicIdleType() const override { return ECinematicIdleType::IdleOverlay; }
};

class UMovieSceneIdleOverlayTrack : public UMovieSceneCinematicIdleTrack
{
    QS_CLASS(UMovieSceneIdleOverlayTrack, UMovieSceneCinematicIdleTrack)
public:
    const UClass* GetSectionClass() const override;
};

class UMovieSceneFaceIdleSection : public UMovieSceneCinematicIdleSection
{
    QS_CLASS(UMovieSceneFaceIdleSection, UMovieSceneCinematicIdleSection)
public:
    ECinematicIdleType GetCinematicIdleType() const override { return ECinematicIdleType::FaceIdle; }
};

class UMovieSceneFaceIdleTrack : public UMovieSceneCinematicIdleTrack
{
    QS_CLASS(UMovieSceneFaceIdleTrack, UMovieSceneCinematicIdleTrack)
public:
    const UClass* GetSectionClass() const override;
};

class UMovieSceneFaceIdleOverlaySection : public UMovieSceneCinematicIdleSection
{
    QS_CLASS(UMovieSceneFaceIdleOverlaySection, UMovieSceneCinematicIdleSection)
public:
    ECinematicIdleType GetCinematicIdleType() const override { return ECinematicIdleType::FaceIdleOverlay; }
};

class UMovieSceneFaceIdleOverlayTrack : public UMovieSceneCinematicIdleTrack
{
    QS_CLASS(UMovieSceneFaceIdleOverlayTrack, UMovieSceneCinematicIdleTrack)
public:
    const UClass* GetSectionClass() const override;
};

class UMovieSceneEyeIdleSection : public UMovieSceneCinematicIdleSection
{
    QS_CLASS(UMovieSceneEyeIdleSection, UMovieSceneCinematicIdleSection)
public:
    ECinematicIdleType GetCinematicIdleType() const override { return ECinematicIdleType::EyeIdle; }
};

class UMovieSceneEyeIdleTrack : public UMovieSceneCinematicIdleTrack
{
    QS_CLASS(UMovieSceneEyeIdleTrack, UMovieSceneCinematicIdleTrack)
public:
    const UClass* GetSectionClass() const override;
};
