/*
 * Implements the trigger nodes that start parts of a logic tree when something happens around the
 * agent. Event-based kinds register their event tag with the service, and Matches then decides
 * whether an event concerns this agent. Tag triggers instead hook the agent's ability system and
 * start their coroutine from its handlers, while situation triggers hand their Config to the
 * situation processors. Register and Unregister work as a pair: whatever one adds, the other must
 * find again through the same tag, instance data or Config.
 */
#include "LogicTree/Triggers/OstraAILogicNode_Trigger_EventBased.h"
#include "LogicTree/Triggers/OstraAILogicNode_Trigger_SituationOccurred.h"
#include "LogicTree/Triggers/OstraAILogicNode_Trigger_TagChanged.h"

#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <string_view>

QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_EventBased, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_Event, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, EventTag);
    QS_PROPERTY(S, bIgnoreSuspension);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_EnemyAttackStarted, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_MyAttackStarted, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_EnemyHitMe, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_IHitAnEnemy, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_MyAttackWasDefended, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_IDodgedAnAttack, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_IParriedAnAttack, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAINode_Trigger_IFinishedAnAttack, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_Finisher, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_Pain, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_HostileDetected, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_TicketReceived, "OstraAI", [](auto& S) { QS_PROPERTY(S, TicketTypeTag); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_TicketLost, "OstraAI", [](auto& S) { QS_PROPERTY(S, TicketTypeTag); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_TicketRestored, "OstraAI", [](auto& S) { QS_PROPERTY(S, TicketTypeTag); })
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_WeaponEquipped, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_HealthChanged, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_StaminaChanged, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_NoRoomToDodge, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_MoveLocationUnreachable, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_PrepareForAA, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_StartedVats, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_ExitedVats, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNodeTrigger_TagChanged_InstanceData, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_TagChanged, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, bTriggerWhenTagAdded);
    QS_PROPERTY(S, bTriggerWhenTagRemoved);
    QS_PROPERTY(S, bTriggerOnAnyCountChange);
    QS_PROPERTY(S, bCanTriggerOnRegistration);
    QS_PROPERTY(S, CountToTrigger);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Test_Trigger_Memory_InstanceData, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, InitializationNote);
    QS_PROPERTY(S, RegistrationNote);
})
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Test_Trigger_Memory, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAILogicNode_Trigger_SituationOccurred, "OstraAI", [](auto& S) { QS_PROPERTY(S, Config); })

namespace
{
const UOstraAIStub* AgentOfInstance(const FOstraAILogicTree_ProcessingInstance& Instance) { return Instance.Stub.Get(); }

UOstraAIStub* AgentOfContext(const FOstraAILogicTree_ExecutionContext& Context)
{
    const FOstraAIService_LogicTree* Service = Context.GetService();
    return Service ? Service->GetOwner() : nullptr;
}

// The payload when it is of the struct (or derives from it); a payload of another struct is no match.
template <typename TPayload>
const TPayload* PayloadAs(const FOstraAIEvent& Event)
{
    return Event.Payload.GetPtr<TPayload>();
}

// Gives null when the stub, its board or the target is missing, so callers must not compare the
// result with a stub that may itself be null.
UOstraAIStub* TargetOf(const UOstraAIStub* Stub)
{
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    return Board ? Board->GetTarget() : nullptr;
}

// The agent's own defence of exactly the tag finished, and no damage or death reaction runs.
bool FinishedOwnDefence(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event, const FGameplayTag& DefenceTag)
{
    const auto* Payload = PayloadAs<FOstraAI_Action_Payload>(Event);
    const UOstraAIStub* Agent = AgentOfInstance(Instance);
    // The tags are compared for equality, so an action with a child tag of DefenceTag does not
    // count.
    if (!Payload || Payload->Stub.Get() != Agent || Payload->ActionTag != DefenceTag)
    {
        return false;
    }
    const UOstraAIBoard* Board = Agent ? Agent->GetAIBoard() : nullptr;
    FGameplayTagContainer Reactions;
    Reactions.AddTag(TAG_OstraAI_Action_Reaction_Damaged);
    Reactions.AddTag(TAG_OstraAI_Action_Reaction_Died);
    // A dodge that finishes while the damage reaction is active is not taken as a success. Without
    // a board no reaction can be looked up, and the defence counts.
    return !Board || !Board->HasAnyActiveAction(Reactions);
}

// Accepts any payload struct derived from FOstraAI_WithStub_Payload, since PayloadAs allows
// derived types.
bool StubPayloadIsAgent(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event)
{
    const auto* Payload = PayloadAs<FOstraAI_WithStub_Payload>(Event);
    return Payload && Payload->Stub.Get() == AgentOfInstance(Instance);
}

// Exact comparison: a trigger whose ticket type was left unset matches only a payload whose type
// is unset too.
bool TicketTypeIs(const FOstraAIEvent& Event, const FGameplayTag& TicketTypeTag)
{
    const auto* Payload = PayloadAs<FOstraAI_TicketChanged_Payload>(Event);
    return Payload && Payload->TicketTypeTag == TicketTypeTag;
}
} // namespace

