// The stub-condition kinds that read one answer of the board libraries.
#include "AI/Legacy/Decorators/BTDecorator_CheckFollowerMode.h"
#include "AI/Legacy/Decorators/BTDecorator_CheckLeaderMode.h"
#include "AI/Legacy/Decorators/BTDecorator_CheckNewReactions.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoardBlueprintFunctionLibrary.h"

// Three conditions on an AI stub, each of which hands the stub to a single query and returns the
// answer unchanged. None of them uses the condition memory, the controller or the pawn, so nothing
// is cached at this level and an evaluation asks the library afresh. Finding the stub and choosing
// when to evaluate are left to the caller.
QS_IMPLEMENT_CLASS(UBTDecorator_CheckNewReactions, "Quillstone")
QS_IMPLEMENT_CLASS(UBTDecorator_CheckFollowerMode, "Quillstone")
QS_IMPLEMENT_CLASS(UBTDecorator_CheckLeaderMode, "Quillstone")

bool UBTDecorator_CheckNewReactions::EvaluateStubCondition(UBehaviorTreeComponent&, AAIController*, APawn*, UActorStubComponent*, UOstraAIStub* Stub,
                                                           FStubConditionMemory&) const
{
    return UOstraAIBoardBlueprintFunctionLibrary::GetIsInReactionAndShouldAbortCommunityBehavior(Stub);
}
// The text repeats by hand the call made in EvaluateStubCondition, so the two have to be changed
// together. The same holds for the two kinds below.
FString UBTDecorator_CheckNewReactions::GetConditionDescription() const { return "GetIsInReactionAndShouldAbortCommunityBehavior(Stub)"; }

bool UBTDecorator_CheckFollowerMode::EvaluateStubCondition(UBehaviorTreeComponent&, AAIController*, APawn*, UActorStubComponent*, UOstraAIStub* Stub,
                                                           FStubConditionMemory&) const
{
    return UOstraAIBoardBlueprintFunctionLibrary::GetIsInFollowerMode(Stub);
}
FString UBTDecorator_CheckFollowerMode::GetConditionDescription() const { return "GetIsInFollowerMode(Stub)"; }

bool UBTDecorator_CheckLeaderMode::EvaluateStubCondition(UBehaviorTreeComponent&, AAIController*, APawn*, UActorStubComponent*, UOstraAIStub* Stub,
                                                         FStubConditionMemory&) const
{
    return UOstraAIBoardBlueprintFunctionLibrary::GetIsInLeaderMode(Stub);
}
FString UBTDecorator_CheckLeaderMode::GetConditionDescription() const { return "GetIsInLeaderMode(Stub)"; }
