#pragma once
// A pawn's element in a spatial layer, where the pawn stands (registered in RoadsSubsystemTests.cpp).
#include "Framework/Pawn.h"
#include "Object/WeakObjectPtr.h"
#include "OstraSpatialElementProxyInterface.h"

class URoadsAgentTestProxy : public UObject, public IOstraSpatialElementProxyInterface
{
    QS_CLASS(URoadsAgentTestProxy, UObject)
public:
    FVector GetProxyLocation() const override { return Pawn.Get() ? Pawn->GetActorLocation() : FVector(); }
    FVector GetProxyExtent() const override { return FVector(34, 34, 88); }
    UObject* GetProxyObject() const override { return const_cast<URoadsAgentTestProxy*>(this); }
    AActor* GetProxyActor() const override { return Pawn.Get(); }
    TWeakObjectPtr<APawn> Pawn;
};
