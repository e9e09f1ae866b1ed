#pragma once
// Filters: fragments that let the walk into their subtree when their test passes (inverted by bExclude). They
// collect nothing; their selection weight makes more specific branches win.
#include "Actions/OstraAIActionFragment.h"

QS_ENUM(EActionFragment_FilterOperator, uint8, OR = 0, AND = 1)

struct FOstraAIActionFragment_Filter : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_Filter, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    virtual bool PassesFilter(UOstraAIActionExecutionContext& Context) const { return true; }
    float GetSelectionWeight() const override { return 1.0f; }
    bool bExclude = false;
};

// The tag is among the action's tags (explicit or parents).
struct FOstraAIActionFragment_Filter_Tag : FOstraAIActionFragment_Filter
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_Filter_Tag, FOstraAIActionFragment_Filter)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    bool PassesFilter(UOstraAIActionExecutionContext& Context) const override;
    virtual FGameplayTagContainer GetTagsToTest(UOstraAIActionExecutionContext& Context) const;
    float GetSelectionWeight() const override;
    FString GetNodeLabel() const override;
    FColor GetNodeColor() const override;
    FGameplayTag Tag;
};

// Tests the tags the character's ability system owns (the action's tags without a character).
struct FOstraAIActionFragment_Filter_Tag_GAS : FOstraAIActionFragment_Filter_Tag
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_Filter_Tag_GAS, FOstraAIActionFragment_Filter_Tag)
    FGameplayTagContainer GetTagsToTest(UOstraAIActionExecutionContext& Context) const override;
    FString GetNodeLabel() const override { return "Character Has Tag: " + Tag.ToString(); }
};

// OR: any of Tags is among the action's tags; AND: all are (an empty Tags passes AND, fails OR).
struct FOstraAIActionFragment_Filter_Complex : FOstraAIActionFragment_Filter
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_Filter_Complex, FOstraAIActionFragment_Filter)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    bool PassesFilter(UOstraAIActionExecutionContext& Context) const override;
    float GetSelectionWeight() const override;
    FString GetNodeLabel() const override;
    FName GetNodeIcon() const override { return FName("OstraGenericTree.Icon.QuestionMark"); }
    FColor GetNodeColor() const override;
    EActionFragment_FilterOperator Operator = EActionFragment_FilterOperator::OR;
    FGameplayTagContainer Tags;
};

// The character carries an active gameplay effect whose owning tags match Tag.
struct FOstraAIActionFragment_Filter_EffectTag : FOstraAIActionFragment_Filter
{
    OSTRA_AI_FRAGMENT_KIND(FOstraAIActionFragment_Filter_EffectTag, FOstraAIActionFragment_Filter)
    bool PassesFilter(UOstraAIActionExecutionContext& Context) const override;
    FString GetNodeLabel() const override { return "Has Effect With Tag: " + Tag.ToString(); }
    FGameplayTag Tag;
};

namespace OstraAIActions
{
// The tag's weight in the branch choice: the first TagSelectionWeights entry the tag matches, else 1.0; a weight of
// 1.0 grows by 0.005 per parent level of the tag, so deeper tags win among equals.
float GetTagSelectionWeight(const FGameplayTag& Tag);
} // namespace OstraAIActions
