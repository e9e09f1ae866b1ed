#pragma once
// Implemented by the characters that can go limp: combat hands their body to physics when they die.
#include "Object/Object.h"

class UQsRagdollHandlerInterface : public UInterface
{
    QS_CLASS(UQsRagdollHandlerInterface, UInterface)
};

class IQsRagdollHandlerInterface
{
    QS_INTERFACE(UQsRagdollHandlerInterface)
public:
    virtual ~IQsRagdollHandlerInterface() = default;
    // Hands the body to physics (simulate) or only restarts the settling checks.
    virtual void StartRagdoll(bool bSimulate) = 0;
};
