#include "OstraAIStub.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAIStub, "OstraAI", [](auto& C) { C.Abstract(); })

bool UOstraAIStub::IsInitializedAndHasPawn() const
{
    const APawn* Pawn = GetSpawnedPawn();
    return Pawn && IsValid(Pawn) && !Pawn->IsActorBeingDestroyed() && (StubState & StubStateInitialized) != 0;
}

