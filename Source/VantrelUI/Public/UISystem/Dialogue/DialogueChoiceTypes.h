#pragma once
// Types the dialogue's choice screen shares with the choice lines it presents.
#include "Core/Guid.h"
#include "Core/Math.h"
#include "Object/ObjectMacros.h"

// Whether an urge line stands beside the other lines or takes the place of one (the line before it, a random one).
QS_ENUM(EReplacementMode, uint8, AlwaysVisible = 0, ReplacePrevious = 1, ReplaceRandom = 2)

// An urge line that takes another line's place on its button for random spans while the choices show.
struct FChoiceReplacementData
{
    EReplacementMode ReplacementMode = EReplacementMode::AlwaysVisible;
    // Seconds (least, most) the urge stays away, and stays on the button, drawn afresh at each swap.
    FVector2D NormalSpan{0.0, 0.0};
    FVector2D ReplacedSpan{0.0, 0.0};
    FGuid NewChoiceGuid;
    // The displayed button it takes (-1 until a random one is drawn) and the line that button shows otherwise.
    int32 ChoiceToReplace = -1;
    FGuid OriginalChoiceGuid;
    float TimeLeftUntilReplacementToggle = 0.0f;
    bool bIsCurrentlyReplaced = false;
};