// --- the bases ------------------------------------------------------------------------------------------------------

FString FOstraAILogicNode_Trigger::GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup, bool bRunTimeDetail) const
{
    return "\xE2\x9A\xA1 Trigger: " + GetLabel();
}

// Puts the child and sub-node positions back before the first entry, so a trigger that fires again
// starts over and does not continue from where its last run ended. Without instance data there is
// nothing to reset and Execute is still called.
EOstraAILogicTree_TaskRunStatus FOstraAILogicNode_Trigger::OnBeginExecute(FOstraAILogicTree_ExecutionContext& Context) const
{
    if (auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_InstanceData>(*this))
    {
        Data->CurrentChildIndex = FOstraAILogicNode_InstanceData::BeforeFirst;
        Data->LastSubNodeIndex = FOstraAILogicNode_InstanceData::BeforeFirst;
    }
    return Execute(Context);
}

// The default rule for all kinds: nothing fires while the service is suspended.
// FOstraAILogicNode_Trigger_Event can opt out of it.
bool FOstraAILogicNode_Trigger::CanTrigger(const FOstraAIService_LogicTree& Service) const { return !Service.IsServiceSuspended(); }

// Rebuilds the small front table from Runs. A key with exactly one trigger is copied into a free
// entry of its line, while other keys only set the line's bMoreInRuns flag. Since Front holds
// copies, it has to be rebuilt after Runs changes.
void FOstraAITriggersByEvent::RebuildFront()
{
    // Every line is cleared first; otherwise entries of removed triggers and old flags would
    // survive the rebuild.
    for (FLine& Line : Front)
    {
        Line = FLine();
    }
    Runs.ForEachRun([this](uint64 Key, FRun Run) {
        FLine& Line = Front[LineOf(Key)];
        // Different keys can share a line, so the first entry still holding NoKey is taken. When
        // the line is full the search ends at std::end.
        FEntry* Free = std::find_if(std::begin(Line.Entries), std::end(Line.Entries), [](const FEntry& Entry) { return Entry.Key == NoKey; });
        if (Run.Num == 1 && Free != std::end(Line.Entries))
        {
            *Free = Run.Entries[0];
        }
        else
        {
            // Reached by a key with, say, three triggers, and by a single one whose line has no
            // free entry. The flag says that a key missing from this line may still be in Runs.
            Line.bMoreInRuns = true;
        }
    });
}

// An invalid tag is not registered, so a trigger left without an event simply stays silent.
void FOstraAILogicNode_Trigger_EventBased::Register(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FGameplayTag Tag = GetEventTag();
    if (FOstraAIService_LogicTree* Service = Context.GetService(); Service && Tag.IsValid())
    {
        Service->AddEventTrigger(Tag, this);
    }
}

