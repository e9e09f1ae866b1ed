#pragma once
// Implemented by the components through which the game tells an NPC's AI about its fight: whether it is in combat
// and whom it fights. The component keeps both and hands them to its agent's board.
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

class UOstraAIStub;

// Whom an agent fights; none for no target.
struct FOstraAICombatTarget
{
    TWeakObjectPtr<UOstraAIStub> Stub;
};

class UOstraAICombatStateInterface : public UInterface
{
    QS_CLASS(UOstraAICombatStateInterface, UInterface)
};

class IOstraAICombatStateInterface
{
    QS_INTERFACE(UOstraAICombatStateInterface)
public:
    virtual ~IOstraAICombatStateInterface() = default;
    virtual void SetAICombatState(bool bInCombat) = 0;
    virtual bool GetAICombatState() const = 0;
    virtual void SetAICombatTarget(const FOstraAICombatTarget& Target) = 0;
    virtual FOstraAICombatTarget GetAICombatTarget() const = 0;
};
