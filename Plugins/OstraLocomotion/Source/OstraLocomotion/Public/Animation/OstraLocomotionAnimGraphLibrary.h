#pragma once
// Graph helpers on the sequence-player and blend-space-player nodes: read a curve at a node's current time, and
// seek a node to where a curve reaches a value, so a start, stop or pivot animation begins at the pose that matches
// the current foot phase. Thread-safe for the animation worker; each answers the reference it was given.
//
// Curves here are their keys (or samples) joined linearly, tangents ignored.
#include "Animation/AnimNodeReferences.h"
#include "Core/Name.h"

class UAnimSequenceBase;

class UOstraLocomotionAnimGraphLibrary
{
public:
    // The curve at the time: 0 without the curve or outside its keys (the last key's time gives its value), -1 for
    // fewer than two keys.
    static float EvaluateCurveAtTime(const UAnimSequenceBase* Animation, FName CurveName, float Time);
    // The first time, from the first key pair ending at or after StartTime, at which the curve passes Value on a
    // stretch whose slope lies in [MinCurveChangeRate, MaxCurveChangeRate]; -1 when none.
    static float FindTimeOfCurveValue(const UAnimSequenceBase* Animation, FName CurveName, float Value, float StartTime, float MinCurveChangeRate,
                                      float MaxCurveChangeRate);

    // Without a sequence the output is untouched.
    static FSequencePlayerReference ExtractCurveValue(const FSequencePlayerReference& SequencePlayer, FName CurveName, float& OutCurveValue);
    // OutPosition is -1 when nothing is found; the node's time becomes max(OutPosition, 0).
    static FSequencePlayerReference SeekToCurveValue(const FSequencePlayerReference& SequencePlayer, FName CurveName, float CurveValue,
                                                     float SeekStartPosition, float& OutPosition, float MinCurveChangeRate, float MaxCurveChangeRate);
    // The samples' curves at the node's normalised time, weighted at its blend position.
    static FBlendSpacePlayerReference ExtractBlendSpaceCurveValue(const FBlendSpacePlayerReference& BlendSpacePlayer, FName CurveName,
                                                                  float& OutCurveValue);
    // Seeks the heaviest sample at Position; sets the node's start position and time to the normalised result (0
    // when not found). Nothing without a blend space or samples.
    static FBlendSpacePlayerReference SeekStartPositionToCurveValue(const FBlendSpacePlayerReference& BlendSpacePlayer, FName CurveName,
                                                                    float CurveValue, const FVector& Position, float SeekStartPosition,
                                                                    float& OutStartPosition, float MinCurveChangeRate, float MaxCurveChangeRate);
    static FBlendSpacePlayerReference SetStartPosition(const FBlendSpacePlayerReference& BlendSpacePlayer, float StartPosition);
    static FBlendSpacePlayerReference SetAccumulatedTime(const FBlendSpacePlayerReference& BlendSpacePlayer, float Time);
};