// Reads the tag again instead of remembering it, so GetEventTag must return the same tag as it did
// in Register, or the entry stays behind in the service.
void FOstraAILogicNode_Trigger_EventBased::Unregister(FOstraAILogicTree_ExecutionContext& Context) const
{
    const FGameplayTag Tag = GetEventTag();
    if (FOstraAIService_LogicTree* Service = Context.GetService(); Service && Tag.IsValid())
    {
        Service->RemoveEventTrigger(Tag, this);
    }
}

// Tags must be equal; an event with a child tag is not heard. The validity test keeps an unset
// trigger from matching an event whose own tag is unset.
bool FOstraAILogicNode_Trigger_EventBased::IsListenedEvent(const FOstraAIEvent& Event) const
{
    const FGameplayTag Tag = GetEventTag();
    return Tag.IsValid() && Tag == Event.EventTag;
}

// --- the event kinds ------------------------------------------------------------------------------------------------

FString FOstraAILogicNode_Trigger_Event::GetLabel() const
{
    FString Name = EventTag.ToString();
    static constexpr std::string_view Prefix = "OstraAI.Event.";
    // Shortens the tag for display: "OstraAI.Event.Foo" becomes "OnEvent: Foo". A tag outside that
    // branch is shown in full.
    if (Name.starts_with(Prefix))
    {
        Name.erase(0, Prefix.size());
    }
    return "OnEvent: " + Name;
}

// An event without a recipient is for every agent that listens; one with a recipient matches for
// that agent alone.
bool FOstraAILogicNode_Trigger_Event::Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const
{
    return IsListenedEvent(Event) && (!Event.Recipient.Get() || Event.Recipient.Get() == AgentOfInstance(Instance));
}

// With bIgnoreSuspension set, the trigger fires even while the service is suspended.
bool FOstraAILogicNode_Trigger_Event::CanTrigger(const FOstraAIService_LogicTree& Service) const
{
    return bIgnoreSuspension || FOstraAILogicNode_Trigger::CanTrigger(Service);
}

FGameplayTag FOstraAILogicNode_Trigger_EnemyAttackStarted::GetEventTag() const { return TAG_OstraAI_Event_AttackStarted; }
bool FOstraAILogicNode_Trigger_EnemyAttackStarted::Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const
{
    // The payload is read only once the event tag fits. The payload kinds below follow the same
    // pattern, so a foreign event ends up as a null payload and no match.
    const auto* Payload = IsListenedEvent(Event) ? PayloadAs<FOstraAI_Attack_Payload>(Event) : nullptr;
    const UOstraAIStub* Attacker = Payload ? Payload->Attacker.Get() : nullptr;
    const UOstraAIStub* Agent = AgentOfInstance(Instance);
    if (!IsValid(Attacker) || !IsValid(Agent))
    {
        return false;
    }
    // Either direction is enough: the attacker targets the agent, or the agent targets the
    // attacker. Both were checked above, so a missing target, which is null, cannot match by
    // accident.
    return TargetOf(Attacker) == Agent || TargetOf(Agent) == Attacker;
}

FGameplayTag FOstraAILogicNode_Trigger_MyAttackStarted::GetEventTag() const { return TAG_OstraAI_Event_AttackStarted; }
// Shares its event with EnemyAttackStarted; only the payload's attacker tells the two apart.
bool FOstraAILogicNode_Trigger_MyAttackStarted::Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const
{
    const auto* Payload = IsListenedEvent(Event) ? PayloadAs<FOstraAI_Attack_Payload>(Event) : nullptr;
    return Payload && Payload->Attacker.Get() == AgentOfInstance(Instance);
}

