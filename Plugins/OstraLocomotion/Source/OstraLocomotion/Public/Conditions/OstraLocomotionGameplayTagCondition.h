#pragma once
// The gameplay-tag part of a locomotion condition: a tag query matched against the owner's tags. An empty query
// fails its condition.
#include "Content/DataAsset.h"
#include "Tags/GameplayTagQuery.h"

class UOstraLocomotionGameplayTagCondition : public UDataAsset
{
    QS_CLASS(UOstraLocomotionGameplayTagCondition, UDataAsset)
public:
    FGameplayTagQuery Condition;
};
