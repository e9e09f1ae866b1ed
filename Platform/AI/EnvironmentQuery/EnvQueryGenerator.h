#pragma once
// A query's generator: makes the items (of its ItemType) that the tests then filter and score.
#include "AI/EnvironmentQuery/EnvQueryContext.h"
#include "AI/EnvironmentQuery/EnvQueryNode.h"
#include "Object/SubclassOf.h"

class FEnvQueryInstance;

class UEnvQueryGenerator : public UEnvQueryNode
{
    QS_CLASS(UEnvQueryGenerator, UEnvQueryNode)
public:
    UEnvQueryGenerator();
    // Makes nothing here.
    virtual void GenerateItems(FEnvQueryInstance& QueryInstance) const;

    UClass* ItemType = nullptr;
};
