/*
 * Holds the parts a running environment query is built from: request parameters, the item store,
 * the item iterator and score normalisation. Items live as raw bytes in RawData, each found by its
 * offset and decoded by the default object of the item type, so writers and readers must agree on
 * the byte layout. For each step a test walks the instance with an iterator, which folds the
 * values given for an item into one filter verdict and one test value, and leaves its position in
 * the instance for the next step. Normalisation then turns the finished test's values into
 * weighted additions to the item scores.
 */
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/BlackboardComponent.h"
#include "AI/EnvironmentQuery/EnvQueryContext.h"
#include "AI/EnvironmentQuery/EnvQueryManager.h"
#include "Core/PlatformTime.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <cstring>

QS_IMPLEMENT_CLASS(UEnvQuery, "AIModule", [](auto& C) {
    QS_PROPERTY(C, Generator, EPropertyFlags::Instanced);
    QS_PROPERTY(C, Tests, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_CLASS(UEnvQueryItemType, "AIModule")
QS_IMPLEMENT_CLASS(UEnvQueryItemType_VectorBase, "AIModule")
QS_IMPLEMENT_CLASS(UEnvQueryItemType_Point, "AIModule")
QS_IMPLEMENT_CLASS(UEnvQueryItemType_ActorBase, "AIModule")
QS_IMPLEMENT_CLASS(UEnvQueryItemType_Actor, "AIModule")
QS_IMPLEMENT_CLASS(UEnvQueryNode, "AIModule")
QS_IMPLEMENT_STRUCT(FAIDynamicParam, "AIModule", [](auto& S) {
    QS_PROPERTY(S, ParamName);
    QS_PROPERTY(S, ParamType);
    QS_PROPERTY(S, Value);
    QS_PROPERTY(S, BBKey);
})
QS_IMPLEMENT_STRUCT(FAIDataProviderValue, "AIModule", [](auto& S) { QS_PROPERTY(S, ParamName); })
QS_IMPLEMENT_STRUCT(FAIDataProviderFloatValue, "AIModule", [](auto& S) { QS_PROPERTY(S, DefaultValue); })
QS_IMPLEMENT_STRUCT(FAIDataProviderIntValue, "AIModule", [](auto& S) { QS_PROPERTY(S, DefaultValue); })
QS_IMPLEMENT_STRUCT(FAIDataProviderBoolValue, "AIModule", [](auto& S) { QS_PROPERTY(S, DefaultValue); })
QS_IMPLEMENT_CLASS(UEnvQueryTest, "AIModule", [](auto& C) {
    QS_PROPERTY(C, TestPurpose);
    QS_PROPERTY(C, FilterType);
    QS_PROPERTY(C, Cost);
    QS_PROPERTY(C, ScoringFactor);
    QS_PROPERTY(C, ScoreClampMin);
    QS_PROPERTY(C, ScoreClampMax);
    QS_PROPERTY(C, FloatValueMin);
    QS_PROPERTY(C, FloatValueMax);
    QS_PROPERTY(C, BoolValue);
    QS_PROPERTY(C, ScoringEquation);
    QS_PROPERTY(C, ClampMinType);
    QS_PROPERTY(C, ClampMaxType);
    QS_PROPERTY(C, MultipleContextFilterOp);
    QS_PROPERTY(C, MultipleContextScoreOp);
})
QS_IMPLEMENT_CLASS(UEnvQueryGenerator, "AIModule")
QS_IMPLEMENT_CLASS(UEnvQueryContext, "AIModule")
QS_IMPLEMENT_CLASS(UEnvQueryContext_Querier, "AIModule")
QS_IMPLEMENT_CLASS(UEnvQueryContext_Item, "AIModule")

// --- item types and results --------------------------------------------------------------------------------------

FVector UEnvQueryItemType_VectorBase::GetItemLocation(const uint8*) const { return FVector::ZeroVector(); }

// Copies the bytes out instead of casting the pointer, because a byte buffer promises no alignment
// for FVector. AddItemLocation writes the same layout.
FVector UEnvQueryItemType_Point::GetItemLocation(const uint8* RawData) const
{
    FVector Location;
    std::memcpy(&Location, RawData, sizeof(FVector));
    return Location;
}

AActor* UEnvQueryItemType_ActorBase::GetActor(const uint8*) const { return nullptr; }

// The bytes are a weak pointer written by AddItemActor, not a plain address, so an actor that died
// after it was generated comes back as null.
AActor* UEnvQueryItemType_Actor::GetActor(const uint8* RawData) const
{
    TWeakObjectPtr<AActor> Actor;
    std::memcpy(static_cast<void*>(&Actor), RawData, sizeof(Actor));
    return Actor.Get();
}

// An item whose actor is gone reports the world origin. Callers that must tell this apart from an
// actor standing there ask GetActor and test for null.
FVector UEnvQueryItemType_Actor::GetItemLocation(const uint8* RawData) const
{
    const AActor* Actor = GetActor(RawData);
    return Actor ? Actor->GetActorLocation() : FVector::ZeroVector();
}

namespace
{
// Finds the bytes of one item, or null for a bad index, a missing type or an offset outside the
// data. The pointer goes into the result's own RawData and is good only while that buffer is
// unchanged.
const uint8* RawItem(const FEnvQueryResult& Result, int32 Index)
{
    if (Index < 0 || Index >= int32(Result.Items.size()) || !Result.ItemType)
    {
        return nullptr;
    }
    const int32 Offset = Result.Items[size_t(Index)].DataOffset;
    const auto* Type = Cast<UEnvQueryItemType>(Result.ItemType->GetDefaultObject());
    // The sign is tested before the conversion to size_t, where a negative offset would become
    // huge and could wrap in the sum. With 24 bytes of data and values of 12 bytes, offset 12 is
    // accepted (it ends at 24) and offset 13 is refused.
    if (!Type || Offset < 0 || size_t(Offset) + size_t(Type->GetValueSize()) > Result.RawData.size())
    {
        return nullptr;
    }
    return Result.RawData.data() + Offset;
}
} // namespace

FVector FEnvQueryResult::GetItemAsLocation(int32 Index) const
{
    const uint8* Raw = RawItem(*this, Index);
    // A non-null Raw already proves that ItemType is set, so it can be dereferenced here. Types
    // that have no location fail the cast and give the zero vector.
    const auto* Type = Raw ? Cast<UEnvQueryItemType_VectorBase>(ItemType->GetDefaultObject()) : nullptr;
    return Type ? Type->GetItemLocation(Raw) : FVector::ZeroVector();
}

AActor* FEnvQueryResult::GetItemAsActor(int32 Index) const
{
    const uint8* Raw = RawItem(*this, Index);
    // Point items fail this cast, so asking them for an actor gives null.
    const auto* Type = Raw ? Cast<UEnvQueryItemType_ActorBase>(ItemType->GetDefaultObject()) : nullptr;
    return Type ? Type->GetActor(Raw) : nullptr;
}

float FEnvQueryResult::GetItemScore(int32 Index) const
{
    return Index >= 0 && Index < int32(Items.size()) ? Items[size_t(Index)].Score : 0.0f;
}

// --- parameters ---------------------------------------------------------------------------------------------------

std::optional<float> FAIDataProviderValue::FindParam(const UObject* QueryOwner, int32 QueryID, FName Name)
{
    // Named parameters belong to the running instance, so they are found only while the manager
    // knows QueryID. An empty optional means "not given", which callers must keep apart from a
    // parameter that was set to 0.
    const UEnvQueryManager* Manager = UEnvQueryManager::GetCurrent(QueryOwner);
    const FEnvQueryInstance* Instance = Manager ? Manager->FindQueryInstance(QueryID) : nullptr;
    if (!Instance)
    {
        return std::nullopt;
    }
    const auto It = Instance->NamedParams.find(Name);
    return It != Instance->NamedParams.end() ? std::optional<float>(It->second) : std::nullopt;
}

// Stores the result in the provider itself, so a later bind for another query replaces it. A
// parameter that is named but not supplied falls back to DefaultValue.
void FAIDataProviderFloatValue::BindData(const UObject* QueryOwner, int32 QueryID) const
{
    const std::optional<float> Param = IsBound() ? FindParam(QueryOwner, QueryID, ParamName) : std::nullopt;
    Value = Param ? *Param : DefaultValue;
}

void FAIDataProviderIntValue::BindData(const UObject* QueryOwner, int32 QueryID) const
{
    const std::optional<float> Param = IsBound() ? FindParam(QueryOwner, QueryID, ParamName) : std::nullopt;
    // Parameters travel as floats, so the integer is rounded to the nearest, halves away from
    // zero: 2.5 gives 3 and -2.5 gives -3. A plain cast would turn 2.999 into 2.
    Value = Param ? int32(std::lround(*Param)) : DefaultValue;
}

void FAIDataProviderBoolValue::BindData(const UObject* QueryOwner, int32 QueryID) const
{
    const std::optional<float> Param = IsBound() ? FindParam(QueryOwner, QueryID, ParamName) : std::nullopt;
    // Any value other than zero counts as true, so 0.5 does too.
    Value = Param ? *Param != 0.0f : DefaultValue;
}

FEnvQueryRequest& FEnvQueryRequest::SetFloatParam(FName Name, float Value)
{
    // Setting the same name again replaces the earlier value, whichever setter wrote it, since the
    // setters share one map.
    Parameters[Name] = Value;
    return *this;
}

FEnvQueryRequest& FEnvQueryRequest::SetIntParam(FName Name, int32 Value)
{
    // A float holds whole numbers exactly only up to 16777216; beyond that neighbouring integers
    // can merge, as 16777217 does into 16777216.
    Parameters[Name] = float(Value);
    return *this;
}

FEnvQueryRequest& FEnvQueryRequest::SetBoolParam(FName Name, bool bValue)
{
    Parameters[Name] = bValue ? 1.0f : 0.0f;
    return *this;
}

// Takes the value from the blackboard when one is given and a key is selected, otherwise the
// literal in Param, then stores it by type. An Int parameter whose key reads 2.6 is stored as 3.0.
FEnvQueryRequest& FEnvQueryRequest::SetDynamicParam(const FAIDynamicParam& Param, const UBlackboardComponent* Blackboard)
{
    float Value = Param.Value;
    if (Blackboard && !Param.BBKey.SelectedKeyName.IsNone())
    {
        // Bool keys are read with the bool getter and turned into 1 or 0, so the code below
        // handles all sources as one float.
        Value = Param.ParamType == EAIParamType::Bool ? (Blackboard->GetValueAsBool(Param.BBKey.SelectedKeyName) ? 1.0f : 0.0f)
                                                      : Blackboard->GetValueAsFloat(Param.BBKey.SelectedKeyName);
    }
    if (Param.ParamType == EAIParamType::Int)
    {
        return SetIntParam(Param.ParamName, int32(std::lround(Value)));
    }
    if (Param.ParamType == EAIParamType::Bool)
    {
        return SetBoolParam(Param.ParamName, Value != 0.0f);
    }
    return SetFloatParam(Param.ParamName, Value);
}

namespace
{
FEnvQueryRequest::FRunner& InstalledRunner()
{
    // Created on first use and never deleted, so it can be used during static initialisation and
    // shutdown in any order.
    static auto* Runner = new FEnvQueryRequest::FRunner;
    return *Runner;
}
} // namespace

void FEnvQueryRequest::SetRunner(FRunner Runner) { InstalledRunner() = std::move(Runner); }

const FEnvQueryRequest::FRunner& FEnvQueryRequest::GetRunner() { return InstalledRunner(); }

// Without a manager for the querier nothing is queued, INDEX_NONE is returned and OnFinished is
// dropped without being called.
int32 FEnvQueryRequest::Execute(EEnvQueryRunMode Mode, FQueryFinishedSignature OnFinished) const
{
    UEnvQueryManager* Manager = UEnvQueryManager::GetCurrent(Querier.Get());
    return Manager ? Manager->RunQuery(*this, Mode, std::move(OnFinished)) : INDEX_NONE;
}

// --- instances ----------------------------------------------------------------------------------------------------

void FEnvQueryInstance::AddItemLocation(const FVector& Location)
{
    // The first item fixes the type when none was set beforehand.
    if (!ItemType && Items.empty())
    {
        ItemType = UEnvQueryItemType_Point::StaticClass();
    }
    // One instance holds items of a single type, because readers decode all of RawData with that
    // type. An item of another kind is ignored without notice.
    if (ItemType != UEnvQueryItemType_Point::StaticClass())
    {
        return;
    }
    // The old size is where the new value starts. Items keep offsets rather than pointers because
    // a resize may move the buffer.
    const int32 Offset = int32(RawData.size());
    RawData.resize(RawData.size() + sizeof(FVector));
    std::memcpy(RawData.data() + Offset, &Location, sizeof(FVector));
    Items.emplace_back(Offset);
}

void FEnvQueryInstance::AddItemActor(const AActor* Actor)
{
    if (!ItemType && Items.empty())
    {
        ItemType = UEnvQueryItemType_Actor::StaticClass();
    }
    if (ItemType != UEnvQueryItemType_Actor::StaticClass())
    {
        return;
    }
    // Held weakly because the query runs over several frames, in which the actor may be destroyed.
    // GetActor must read back exactly this pointer type.
    const TWeakObjectPtr<AActor> Weak(Actor);
    const int32 Offset = int32(RawData.size());
    RawData.resize(RawData.size() + sizeof(Weak));
    std::memcpy(RawData.data() + Offset, static_cast<const void*>(&Weak), sizeof(Weak));
    Items.emplace_back(Offset);
}

// Asks a context for its data once per instance and caches the answer by class, so all tests of a
// run see the same set. Locations are a snapshot from that moment, while actors are kept weakly.
FEnvQueryInstance::FContextValues& FEnvQueryInstance::ResolveContext(const UClass* ContextClass)
{
    FContextValues& Values = Contexts[ContextClass];
    if (Values.bResolved)
    {
        return Values;
    }
    // Set before the context is asked, so a context that asks for itself gets the values gathered
    // so far instead of recursing without end. It also caches failures: a null or unsuitable class
    // is not tried again.
    Values.bResolved = true;
    const auto* Context = ContextClass ? Cast<UEnvQueryContext>(ContextClass->GetDefaultObject()) : nullptr;
    if (!Context)
    {
        return Values;
    }
    FEnvQueryContextData Data;
    Context->ProvideContext(*this, Data);
    for (const AActor* Actor : Data.Actors)
    {
        if (Actor)
        {
            Values.Actors.emplace_back(Actor);
            Values.Locations.push_back(Actor->GetActorLocation());
        }
    }
    // Locations given directly follow those taken from actors, so the list can be longer than the
    // actor list.
    Values.Locations.insert(Values.Locations.end(), Data.Locations.begin(), Data.Locations.end());
    return Values;
}

bool FEnvQueryInstance::PrepareContext(const UClass* ContextClass, std::vector<FVector>& OutLocations)
{
    OutLocations = ResolveContext(ContextClass).Locations;
    return !OutLocations.empty();
}

// Actors that died since the context was resolved are left out here but keep their cached
// location, so indices in the two overloads' results need not match.
bool FEnvQueryInstance::PrepareContext(const UClass* ContextClass, std::vector<AActor*>& OutActors)
{
    OutActors.clear();
    for (const TWeakObjectPtr<AActor>& Actor : ResolveContext(ContextClass).Actors)
    {
        if (AActor* Alive = Actor.Get())
        {
            OutActors.push_back(Alive);
        }
    }
    return !OutActors.empty();
}

void UEnvQueryContext_Querier::ProvideContext(FEnvQueryInstance& QueryInstance, FEnvQueryContextData& ContextData) const
{
    // An owner that is not an actor, or is gone, provides nothing, and PrepareContext then returns
    // false.
    if (auto* Actor = Cast<AActor>(QueryInstance.GetOwner()))
    {
        ContextData.Actors.push_back(Actor);
    }
}

// --- the item iterator --------------------------------------------------------------------------------------------

FEnvQueryItemIterator::FEnvQueryItemIterator(const UEnvQueryTest* InTest, FEnvQueryInstance& InInstance)
    : Test(InTest), Instance(InInstance), Current(std::max(InInstance.CurrentTestStartingItem, 0))
{
    // The limit is counted afresh for each iterator, that is for each step. Without a limit
    // Deadline stays 0, which operator++ reads as no deadline.
    if (Instance.StepTimeLimit > 0.0)
    {
        Deadline = FPlatformTime::Seconds() + Instance.StepTimeLimit;
    }
    // Resizing fills only entries that are new, so values stored by earlier steps of the same test
    // survive.
    Instance.TestValues.resize(Instance.Items.size(), EnvQueryTypes::SkippedItemValue);
    Instance.bItemsVisited = true;
    SkipInvalid();
}

// Stores an item that was scored when the loop was left before ++, then saves the position. Since
// ++ did not run, the next step starts at that same item again unless the walk had stopped for
// good.
FEnvQueryItemIterator::~FEnvQueryItemIterator()
{
    if (!bStopped)
    {
        StoreCurrent();
    }
    Instance.CurrentTestStartingItem = Current;
    Instance.bTestFinished = bStopped || Current >= int32(Instance.Items.size());
}

void FEnvQueryItemIterator::SkipInvalid()
{
    while (Current < int32(Instance.Items.size()) && !Instance.Items[size_t(Current)].IsValid())
    {
        ++Current;
    }
}

// Folds the values given for the current item into one verdict and one test value, then clears the
// counters for the next item.
void FEnvQueryItemIterator::StoreCurrent()
{
    // An item that got no value is left as it was, still valid and unscored. A forced item already
    // has its state and value, which must not be overwritten.
    if (Current >= int32(Instance.Items.size()) || NumValues == 0 || bForced)
    {
        NumValues = NumPassed = NumScored = 0;
        bForced = false;
        return;
    }
    const bool bAnyPass = Test && Test->MultipleContextFilterOp == EEnvTestFilterOperator::AnyPass;
    // With three values of which two pass, AnyPass keeps the item, while otherwise all three would
    // have to pass. Without a test, every value must pass.
    const bool bPasses = bAnyPass ? NumPassed > 0 : NumPassed == NumValues;
    FEnvQueryItem& Item = Instance.Items[size_t(Current)];
    if (!bPasses)
    {
        Item.Discard();
    }
    if (NumScored > 0)
    {
        const bool bAverage = !Test || Test->MultipleContextScoreOp == EEnvTestScoreOperator::AverageScore;
        // Values that failed the filter count here too. Scores of 2, 4 and 9 give 15 / 3 = 5 as
        // average and 15 as sum.
        Instance.TestValues[size_t(Current)] = bAverage ? Combined / float(NumScored) : Combined;
    }
    if (bPasses && Instance.bPassOnSingleResult)
    {
        // The items are sorted best first: the first that passes is the answer, the rest go unvisited.
        for (size_t Index = size_t(Current) + 1; Index < Instance.Items.size(); ++Index)
        {
            Instance.Items[Index].Discard();
        }
        bStopped = true;
    }
    NumValues = NumPassed = NumScored = 0;
}

// The current item is stored before moving on, as the counters belong to it. The deadline is
// tested only after that, so even a tiny limit lets each step finish one item.
void FEnvQueryItemIterator::operator++()
{
    StoreCurrent();
    if (bStopped)
    {
        // Moving past the end makes the iterator false, which ends the caller's loop.
        Current = int32(Instance.Items.size());
        return;
    }
    ++Current;
    SkipInvalid();
    if (Deadline > 0.0 && FPlatformTime::Seconds() >= Deadline)
    {
        bReachedDeadline = true;
    }
}

// May be called several times for one item, for example once per context location; the values are
// gathered here and judged in StoreCurrent.
void FEnvQueryItemIterator::SetScore(EEnvTestPurpose Purpose, EEnvTestFilterType FilterType, float Score, float Min, float Max)
{
    if (Current >= int32(Instance.Items.size()) || bForced)
    {
        return;
    }
    // A purpose of Score skips the switch, so its values count as passed and cannot drop the item.
    bool bPasses = true;
    if (Purpose != EEnvTestPurpose::Score)
    {
        switch (FilterType)
        {
        case EEnvTestFilterType::Minimum: bPasses = Score >= Min; break;
        case EEnvTestFilterType::Maximum: bPasses = Score <= Max; break;
        case EEnvTestFilterType::Range: bPasses = Score >= Min && Score <= Max; break;
        case EEnvTestFilterType::Match: bPasses = Score == Min; break;
        }
    }
    NumPassed += bPasses ? 1 : 0;
    ++NumValues;
    // A pure filter leaves NumScored at 0, so the item's test value keeps its skipped mark.
    if (Purpose == EEnvTestPurpose::Filter)
    {
        return;
    }
    const EEnvTestScoreOperator ScoreOp = Test ? Test->MultipleContextScoreOp : EEnvTestScoreOperator::AverageScore;
    // The first value replaces whatever the previous item left in Combined, so minimum and maximum
    // need no starting value.
    if (++NumScored == 1)
    {
        Combined = Score;
        return;
    }
    switch (ScoreOp)
    {
    case EEnvTestScoreOperator::AverageScore:
    // Average gathers the sum as well; StoreCurrent does the division once the count is known.
    case EEnvTestScoreOperator::SumScore: Combined += Score; break;
    case EEnvTestScoreOperator::MinScore: Combined = std::min(Combined, Score); break;
    case EEnvTestScoreOperator::MaxScore: Combined = std::max(Combined, Score); break;
    }
}

void FEnvQueryItemIterator::SetScore(EEnvTestPurpose Purpose, EEnvTestFilterType, bool bScore, bool bExpected)
{
    // Scores agreement rather than truth: false with false expected gives 1 and passes. The Match
    // filter against 1 replaces the caller's filter type.
    const float Value = bScore == bExpected ? 1.0f : 0.0f;
    SetScore(Purpose, EEnvTestFilterType::Match, Value, 1.0f, 1.0f);
}

// Sets the outcome of the current item directly. Values given for it before or after by SetScore
// are ignored, and passing this way does not end a single result walk.
void FEnvQueryItemIterator::ForceItemState(EEnvItemStatus Status, float Score)
{
    if (Current >= int32(Instance.Items.size()))
    {
        return;
    }
    bForced = true;
    if (Status == EEnvItemStatus::Failed)
    {
        Instance.Items[size_t(Current)].Discard();
    }
    Instance.TestValues[size_t(Current)] = Score;
}

// --- nodes, tests and generators -----------------------------------------------------------------------------------

void UEnvQueryNode::BindDataProviders(const UObject* QueryOwner, int32 QueryID) const
{
    std::vector<const FAIDataProviderValue*> Providers;
    CollectDataProviders(Providers);
    // Only collected providers are bound, so a node must list each provider it reads or that one
    // keeps its previous value.
    for (const FAIDataProviderValue* Provider : Providers)
    {
        Provider->BindData(QueryOwner, QueryID);
    }
}

FText UEnvQueryNode::GetDescriptionTitle() const
{
    FString Name = GetClass()->GetName();
    for (const char* Prefix : {"EnvQueryTest_", "EnvQueryGenerator_"})
    {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix: "EnvQueryTest_Distance" becomes "Distance".
        if (Name.rfind(Prefix, 0) == 0)
        {
            Name = Name.substr(std::char_traits<char>::length(Prefix));
        }
    }
    return FText::FromString(Name);
}

UEnvQueryTest::UEnvQueryTest() = default;

// The empty walk is needed: the iterator's destructor is what records that the test has finished.
void UEnvQueryTest::RunTest(FEnvQueryInstance& QueryInstance) const
{
    // A test without scoring of its own passes every item untouched.
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
    }
}

// A test that names no accepted type supports no items at all.
bool UEnvQueryTest::IsSupportedItem(const UClass* ItemType) const { return ItemType && ValidItemType && ItemType->IsChildOf(ValidItemType); }

void UEnvQueryTest::CollectDataProviders(std::vector<const FAIDataProviderValue*>& Out) const
{
    Out.insert(Out.end(), {&ScoringFactor, &ScoreClampMin, &ScoreClampMax, &FloatValueMin, &FloatValueMax, &BoolValue});
}

// Scales the test's values to 0..1 over their range and adds them, weighted, to the item scores.
// It needs the values of all items, so it belongs after the last step, and once per test because
// it adds to Score.
void UEnvQueryTest::NormalizeItemScores(FEnvQueryInstance& QueryInstance) const
{
    if (TestPurpose == EEnvTestPurpose::Filter)
    {
        return;
    }
    float Min = std::numeric_limits<float>::max();
    float Max = std::numeric_limits<float>::lowest();
    for (size_t Index = 0; Index < QueryInstance.Items.size() && Index < QueryInstance.TestValues.size(); ++Index)
    {
        const float Value = QueryInstance.TestValues[Index];
        if (QueryInstance.Items[Index].IsValid() && Value != EnvQueryTypes::SkippedItemValue)
        {
            Min = std::min(Min, Value);
            Max = std::max(Max, Value);
        }
    }
    // A clamp type replaces the measured bound even when the values lie inside it; values beyond
    // the bound are clamped later.
    if (ClampMinType == EEnvQueryTestClamping::FilterThreshold)
    {
        Min = FloatValueMin.GetValue();
    }
    else if (ClampMinType == EEnvQueryTestClamping::SpecifiedValue)
    {
        Min = ScoreClampMin.GetValue();
    }
    if (ClampMaxType == EEnvQueryTestClamping::FilterThreshold)
    {
        Max = FloatValueMax.GetValue();
    }
    else if (ClampMaxType == EEnvQueryTestClamping::SpecifiedValue)
    {
        Max = ScoreClampMax.GetValue();
    }
    const float Factor = ScoringFactor.GetValue();
    for (size_t Index = 0; Index < QueryInstance.Items.size() && Index < QueryInstance.TestValues.size(); ++Index)
    {
        const float Value = QueryInstance.TestValues[Index];
        FEnvQueryItem& Item = QueryInstance.Items[Index];
        if (!Item.IsValid() || Value == EnvQueryTypes::SkippedItemValue)
        {
            continue;
        }
        // Equal bounds would divide by zero, so then every item gets full marks. With bounds 100
        // and 500, a value of 200 gives 0.25, which becomes 0.75 for InverseLinear, 0.0625 for
        // Square and 0.5 for SquareRoot.
        const float Normalised = Max > Min ? std::clamp((Value - Min) / (Max - Min), 0.0f, 1.0f) : 1.0f;
        float Weighted = Normalised;
        switch (ScoringEquation)
        {
        case EEnvTestScoreEquation::Linear: break;
        case EEnvTestScoreEquation::InverseLinear: Weighted = 1.0f - Normalised; break;
        case EEnvTestScoreEquation::Square: Weighted = Normalised * Normalised; break;
        case EEnvTestScoreEquation::SquareRoot: Weighted = std::sqrt(Normalised); break;
        case EEnvTestScoreEquation::Constant: Weighted = 1.0f; break;
        }
        // The factor is applied after the equation, so a negative one turns the test into a
        // penalty.
        Item.Score += Weighted * Factor;
    }
}

UEnvQueryGenerator::UEnvQueryGenerator() : ItemType(UEnvQueryItemType_Point::StaticClass()) {}

void UEnvQueryGenerator::GenerateItems(FEnvQueryInstance&) const {}
