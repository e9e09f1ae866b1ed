#pragma once
// A montage: slot tracks of segments (sequences with a range, rate and loop count) on one timeline, cut into
// named sections that link to their next one. It plays on an anim instance in its slot's group.
//
//   {"Class": "AnimMontage", "SequenceLength": 2,
//    "SlotAnimTracks": [{"SlotName": "DefaultSlot", "AnimSegments": [{"AnimReference": "/Game/Anim/A_Walk",
//        "StartPos": 0, "AnimStartTime": 0, "AnimEndTime": 1, "AnimPlayRate": 1, "LoopingCount": 2}]}],
//    "CompositeSections": [{"SectionName": "Start", "StartTime": 0, "NextSectionName": "Loop"}, {"SectionName": "Loop", "StartTime": 1}],
//    "BlendIn": {"BlendTime": 0.25, "BlendOption": "Linear"}, "BlendOut": 0.25, "BlendOutTriggerTime": -1,
//    "bEnableAutoBlendOut": true, "Notifies": [...], "MetaData": [{"Class": "MyMeta"}]}
//
// SequenceLength 0 takes the end of the last segment. A section or segment outside the montage, a notify beyond
// its length or a segment without animation is refused on load. A montage without sections plays as one
// section "Default". Assets may be changed by game code, on the game thread only.
#include "Animation/AnimSequence.h"
#include "Core/AlphaBlend.h"

// A blend in content: {"BlendTime": 0.25, "BlendOption": "HermiteCubic", "CustomCurve": "/Game/Curves/C_Blend"}, or
// the blend time alone. The custom curve (a CurveFloat of alpha 0 to 1) shapes the Custom option.
template <>
struct TPropertyTypeTraits<FAlphaBlend>
{
    static FString TypeName() { return "FAlphaBlend"; }
    static bool ImportText(std::string_view Text, FAlphaBlend& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const FAlphaBlend& Value);
    static bool ImportJson(const FJson& Json, FAlphaBlend& Value, FPropertyImportContext& Context);
    static void ExportJson(FJson& Out, const FAlphaBlend& Value);
};

struct FAnimSegment
{
    QS_STRUCT(FAnimSegment)
    UAnimSequenceBase* AnimReference = nullptr;
    // Where the segment starts on the montage's timeline.
    float StartPos = 0.0f;
    // The stretch of the animation played, at the rate, so many times.
    float AnimStartTime = 0.0f;
    float AnimEndTime = 0.0f;
    float AnimPlayRate = 1.0f;
    int32 LoopingCount = 1;

    // Montage seconds the segment covers.
    float GetLength() const;
    float GetEndPos() const { return StartPos + GetLength(); }
    // The animation's time at a montage position within the segment.
    float ConvertTrackPosToAnimPos(float TrackPos) const;
};

struct FSlotAnimationTrack
{
    QS_STRUCT(FSlotAnimationTrack)
    FName SlotName;
    std::vector<FAnimSegment> AnimSegments;
};

struct FCompositeSection
{
    QS_STRUCT(FCompositeSection)
    FName SectionName;
    float StartTime = 0.0f;
    // The section that follows when this one ends; none ends the montage there; itself loops.
    FName NextSectionName;
};

class UAnimMontage : public UAnimSequenceBase
{
    QS_CLASS(UAnimMontage, UAnimSequenceBase)
public:
    UAnimMontage();

    std::vector<FSlotAnimationTrack> SlotAnimTracks;
    std::vector<FCompositeSection> CompositeSections;
    // How it blends in when it starts and out when it stops or ends (blend time, option, custom curve).
    FAlphaBlend BlendIn{0.25f};
    FAlphaBlend BlendOut{0.25f};
    // Seconds before the end at which the auto blend-out starts; below 0 uses the blend-out time.
    float BlendOutTriggerTime = -1.0f;
    // Without it the montage holds its last frame until stopped.
    bool bEnableAutoBlendOut = true;
    bool bEnableRootMotionTranslation = true;
    bool bEnableRootMotionRotation = true;

    // Kept for the callers that set only the blend-in time.
    float GetDefaultBlendInTime() const { return BlendIn.GetBlendTime(); }
    float GetDefaultBlendOutTime() const { return BlendOut.GetBlendTime(); }

    // --- sections ---
    int32 GetNumSections() const { return int32(CompositeSections.size()); }
    FName GetSectionName(int32 SectionIndex) const;
    int32 GetSectionIndex(FName SectionName) const;
    bool IsValidSectionIndex(int32 SectionIndex) const { return SectionIndex >= 0 && SectionIndex < GetNumSections(); }
    // The section holding the position (the last one at or before it); INDEX_NONE without sections.
    int32 GetSectionIndexFromPosition(float Position) const;
    // A section runs to the next section's start (by start time) or the montage's end.
    void GetSectionStartAndEndTime(int32 SectionIndex, float& OutStart, float& OutEnd) const;
    float GetSectionLength(int32 SectionIndex) const;

    // --- tracks ---
    bool HasValidSlotSetup() const { return !SlotAnimTracks.empty() && !SlotAnimTracks[0].AnimSegments.empty(); }
    FName GetGroupSlotName() const { return SlotAnimTracks.empty() ? FName() : SlotAnimTracks[0].SlotName; }
    bool IsValidSlot(FName SlotName) const;
    // The first track's segment at the position (the last one containing it); null when none does.
    const FAnimSegment* GetSegmentAtPosition(float Position) const;
    // Replaces the first track's first segment's animation (combat swaps it at run time).
    void SetFirstSegmentAnimation(UAnimSequenceBase* Animation);
    // Whether its first track moves the owner by root motion.
    bool HasRootMotion() const;
    // The root motion of the first track between two positions on its timeline (StartTrackPos <= EndTrackPos),
    // across its segments and their loops, in the root's space at StartTrackPos.
    FTransform ExtractRootMotionFromTrackRange(float StartTrackPos, float EndTrackPos, FName RootBoneName = NAME_None) const;

    // The montage's length from its segments (the last segment's end).
    float CalculateSequenceLength() const;
    void PostLoad() override;
    FString Validate() const;

    bool EvaluateCurve(FName CurveName, float Time, float& OutValue) const override;

    // --- notifies placed at run time ---
    // The rate the montage's frame numbers count at: its first segment's sequence's frame rate, 30 without one.
    float GetSamplingFrameRate() const;
    // Seconds of the frame on the montage's timeline (frame / sampling rate), clamped to the montage.
    float GetTimeAtFrame(int32 Frame) const;
    // Appends a notify state spanning the frames (the end never before the start); answers its index in Notifies,
    // INDEX_NONE for a null state. The asset is shared: whoever inserts removes it again.
    int32 AddNotifyStateBetweenFrames(UAnimNotifyState* State, int32 StartFrame, int32 EndFrame, FName NotifyName = NAME_None);
    // Removes the notify at the index; every anim instance playing the montage ends the state first (its NotifyEnd
    // is raised) and keeps the later notifies active by their new indices. False for an index out of range.
    bool RemoveNotifyAt(int32 NotifyIndex);
    // Removes the notify entries of the state object; answers how many went.
    int32 RemoveNotifyState(const UAnimNotifyState* State);
};
