#pragma once
// An action request and the object that runs one action of an agent. The agent creates one context per request,
// keeps it among its board's active actions, ticks it and ends it once it finished. Until the AI's asset trees of
// actions exist, selection finds no fragment: every request ends unselected.
#include "OstraAIEvent.h"
#include "Object/InstancedStruct.h"
#include "Object/Object.h"
#include "Tags/GameplayTagContainer.h"

class UOstraAIStub;

struct FOstraAIActionDesc
{
    QS_STRUCT(FOstraAIActionDesc)
    // The request's serial number, from the board's action counter.
    int32 Id = 0;
    // A tag under "OstraAI.Action"; none: the first such tag of Tags.
    FGameplayTag ActionTag;
    FGameplayTagContainer Tags;
    // Put on the pawn's ability system while the action runs.
    FGameplayTagContainer ASCLooseTags;
    FInstancedStruct Params;
    // The event that caused the action.
    FOstraAIEvent RelatedEvent;
    // Without fragments the request fails silently.
    bool bOptional = false;
    bool bUnbreakableDuringCinematics = false;
};

// The base of the fragments an action is built from.
struct FOstraAIActionFragment
{
    QS_STRUCT(FOstraAIActionFragment)
    virtual ~FOstraAIActionFragment() = default;
};

// The built-in wait ("OstraAI.Action.Generic.Wait") and move ("OstraAI.Action.Move").
struct FOstraAIActionFragment_Delay : FOstraAIActionFragment
{
    QS_DERIVED_STRUCT(FOstraAIActionFragment_Delay, FOstraAIActionFragment)
};

struct FOstraAIActionFragment_MoveTo : FOstraAIActionFragment
{
    QS_DERIVED_STRUCT(FOstraAIActionFragment_MoveTo, FOstraAIActionFragment)
};

// One running action of an agent (its outer).
class UOstraAIActionExecutionContext : public UObject
{
    QS_CLASS(UOstraAIActionExecutionContext, UObject)
public:
    // Chooses the fragments the request runs from the agent's asset tree; false when none fit (always, until the
    // asset trees of actions exist).
    virtual bool SelectAssets();
    virtual void Start();
    virtual void Tick(float DeltaSeconds) {}
    // Ends the action once; later calls do nothing.
    virtual void End();
    // Every fragment is done.
    virtual bool IsFinished() const { return bEnded || bFinished; }
    // Some fragment wants ticks.
    virtual bool HasTickableParts() const { return false; }
    // The action's action tag carries the tag or one below it.
    bool MatchesActionTag(const FGameplayTag& Tag) const { return ActionDesc.ActionTag.MatchesTag(Tag); }

    FOstraAIActionDesc ActionDesc;
    TWeakObjectPtr<UOstraAIStub> Owner;
    // The action tag of the action that ran before this one.
    FGameplayTag PreviousActionTag;
    bool bStarted = false;
    bool bFinished = false;
    bool bEnded = false;
    // Set while the action may not be broken off.
    bool bUnbreakable = false;
};