FGameplayTag FOstraAILogicNode_Trigger_EnemyHitMe::GetEventTag() const { return TAG_OstraAI_Event_AttackHit; }
// The agent must be the one hit, and anything but a Friendly attitude counts, not only open
// hostility. The attitude is asked from attacker to target, as in IHitAnEnemy, so both triggers
// judge the same hit alike.
bool FOstraAILogicNode_Trigger_EnemyHitMe::Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const
{
    const auto* Payload = IsListenedEvent(Event) ? PayloadAs<FOstraAI_AttackHit_Payload>(Event) : nullptr;
    return Payload && Payload->Target.Get() == AgentOfInstance(Instance) &&
           UOstraAISubsystem::GetAttitudeOfStubs(Payload->Attacker.Get(), Payload->Target.Get()) != EOstraAIAttitude::Friendly;
}

FGameplayTag FOstraAILogicNode_Trigger_IHitAnEnemy::GetEventTag() const { return TAG_OstraAI_Event_AttackHit; }
// The counterpart of EnemyHitMe on the same event, with the agent as the attacker. Hits on
// friendly stubs are left out.
bool FOstraAILogicNode_Trigger_IHitAnEnemy::Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const
{
    const auto* Payload = IsListenedEvent(Event) ? PayloadAs<FOstraAI_AttackHit_Payload>(Event) : nullptr;
    const UOstraAIStub* Agent = AgentOfInstance(Instance);
    return Payload && Payload->Attacker.Get() == Agent && UOstraAISubsystem::GetAttitudeOfStubs(Agent, Payload->Target.Get()) != EOstraAIAttitude::Friendly;
}

FGameplayTag FOstraAILogicNode_Trigger_MyAttackWasDefended::GetEventTag() const { return TAG_OstraAI_Event_AttackDefended; }
// Looks at the attacker only; who defended, and how, makes no difference.
bool FOstraAILogicNode_Trigger_MyAttackWasDefended::Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const
{
    const auto* Payload = IsListenedEvent(Event) ? PayloadAs<FOstraAI_AttackDefended_Payload>(Event) : nullptr;
    return Payload && Payload->Attacker.Get() == AgentOfInstance(Instance);
}

FGameplayTag FOstraAILogicNode_Trigger_IDodgedAnAttack::GetEventTag() const { return TAG_OstraAI_Event_ActionFinished; }
bool FOstraAILogicNode_Trigger_IDodgedAnAttack::Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const
{
    // Dodge, parry and finished attack all listen to ActionFinished, and the payload's action tag
    // separates them.
    return IsListenedEvent(Event) && FinishedOwnDefence(Instance, Event, TAG_OstraAI_Action_Defense_Dodge);
}

FGameplayTag FOstraAILogicNode_Trigger_IParriedAnAttack::GetEventTag() const { return TAG_OstraAI_Event_ActionFinished; }
bool FOstraAILogicNode_Trigger_IParriedAnAttack::Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const
{
    return IsListenedEvent(Event) && FinishedOwnDefence(Instance, Event, TAG_OstraAI_Action_Defense_Parry);
}

FGameplayTag FOstraAINode_Trigger_IFinishedAnAttack::GetEventTag() const { return TAG_OstraAI_Event_ActionFinished; }
bool FOstraAINode_Trigger_IFinishedAnAttack::Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const
{
    const auto* Payload = IsListenedEvent(Event) ? PayloadAs<FOstraAI_Action_Payload>(Event) : nullptr;
    // Unlike the dodge and parry triggers, this one does not ask whether a damage or death
    // reaction is active. The tag must be the attack tag itself, not a child of it.
    return Payload && Payload->Stub.Get() == AgentOfInstance(Instance) && Payload->ActionTag == TAG_OstraAI_Action_Attack;
}

FGameplayTag FOstraAILogicNode_Trigger_Finisher::GetEventTag() const { return TAG_OstraAI_Event_Finisher; }
// The event may concern any stub, so the payload's stub has to be this agent.
bool FOstraAILogicNode_Trigger_Finisher::Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const
{
    return IsListenedEvent(Event) && StubPayloadIsAgent(Instance, Event);
}

FGameplayTag FOstraAILogicNode_Trigger_Pain::GetEventTag() const { return TAG_OstraAI_Event_Pain; }
bool FOstraAILogicNode_Trigger_Pain::Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const
{
    return IsListenedEvent(Event) && StubPayloadIsAgent(Instance, Event);
}

