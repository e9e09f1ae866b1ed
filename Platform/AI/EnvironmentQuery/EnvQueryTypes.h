#pragma once
// What environment queries share: run modes and outcomes, items with their raw data, the result a request gets
// back, the named parameters of a request and the values of tests and generators that such a parameter may set.
#include "AI/BlackboardData.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/Object.h"
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class AActor;
class UBlackboardComponent;
struct FEnvQueryResult;

// How many items a request wants back: the best one, one drawn among the best 5 % or 25 %, or every valid item,
// best first.
QS_ENUM(EEnvQueryRunMode, uint8, SingleResult, RandomBest5Pct, RandomBest25Pct, AllMatching)
QS_ENUM(EEnvQueryStatus, uint8, Processing, Success, Failed, Aborted, OwnerLost, MissingParam)

QS_ENUM(EEnvTestPurpose, uint8, Filter, Score, FilterAndScore)
// Minimum keeps values at or above the lower bound, Maximum at or below the upper one, Range within both, Match
// values equal to the lower bound (a bool test: equal to the wanted value).
QS_ENUM(EEnvTestFilterType, uint8, Minimum, Maximum, Range, Match)
// Tests run cheapest first.
QS_ENUM(EEnvTestCost, uint8, Low, Medium, High)
// What a normalised value (0..1) becomes before the factor scales it. Constant gives 1 to every item that has a value.
QS_ENUM(EEnvTestScoreEquation, uint8, Linear, InverseLinear, Square, SquareRoot, Constant)
// Where normalisation takes its bound: the items' own extreme, the filter's threshold or ScoreClampMin/Max.
QS_ENUM(EEnvQueryTestClamping, uint8, None, SpecifiedValue, FilterThreshold)
// How the values of one item for several context locations combine.
QS_ENUM(EEnvTestFilterOperator, uint8, AllPass, AnyPass)
QS_ENUM(EEnvTestScoreOperator, uint8, AverageScore, MinScore, MaxScore, SumScore)
QS_ENUM(EEnvItemStatus, uint8, Passed, Failed)
QS_ENUM(EAIParamType, uint8, Float, Int, Bool)

namespace EnvQueryTypes
{
// The value of an item a test has not scored (and of a forced item: it takes no part in the scoring).
constexpr float SkippedItemValue = std::numeric_limits<float>::lowest();
} // namespace EnvQueryTypes

// Item types: what a query's items are and how their raw data reads. Tests name the type they accept; actor items
// are vector items too (the actor's location).
class UEnvQueryItemType : public UObject
{
    QS_CLASS(UEnvQueryItemType, UObject)
public:
    // Bytes of one item's raw data.
    virtual int32 GetValueSize() const { return 0; }
};
class UEnvQueryItemType_VectorBase : public UEnvQueryItemType
{
    QS_CLASS(UEnvQueryItemType_VectorBase, UEnvQueryItemType)
public:
    virtual FVector GetItemLocation(const uint8* RawData) const;
};
class UEnvQueryItemType_Point : public UEnvQueryItemType_VectorBase
{
    QS_CLASS(UEnvQueryItemType_Point, UEnvQueryItemType_VectorBase)
public:
    int32 GetValueSize() const override { return int32(sizeof(FVector)); }
    FVector GetItemLocation(const uint8* RawData) const override;
};
class UEnvQueryItemType_ActorBase : public UEnvQueryItemType_VectorBase
{
    QS_CLASS(UEnvQueryItemType_ActorBase, UEnvQueryItemType_VectorBase)
public:
    // Null for an actor that is gone.
    virtual AActor* GetActor(const uint8* RawData) const;
};
class UEnvQueryItemType_Actor : public UEnvQueryItemType_ActorBase
{
    QS_CLASS(UEnvQueryItemType_Actor, UEnvQueryItemType_ActorBase)
public:
    int32 GetValueSize() const override { return int32(sizeof(TWeakObjectPtr<AActor>)); }
    FVector GetItemLocation(const uint8* RawData) const override;
    AActor* GetActor(const uint8* RawData) const override;
};

// One item: where its data starts in the instance's raw data, its score (the sum of its test scores) and whether
// a test discarded it.
struct FEnvQueryItem
{
    float Score = 0.0f;
    int32 DataOffset = INDEX_NONE;
    bool bIsDiscarded = false;

