#pragma once
// The base of a query's generators and tests: the values that request parameters may set, bound per query.
#include "AI/EnvironmentQuery/EnvQueryTypes.h"
#include "Core/Text.h"

class UEnvQueryNode : public UObject
{
    QS_CLASS(UEnvQueryNode, UObject)
public:
    // Every value of the node that a request parameter may replace; a subclass adds its own after its parent's.
    virtual void CollectDataProviders(std::vector<const FAIDataProviderValue*>& Out) const {}
    // Binds every such value to the running query (its owner and id).
    void BindDataProviders(const UObject* QueryOwner, int32 QueryID) const;
    // The title editors show: the class name without its "EnvQueryTest_" or "EnvQueryGenerator_" prefix.
    virtual FText GetDescriptionTitle() const;
    virtual FText GetDescriptionDetails() const { return FText(); }
};
