#pragma once
// Attaches a request to a query through an object of its own: the query's querier is the carrier, which speaks for
// Owner.
#include "Object/WeakObjectPtr.h"
#include "OstraRoadsUnifiedNavigationRequestProviderInterface.h"

class UOstraRoadsUnifiedNavigationRequestCarrier : public UObject, public IOstraRoadsUnifiedNavigationRequestProviderInterface
{
    QS_CLASS(UOstraRoadsUnifiedNavigationRequestCarrier, UObject)
public:
    TWeakObjectPtr<UObject> Owner;
    FOstraRoadsUnifiedNavigationRequest Request;

    UObject* _getUObject() const override { return const_cast<UOstraRoadsUnifiedNavigationRequestCarrier*>(this); }
    // The request, whether or not its owner still lives.
    FOstraRoadsUnifiedNavigationRequest GetUnifiedNavigationRequest() const override { return Request; }
    UObject* GetUnifiedNavigationRequestOwner() const override { return Owner.Get(); }
};
