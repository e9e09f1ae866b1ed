#include "AI/StateTree/QuillstoneAIStateTreeCondition_isRaining.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"

QS_IMPLEMENT_STRUCT(FQuillstoneAIStateTreeCondition_isRainingInstanceData, "Quillstone", [](auto& S) { QS_PROPERTY(S, AIStub); })
QS_IMPLEMENT_STRUCT(FQuillstoneAIStateTreeCondition_isRaining, "Quillstone", [](auto& S) { QS_PROPERTY(S, bInvert); })

bool FQuillstoneAIStateTreeCondition_isRaining::TestCondition(FStateTreeExecutionContext& Context) const
{
    const FInstanceDataType& Data = Context.GetInstanceData(*this);
    if (!Data.AIStub.IsValid())
    {
        return false;
    }
    // No weather reports a rain amount yet: without weather the answer is false, inverted or not.
    return false;
}
