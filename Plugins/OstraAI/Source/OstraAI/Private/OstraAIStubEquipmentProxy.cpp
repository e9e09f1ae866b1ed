/*
 * Keeps the outer object as its agent stub, null for any other class.
 */
#include "OstraAIStubEquipmentProxy.h"
#include "OstraAIStub.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAIStubEquipmentProxy, "OstraAI")

void UOstraAIStubEquipmentProxy::InitializeLogic() { AIStub = Cast<UOstraAIStub>(GetOuter()); }
