#pragma once
// One full-screen look: the post-process settings blended into every view while it is shown, and a scalar of a
// material parameter collection animated from 0 to 1 as it fades in and back as it fades out.
#include "Content/DataAsset.h"
#include "Framework/PostProcessSettings.h"

class UMaterialParameterCollection;

class UVantrelPostProcessConfig : public UDataAsset
{
    QS_CLASS(UVantrelPostProcessConfig, UDataAsset)
public:
    // Seconds over which the blend weight rises from 0 to 1; 0 or less shows it at full weight at once.
    float FadeInTime = 0.5f;
    // Seconds over which the blend weight falls to 0 on removal; 0 or less: no weight fade.
    float FadeOutTime = 1.0f;
    // What is blended into the view.
    FPostProcessSettings PostProcess;
    // The collection whose scalars are animated; none leaves the materials alone.
    UMaterialParameterCollection* ParametersCollection = nullptr;
    // The scalar driven from 0 to 1 on fade-in and back to 0 on fade-out.
    FName AnimationParameterName;
    // Seconds of the material fade-in and fade-out.
    float MaterialFadeInTime = 0.5f;
    float MaterialFadeOutTime = 1.0f;
    // Above 0: the look lasts this many seconds (then the player loses one count of its tag) and the collection's
    // "Time" scalar advances by the frame time divided by it; otherwise "Time" advances in seconds.
    float Duration = 0.0f;
    // "Time" when the look starts (below 0 counts as 0).
    float StartTime = 0.0f;
    // Above 0: the most "Time" reaches.
    float EndTime = 0.0f;
};
