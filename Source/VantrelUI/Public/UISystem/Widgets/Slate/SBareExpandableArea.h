#pragma once
// The toolkit side of UBareExpandableArea: a header over a body that rolls out and in along an eased curve. Rolling
// out eases cubic-out from the curve's start, rolling in eases cubic-in back to it; without animation the curve jumps
// to its end. The body shows while the curve is above 0. Every change of the expanded state calls the
// expansion-changed callback at once, whether or not it animates. Game thread only.
#include "Core/CoreTypes.h"

#include <functional>

class UWidget;

class SBareExpandableArea
{
public:
    struct FArguments
    {
        // Either may be null (nothing shows in its place).
        UWidget* Header = nullptr;
        UWidget* Body = nullptr;
        // Seconds of a full roll; 0 or less rolls at once.
        float RolloutSeconds = 0.25f;
        bool bInitiallyExpanded = true;
        std::function<void(bool bIsExpanded)> OnExpansionChanged;
    };
    explicit SBareExpandableArea(FArguments InArgs);

    void SetRolloutSeconds(float Seconds);
    void SetExpanded(bool bExpanded);
    void SetExpandedAnimated(bool bExpanded);
    bool IsExpanded() const { return bIsExpanded; }

    // Moves the roll on by the seconds; answers whether it is still rolling.
    bool Advance(float DeltaSeconds);
    bool IsRolling() const;
    // The eased curve, 0 (rolled in) to 1 (rolled out).
    float GetRolloutAlpha() const;
    bool IsBodyVisible() const { return GetRolloutAlpha() > 0.0f; }

    UWidget* GetHeader() const { return Header; }
    UWidget* GetBody() const { return Body; }

private:
    void Change(bool bExpanded, bool bAnimated);

    UWidget* Header = nullptr;
    UWidget* Body = nullptr;
    float RolloutSeconds = 0.25f;
    // Seconds along the curve, 0 to RolloutSeconds; the roll moves it forward while expanding.
    float CurveTime = 0.0f;
    bool bIsExpanded = true;
    std::function<void(bool)> OnExpansionChanged;
};
