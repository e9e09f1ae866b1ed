#pragma once
// The text of the debug test actors: at begin play it shows the owner's persistent test value.
#include "Framework/TextRenderComponent.h"

class UTextRenderTestComponent : public UTextRenderComponent
{
    QS_CLASS(UTextRenderTestComponent, UTextRenderComponent)
public:
    void BeginPlay() override;
    // "One", "Two" or "Three" for 1 to 3, "Default State" for any other value.
    void ShowTestValue(int32 Value);
};

// The persistent state of a debug test actor.
struct FTestPS
{
    QS_STRUCT(FTestPS)
    int32 Value = 0;
};
