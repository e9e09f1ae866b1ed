#pragma once
// A logic-tree service's triggers by event tag, each tag's in subscription order. A dispatch of a tag of several
// triggers walks a copy of them, so that a trigger registering or unregistering triggers while it fires changes the
// next event's list, not this one's; a single trigger is called from the run itself, since nothing of the list is
// read after it.
#include "OstraAITagRuns.h"

struct FOstraAILogicNode_Trigger_EventBased;

using FOstraAITriggersByEvent = TOstraAITagRuns<const FOstraAILogicNode_Trigger_EventBased*>;
