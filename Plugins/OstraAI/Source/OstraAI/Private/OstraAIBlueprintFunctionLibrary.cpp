#include "OstraAIBlueprintFunctionLibrary.h"
#include "ActorStubComponent.h"
#include "OstraAIStub.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAIBlueprintFunctionLibrary, "OstraAI")

UOstraAIStub* UOstraAIBlueprintFunctionLibrary::GetAIStub(const APawn* Pawn)
{
    const auto* StubComponent = Pawn ? Pawn->FindComponentByClass<UActorStubComponent>() : nullptr;
    return StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr;
}
