#pragma once
// The vocabulary every part of the logic-tree runtime shares: run statuses, instance-data and coroutine scopes, the
// node handle and the hook record that include nodes read. The numeric values of the enumerations are stored in
// assets and compared by the runtime; their order is fixed.
#include "Core/Guid.h"
#include "Object/InstancedStruct.h"
#include "Object/ObjectMacros.h"
#include "OstraGenericTreeTypes.h"

#include <functional>
#include <vector>

// What a node answers to the runtime. Running keeps its frame on the stack; Failed and Succeeded finish it;
// Stopped: the frame no longer exists; Skipped: no frame was made (disabled node); Suspended and Sleep end the pass
// without finishing; Unset: no result (a frame of status Unset is not ticked).
QS_ENUM(EOstraAILogicTree_TaskRunStatus, uint8, Running = 0, Failed = 1, Succeeded = 2, Stopped = 3, Skipped = 4,
        Suspended = 5, Sleep = 6, Unset = 7)
QS_ENUM(EOstraAILogicTree_ExecutionContextRunStatus, uint8, Unset = 0, Running = 1, Completed = 2, Stopped = 3)
// Where a node's instance data lives: its own frame, its parent's, its coroutine's root frame, or MAIN's behaviour,
// phase or service frame.
QS_ENUM(EOstraAILogicTree_InstanceDataScope, uint8, StackFrame = 0, ParentScope = 1, ExecutionContext = 2, Behavior = 3,
        Phase = 4, Service = 5)
// How long a coroutine may live; the order is the reverse of the instance-data scopes' (Service outlives the rest).
QS_ENUM(EOstraAILogicTree_CoroutineScope, uint8, Service = 0, Phase = 1, Behavior = 2, Scope = 3, Unset = 4)
QS_ENUM(EOstraAILogicTree_InjectMode, uint8, ReplaceStackFrame = 0, PushStackFrame = 1, Unset = 2)
QS_ENUM(EOstraAILogicTree_Processing_Mode, uint8, None = 0, Query = 1, Executor = 2)
// What a parent does after asking about its next child: run it, return the given status, start the step again, or
// answer Running.
QS_ENUM(EOstraAILogicTree_ChildAction, uint8, Continue = 0, Return = 1, Retry = 2, Wait = 3)

// Identity of a node in its finalised tree: the dense id given at finalisation and the authored GUID.
struct FOstraAINodeHandle
{
    QS_STRUCT(FOstraAINodeHandle)
    static constexpr uint32 InvalidId = 0xFFFFFFFFu;

    uint32 Id = InvalidId;
    FGuid Guid;

    // Equal ids, or equal GUIDs that are not zero.
    bool operator==(const FOstraAINodeHandle& Other) const { return Id == Other.Id || (Guid.IsValid() && Guid == Other.Guid); }
    // The default handle (id 0xFFFFFFFF) names no node, whatever its GUID.
    bool RefersToNode() const { return Id != InvalidId; }
};

QS_ENUM(EHookType, uint8, Fixed = 0, Up = 1, Down = 2)
QS_ENUM(EHookVersion, uint8, Base = 0, IncludePathFix = 1, IncludePathFix2 = 2)
inline constexpr EHookVersion CurrentHookVersion = EHookVersion::IncludePathFix2;

// A node that an including tree inserts into the included tree, and where: at a fixed index among the roots, or next
// to an anchor node (after it for Up, before it for Down).
struct FOstraAI_HookData
{
    QS_STRUCT(FOstraAI_HookData)

    EHookType Type = EHookType::Fixed;
    // Insertion index among the included roots, for Fixed.
    uint32 FixedID = 0;
    // The nested include nodes, outermost first, inside which the anchor lies; empty for the include itself.
    std::vector<FGuid> IncludesPath;
    // The anchor node.
    FGuid LinkedGuid;
    // The node to insert and its instance-data template (may be empty).
    FInstancedStruct Data;
    FInstancedStruct InstancedData;
    // Bindings of the inserted node; its target index starts at -1 (none).
    FOstraGenericTreeBindingData BindingHookData{FGuid(), 0xFFFFFFFFu, {}};
    EHookVersion Version = EHookVersion::Base;
};
