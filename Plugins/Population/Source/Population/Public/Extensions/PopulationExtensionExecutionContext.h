#pragma once
// What an area hands its entries' extensions as the one who asks: a population area makes one, naming itself, when
// it starts.
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

class UPopulationExtensionExecutionContext : public UObject
{
    QS_CLASS(UPopulationExtensionExecutionContext, UObject)
public:
    TWeakObjectPtr<UObject> Instigator;
};
