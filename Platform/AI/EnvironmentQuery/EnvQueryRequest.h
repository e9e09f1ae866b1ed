#pragma once
// A request to run a query for a querier with named parameters. Execute hands it to the querier's world's query
// manager, which runs it over the coming frames and calls the finish delegate on a later frame.
#include "AI/EnvironmentQuery/EnvQueryTypes.h"

#include <map>

class UEnvQuery;

class FEnvQueryRequest
{
public:
    // Tests: answers every request in place of its query (a point, or failure); installed in the query manager.
    using FRunner = std::function<std::optional<FVector>(const UEnvQuery& Query, const UObject& Querier, const std::map<FName, float>& Parameters)>;

    FEnvQueryRequest() = default;
    FEnvQueryRequest(UEnvQuery* InQuery, UObject* InQuerier) : Query(InQuery), Querier(InQuerier) {}
    FEnvQueryRequest& SetFloatParam(FName Name, float Value);
    FEnvQueryRequest& SetIntParam(FName Name, int32 Value);
    FEnvQueryRequest& SetBoolParam(FName Name, bool bValue);
    // The parameter's value, or the blackboard key's when it names one and the blackboard has it.
    FEnvQueryRequest& SetDynamicParam(const FAIDynamicParam& Param, const UBlackboardComponent* Blackboard = nullptr);
    const std::map<FName, float>& GetParameters() const { return Parameters; }
    UEnvQuery* GetQuery() const { return Query.Get(); }
    UObject* GetQuerier() const { return Querier.Get(); }

    // Starts the query in the querier's world and answers its id (from 1), or INDEX_NONE (nothing started, a log
    // line) without query, querier, world or query manager. The delegate runs on a later frame, never inside this
    // call, and never for an aborted query or one whose querier is gone.
    int32 Execute(EEnvQueryRunMode Mode, FQueryFinishedSignature OnFinished) const;

    // Tests: installs the runner (an empty one removes it).
    static void SetRunner(FRunner Runner);
    static const FRunner& GetRunner();

private:
    TWeakObjectPtr<UEnvQuery> Query;
    TWeakObjectPtr<UObject> Querier;
    std::map<FName, float> Parameters;
};
