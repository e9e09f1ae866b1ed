#pragma once
// Holds while a fact's integer value compares with Value as Condition says (a fact never set reads 0); the area
// re-evaluates whenever the fact is written.
#include "Actors/PopulationAreaConditionType.h"
#include "Core/ScriptDelegate.h"
#include "FactsDBTypes.h"
#include "Tags/GameplayTagContainer.h"

class UFactsDB;

class UFactValuePopulationAreaConditionType : public UPopulationAreaConditionType
{
    QS_CLASS(UFactValuePopulationAreaConditionType, UPopulationAreaConditionType)
public:
    FGameplayTag Fact;
    EFactCompareSign Condition = EFactCompareSign::FC_FactIsEqual;
    int32 Value = 0;

    // False without a facts database.
    bool EvaluateCondition() const override;
    // Also starts observing the fact (once).
    void InitializeCondition(APopulationArea* InPopulationArea) override;
    void DeinitializeCondition() override;
    void OnFactChanged(FGameplayTag FactName);

private:
    UFactsDB* GetFactsDB() const;

    TScriptDelegate<void(FGameplayTag)> FactObserver;
};
