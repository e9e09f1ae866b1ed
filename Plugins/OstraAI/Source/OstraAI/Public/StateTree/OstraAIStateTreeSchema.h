#pragma once
// The schemas of state trees that run for an AI agent. The agent schema hands the tree the agent ("AIStub") and its
// board ("AIBoard"); the logic-tree schema adds the proxy of the agent's logic-tree service ("LTService", none when
// the agent has none). The base schema declares no context data; every schema allows the AI's tasks and the
// platform's conditions, considerations and property functions.
#include "AI/StateTree/StateTreeSchema.h"

class FStateTreeExecutionContext;
class UOstraAIStub;

class UOstraAIStateTreeSchema : public UStateTreeSchema
{
    QS_CLASS(UOstraAIStateTreeSchema, UStateTreeSchema)
public:
    bool IsStructAllowed(const UScriptStruct* Struct) const override;
};

class UOstraAIStateTreeSchema_AIStub : public UOstraAIStateTreeSchema
{
    QS_CLASS(UOstraAIStateTreeSchema_AIStub, UOstraAIStateTreeSchema)
public:
    bool IsExternalItemAllowed(const UStruct* Struct) const override;
    const std::vector<FStateTreeExternalDataDesc>& GetContextDataDescs() const override;
    // Fills the context's data for the agent (the board may be none) and answers whether all of them are valid, as
    // the platform checks them. bLogErrors logs why a datum is missing.
    virtual bool SetContextRequirements(UOstraAIStub& Stub, FStateTreeExecutionContext& Context, bool bLogErrors) const;
};

class UOstraAIStateTreeSchema_LogicTree : public UOstraAIStateTreeSchema_AIStub
{
    QS_CLASS(UOstraAIStateTreeSchema_LogicTree, UOstraAIStateTreeSchema_AIStub)
public:
    bool IsExternalItemAllowed(const UStruct* Struct) const override;
    const std::vector<FStateTreeExternalDataDesc>& GetContextDataDescs() const override;
    bool SetContextRequirements(UOstraAIStub& Stub, FStateTreeExecutionContext& Context, bool bLogErrors) const override;
};