FGameplayTag FOstraAILogicNode_Trigger_HostileDetected::GetEventTag() const { return TAG_OstraAI_Event_HostileListUpdated; }
// An updated hostile list alone is not enough: the best target must differ from the current one.
// If the board picks A while A is already the target, there is no match.
bool FOstraAILogicNode_Trigger_HostileDetected::Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const
{
    const UOstraAIStub* Agent = AgentOfInstance(Instance);
    UOstraAIBoard* Board = Agent ? Agent->GetAIBoard() : nullptr;
    // The order matters for cost: a target is selected only for a fitting event and when there is
    // at least one hostile.
    return IsListenedEvent(Event) && Board && Board->NumHostiles() > 0 && Board->SelectBestCombatTarget() != Board->GetTarget();
}

// The ticket kinds differ only in label text and event tag. Their match is the same: the payload's
// ticket type must equal the TicketTypeTag set on the node.
#define OSTRA_AI_TICKET_TRIGGER_BODY(Kind, LabelText, Tag)                                                             \
    FString Kind::GetLabel() const { return LabelText + TicketTypeTag.ToString(); }                                    \
    FGameplayTag Kind::GetEventTag() const { return Tag; }                                                             \
    bool Kind::Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const         \
    {                                                                                                                  \
        return IsListenedEvent(Event) && TicketTypeIs(Event, TicketTypeTag);                                           \
    }
OSTRA_AI_TICKET_TRIGGER_BODY(FOstraAILogicNode_Trigger_TicketReceived, FString("Ticket Received: "), TAG_OstraAI_Event_TicketReceived)
OSTRA_AI_TICKET_TRIGGER_BODY(FOstraAILogicNode_Trigger_TicketLost, FString("Ticket Lost: "), TAG_OstraAI_Event_TicketLost)
OSTRA_AI_TICKET_TRIGGER_BODY(FOstraAILogicNode_Trigger_TicketRestored, FString("Ticket Restored: "), TAG_OstraAI_Event_TicketRestored)
#undef OSTRA_AI_TICKET_TRIGGER_BODY

FGameplayTag FOstraAILogicNode_Trigger_WeaponEquipped::GetEventTag() const { return TAG_OstraAI_Event_WeaponEquipped; }
// Matches when a stub other than the agent equips a weapon; the agent's own weapon change is
// ignored.
bool FOstraAILogicNode_Trigger_WeaponEquipped::Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const
{
    const auto* Payload = IsListenedEvent(Event) ? PayloadAs<FOstraAI_WeaponEquipped_Payload>(Event) : nullptr;
    return Payload && Payload->Stub.Get() != AgentOfInstance(Instance);
}

// The kinds that need nothing but their tag.
#define OSTRA_AI_TAG_ONLY_TRIGGER_BODY(Kind, Tag)                                                                      \
    FGameplayTag Kind::GetEventTag() const { return Tag; }                                                             \
    bool Kind::Matches(const FOstraAILogicTree_ProcessingInstance& Instance, const FOstraAIEvent& Event) const { return IsListenedEvent(Event); }
// Kind and event names do not always correspond: PrepareForAA listens to PrepareForVats, and
// StartedVats to StartedVatsForOther. Check the tag here before relying on a kind's name.
OSTRA_AI_TAG_ONLY_TRIGGER_BODY(FOstraAILogicNode_Trigger_HealthChanged, TAG_OstraAI_Event_HealthChanged)
OSTRA_AI_TAG_ONLY_TRIGGER_BODY(FOstraAILogicNode_Trigger_StaminaChanged, TAG_OstraAI_Event_StaminaChanged)
OSTRA_AI_TAG_ONLY_TRIGGER_BODY(FOstraAILogicNode_Trigger_NoRoomToDodge, TAG_OstraAI_Event_NoRoomToDodge)
OSTRA_AI_TAG_ONLY_TRIGGER_BODY(FOstraAILogicNode_Trigger_MoveLocationUnreachable, TAG_OstraAI_Event_MoveLocationUnreachable)
OSTRA_AI_TAG_ONLY_TRIGGER_BODY(FOstraAILogicNode_Trigger_PrepareForAA, TAG_OstraAI_Event_PrepareForVats)
OSTRA_AI_TAG_ONLY_TRIGGER_BODY(FOstraAILogicNode_Trigger_StartedVats, TAG_OstraAI_Event_StartedVatsForOther)
OSTRA_AI_TAG_ONLY_TRIGGER_BODY(FOstraAILogicNode_Trigger_ExitedVats, TAG_OstraAI_Event_ExitedVats)
#undef OSTRA_AI_TAG_ONLY_TRIGGER_BODY

