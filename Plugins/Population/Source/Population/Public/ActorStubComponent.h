#pragma once
// Binds an actor to its actor stub.
#include "Framework/ActorComponent.h"

class UActorStub;

class UActorStubComponent : public UActorComponent
{
    QS_CLASS(UActorStubComponent, UActorComponent)
public:
    // The bound stub; null while unbound.
    virtual UActorStub* GetStub() const = 0;
};
