#pragma once
// An environment query: a template that finds points or actors around a querier and scores them. Content
// names one; the query runner comes with its requests.
#include "Object/Object.h"

class UEnvQuery : public UObject
{
    QS_CLASS(UEnvQuery, UObject)
};
