#include "OstraAIStub.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAIStub, "OstraAI", [](auto& C) { C.Abstract(); })

bool UOstraAIStub::HasAIDefinition() const { QSFatalError("Pure virtual not implemented (UOstraAIStub::HasAIDefinition)"); }

bool UOstraAIStub::IsInitializedAndHasPawn() const
{
    const APawn* Pawn = GetSpawnedPawn();
    return Pawn && IsValid(Pawn) && !Pawn->IsActorBeingDestroyed() && (StubState & StubStateInitialized) != 0;
}

EOstraAIAttitude UOstraAIStub::GetAttitudeTowards(const UOstraAIStub*) const
{
    QSFatalError("Pure virtual not implemented (UOstraAIStub::GetAttitudeTowards)");
}

bool UOstraAIStub::HasTag(const FGameplayTag&) const { QSFatalError("Pure virtual not implemented (UOstraAIStub::HasTag)"); }
