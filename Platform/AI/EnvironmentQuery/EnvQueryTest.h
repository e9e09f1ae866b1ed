#pragma once
// A query test: filters and scores the items of the types it accepts. The defaults are those of every test.
//
// After the test has passed every item, its values are normalised over the items still valid (from the lower to
// the upper bound, or 1 when all are equal), put through ScoringEquation, multiplied by ScoringFactor and added to
// the item scores.
#include "AI/EnvironmentQuery/EnvQueryNode.h"

class FEnvQueryInstance;

class UEnvQueryTest : public UEnvQueryNode
{
    QS_CLASS(UEnvQueryTest, UEnvQueryNode)
public:
    UEnvQueryTest();
    // Scores what it can of the instance's items through an item iterator; called again on the next step until the
    // iterator has passed the last item.
    virtual void RunTest(FEnvQueryInstance& QueryInstance) const;
    // Asked before and after each run: true keeps the query on this test for its next step (a test that waits for
    // work of its own). The answer may change with the asking.
    virtual bool IsStillRunningAsync() const { return false; }
    bool IsSupportedItem(const UClass* ItemType) const;
    void CollectDataProviders(std::vector<const FAIDataProviderValue*>& Out) const override;
    // Adds the finished test's normalised values to the item scores (see above).
    void NormalizeItemScores(FEnvQueryInstance& QueryInstance) const;

    EEnvTestPurpose TestPurpose = EEnvTestPurpose::FilterAndScore;
    EEnvTestFilterType FilterType = EEnvTestFilterType::Range;
    EEnvTestCost Cost = EEnvTestCost::Low;
    UClass* ValidItemType = nullptr;
    EEnvTestScoreEquation ScoringEquation = EEnvTestScoreEquation::Linear;
    // Weight of the test in the sum; a negative factor prefers low values.
    FAIDataProviderFloatValue ScoringFactor{1.0f};
    EEnvQueryTestClamping ClampMinType = EEnvQueryTestClamping::None;
    EEnvQueryTestClamping ClampMaxType = EEnvQueryTestClamping::None;
    FAIDataProviderFloatValue ScoreClampMin{0.0f};
    FAIDataProviderFloatValue ScoreClampMax{0.0f};
    // The filter's bounds (float tests) and wanted value (bool tests).
    FAIDataProviderFloatValue FloatValueMin{0.0f};
    FAIDataProviderFloatValue FloatValueMax{0.0f};
    FAIDataProviderBoolValue BoolValue{true};
    EEnvTestFilterOperator MultipleContextFilterOp = EEnvTestFilterOperator::AllPass;
    EEnvTestScoreOperator MultipleContextScoreOp = EEnvTestScoreOperator::AverageScore;
};
