#pragma once
// An environment query: a template that finds points or actors around a querier and scores them. Content names
// one; a request runs it through the world's query manager (EnvQueryManager.h) with named parameters.
#include "AI/EnvironmentQuery/EnvQueryGenerator.h"
#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "AI/EnvironmentQuery/EnvQueryRequest.h"
#include "AI/EnvironmentQuery/EnvQueryTest.h"

class UEnvQuery : public UObject
{
    QS_CLASS(UEnvQuery, UObject)
public:
    UEnvQueryGenerator* Generator = nullptr;
    // Run cheapest first, in this order within a cost; a test sees only the items that earlier filters kept.
    std::vector<UEnvQueryTest*> Tests;
};
