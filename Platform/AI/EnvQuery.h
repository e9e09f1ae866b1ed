#pragma once
// An environment query: a template that finds points or actors around a querier and scores them. Content names
// one; a request runs it with named parameters and completes on a later frame. A query with a generator runs here:
// the generator makes the items, each test filters and scores them in its turn (one step per frame, each step
// within the step time limit), and the best remaining item is the answer. A runner installed by a test answers
// every request instead; a query without generator fails.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Core/Text.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <vector>

class UEnvQueryGenerator;
class UEnvQueryTest;

class UEnvQuery : public UObject
{
    QS_CLASS(UEnvQuery, UObject)
public:
    UEnvQueryGenerator* Generator = nullptr;
    // Run in this order; a test sees only the items that earlier filters kept.
    std::vector<UEnvQueryTest*> Tests;
};

// How many items a request wants back.
enum class EEnvQueryRunMode : uint8
{
    SingleResult,
    AllMatching,
};

QS_ENUM(EEnvTestPurpose, uint8, Filter, Score, FilterAndScore)
// Minimum keeps values at or above the lower bound, Maximum at or below the upper one, Range within both, Match
// values equal to the lower bound.
QS_ENUM(EEnvTestFilterType, uint8, Minimum, Maximum, Range, Match)
QS_ENUM(EEnvTestCost, uint8, Low, Medium, High)

// Item types: what a query's items are. Tests name the type they accept.
class UEnvQueryItemType : public UObject
{
    QS_CLASS(UEnvQueryItemType, UObject)
};
class UEnvQueryItemType_VectorBase : public UEnvQueryItemType
{
    QS_CLASS(UEnvQueryItemType_VectorBase, UEnvQueryItemType)
};
class UEnvQueryItemType_Point : public UEnvQueryItemType_VectorBase
{
    QS_CLASS(UEnvQueryItemType_Point, UEnvQueryItemType_VectorBase)
};

struct FEnvQueryItem
{
    FVector Location;
    // The sum of the item's normalised test scores.
    float Score = 0.0f;
    // Cleared when a filter drops the item.
    bool bIsValid = true;
};

// One run of a query: its items and where the running test stands.
class FEnvQueryInstance
{
public:
    UObject* GetOwner() const { return Owner.Get(); }
    FVector GetItemAsLocation(int32 Index) const { return Items[size_t(Index)].Location; }
    void AddItemLocation(const FVector& Location) { Items.push_back(FEnvQueryItem{Location}); }

    TWeakObjectPtr<UObject> Owner;
    UClass* ItemType = nullptr;
    std::vector<FEnvQueryItem> Items;
    // Values the running test gave (NaN for items it has not scored).
    std::vector<float> TestValues;
    // Platform seconds one step of a test may take; 0 or below is no limit.
    double StepTimeLimit = 0.0;
    // Where the running test resumes on its next step, and whether it has passed the last item.
    int32 CurrentTestStartingItem = 0;
    bool bTestFinished = false;
};

// Walks the valid items of an instance from where the running test stopped. It stops early once the step's time
// limit is spent (checked after each item, so every step makes progress) and records where the next step resumes.
class FEnvQueryItemIterator
{
public:
    FEnvQueryItemIterator(const UEnvQueryTest* Test, FEnvQueryInstance& Instance);
    ~FEnvQueryItemIterator();
    FEnvQueryItemIterator(const FEnvQueryItemIterator&) = delete;
    FEnvQueryItemIterator& operator=(const FEnvQueryItemIterator&) = delete;

    explicit operator bool() const { return Current < int32(Instance.Items.size()) && !bReachedDeadline; }
    int32 operator*() const { return Current; }
    int32 GetIndex() const { return Current; }
    void operator++();
    // Filter (unless Purpose is Score) and keep the value for scoring (unless Purpose is Filter).
    void SetScore(EEnvTestPurpose Purpose, EEnvTestFilterType FilterType, float Score, float Min, float Max);

private:
    void SkipInvalid();
    FEnvQueryInstance& Instance;
    int32 Current = 0;
    double Deadline = 0.0;
    bool bReachedDeadline = false;
};

// A query test: filters and scores the items of the types it accepts. The defaults are those of every test.
class UEnvQueryTest : public UObject
{
    QS_CLASS(UEnvQueryTest, UObject)
public:
    // Scores what it can of the instance's items through an item iterator; called again on the next step until the
    // iterator has passed the last item.
    virtual void RunTest(FEnvQueryInstance& QueryInstance) const;
    // The title editors show: the class name without its "EnvQueryTest_" prefix.
    virtual FText GetDescriptionTitle() const;
    bool IsSupportedItem(const UClass* ItemType) const;

    EEnvTestPurpose TestPurpose = EEnvTestPurpose::FilterAndScore;
    EEnvTestFilterType FilterType = EEnvTestFilterType::Range;
    EEnvTestCost Cost = EEnvTestCost::Low;
    UClass* ValidItemType = nullptr;
};

class UEnvQueryGenerator : public UObject
{
    QS_CLASS(UEnvQueryGenerator, UObject)
public:
    virtual void GenerateItems(FEnvQueryInstance& QueryInstance) const;
};

// Points on a horizontal circle around the querier's location at its height, the first along world X, then
// counter-clockwise at equal angles.
class UEnvQueryGenerator_PointsAroundQuerier : public UEnvQueryGenerator
{
    QS_CLASS(UEnvQueryGenerator_PointsAroundQuerier, UEnvQueryGenerator)
public:
    void GenerateItems(FEnvQueryInstance& QueryInstance) const override;
    float Radius = 300.0f;
    int32 NumberOfPoints = 8;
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
    // Queues the request in the querier's world; OnFinished runs on a later frame (never inside this call) while
    // the querier lives. False (nothing queued) without query, querier or world.
    bool Execute(EEnvQueryRunMode Mode, FFinished OnFinished) const;
    // The same, giving the request's id (above 0; INDEX_NONE when nothing was queued) for Abort.
    bool Execute(EEnvQueryRunMode Mode, FFinished OnFinished, int32& OutRequestId) const;
    // An aborted request calls nothing; an unknown or finished id is ignored.
    static void Abort(int32 RequestId);

    // Tests: installs the runner every request asks (an empty one removes it).
    static void SetRunner(FRunner Runner);
    // Platform seconds one step of a test may take (0.01 until set; 0 or below is no limit).
    static void SetStepTimeLimit(double Seconds);

private:
    TWeakObjectPtr<UEnvQuery> Query;
    TWeakObjectPtr<UObject> Querier;
    std::map<FName, float> Parameters;
};
