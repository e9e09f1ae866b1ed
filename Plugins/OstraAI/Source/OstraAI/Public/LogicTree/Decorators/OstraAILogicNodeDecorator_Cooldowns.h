#pragma once
// Named cooldowns and counters of a tree: the decorators start a cooldown or add to a counter when the decorated
// node begins or ends; the filters test them. Each is kept on the agent's board, or world-wide with bGlobal; the
// filters read the agent's entry first, then the world-wide one.
#include "LogicTree/OstraAILogicNodeDecorator.h"
#include "Tags/GameplayTagContainer.h"

QS_ENUM(EOstraAIIdentificationMode, uint8, Name = 0, GameplayTag = 1, Auto = 2)
QS_ENUM(EOstraAICompareOperation, uint8, Equal = 0, GreaterThan = 1, LessThan = 2, LessOrEqual = 3, GreaterOrEqual = 4, NotEqual = 5)
QS_ENUM(EOstraAILogicNodeDecorator_SetCooldown_CooldownApplyMode, uint8, None = 0, OnPreBeginExecuteNode = 1, OnPostEndExecuteNode = 2,
        OnPostEndExecuteNode_IfSucceeded = 3)
QS_ENUM(EOstraAILogicNodeDecorator_Counter_CounterApplyMode, uint8, None = 0, OnPreBeginExecuteNode = 1, OnPostEndExecuteNode = 2,
        OnPostEndExecuteNode_IfSucceeded = 3)

class UOstraAICooldownController;
class UOstraAICounterController;

namespace OstraAILogicTree
{
// The key of a cooldown or counter: the name in mode Name, the tag's name in mode GameplayTag, None in mode Auto.
FName GetIdentifier(EOstraAIIdentificationMode Mode, FName Name, const FGameplayTag& Tag);
bool Compare(int32 Value, int32 Reference, EOstraAICompareOperation Operation);
// "None", "Pre", "Post", "Post Succeeded"; empty for an unknown mode.
const char* ApplyModeWord(uint8 Mode);
// The running AI's controllers; null without one.
UOstraAICooldownController* GetCooldownController();
UOstraAICounterController* GetCounterController();
} // namespace OstraAILogicTree

struct FOstraAILogicNodeDecorator_SetCooldown : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_SetCooldown, FOstraAILogicNodeDecorator)
    using EApplyMode = EOstraAILogicNodeDecorator_SetCooldown_CooldownApplyMode;

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override;
    FColor GetColor() const override { return FColor{0x90, 0x30, 0xFF, 255}; }
    bool UpgradeData(int32 DataVersion) override;
    FString GetValidationErrors() const override;
    void OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
    // Draws the duration within the deflection (never below 0), adds the AI-against-AI time, and starts it.
    virtual void ActivateCooldown(FOstraAILogicTree_ExecutionContext& Context) const;
    FName GetIdentifier() const { return OstraAILogicTree::GetIdentifier(CooldownIdentificationMode, CooldownName, CooldownTag); }

    EOstraAIIdentificationMode CooldownIdentificationMode = EOstraAIIdentificationMode::Name;
    FName CooldownName;
    FGameplayTag CooldownTag;
    // Seconds: the mean, and the half-width of the uniform spread around it.
    float CooldownDuration = 0.0f;
    float CooldownDeflection = 0.0f;
    EApplyMode CooldownApplyMode = EApplyMode::OnPreBeginExecuteNode;
    // Read only by the data upgrade.
    bool bPostActivation = false;
    bool bGlobal = false;
    // Extends a running cooldown rather than restarting it.
    bool bAddToExisting = false;
    bool bAddAdditionalCooldownPerDifficulty = false;
    // Seconds added while the agent fights another AI agent.
    float AdditionalAIvsAIDuration = 0.0f;
};

QS_ENUM(FTemp_ETicketCooldown, uint8, BlockTicketWhenAttackedWithoutTicketTime = 0, HelperTicketCooldown = 1, HelperTicketCooldownWhenHealthIsLow = 2,
        HelperRangedAttackCooldown = 3)

// A cooldown whose length comes from the AI configuration of the standard ticket's first holder on the agent's board
// (or on its target's, with bUseConfigOfTargetsAttacker); the duration fields are not read.
struct FTemp_OstraAILogicNodeDecorator_SetTicketCooldown : FOstraAILogicNodeDecorator_SetCooldown
{
    QS_DERIVED_STRUCT(FTemp_OstraAILogicNodeDecorator_SetTicketCooldown, FOstraAILogicNodeDecorator_SetCooldown)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override;
    void ActivateCooldown(FOstraAILogicTree_ExecutionContext& Context) const override;

    FTemp_ETicketCooldown CooldownType = FTemp_ETicketCooldown::BlockTicketWhenAttackedWithoutTicketTime;
    bool bUseConfigOfTargetsAttacker = false;
};

struct FOstraAILogicNodeDecorator_Counter : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_Counter, FOstraAILogicNodeDecorator)
    using EApplyMode = EOstraAILogicNodeDecorator_Counter_CounterApplyMode;

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override;
    FColor GetColor() const override { return FColor{0x90, 0x30, 0xFF, 255}; }
    bool UpgradeData(int32 DataVersion) override;
    FString GetValidationErrors() const override;
    void OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
    void ActivateCounter(FOstraAILogicTree_ExecutionContext& Context) const;
    FName GetIdentifier() const { return OstraAILogicTree::GetIdentifier(CounterIdentificationMode, CounterName, CounterTag); }

    EOstraAIIdentificationMode CounterIdentificationMode = EOstraAIIdentificationMode::Name;
    FName CounterName;
    FGameplayTag CounterTag;
    int32 AddedValue = 1;
    EApplyMode CounterApplyMode = EApplyMode::OnPreBeginExecuteNode;
    bool bGlobal = false;
};
