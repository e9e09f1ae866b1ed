/*
 * Tests whether rain is falling in the world of the AI stub, with an optional inversion.
 */
#include "AI/StateTree/QuillstoneAIStateTreeCondition_isRaining.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "Object/ClassRegistration.h"
#include "AI/Reactions/QuillstoneAIReactionConditions.h"
#include "OstraAIStub.h"
#include "Framework/World.h"

QS_IMPLEMENT_STRUCT(FQuillstoneAIStateTreeCondition_isRainingInstanceData, "Quillstone", [](auto& S) { QS_PROPERTY(S, AIStub); })
QS_IMPLEMENT_STRUCT(FQuillstoneAIStateTreeCondition_isRaining, "Quillstone", [](auto& S) { QS_PROPERTY(S, bInvert); })

bool FQuillstoneAIStateTreeCondition_isRaining::TestCondition(FStateTreeExecutionContext& Context) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    const UWorld* World = Data.AIStub.IsValid() ? Data.AIStub->GetWorld() : nullptr;
    const std::optional<float> Rain = World ? QuillstoneRainAmount(World->GetGameInstance()) : std::nullopt;
    // An unknown rain amount fails the test even with bInvert set, because the inversion applies
    // only to a known amount. With bInvert, 0.0 passes and 0.3 fails.
    return Rain && (*Rain > 0.0f) != bInvert;
}
