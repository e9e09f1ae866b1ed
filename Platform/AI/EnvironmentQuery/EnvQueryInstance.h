#pragma once
// One run of a query: its id, querier and world, its items and their raw data, the contexts resolved for it, its
// named parameters and where the running test stands. The query manager owns it; tests and generators see it
// during a step, on the game thread.
#include "AI/EnvironmentQuery/EnvQueryTypes.h"

#include <map>
#include <unordered_map>

class UEnvQuery;
class UEnvQueryContext;
class UEnvQueryTest;
class UWorld;

class FEnvQueryInstance : public FEnvQueryResult
{
public:
    UObject* GetOwner() const { return Owner.Get(); }
    UWorld* GetWorld() const { return World.Get(); }

    // The item's location through the item type (zero for an index out of range).
    FVector GetItemAsLocation(int32 Index) const { return FEnvQueryResult::GetItemAsLocation(Index); }
    // Appends a point item; ignored unless the items are points (the first item of an instance without item type
    // makes them points).
    void AddItemLocation(const FVector& Location);
    // Appends an actor item; ignored unless the items are actors (or the first of an instance without item type).
    void AddItemActor(const AActor* Actor);

    // The locations (or actors) of a context class, asked of its default object once per query and kept. False
    // for no class, a class that is not a context, or a context that gives nothing.
    bool PrepareContext(const UClass* ContextClass, std::vector<FVector>& OutLocations);
    bool PrepareContext(const UClass* ContextClass, std::vector<AActor*>& OutActors);

    // Ends the query Failed at the end of the running step.
    void MarkAsFailed() { bFailed = true; }
    // No step time limit: the query runs every step at once.
    bool IsInstantQuery() const { return StepTimeLimit <= 0.0; }
    const std::map<FName, float>& GetNamedParams() const { return NamedParams; }

    TWeakObjectPtr<UObject> Owner;
    TWeakObjectPtr<UWorld> World;
    TWeakObjectPtr<UEnvQuery> Query;
    EEnvQueryRunMode Mode = EEnvQueryRunMode::SingleResult;
    std::map<FName, float> NamedParams;
    // Called once when the query ends, unless it was aborted or its querier is gone. A test may replace it by one
    // that calls the old one.
    FQueryFinishedSignature FinishDelegate;

    // Values the running test gave, one per item (SkippedItemValue for items it has not scored).
    std::vector<float> TestValues;
    // Platform seconds the running step may take; 0 or below is no limit.
    double StepTimeLimit = 0.0;
    // The item where the running test goes on at its next step; -1 starts again at the first valid item.
    int32 CurrentTestStartingItem = 0;
    bool bTestFinished = false;
    // Whether the running test made an item iterator in this step; a test that made none is done with the items.
    bool bItemsVisited = false;
    // SingleResult's last test may stop at the first item that passes: the items are sorted by the earlier scores.
    bool bPassOnSingleResult = false;
    bool bFailed = false;

private:
    friend class UEnvQueryManager;
    struct FContextValues
    {
        bool bResolved = false;
        std::vector<FVector> Locations;
        std::vector<TWeakObjectPtr<AActor>> Actors;
    };
    FContextValues& ResolveContext(const UClass* ContextClass);
    std::unordered_map<const UClass*, FContextValues> Contexts;
};

// Walks the valid items of an instance from where the running test stopped. It stops early once the step's time
// limit is spent (checked after each item, so every step makes progress) and records where the next step resumes.
// An item may get several values (one per context location): they combine by the test's multiple-context rules
// when the iterator moves on.
class FEnvQueryItemIterator
{
public:
    FEnvQueryItemIterator(const UEnvQueryTest* Test, FEnvQueryInstance& Instance);
    ~FEnvQueryItemIterator();
    FEnvQueryItemIterator(const FEnvQueryItemIterator&) = delete;
    FEnvQueryItemIterator& operator=(const FEnvQueryItemIterator&) = delete;

    explicit operator bool() const { return Current < int32(Instance.Items.size()) && !bReachedDeadline && !bStopped; }
    int32 operator*() const { return Current; }
    int32 GetIndex() const { return Current; }
    void operator++();
    // Filter (unless Purpose is Score) and keep the value for scoring (unless Purpose is Filter).
    void SetScore(EEnvTestPurpose Purpose, EEnvTestFilterType FilterType, float Score, float Min, float Max);
    // A bool value: passes when it equals Expected; scores 1 when it does, else 0.
    void SetScore(EEnvTestPurpose Purpose, EEnvTestFilterType FilterType, bool bScore, bool bExpected);
    // Decides the item outright with the score given (SkippedItemValue: no part in the scoring).
    void ForceItemState(EEnvItemStatus Status, float Score = EnvQueryTypes::SkippedItemValue);
    // The rest of the step ignores the time limit.
    void IgnoreTimeLimit() { Deadline = 0.0; }

private:
    void SkipInvalid();
    // Applies the values the current item got.
    void StoreCurrent();
    const UEnvQueryTest* Test;
    FEnvQueryInstance& Instance;
    int32 Current = 0;
    double Deadline = 0.0;
    bool bReachedDeadline = false;
    bool bStopped = false;
    // The current item's values so far.
    int32 NumValues = 0;
    int32 NumPassed = 0;
    int32 NumScored = 0;
    float Combined = 0.0f;
    bool bForced = false;
};
