#pragma once
// The base of the conditions that gate an agent's reactions. A list passes when every slot that holds a condition
// kind passes (an empty or foreign slot counts as passed). Check's arguments are null or none where the caller has
// none: a processor's preconditions get none at all.
#include "Object/ObjectMacros.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UOstraAIStub;
class FInstancedStruct;
struct FOstraAIHandledSituations;

struct FOstraAIReactionCondition
{
    QS_STRUCT(FOstraAIReactionCondition)
    virtual ~FOstraAIReactionCondition() = default;
    virtual const UScriptStruct* GetScriptStruct() const { return StaticStruct(); }
    // False for the base.
    virtual bool Check(const UOstraAIStub* Owner, const FOstraAIHandledSituations* Entry, const UOstraAIStub* Instigator, const UOstraAIStub* AbilityTarget,
                       const FGameplayTag& SignalSituation) const
    {
        return false;
    }
    // A reaction this condition let through starts: a hook for condition kinds that count their reactions; no bundled
    // kind does, so nothing happens here.
    virtual void OnReactionStarted(const UOstraAIStub* Owner, const FOstraAIHandledSituations* Entry) const {}
};

namespace OstraAIReactionConditions
{
bool AllPass(const std::vector<FInstancedStruct>& Conditions, const UOstraAIStub* Owner, const FOstraAIHandledSituations* Entry, const UOstraAIStub* Instigator,
             const UOstraAIStub* AbilityTarget, const FGameplayTag& SignalSituation);
} // namespace OstraAIReactionConditions
