#pragma once
// A line that moves the game time on, at once or, delayed, when a later progress-time node of the dialogue runs. Its
// quantity is the number of time segments the progression spans.
#include "Cinematic/Nodes/SpecialDialogueChoice.h"

#include <optional>

class UWorld;

class UProgressTimeSpecialChoiceBase : public USpecialDialogueChoice
{
    QS_CLASS(UProgressTimeSpecialChoiceBase, USpecialDialogueChoice)
public:
    bool bDelayTimeProgression = false;
    // A delayed progression shows the row's alternative sprite.
    bool bDisplayDelayLaterIcon = true;
    bool bUseTimeInterpolation = true;

    // At once, or left with the dialogue hub for a progress-time node.
    void OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced) override;
    TSoftObjectPtr<UPaperSprite> GetSprite() const override;
    // With a line text: "{0} ({1})" of the text and the quantity; without: the row's text with the quantity. The
    // quantity is judged in the world the choice lives in (through its line's node).
    FText GetText(const FText& InText) const override;
    // Segments spanned, rounded up; -1 without a world or a time system.
    int32 GetQuantity(UObject* WorldContextObject) const override;
    virtual void ProgressTime(UWorld* World) = 0;

    // ceil(SegmentsPer12H * Hours / 12).
    static int32 SegmentsFor(double Hours, int32 SegmentsPer12H);

protected:
    // Hours the progression spans from now; none without a time system.
    virtual std::optional<double> GetProgressionHours(UWorld* World) const = 0;
};
