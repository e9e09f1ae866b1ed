#pragma once
// A designer's animation of a user widget: tracks of recorded values over the play range [StartTime, EndTime]
// (seconds). Each track moves one value of one widget of the user widget's tree, named by Widget (none: the user
// widget itself), between its keys: linearly, holding the first key's value before it and the last's after it. An
// animation is data that every widget of its class shares; playing it is the widget's (UUserWidget::PlayAnimation).
//
// In a widget document (WidgetBlueprint.h): {"Name": "FadeIn", "StartTime": 0, "EndTime": 0.5,
//   "Tracks": [{"Widget": "Title", "Channel": "RenderOpacity", "Keys": [{"Time": 0, "Value": 0}, {"Time": 0.5, "Value": 1}]}]}
#include "Object/Object.h"

#include <vector>

// The value a track moves.
QS_ENUM(EWidgetAnimationChannel, uint8, RenderOpacity, TranslationX, TranslationY, ScaleX, ScaleY)

struct FWidgetAnimationKey
{
    QS_STRUCT(FWidgetAnimationKey)

    // Seconds on the animation's time line.
    float Time = 0.0f;
    float Value = 0.0f;
};

struct FWidgetAnimationTrack
{
    QS_STRUCT(FWidgetAnimationTrack)

    FName Widget;
    EWidgetAnimationChannel Channel = EWidgetAnimationChannel::RenderOpacity;
    // Ordered by time (a document's keys are sorted when read).
    std::vector<FWidgetAnimationKey> Keys;

    // The track's value at Time; 0 without keys.
    float Evaluate(float Time) const;
    void SortKeys();
};

class UWidgetAnimation : public UObject
{
    QS_CLASS(UWidgetAnimation, UObject)
public:
    float StartTime = 0.0f;
    float EndTime = 0.0f;
    std::vector<FWidgetAnimationTrack> Tracks;

    float GetStartTime() const { return StartTime; }
    float GetEndTime() const { return EndTime; }
    // EndTime - StartTime, no less than 0.
    float GetLength() const;
};