    FEnvQueryItem() = default;
    FEnvQueryItem(int32 InDataOffset) : DataOffset(InDataOffset) {}
    bool IsValid() const { return DataOffset >= 0 && !bIsDiscarded; }
    void Discard() { bIsDiscarded = true; }
};

// What a query answers: its status and its items, best first, with their scores. Shared between the manager and
// whoever keeps it.
struct FEnvQueryResult
{
    int32 QueryID = INDEX_NONE;
    EEnvQueryStatus Status = EEnvQueryStatus::Processing;
    UClass* ItemType = nullptr;
    std::vector<FEnvQueryItem> Items;
    std::vector<uint8> RawData;
    // The query asset's name, for logs.
    FString QueryName;

    bool IsFinished() const { return Status != EEnvQueryStatus::Processing; }
    bool IsAborted() const { return Status == EEnvQueryStatus::Aborted; }
    // Finished with at least one item.
    bool IsSuccessful() const { return Status == EEnvQueryStatus::Success; }
    // The item's location (zero for an index out of range or an item type without location).
    FVector GetItemAsLocation(int32 Index) const;
    // The item's actor; null for an index out of range, a point item or an actor that is gone.
    AActor* GetItemAsActor(int32 Index) const;
    // 0 for an index out of range.
    float GetItemScore(int32 Index) const;
};

using FQueryFinishedSignature = std::function<void(std::shared_ptr<FEnvQueryResult>)>;

// A named parameter of a request as content writes it; the blackboard key, when it names one, gives the value at
// the moment the request runs.
struct FAIDynamicParam
{
    QS_STRUCT(FAIDynamicParam)
    FName ParamName;
    EAIParamType ParamType = EAIParamType::Float;
    float Value = 0.0f;
    FBlackboardKeySelector BBKey;
};

// A value of a test or generator that a request's named parameter may replace. BindData reads the parameter
// named ParamName of the running query (the default when the query lacks it); GetValue answers the bound value, or
// the default while no name is set. Bound on the game thread at the start of each step of the query that uses it.
// Content sets "DefaultValue" and "ParamName".
struct FAIDataProviderValue
{
    QS_STRUCT(FAIDataProviderValue)
    FName ParamName;
    virtual ~FAIDataProviderValue() = default;
    bool IsBound() const { return !ParamName.IsNone(); }
    // The base has no value to bind.
    virtual void BindData(const UObject* QueryOwner, int32 QueryID) const {}

protected:
    // The query's parameter, when its id names a running query of the owner's world that has it.
    static std::optional<float> FindParam(const UObject* QueryOwner, int32 QueryID, FName Name);
};

struct FAIDataProviderFloatValue : FAIDataProviderValue
{
    QS_DERIVED_STRUCT(FAIDataProviderFloatValue, FAIDataProviderValue)
    float DefaultValue = 0.0f;
    FAIDataProviderFloatValue() = default;
    FAIDataProviderFloatValue(float InDefault) : DefaultValue(InDefault), Value(InDefault) {}
    void BindData(const UObject* QueryOwner, int32 QueryID) const override;
    float GetValue() const { return IsBound() ? Value : DefaultValue; }

private:
    mutable float Value = 0.0f;
};

struct FAIDataProviderIntValue : FAIDataProviderValue
{
    QS_DERIVED_STRUCT(FAIDataProviderIntValue, FAIDataProviderValue)
    int32 DefaultValue = 0;
    FAIDataProviderIntValue() = default;
    FAIDataProviderIntValue(int32 InDefault) : DefaultValue(InDefault), Value(InDefault) {}
    void BindData(const UObject* QueryOwner, int32 QueryID) const override;
    int32 GetValue() const { return IsBound() ? Value : DefaultValue; }

private:
    mutable int32 Value = 0;
};

struct FAIDataProviderBoolValue : FAIDataProviderValue
{
    QS_DERIVED_STRUCT(FAIDataProviderBoolValue, FAIDataProviderValue)
    bool DefaultValue = false;
    FAIDataProviderBoolValue() = default;
    FAIDataProviderBoolValue(bool InDefault) : DefaultValue(InDefault), Value(InDefault) {}
    void BindData(const UObject* QueryOwner, int32 QueryID) const override;
    bool GetValue() const { return IsBound() ? Value : DefaultValue; }

private:
    mutable bool Value = false;
};
