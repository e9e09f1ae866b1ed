#pragma once
// Decorators that put a temporary effect on the agent for as long as the decorated node is on the stack: switched on
// just before the node begins, switched off after its frame is popped, whatever popped it (its end, a stop, a
// break, an inject or a behaviour change). Each post hook is harmless without its pre hook: a hook that finds no
// agent, board, pawn, movement or ability system does nothing. Game thread only.
#include "LogicTree/OstraAILogicNodeDecorator.h"
#include "OstraAIBoard.h"
#include "Tags/GameplayTagContainer.h"

class UOstraCharacterMovementProfile;

QS_ENUM(EOstraAILogicNodeDecorator_ReleaseTicket_Mode, uint8, OnPreBeginExecuteNode = 0, OnPostEndExecuteNode = 1)

// Gives back the agent's attack tickets at the begin or the end of the node, unless its target has a single attacker
// (who then keeps the ticket).
struct FOstraAILogicNodeDecorator_ReleaseTickets : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_ReleaseTickets, FOstraAILogicNodeDecorator)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override;
    void OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;

    EOstraAILogicNodeDecorator_ReleaseTicket_Mode Mode = EOstraAILogicNodeDecorator_ReleaseTicket_Mode::OnPreBeginExecuteNode;
};

// The agent neither takes nor hands out tickets while the node runs; the tickets it holds go back at the begin.
struct FOstraAILogicNodeDecorator_DisableTickets : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_DisableTickets, FOstraAILogicNodeDecorator)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override { return "Disable Tickets"; }
    void OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
};

// "OstraAI.CharacterState.Untargetable" on the board and as a loose tag of the agent's ability system.
struct FOstraAILogicNodeDecorator_Untargetable : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_Untargetable, FOstraAILogicNodeDecorator)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override { return "Untargetable"; }
    void OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
};

// One loose-tag count per tag on the agent's ability system, so nested nodes of one tag keep it until the outer ends.
struct FOstraAILogicNodeDecorator_Tags : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_Tags, FOstraAILogicNodeDecorator)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override;
    FColor GetColor() const override { return FColor{0x5C, 0x40, 0x33, 255}; }
    void OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;

    FGameplayTagContainer ASCLooseTags;
};

// The agent looks at its combat target while the node runs.
struct FOstraAILogicNodeDecorator_LookAtTarget : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_LookAtTarget, FOstraAILogicNodeDecorator)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override { return "Look at combat target"; }
    void OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
};

// No physics rotation while root motion drives the agent; the movement component restores its setting with the last
// lock.
struct FOstraAILogicNodeDecorator_LockRotationDuringRootMotion : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_LockRotationDuringRootMotion, FOstraAILogicNodeDecorator)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override { return "Lock Rotation During Root Motion"; }
    void OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
};

struct FOstraAILogicNodeDecorator_MovementProfile_InstanceData
{
    QS_STRUCT(FOstraAILogicNodeDecorator_MovementProfile_InstanceData)
    // The handle the movement component gave the pushed profile; -1 while none is pushed.
    int32 Handle = -1;
};

// Pushes a movement profile on the agent's movement for the node's life.
struct FOstraAILogicNodeDecorator_MovementProfile : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_MovementProfile, FOstraAILogicNodeDecorator)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override;
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNodeDecorator_MovementProfile_InstanceData::StaticStruct(); }
    void OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;

    UOstraCharacterMovementProfile* MovementProfile = nullptr;
};

struct FOstraAILogicNodeDecorator_OverrideMoveInput_InstanceData
{
    QS_STRUCT(FOstraAILogicNodeDecorator_OverrideMoveInput_InstanceData)
    // The move-input scale before the override; -1 for none.
    float SavedValue = -1.0f;
};

// Scales the agent's move input (0 to 1) for the node's life and restores the scale it found.
struct FOstraAILogicNodeDecorator_OverrideMoveInput : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_OverrideMoveInput, FOstraAILogicNodeDecorator)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override;
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNodeDecorator_OverrideMoveInput_InstanceData::StaticStruct(); }
    void OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;

    // Clamped to [0, 1] when applied.
    float CustomInputValue = 0.35f;
};

struct FOstraAILogicNodeDecorator_IndicatorIconOverride_InstanceData
{
    QS_STRUCT(FOstraAILogicNodeDecorator_IndicatorIconOverride_InstanceData)
    // The board's id of the added indicator state; -1 while none is added.
    int32 Handle = -1;
};

// Shows an attack-indicator icon at a priority while the node runs.
struct FOstraAILogicNodeDecorator_IndicatorIconOverride : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_IndicatorIconOverride, FOstraAILogicNodeDecorator)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override;
    const UScriptStruct* GetInstanceDataType() const override { return FOstraAILogicNodeDecorator_IndicatorIconOverride_InstanceData::StaticStruct(); }
    void OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;
    void OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const override;

    EOstraIndicatorIconType IconType = EOstraIndicatorIconType::Defending;
    EOstraIndicatorStatePriority Priority = EOstraIndicatorStatePriority::None;
};

// Marks a node that stands for behaviour not written yet; its text is shown.
struct FOstraAILogicNodeDecorator_Mockup : FOstraAILogicNodeDecorator
{
    QS_DERIVED_STRUCT(FOstraAILogicNodeDecorator_Mockup, FOstraAILogicNodeDecorator)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetDescription() const override { return Text; }
    FColor GetColor() const override { return FColor{0x90, 0x30, 0xFF, 255}; }

    FString Text;
};
