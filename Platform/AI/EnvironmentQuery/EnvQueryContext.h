#pragma once
// A context: the actors or locations a generator generates around and a test measures from. Contexts are named by
// class; a query asks a context's default object once and keeps the answer. Game contexts override ProvideContext.
#include "AI/EnvironmentQuery/EnvQueryTypes.h"

class FEnvQueryInstance;

// What a context gives: actors (their locations count as its locations) or locations.
struct FEnvQueryContextData
{
    std::vector<AActor*> Actors;
    std::vector<FVector> Locations;
};

class UEnvQueryContext : public UObject
{
    QS_CLASS(UEnvQueryContext, UObject)
public:
    // Gives nothing here.
    virtual void ProvideContext(FEnvQueryInstance& QueryInstance, FEnvQueryContextData& ContextData) const {}
};

// The query's owner when it is an actor.
class UEnvQueryContext_Querier : public UEnvQueryContext
{
    QS_CLASS(UEnvQueryContext_Querier, UEnvQueryContext)
public:
    void ProvideContext(FEnvQueryInstance& QueryInstance, FEnvQueryContextData& ContextData) const override;
};

// The item being tested: tests that measure from a context read the item itself for it. It gives nothing as a
// query-wide context.
class UEnvQueryContext_Item : public UEnvQueryContext
{
    QS_CLASS(UEnvQueryContext_Item, UEnvQueryContext)
};
