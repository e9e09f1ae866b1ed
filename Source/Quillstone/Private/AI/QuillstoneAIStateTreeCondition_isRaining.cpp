#include "AI/StateTree/QuillstoneAIStateTreeCondition_isRaining.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"

QS_IMPLEMENT_STRUCT(FQuillstoneAIStateTreeCondition_isRainingInstanceData, "Quillstone", [](auto& S) { QS_PROPERTY(S, AIStub); })
QS_IMPLEMENT_STRUCT(FQuillstoneAIStateTreeCondition_isRaining, "Quillstone", [](auto& S) { QS_PROPERTY(S, bInvert); })
