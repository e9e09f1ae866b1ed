#include "OstraAIStub.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraAIStub, "OstraAI")

bool UOstraAIStub::IsInitializedAndHasPawn() const
{
    const APawn* Pawn = GetPawn();
    return Pawn && IsValid(Pawn) && !Pawn->IsActorBeingDestroyed() && (StubState & StubStateInitialized) != 0;
}

