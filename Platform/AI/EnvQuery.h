#pragma once
// An environment query: a template that finds points or actors around a querier and scores them. Content names
// one; a request runs it with named parameters and completes on a later frame. Nothing is generated or scored
// here: a world answers a request only where a test installs a runner, and every other request fails.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <map>
#include <optional>

class UEnvQuery : public UObject
{
    QS_CLASS(UEnvQuery, UObject)
};

// How many items a request wants back.
enum class EEnvQueryRunMode : uint8
{
    SingleResult,
    AllMatching,
};

// The outcome of a request: success with the best item's location, or failure (no item, no runner, querier gone).
struct FEnvQueryResult
{
    bool bSuccess = false;
    FVector Location = FVector::ZeroVector();
    bool IsSuccessful() const { return bSuccess; }
};

class FEnvQueryRequest
{
public:
    using FRunner = std::function<std::optional<FVector>(const UEnvQuery& Query, const UObject& Querier, const std::map<FName, float>& Parameters)>;
    using FFinished = std::function<void(const FEnvQueryResult&)>;

    FEnvQueryRequest() = default;
    FEnvQueryRequest(UEnvQuery* InQuery, UObject* InQuerier) : Query(InQuery), Querier(InQuerier) {}
    FEnvQueryRequest& SetFloatParam(FName Name, float Value)
    {
        Parameters[Name] = Value;
        return *this;
    }
    const std::map<FName, float>& GetParameters() const { return Parameters; }
    // Queues the request in the querier's world; OnFinished runs on the next frame (never inside this call) while
    // the querier lives. False (nothing queued) without query, querier or world.
    bool Execute(EEnvQueryRunMode Mode, FFinished OnFinished) const;

    // Tests: installs the runner every request asks (an empty one removes it).
    static void SetRunner(FRunner Runner);

private:
    TWeakObjectPtr<UEnvQuery> Query;
    TWeakObjectPtr<UObject> Querier;
    std::map<FName, float> Parameters;
};
