#include "OstraAIStub.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraAIStub, "OstraAI")

bool UOstraAIStub::IsInitializedAndHasPawn() const
{
    const APawn* Pawn = GetPawn();
    return Pawn && IsValid(Pawn) && !Pawn->IsActorBeingDestroyed() && (StubState & StubStateInitialized) != 0;
}


const UCommunityNPCDefinitionBase* UOstraAIStub::GetNPCDefinition() const { return GetNPCDefinitionFromActor<UCommunityNPCDefinitionBase>(GetPawn()); }