void FOstraAILogicNode_Trigger_HealthChanged::Register(FOstraAILogicTree_ExecutionContext& Context) const
{
    // The base call adds the listener for later events; leaving it out would reduce the trigger to
    // the queue entry made below.
    FOstraAILogicNode_Trigger_EventBased::Register(Context);
    if (FOstraAIService_LogicTree* Service = Context.GetService())
    {
        // Besides listening, the trigger puts itself in the service's queue at once, without
        // waiting for a health event. The search keeps a repeated registration from queueing it
        // twice.
        if (std::find(Service->QueuedTriggers.begin(), Service->QueuedTriggers.end(), this) == Service->QueuedTriggers.end())
        {
            Service->QueuedTriggers.push_back(this);
        }
    }
}

// --- tag changed ----------------------------------------------------------------------------------------------------

FString FOstraAILogicNode_Trigger_TagChanged::GetLabel() const
{
    const FString TagName = Tag.ToString();
    // The checks run from the widest case to the narrowest, and the first that applies names the
    // trigger. With this flag set, the added and removed flags are not mentioned, though Register
    // still honours them.
    if (bTriggerOnAnyCountChange)
    {
        return "Tag Count Changed: " + TagName;
    }
    if (bTriggerWhenTagAdded && bTriggerWhenTagRemoved)
    {
        return "Tag Added Or Removed: " + TagName;
    }
    if (bTriggerWhenTagAdded)
    {
        return "Tag Added: " + TagName;
    }
    // Only the removed case is left at this point. With all three flags off the label reads
    // "[DISABLED]", since no tag change can then start the trigger.
    return (bTriggerWhenTagRemoved ? "Tag Removed: " : "[DISABLED] Tag Changed: ") + TagName;
}

// Hooks the trigger up to tag changes on the agent's ability system and may start it right away.
// Without instance data, ability system or service it does nothing, and Unregister then has no
// handles to remove.
void FOstraAILogicNode_Trigger_TagChanged::Register(FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNodeTrigger_TagChanged_InstanceData>(*this);
    UOstraAIStub* Agent = AgentOfContext(Context);
    UAbilitySystemComponent* AbilitySystem = Agent ? Agent->GetAbilitySystemComponent() : nullptr;
    FOstraAIService_LogicTree* Service = Context.GetService();
    if (!Data || !AbilitySystem || !Service)
    {
        return;
    }
    // Kept so that Unregister reaches the component the handlers were added to, without asking the
    // agent for it again.
    Data->AbilitySystem = AbilitySystem;
    // The handlers live no longer than the agent; Unregister removes them before the service goes.
    if (bTriggerOnAnyCountChange)
    {
        Data->AnyCountChangeHandle = AbilitySystem->RegisterGameplayTagEvent(Tag, EGameplayTagEventType::AnyCountChange)
                                         .AddWeakLambda(Agent, [this, Service](FGameplayTag, int32 NewCount) {
                                             // Suspension is checked each time the handler runs,
                                             // because it can change after registration.
                                             // CountToTrigger limits which new counts start the
                                             // trigger.
                                             if (CountToTrigger.Contains(NewCount) && CanTrigger(*Service))
                                             {
                                                 Service->StartTriggerCoroutine(*this, nullptr);
                                             }
                                         });
    }
    // This handler is added whatever the flags say; they are tested inside it.
    Data->AddedOrRemovedHandle = AbilitySystem->RegisterGameplayTagEvent(Tag, EGameplayTagEventType::NewOrRemoved)
                                     .AddWeakLambda(Agent, [this, Service](FGameplayTag, int32 NewCount) {
                                         // NewOrRemoved is raised only when the tag appears or
                                         // goes away entirely. A count going from 0 to 1 is an
                                         // addition and from 1 to 0 a removal, while 1 to 2 does
                                         // not get here.
                                         const bool bFires = (NewCount >= 1 && bTriggerWhenTagAdded) || (NewCount == 0 && bTriggerWhenTagRemoved);
                                         if (bFires && CanTrigger(*Service))
                                         {
                                             Service->StartTriggerCoroutine(*this, nullptr);
                                         }
                                     });
    // A tag the agent already has raises no event on registration, so the trigger would wait for
    // the tag to go and come back. It is started here instead, provided additions are wanted at
    // all.
    if (bCanTriggerOnRegistration && AbilitySystem->GetTagCount(Tag) > 0 && bTriggerWhenTagAdded && CanTrigger(*Service))
    {
        Service->StartTriggerCoroutine(*this, nullptr);
    }
}

