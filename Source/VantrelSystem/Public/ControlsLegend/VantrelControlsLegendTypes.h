#pragma once
// The controls legend's lines and the conditions that decide which are valid. A condition is a value kept in an
// instanced structure of the preset; its kind decides what it listens to. Other modules add kinds of their own.
#include "Core/Delegate.h"
#include "Core/Text.h"
#include "Input/CommonInputTypes.h"
#include "Object/InstancedStruct.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UAbilitySystemComponent;
class UCommonInputSubsystem;
class UInputAction;
class UWorld;

struct FVantrelControlsLegendEntry
{
    QS_STRUCT(FVantrelControlsLegendEntry)
    const UInputAction* InputAction = nullptr;
    FText Text;
};

struct FVantrelControlsLegendCondition
{
    QS_STRUCT(FVantrelControlsLegendCondition)
    virtual ~FVantrelControlsLegendCondition() = default;

    // Start and stop listening to the condition's source.
    virtual void InitializeCondition(UWorld* World) {}
    virtual void DeinitializeCondition(UWorld* World) {}
    virtual bool EvaluateCondition(UWorld* World) const { return true; }

    // Evaluates, always announces the result, then starts listening.
    void SetUpCondition(UWorld* World);
    // Evaluates and announces only a changed result.
    void RefreshCondition(UWorld* World);

    TMulticastDelegate<void(bool)> OnConditionChanged;
    bool bIsConditionMet = false;
};

// Every part that is a condition is met; parts of another type are ignored; no parts: met.
struct FVantrelControlsLegendCondition_Composite : FVantrelControlsLegendCondition
{
    QS_DERIVED_STRUCT(FVantrelControlsLegendCondition_Composite, FVantrelControlsLegendCondition)
    void InitializeCondition(UWorld* World) override;
    void DeinitializeCondition(UWorld* World) override;
    bool EvaluateCondition(UWorld* World) const override;

    std::vector<FInstancedStruct> Conditions;
};

// Player 0's pawn's ability system has none of ForbiddenTags and all of RequiredTags; false without one.
struct FVantrelControlsLegendCondition_GameplayTags : FVantrelControlsLegendCondition
{
    QS_DERIVED_STRUCT(FVantrelControlsLegendCondition_GameplayTags, FVantrelControlsLegendCondition)
    void InitializeCondition(UWorld* World) override;
    void DeinitializeCondition(UWorld* World) override;
    bool EvaluateCondition(UWorld* World) const override;

    FGameplayTagContainer RequiredTags;
    FGameplayTagContainer ForbiddenTags;

private:
    std::map<FGameplayTag, FDelegateHandle> TagHandles;
};

// The first local player's input method is InputMethod; false without a common-input service.
struct FVantrelControlsLegendCondition_InputMethod : FVantrelControlsLegendCondition
{
    QS_DERIVED_STRUCT(FVantrelControlsLegendCondition_InputMethod, FVantrelControlsLegendCondition)
    void InitializeCondition(UWorld* World) override;
    void DeinitializeCondition(UWorld* World) override;
    bool EvaluateCondition(UWorld* World) const override;

    ECommonInputType InputMethod = ECommonInputType::Gamepad;

private:
    FDelegateHandle Handle;
    TWeakObjectPtr<UCommonInputSubsystem> InputSubsystem;
};

struct FVantrelControlsLegendConditionalEntry
{
    QS_STRUCT(FVantrelControlsLegendConditionalEntry)
    // Holds an FVantrelControlsLegendCondition or a kind of it; anything else is skipped.
    FInstancedStruct Condition;
    std::vector<FVantrelControlsLegendEntry> Entries;
};
