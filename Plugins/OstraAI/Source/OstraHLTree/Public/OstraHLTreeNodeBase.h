#pragma once
// The bases of the nodes a high-level tree keeps in its flat node list, and the external data they ask for.
#include "OstraHLTreeTypes.h"

class UOstraHLTreeSchema;
struct FOstraHLTreeExecutionContext;

QS_ENUM(EOstraHLTreeConditionOperand, uint8, Copy = 0, And = 1, Or = 2)
QS_ENUM(EOstraHLTreeConditionEvaluationMode, uint8, Evaluated = 0, ForcedTrue = 1, ForcedFalse = 2)
QS_ENUM(EOstraHLTreeExternalDataRequirement, uint8, Required = 0, Optional = 1)

struct FOstraHLTreeExternalDataHandle
{
    QS_STRUCT(FOstraHLTreeExternalDataHandle)
    FOstraHLTreeDataHandle DataHandle;
};

struct FOstraHLTreeExternalDataDesc
{
    QS_STRUCT(FOstraHLTreeExternalDataDesc)
    const UStruct* Struct = nullptr;
    FName Name;
    FOstraHLTreeExternalDataHandle Handle;
    EOstraHLTreeExternalDataRequirement Requirement = EOstraHLTreeExternalDataRequirement::Required;
};

QS_ENUM(EOstraHLTreeLinkerStatus, uint8, Succeeded = 0, Failed = 1)

// What nodes link against: the tree's schema, the external data they ask for, and whether linking still holds.
class FOstraHLTreeLinker
{
public:
    explicit FOstraHLTreeLinker(const UOstraHLTreeSchema* InSchema) : Schema(InSchema) {}
    const UOstraHLTreeSchema* GetSchema() const { return Schema; }
    EOstraHLTreeLinkerStatus GetStatus() const { return Status; }
    void Fail() { Status = EOstraHLTreeLinkerStatus::Failed; }
    const std::vector<FOstraHLTreeExternalDataDesc>& GetExternalDataDescs() const { return ExternalDataDescs; }
    // Registers external data a node reads; answers its handle.
    FOstraHLTreeExternalDataHandle AddExternalData(const UStruct* Struct, FName Name, bool bOptional);

private:
    const UOstraHLTreeSchema* Schema;
    EOstraHLTreeLinkerStatus Status = EOstraHLTreeLinkerStatus::Succeeded;
    std::vector<FOstraHLTreeExternalDataDesc> ExternalDataDescs;
};

// A value of a structure, or an object with its class.
struct FOstraHLTreeDataView
{
    const UStruct* Struct = nullptr;
    void* Memory = nullptr;
};

struct FOstraHLTreeNodeBase
{
    QS_STRUCT(FOstraHLTreeNodeBase)
    virtual ~FOstraHLTreeNodeBase() = default;
    // The structure or class of the node's instance data; none when it keeps none.
    virtual const UStruct* GetInstanceDataType() const { return nullptr; }
    // Takes what the node needs from the linker; false fails the tree's link. A node that needs nothing links (true).
    virtual bool Link(FOstraHLTreeLinker& Linker) { return true; }
    // After the asset is loaded, with the node's instance data (an object for an object type).
    virtual void PostLoad(const FOstraHLTreeDataView& InstanceData) {}
    FName Name;
    // The node's copy batch and instance-data template.
    FOstraHLTreeIndex16 BindingsBatch;
    FOstraHLTreeIndex16 InstanceTemplateIndex;
    FOstraHLTreeDataHandle InstanceDataHandle;
};

// A condition of a flat list: DeltaIndent is the change of nesting depth against the previous condition, by which
// the list expresses grouping.
struct FOstraHLTreeConditionBase : FOstraHLTreeNodeBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeConditionBase, FOstraHLTreeNodeBase)
    EOstraHLTreeConditionOperand Operand = EOstraHLTreeConditionOperand::And;
    int8 DeltaIndent = 0;
    EOstraHLTreeConditionEvaluationMode EvaluationMode = EOstraHLTreeConditionEvaluationMode::Evaluated;

    // Reads the node's instance data from the context; false by default.
    virtual bool TestCondition(FOstraHLTreeExecutionContext& Context) const { return false; }
};

struct FOstraHLTreeConditionCommonBase : FOstraHLTreeConditionBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeConditionCommonBase, FOstraHLTreeConditionBase)
};

// Runs over the whole life of a tree instance.
struct FOstraHLTreeEvaluatorBase : FOstraHLTreeNodeBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeEvaluatorBase, FOstraHLTreeNodeBase)
    virtual void TreeStart(FOstraHLTreeExecutionContext& Context) const {}
    virtual void TreeStop(FOstraHLTreeExecutionContext& Context) const {}
    virtual void Tick(FOstraHLTreeExecutionContext& Context, float DeltaTime) const {}
};

struct FOstraHLTreeEvaluatorCommonBase : FOstraHLTreeEvaluatorBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeEvaluatorCommonBase, FOstraHLTreeEvaluatorBase)
};
