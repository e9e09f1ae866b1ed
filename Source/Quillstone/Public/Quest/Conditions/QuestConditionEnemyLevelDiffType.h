#pragma once
// Holds while one of the player's current opponents is that many levels above the player (or below, as the check
// says): the gap is the opponent's level minus the player's, truncated toward zero. The threshold comes from a table
// row (read once) or is given directly. Computed at each evaluation; a newly registered attacker whose gap to its
// defender holds wakes the node.
#include "Conditions/QuestConditionType.h"
#include "Content/DataTable.h"
#include "Object/SoftObjectPtr.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "QuestNode.h"

#include <limits>

class UDataTable;
class UOstraAIStub;

// A row of a level-difference table: a range of level gaps. A single threshold is its minimum.
struct FQuestLevelDifferenceRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FQuestLevelDifferenceRow, FTableRowBase)
    int32 Minimum = 0;
    int32 Maximum = 0;
};

// The level gap of Level over BaseLevel, truncated toward zero (11.9 over 10.0 is 1, 8.5 over 10.0 is -1).
int32 QuestLevelGap(float Level, float BaseLevel);

class UQuestConditionEnemyLevelDiffType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionEnemyLevelDiffType, UQuestConditionType)
public:
    static constexpr int32 NoThreshold = std::numeric_limits<int32>::min();

    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;
    // The combat service registered a new AI attacker: wakes the node when the attacker's gap to a player-kind
    // defender holds.
    void CheckEnemyLevelDifference(UOstraAIStub* Attacker, UOstraAIStub* Defender);
    // The threshold, or NoThreshold without a table row; the row's value is cached unless the level is overridden.
    int32 ResolveThreshold() const;

    TSoftObjectPtr<UDataTable> LevelDifferenceTable;
    FName LevelDifferenceTableEntryName;
    int32 LevelDifferenceThreshold = 0;
    bool bOverrideLevel = false;
    EConditionCheckType Condition = EConditionCheckType::EVCT_GreaterEqual;

private:
    mutable int32 CachedThreshold = NoThreshold;
};

class UQuestConditionEnemyLevelDiffType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionEnemyLevelDiffType_Controller, UQuestNodeController)
public:
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
};
