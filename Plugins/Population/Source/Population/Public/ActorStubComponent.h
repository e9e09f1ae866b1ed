#pragma once
// Binds an actor to its actor stub. Declared with the binding the characters use; the binding's life cycle (resolution,
// release) waits until the population exists.
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

class UActorStub;

class UActorStubComponent : public UActorComponent
{
    QS_CLASS(UActorStubComponent, UActorComponent)
public:
    // The bound stub; null while unbound or once the stub is gone.
    virtual UActorStub* GetStub() const { return Stub.Get(); }
    void SetStub(UActorStub* InStub) { Stub = InStub; }

private:
    TWeakObjectPtr<UActorStub> Stub;
};
