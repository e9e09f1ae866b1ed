#pragma once
// A behaviour-tree asset: the blackboard its nodes' keys are resolved against.
#include "Object/Object.h"

class UBlackboardData;

class UBehaviorTree : public UObject
{
    QS_CLASS(UBehaviorTree, UObject)
public:
    UBlackboardData* BlackboardAsset = nullptr;
};
