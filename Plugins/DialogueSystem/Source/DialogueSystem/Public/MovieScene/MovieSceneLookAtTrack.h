#pragma once
// Tells the bound cinematic characters' body anim instances where the head and eyes look, how strongly and with
// which offsets. The first look-at section of a frame writes the look-at data; further ones in the same frame blend
// into it by their easing (targets swing round the character rather than cut through it). A target that resolves
// to nothing resets the look-at. Nothing is evaluated while the playhead jumps.
#include "Cinematics/MovieSceneFloatChannel.h"
#include "Cinematics/MovieSceneTrack.h"
#include "Cinematic/CinematicAnimInstance.h"
#include "Settings/CinematicSettings.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <memory>

class AActor;
class ACinematicCharacter;

// Which parts follow the target (values content stores).
QS_ENUM(ELookAtType, uint8, None = 0, Eyes = 1, Neck = 2, UpperBody = 3)

struct FLookAtSpaces
{
    QS_STRUCT(FLookAtSpaces)
    bool HeadWorldSpace = true;
    bool NeckWorldSpace = false;
    bool EyesWorldSpace = false;
};

// Shares of the rotation each part carries, percent.
struct FLookAtInfluences
{
    QS_STRUCT(FLookAtInfluences)
    float HeadInfluencePercent = 100.0f;
    float NeckInfluencePercent = 100.0f;
    float ChestInfluencePercent = 100.0f;
};

struct FMovieSceneLookAtSectionData
{
    QS_STRUCT(FMovieSceneLookAtSectionData)
    FMovieSceneLookAtSectionData();
    ELookAtType LookAtType = ELookAtType::UpperBody;
    // Whom to look at (the player's identity tag by default), and the bone or socket of it.
    FGameplayTag TargetTag;
    FName TargetBone;
    bool bUseSeparateOffsets = false;
    // In the looking character's own frame, cm.
    FVector TargetOffset;
    FVector HeadTargetOffset;
    FVector EyesTargetOffset;
    // Degrees per part.
    FVector RotationOffset;
    FVector HeadRotationOffset;
    FVector EyesRotationOffset;
    FVector NeckRotationOffset;
    FVector UpperBodyRotationOffset;
    // How much of the animated head motion is removed (0..1).
    float ClearHeadAnimation = 0.0f;
    // Look where the character looked in its previous line instead.
    bool bPreviousTargetAmbiguous = false;
    bool bEnableHandIK = false;
    FLookAtSpaces Spaces;
    FLookAtInfluences Influences;
    // Shapes how the eyes catch up while a section eases (see LookAtBlending::EyeFactor).
    float EyeInterpolationSpeed = 0.8f;
};

class UMovieSceneLookAtSection : public UMovieSceneSection
{
    QS_CLASS(UMovieSceneLookAtSection, UMovieSceneSection)
public:
    UMovieSceneLookAtSection();
    FMovieSceneLookAtSectionData Params;
    // The overall look-at weight (1 without keys) and the blink amount (0 without keys).
    FMovieSceneFloatChannel Weight;
    FMovieSceneFloatChannel Blink;
    // Ease-in, ease-out or full at the time.
    ELookAtSectionPhase GetPhase(const FFrameTime& Time) const;
};

class UMovieSceneLookAtTrack : public UMovieSceneNameableTrack
{
    QS_CLASS(UMovieSceneLookAtTrack, UMovieSceneNameableTrack)
public:
    bool SupportsSectionClass(const UClass* SectionClass) const { return SectionClass == UMovieSceneLookAtSection::StaticClass(); }
    UMovieSceneLookAtSection* AddNewSection();
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override;
};

// The rules the look-at applies, as functions of their inputs.
namespace LookAtBlending
{
// EyesModeWeight, NeckModeWeight, UpperBodyModeWeight of the type.
FVector ModeWeights(ELookAtType Type);
// Moves Current towards New by Weight round Pivot: the distance and the height along the frame's X axis are
// interpolated, the planar direction turned (the shorter way when both lie on the frame's Y side).
FVector AngularBlend(const FVector& Current, const FVector& New, float Weight, const FVector& Pivot, const FTransform& Frame);
// How far the eyes have caught up at blend B, for speed S in the phase (the curve's exponent and offset from the
// cinematic settings' eye curve).
float EyeCurve(float Speed, ELookAtSectionPhase Phase, float Blend);
} // namespace LookAtBlending

// Writes one section's look-at into the instance for the frame (the track's token; also called by tests).
struct FLookAtApplication
{
    const FMovieSceneLookAtSectionData* Params = nullptr;
    float Weight = 1.0f;
    float Easing = 1.0f;
    float Blink = 0.0f;
    ELookAtSectionPhase Phase = ELookAtSectionPhase::Full;
    // The world frame it is written in.
    uint64 Frame = 0;
    std::map<ELookAtActorType, AActor*> Targets;
};
void ApplyLookAtSection(ACinematicCharacter& Character, UCinematicAnimInstance& Instance, const FLookAtApplication& Application);