// Removes both handlers from the remembered component and empties the instance data.
void FOstraAILogicNode_Trigger_TagChanged::Unregister(FOstraAILogicTree_ExecutionContext& Context) const
{
    auto* Data = Context.GetNodeInstanceData<FOstraAILogicNodeTrigger_TagChanged_InstanceData>(*this);
    if (!Data)
    {
        return;
    }
    // The component is held weakly and may be gone already; its handlers went with it, and only
    // the handles need clearing.
    if (UAbilitySystemComponent* AbilitySystem = Data->AbilitySystem.Get())
    {
        AbilitySystem->UnregisterGameplayTagEvent(Data->AddedOrRemovedHandle, Tag, EGameplayTagEventType::NewOrRemoved);
        // When bTriggerOnAnyCountChange is off, this handle was never set and is still the default
        // one.
        AbilitySystem->UnregisterGameplayTagEvent(Data->AnyCountChangeHandle, Tag, EGameplayTagEventType::AnyCountChange);
    }
    // Clearing the handles and the component means a second Unregister finds nothing to do.
    Data->AddedOrRemovedHandle = FDelegateHandle();
    Data->AnyCountChangeHandle = FDelegateHandle();
    Data->AbilitySystem.Reset();
}

// --- memory test ----------------------------------------------------------------------------------------------------

FString FOstraAILogicNode_Test_Trigger_Memory::GetDebugLabel(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup, bool bRunTimeDetail) const
{
    // The data lookup needs a non-const context, but the label only reads from it. A null context
    // gives a label with both notes empty.
    auto* Mutable = const_cast<FOstraAILogicTree_ExecutionContext*>(Context);
    const auto* Data = Mutable ? Mutable->GetNodeInstanceData<FOstraAILogicNode_Test_Trigger_Memory_InstanceData>(*this) : nullptr;
    return QS::Printf("\xE2\x9A\xA1 [Test] Hostile Detected (With Memory) | %s | %s", Data ? Data->InitializationNote.c_str() : "",
                      Data ? Data->RegistrationNote.c_str() : "");
}

// The two notes follow separate lifetimes: this one lasts as long as the instance data, the
// registration note only from Register to Unregister. The debug label prints both, so it shows
// whether the data set up here is the data Register later finds.
void FOstraAILogicNode_Test_Trigger_Memory::OnInitializeInstanceData(FInstancedStruct& InstanceData, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (auto* Data = InstanceData.GetMutablePtr<FOstraAILogicNode_Test_Trigger_Memory_InstanceData>())
    {
        Data->InitializationNote = "I'm initialized";
    }
}

