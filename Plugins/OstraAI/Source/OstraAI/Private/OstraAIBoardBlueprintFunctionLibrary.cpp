#include "OstraAIBoardBlueprintFunctionLibrary.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"

QS_IMPLEMENT_CLASS(UOstraAIBoardBlueprintFunctionLibrary, "OstraAI")

bool UOstraAIBoardBlueprintFunctionLibrary::IsLeaderOrFollowerOfPlayer(const UOstraAIStub* Stub) { return Stub && Stub->IsLeaderOrFollowerOfPlayer(); }
