#pragma once
// A body-less pawn for quest NPCs: a root and the binding to its population stub, without mesh, movement or AI.
#include "Framework/Pawn.h"

class UActorStubComponent;

class AEmptyQuestPawn : public APawn
{
    QS_CLASS(AEmptyQuestPawn, APawn)
public:
    AEmptyQuestPawn();

    UActorStubComponent* StubComponent = nullptr;
};