void FOstraAILogicNode_Test_Trigger_Memory::OnDeinitializeInstanceData(FOstraAILogicTree_ExecutionContext& Context, FInstancedStruct& InstanceData) const
{
    if (auto* Data = InstanceData.GetMutablePtr<FOstraAILogicNode_Test_Trigger_Memory_InstanceData>())
    {
        Data->InitializationNote.clear();
    }
}

void FOstraAILogicNode_Test_Trigger_Memory::Register(FOstraAILogicTree_ExecutionContext& Context) const
{
    if (auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Test_Trigger_Memory_InstanceData>(*this))
    {
        Data->RegistrationNote = "I'm registered";
    }
}

// Clears only its own note, so the label still shows the initialization note after unregistering.
void FOstraAILogicNode_Test_Trigger_Memory::Unregister(FOstraAILogicTree_ExecutionContext& Context) const
{
    if (auto* Data = Context.GetNodeInstanceData<FOstraAILogicNode_Test_Trigger_Memory_InstanceData>(*this))
    {
        Data->RegistrationNote.clear();
    }
}

// --- situation occurred ---------------------------------------------------------------------------------------------

namespace
{
// The processors of the entry's situations that exist, in the entry's order.
std::vector<UOstraAISituationProcessor*> ProcessorsForEntry(const FOstraAIHandledSituations& Entry)
{
    std::vector<UOstraAISituationProcessor*> Out;
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const UOstraAIReactionsController* Reactions = AI ? AI->GetReactionsController() : nullptr;
    // Without a reactions controller the loop runs over an empty container, so the body never uses
    // a null Reactions.
    for (const FGameplayTag& Situation : Reactions ? Entry.Situations : FGameplayTagContainer())
    {
        // A situation without a processor is skipped, so the result can be shorter than the
        // entry's list.
        if (UOstraAISituationProcessor* Processor = Reactions->FindProcessor(Situation))
        {
            Out.push_back(Processor);
        }
    }
    return Out;
}
} // namespace

void FOstraAILogicNode_Trigger_SituationOccurred::PostLoad(const UOstraGenericTree* Tree)
{
    FOstraAILogicNode_Trigger::PostLoad(Tree);
    // Gives the entry its way back to this node. It has to be set before Register hands Config to
    // the processors.
    Config.OwnerNode = this;
}

FString FOstraAILogicNode_Trigger_SituationOccurred::GetLabel() const
{
    FString Description = Config.GetDescription();
    static constexpr std::string_view NoReaction = "No Reaction";
    // Each search resumes where the last replacement began. The new text does not contain "No
    // Reaction", so the loop ends; "Foo: No Reaction" comes out as "Situation: Foo: Internal LT
    // Node".
    for (size_t Found = Description.find(NoReaction); Found != FString::npos; Found = Description.find(NoReaction, Found))
    {
        Description.replace(Found, NoReaction.size(), "Internal LT Node");
    }
    return "Situation: " + Description;
}

// One Config is registered with every processor found for its situations. Without a service the
// list is empty and nothing happens.
void FOstraAILogicNode_Trigger_SituationOccurred::Register(FOstraAILogicTree_ExecutionContext& Context) const
{
    FOstraAIService_LogicTree* Service = Context.GetService();
    for (UOstraAISituationProcessor* Processor : Service ? ProcessorsForEntry(Config) : std::vector<UOstraAISituationProcessor*>())
    {
        Processor->RegisterReaction(*Service, Config);
    }
}

// Registration goes by service, but removal goes by agent and Config. The processors are looked up
// again here, so Config's situations must be the same as at registration, or a processor would
// keep the entry.
void FOstraAILogicNode_Trigger_SituationOccurred::Unregister(FOstraAILogicTree_ExecutionContext& Context) const
{
    const UOstraAIStub* Agent = AgentOfContext(Context);
    for (UOstraAISituationProcessor* Processor : Agent ? ProcessorsForEntry(Config) : std::vector<UOstraAISituationProcessor*>())
    {
        Processor->UnregisterReaction(Agent, Config);
    }
}
