#pragma once
// The world's query manager: owns every running environment query and advances them, within a budget of platform
// time per frame, on the game thread.
//
// Each tick serves the running queries in a fixed round-robin order, one step per turn, until MaxAllowedTestingTime
// is spent (at least one step per frame); the next frame goes on with the query after the last one served. A step is
// the generator on a query's first step, else its current test run once with the rest of the frame's budget as its
// time limit. A finished query's delegate runs in that tick; an aborted query, or one whose querier is gone, ends
// without calling anything. An instant run does every step at once inside the call and calls no delegate.
//
// Ids rise from 1 per manager and are never those of a running query.
#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "AI/EnvironmentQuery/EnvQueryRequest.h"
#include "Framework/Subsystems.h"

class UEnvQueryManager : public UTickableWorldSubsystem
{
    QS_CLASS(UEnvQueryManager, UTickableWorldSubsystem)
public:

    // The manager of the object's world; null without one.
    static UEnvQueryManager* GetCurrent(const UObject* WorldContextObject);

    // Starts a query (see FEnvQueryRequest::Execute); INDEX_NONE when it cannot start.
    int32 RunQuery(const FEnvQueryRequest& Request, EEnvQueryRunMode RunMode, FQueryFinishedSignature FinishDelegate);
    // Runs every step now without a time limit; null without query or querier (a log line).
    std::shared_ptr<FEnvQueryResult> RunInstantQuery(const FEnvQueryRequest& Request, EEnvQueryRunMode RunMode);
    // Ends a running query without calling anything; false for an id that is not running.
    bool AbortQuery(int32 RequestID);
    // The running query of the id (also an instant one during its run); null otherwise.
    FEnvQueryInstance* FindQueryInstance(int32 QueryID) const;

    // One line per running query: id, query, querier, the step it is at.
    struct FQueryDebugInfo
    {
        int32 QueryID = INDEX_NONE;
        FString QueryName;
        FString OwnerName;
        // -1 while the generator has not run, else the index of the running test.
        int32 CurrentTest = -1;
    };
    std::vector<FQueryDebugInfo> GetRunningQueries() const;

    void Tick(float DeltaTime) override;
    // Queries run in every kind of world that ticks.
    bool DoesSupportWorldType(EWorldType WorldType) const override { return true; }

    // Platform seconds the queries may take per frame ("MaxAllowedTestingTime" of "[/Script/AIModule.EnvQueryManager]").
    float MaxAllowedTestingTime = 0.01f;

private:
    struct FRunningQuery
    {
        std::shared_ptr<FEnvQueryInstance> Instance;
        // Tests in the order they run; -1 before the generator.
        std::vector<const UEnvQueryTest*> Tests;
        int32 CurrentTest = -1;
        // Answered by the test runner in place of the query.
        bool bByRunner = false;
        // The world's frame of the request.
        uint64 StartFrame = 0;
        // The frame in which its test last said it still waits.
        uint64 AsyncWaitFrame = ~uint64(0);
    };

    std::shared_ptr<FRunningQuery> CreateQuery(const FEnvQueryRequest& Request, EEnvQueryRunMode RunMode, double StepTimeLimit);
    // One step; true when the query has ended (its status set).
    bool ExecuteOneStep(FRunningQuery& Run, double TimeLimit);
    void FinalizeQuery(FRunningQuery& Run);
    int32 NextQueryID();

    std::vector<std::shared_ptr<FRunningQuery>> Running;
    // The running instant query, found by id while it runs.
    FRunningQuery* InstantRun = nullptr;
    // Where the next tick's round starts.
    size_t NextToServe = 0;
    int32 LastQueryID = 0;
};
