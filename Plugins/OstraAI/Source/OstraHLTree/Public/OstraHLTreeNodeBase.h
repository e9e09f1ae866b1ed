#pragma once
// The bases of the nodes a high-level tree keeps in its flat node list, and the external data they ask for.
#include "OstraHLTreeTypes.h"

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

struct FOstraHLTreeNodeBase
{
    QS_STRUCT(FOstraHLTreeNodeBase)
    virtual ~FOstraHLTreeNodeBase() = default;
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
};

struct FOstraHLTreeConditionCommonBase : FOstraHLTreeConditionBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeConditionCommonBase, FOstraHLTreeConditionBase)
};
