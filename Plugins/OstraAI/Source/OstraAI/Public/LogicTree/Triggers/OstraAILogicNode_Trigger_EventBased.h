#pragma once
// Triggers that listen to one AI event tag. Register subscribes the node with the logic-tree service under
// GetEventTag (nothing for the empty tag); the delivery asks Matches of every trigger subscribed under the event's
// exact tag, then CanTrigger, and fires the ones that answer yes. Matches is a pure test of the event and of the
// agent (the processing instance's stub): an empty tag, another tag or a payload of another struct never matches.
// Game thread only.
#include "LogicTree/Nodes/OstraAILogicNode_Registrable.h"

struct FOstraAIEvent;
struct FOstraAILogicTree_ProcessingInstance;

struct FOstraAILogicNode_Trigger_EventBased : FOstraAILogicNode_Trigger
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Trigger_EventBased, FOstraAILogicNode_Trigger)

    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    void Register(FOstraAILogicTree_ExecutionContext& Context) const override;
    void Unregister(FOstraAILogicTree_ExecutionContext& Context) const override;
    // False for the base.
    virtual bool Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const { return false; }
    // The empty tag for the base: such a trigger never subscribes.
    virtual FGameplayTag GetEventTag() const { return FGameplayTag(); }

protected:
    // The listened tag is valid and is exactly the event's.
    bool IsListenedEvent(const FOstraAIEvent& Event) const;
};

// The kind's struct, its label and its listened tag; Matches is written per kind.
#define OSTRA_AI_EVENT_TRIGGER(Kind, Label)                                                                            \
    QS_DERIVED_STRUCT(Kind, FOstraAILogicNode_Trigger_EventBased)                                                      \
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }                                   \
    FString GetLabel() const override { return Label; }                                                                \
    FGameplayTag GetEventTag() const override;                                                                         \
    bool Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const override;

// Kinds that fire whatever the suspension.
#define OSTRA_AI_TRIGGER_IGNORES_SUSPENSION                                                                            \
    bool CanTrigger(const FOstraAIService_LogicTree& Service) const override { return true; }

// Any event of EventTag; one addressed to another agent does not fire it.
struct FOstraAILogicNode_Trigger_Event : FOstraAILogicNode_Trigger_EventBased
{
    QS_DERIVED_STRUCT(FOstraAILogicNode_Trigger_Event, FOstraAILogicNode_Trigger_EventBased)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // "OnEvent: " and the tag without "OstraAI.Event.".
    FString GetLabel() const override;
    FGameplayTag GetEventTag() const override { return EventTag; }
    bool Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const override;
    bool CanTrigger(const FOstraAIService_LogicTree& Service) const override;

    FGameplayTag EventTag;
    // Fires while the service is suspended too.
    bool bIgnoreSuspension = false;
};

// An attack by an agent that targets this one, or by the agent this one targets.
struct FOstraAILogicNode_Trigger_EnemyAttackStarted : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_EnemyAttackStarted, "Opponent Started Attack")
};

struct FOstraAILogicNode_Trigger_MyAttackStarted : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_MyAttackStarted, "I Started Attack")
};

// A hit on this agent by one that is not friendly towards it.
struct FOstraAILogicNode_Trigger_EnemyHitMe : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_EnemyHitMe, "Opponent Hit Me")
};

// A hit by this agent on one it is not friendly towards.
struct FOstraAILogicNode_Trigger_IHitAnEnemy : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_IHitAnEnemy, "I Hit An Enemy")
};

struct FOstraAILogicNode_Trigger_MyAttackWasDefended : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_MyAttackWasDefended, "My Attack Was Defended")
};

// The agent's own dodge finished, unless a damage or death reaction already runs.
struct FOstraAILogicNode_Trigger_IDodgedAnAttack : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_IDodgedAnAttack, "I Dodged An Attack")
};

struct FOstraAILogicNode_Trigger_IParriedAnAttack : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_IParriedAnAttack, "I Parried An Attack")
};

struct FOstraAINode_Trigger_IFinishedAnAttack : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAINode_Trigger_IFinishedAnAttack, "I Finished An Attack")
};

struct FOstraAILogicNode_Trigger_Finisher : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_Finisher, "Opponent Started Finisher")
};

struct FOstraAILogicNode_Trigger_Pain : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_Pain, "I Feel Pain")
};

// The agent has hostiles and would choose another target than the one it has.
struct FOstraAILogicNode_Trigger_HostileDetected : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_HostileDetected, "Hostile Detected")
};

// A ticket event whose ticket type is exactly TicketTypeTag (the empty tag matches only an empty one); the label is
// the kind's text and the tag.
#define OSTRA_AI_TICKET_TRIGGER(Kind)                                                                                  \
    QS_DERIVED_STRUCT(Kind, FOstraAILogicNode_Trigger_EventBased)                                                      \
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }                                   \
    FString GetLabel() const override;                                                                                 \
    FGameplayTag GetEventTag() const override;                                                                         \
    bool Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const override;     \
    FGameplayTag TicketTypeTag;

struct FOstraAILogicNode_Trigger_TicketReceived : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_TICKET_TRIGGER(FOstraAILogicNode_Trigger_TicketReceived)
};

struct FOstraAILogicNode_Trigger_TicketLost : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_TICKET_TRIGGER(FOstraAILogicNode_Trigger_TicketLost)
};

struct FOstraAILogicNode_Trigger_TicketRestored : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_TICKET_TRIGGER(FOstraAILogicNode_Trigger_TicketRestored)
};

// Another character equipped a weapon.
struct FOstraAILogicNode_Trigger_WeaponEquipped : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_WeaponEquipped, "Someone Equipped Weapon")
};

// Registered, it also fires once at the end of the service's next tick without an event.
struct FOstraAILogicNode_Trigger_HealthChanged : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_HealthChanged, "Health Changed")
    OSTRA_AI_TRIGGER_IGNORES_SUSPENSION
    void Register(FOstraAILogicTree_ExecutionContext& Context) const override;
};

struct FOstraAILogicNode_Trigger_StaminaChanged : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_StaminaChanged, "Stamina Changed")
    OSTRA_AI_TRIGGER_IGNORES_SUSPENSION
};

struct FOstraAILogicNode_Trigger_NoRoomToDodge : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_NoRoomToDodge, "No Room To Dodge")
};

struct FOstraAILogicNode_Trigger_MoveLocationUnreachable : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_MoveLocationUnreachable, "Move Target Unreachable")
};

struct FOstraAILogicNode_Trigger_PrepareForAA : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_PrepareForAA, "Prepare for AA")
    OSTRA_AI_TRIGGER_IGNORES_SUSPENSION
};

// Listens to the targeting mode started on another agent, not on this one.
struct FOstraAILogicNode_Trigger_StartedVats : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_StartedVats, "Started VATS on other NPC")
    OSTRA_AI_TRIGGER_IGNORES_SUSPENSION
};

struct FOstraAILogicNode_Trigger_ExitedVats : FOstraAILogicNode_Trigger_EventBased
{
    OSTRA_AI_EVENT_TRIGGER(FOstraAILogicNode_Trigger_ExitedVats, "(TEMP) Exited VATS")
    OSTRA_AI_TRIGGER_IGNORES_SUSPENSION
};
