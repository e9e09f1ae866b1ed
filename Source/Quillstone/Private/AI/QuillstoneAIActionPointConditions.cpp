/*
 * Tests an action point against the rain, read from the game instance of the point's world.
 */
#include "AI/QuillstoneAIActionPointConditions.h"
#include "AI/Reactions/QuillstoneAIReactionConditions.h"
#include "Actors/ActionPoint.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <optional>

QS_IMPLEMENT_STRUCT(FQuillstoneAIActionPointCondition_IsRaining, "Quillstone", [](auto& S) { QS_PROPERTY(S, bInvert); })
QS_IMPLEMENT_STRUCT(FQuillstoneAIActionPointCondition_ReactionOnly, "Quillstone")

bool FQuillstoneAIActionPointCondition_IsRaining::Test(const FActionPointCondition_Context& Context) const
{
    const UWorld* World = Context.ActionPoint ? Context.ActionPoint->GetWorld() : nullptr;
    const std::optional<float> Rain = World ? QuillstoneRainAmount(World->GetGameInstance()) : std::nullopt;
    // With no rain reading the test fails whatever bInvert says; a reading of 0 passes when
    // bInvert is set.
    return Rain && (*Rain > 0.0f) != bInvert;
}
