#pragma once
// Animation assets: sequences of poses and the montages built from them. No pose is drawn: sequences carry
// bone tracks (the root's gives root motion), curves, sync markers and notifies that the anim instance samples.
//
//   {"Class": "AnimSequence", "SequenceLength": 1, "FrameRate": 30, "bEnableRootMotion": true,
//    "Curves": [{"CurveName": "Speed", "Curve": [[0, 0], [1, 1]]}, {"CurveName": "Lean", "Samples": [0, 0.5, 1]}],
//    "BoneTracks": [{"BoneName": "root", "PosKeys": [[0, 0, 0], [100, 0, 0]]}],
//    "SyncMarkers": [{"MarkerName": "LeftFoot", "Time": 0.5}],
//    "Notifies": [{"TriggerTime": 0.5, "NotifyName": "Step", "Notify": {"Class": "MyNotify"}}]}
//
// Track and sample keys are uniform over the sequence: key i at i / FrameRate seconds, the last one held. A
// notify beyond the length, a non-finite key or a frame rate that is not above 0 is refused on load.
// Assets may be changed by game code, on the game thread only.
#include "Animation/AnimNotify.h"
#include "Content/Curves.h"
#include "Core/Math.h"

class USkeleton;

// Data a game attaches to an animation asset (combat meta data, an idle's variant). Neutral here.
class UAnimMetaData : public UObject
{
    QS_CLASS(UAnimMetaData, UObject)
};

struct FAnimSequenceCurve
{
    QS_STRUCT(FAnimSequenceCurve)
    FName CurveName;
    // Keys by time, or (when Samples is not empty) values at the frame rate, linear between them.
    FRichCurve Curve;
    std::vector<float> Samples;
};

struct FBoneAnimTrack
{
    QS_STRUCT(FBoneAnimTrack)
    FName BoneName;
    // Local (parent-bone) location and rotation keys at the frame rate; an empty list keeps the reference pose's.
    std::vector<FVector> PosKeys;
    std::vector<FRotator> RotKeys;
};

struct FAnimSyncMarker
{
    QS_STRUCT(FAnimSyncMarker)
    FName MarkerName;
    float Time = 0.0f;
};

class UAnimSequenceBase : public UObject
{
    QS_CLASS(UAnimSequenceBase, UObject)
public:
    // Length in seconds.
    float SequenceLength = 0.0f;
    // Multiplies every play rate of the asset.
    float RateScale = 1.0f;
    std::vector<FAnimNotifyEvent> Notifies;
    // Listed in the document as "MetaData": [{"Class": "MyMeta"}].
    std::vector<UAnimMetaData*> MetaData;

    // The first meta data of the class (or derived from it); null when none.
    template <typename T>
    T* FindMetaDataByClass() const
    {
        for (UAnimMetaData* Data : MetaData)
        {
            if (T* Typed = Cast<T>(Data))
            {
                return Typed;
            }
        }
        return nullptr;
    }

    float GetPlayLength() const { return SequenceLength; }
    // The asset's own notifies between StartTime and EndTime (seconds, both included), in the asset's order: a
    // notify whose trigger time lies there, a notify state that overlaps the range. A montage's whole play length
    // (0 to GetPlayLength) gives every notify it carries; the segments' sequences add theirs when they play.
    void GetAnimNotifiesInRange(float StartTime, float EndTime, std::vector<const FAnimNotifyEvent*>& OutNotifies) const;
    // Of a curve at the time; false (OutValue untouched) when the asset has no such curve.
    virtual bool EvaluateCurve(FName CurveName, float Time, float& OutValue) const { return false; }
    // Every curve's name.
    virtual void GetCurveNames(std::vector<FName>& OutNames) const {}

protected:
    FString ValidateNotifies() const;
};

class UAnimSequence : public UAnimSequenceBase
{
    QS_CLASS(UAnimSequence, UAnimSequenceBase)
public:
    float FrameRate = 30.0f;
    // Whether the root's track moves the owner (through montages) rather than the root bone.
    bool bEnableRootMotion = false;
    std::vector<FAnimSequenceCurve> Curves;
    std::vector<FBoneAnimTrack> BoneTracks;
    std::vector<FAnimSyncMarker> SyncMarkers;

    bool EvaluateCurve(FName CurveName, float Time, float& OutValue) const override;
    void GetCurveNames(std::vector<FName>& OutNames) const override;
    const FBoneAnimTrack* FindTrack(FName BoneName) const;
    // The curve's data as (time, value) keys: its keys, or its samples at the frame rate. False (OutKeys empty)
    // when the sequence has no such curve.
    bool GetCurveKeys(FName CurveName, std::vector<std::pair<float, float>>& OutKeys) const;
    // The bone's local transform at the time: its track over the skeleton's reference pose (the reference alone
    // without a track). False for a bone the skeleton lacks (OutTransform identity).
    bool GetBoneTransform(const USkeleton* Skeleton, FName BoneName, float Time, FTransform& OutTransform) const;
    // The root track's local transform at the time (identity without a root track); BoneName is the skeleton's
    // root bone, or the first track when no skeleton is known.
    FTransform GetRootTransform(float Time, FName RootBoneName) const;
    // The root's motion from StartTime to EndTime, within the sequence (no wrap), relative to the root at StartTime.
    FTransform ExtractRootMotion(float StartTime, float EndTime, FName RootBoneName) const;
    bool HasRootMotion() const { return bEnableRootMotion && !BoneTracks.empty(); }

    FString Validate() const;

private:
    float SampleAt(float Time, int32 NumKeys, int32& OutIndex) const;
    // Sets the location and rotation the track has keys for.
    void SampleTrack(const FBoneAnimTrack& Track, float Time, FTransform& InOut) const;
};

// Montages: see AnimMontage.h (included here for the callers that know them through this header).
#include "Animation/AnimMontage.h"
