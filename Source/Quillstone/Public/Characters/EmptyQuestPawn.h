#pragma once
// A body-less pawn for quest NPCs: a root and the binding to its population stub, without mesh, movement or AI.
#include "Framework/Pawn.h"

class UActorStubComponent;

class AEmptyQuestPawn : public APawn
{
    QS_CLASS(AEmptyQuestPawn, APawn)
public:
    AEmptyQuestPawn();
    // The first pawn-movement component that content or a subclass gives it; none by default.
    UPawnMovementComponent* GetMovementComponent() const override;

    UActorStubComponent* StubComponent = nullptr;
};
