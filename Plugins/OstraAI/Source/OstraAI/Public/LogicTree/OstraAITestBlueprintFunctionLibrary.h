#pragma once
// What an automatic test of a logic tree calls: run a tree on an agent in place of its definition's, traced, and
// end the recording.
#include "Object/BlueprintFunctionLibrary.h"

class UOstraAIStub;
class UOstraGenericTree;

class UOstraAITestBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UOstraAITestBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // The agent's override tree becomes the tree, prepared for running; the recording is reset and started. A
    // logic-tree service initialised afterwards for the agent runs it and traces.
    static void Test_SetupLogicTreeTest(UOstraAIStub* AIStub, UOstraGenericTree* InLogicTree);
    // Stops and discards the recording (compare before).
    static void Test_StopLogicTreeTest(UOstraAIStub* AIStub);
    // The agent dies as its "OstraAI.Action.Reaction.Died" action plays it; nothing for an agent not initialised.
    static void Test_KillStub(UOstraAIStub* AIStub);
};
