#pragma once
// A demo query context: the first player's pawn, around which the demo stages its default movie set.
#include "AI/EnvironmentQuery/EnvQueryContext.h"

class UDemoPlayerQueryContext : public UEnvQueryContext
{
    QS_CLASS(UDemoPlayerQueryContext, UEnvQueryContext)
public:
    void ProvideContext(FEnvQueryInstance& QueryInstance, FEnvQueryContextData& ContextData) const override;
};
