/*
 * Quest graph nodes that decide where the flow goes next: joins, a one-time latch, a gate,
 * branches on a condition, a fact or hunger, and a pause that waits. Activate receives the input
 * that arrived and picks an output by pin name or by index. The joins, the latch and the gate keep
 * their memory in the quest helper under the node's key, so they read it, change it and store it
 * back within one call. The pause is the one that waits: it tests its condition, then watches it
 * and the day phase, and a wake-up tests again before an output fires.
 */
#include "Conditions/QuestConditionType.h"
#include "FactsDB.h"
#include "Quest/QuestNodeAND.h"
#include "Quest/QuestNodeBranch.h"
#include "Quest/QuestNodeDoOnce.h"
#include "Quest/QuestNodeGate.h"
#include "Quest/QuestNodeMultiFactIntBranch.h"
#include "Quest/QuestNodeOR.h"
#include "Quest/QuestNodePause.h"
#include "Quest/QuestNodeVampireHungerLevelBranch.h"
#include "QuestHelperInterface.h"
#include "QuestSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "VampireHungerSubsystem.h"
#include "_New/QuestGraphInstance.h"
#include "Core/StringUtils.h"
#include "Framework/GameInstance.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <limits>

QS_IMPLEMENT_CLASS(UQuestNodeAND, "Quillstone", [](auto& C) { QS_PROPERTY(C, bOneInvocation); })
QS_IMPLEMENT_CLASS(UQuestNodeOR, "Quillstone", [](auto& C) { QS_PROPERTY(C, bOneInvocation); })
QS_IMPLEMENT_CLASS(UQuestNodeDoOnce, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeGate, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeBranch, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Condition, EPropertyFlags::Instanced);
    QS_PROPERTY(C, DayPhaseCondition);
})
QS_IMPLEMENT_CLASS(UQuestNodePause, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Condition, EPropertyFlags::Instanced);
    QS_PROPERTY(C, DayPhaseCondition);
})
QS_IMPLEMENT_CLASS(UQuestNodeMultiFactIntBranch, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Fact);
    QS_PROPERTY(C, Values);
})
QS_IMPLEMENT_CLASS(UUQuestNodeVampireHungerLevelBranch, "Quillstone")

namespace
{
// Nodes finish without firing through an index no output has.
constexpr int32 NoOutput = std::numeric_limits<int32>::max();

// Null when the node has no quest system yet, so callers have to test the result before asking it
// for a subsystem.
UGameInstance* NodeGameInstance(const UQuestNode& Node)
{
    const UQuestSystemInterface* System = Node.GetQuestSystem();
    return System ? System->GetGameInstance() : nullptr;
}

UTimeSystemInterface* NodeClock(const UQuestNode& Node)
{
    UGameInstance* GameInstance = NodeGameInstance(Node);
    return GameInstance ? Cast<UTimeSystemInterface>(GameInstance->GetSubsystemBase(UTimeSystemInterface::StaticClass())) : nullptr;
}

void AddNumberedInputs(UQuestNode& Node)
{
    Node.AddInputPin(FName("0"));
    Node.AddInputPin(FName("1"));
}
} // namespace

// A node that accepts both phases passes without a clock. A phase-limited one fails when the game
// instance or the time system is missing, so OnlyDay and OnlyNight are both unmet in that case.
bool IsDayPhaseConditionMet(EDayPhaseCondition Condition, const UGameInstance* GameInstance)
{
    if (Condition == EDayPhaseCondition::BothDayAndNight)
    {
        return true;
    }
    const auto* Clock = GameInstance ? Cast<UTimeSystemInterface>(GameInstance->GetSubsystemBase(UTimeSystemInterface::StaticClass())) : nullptr;
    if (!Clock)
    {
        return false;
    }
    return Condition == EDayPhaseCondition::OnlyDay ? Clock->IsDay() : Clock->IsNight();
}

// --- AND ---

UQuestNodeAND::UQuestNodeAND()
{
    AddNumberedInputs(*this);
    AddOutputPin(FName("Out"));
}

// Collects arrivals as bits in a saved mask and fires once the mask covers the input pins. With
// two inputs the full mask is 3: input 0 stores 1 and nothing fires, input 1 makes it 3 and Out
// fires. The mask is not cleared by firing, so without bOneInvocation a later input fires Out
// again.
void UQuestNodeAND::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UQuestHelperInterface* Helper = GetQuestHelper(this);
    if (!Helper || Activation.InputIndex < 0)
    {
        return;
    }
    FAndNodeSaveData Join = Helper->GetAndNodeSaveData(GetNodeKey());
    Join.InputMask |= 1u << (uint32(Activation.InputIndex) % 32u);
    const int32 InputCount = std::min<int32>(int32(Inputs.size()), 32);
    // Shifting a 32-bit value by 32 is undefined in C++, so a full set of 32 pins gets its mask as
    // a constant. Three pins give (1 << 3) - 1 = 7.
    const uint32 All = InputCount >= 32 ? 0xFFFFFFFFu : (1u << uint32(InputCount)) - 1u;
    if ((Join.InputMask & All) == All && !(bOneInvocation && Join.bFired))
    {
        if (bOneInvocation)
        {
            Join.bFired = true;
        }
        Activation.TriggerOutput("Out");
    }
    // Join is a local copy, so it is stored even when nothing fired; without this the next input
    // would not know about this one. The setter receives no separate key, so pass back the record
    // read above, not a newly built one.
    Helper->SetAndNodeSaveData(Join);
}

// Dropping the record forgets both the arrivals and the bFired latch, so a later activation has to
// collect its inputs anew.
void UQuestNodeAND::Deactivate(FQuestRunContext& Context, ENodeGraphState State)
{
    if (UQuestHelperInterface* Helper = GetQuestHelper(this))
    {
        Helper->RemoveAndNodeSaveData(GetNodeKey());
    }
    Super::Deactivate(Context, State);
}

// --- OR ---

UQuestNodeOR::UQuestNodeOR()
{
    AddNumberedInputs(*this);
    AddOutputPin(FName("Out"));
}

// Lets any valid input through and counts the passes. With bOneInvocation the first input finds a
// count of 0, fires and leaves 1, and later inputs find 1 and are held back.
void UQuestNodeOR::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UQuestHelperInterface* Helper = GetQuestHelper(this);
    if (!Helper)
    {
        return;
    }
    FOrNodeSaveData Count = Helper->GetOrNodeSaveData(GetNodeKey());
    if (Activation.InputIndex >= 0 && (!bOneInvocation || Count.Count == 0))
    {
        Activation.TriggerOutput("Out");
        ++Count.Count;
    }
    Helper->SetOrNodeSaveData(Count);
}

// --- do once ---

UQuestNodeDoOnce::UQuestNodeDoOnce()
{
    AddInputPin(FName("Enter"));
    AddInputPin(FName("Reset"));
    AddOutputPin(FName("Out"));
}

// Reuses the OR node's save record as a latch: Count 0 means Enter may still pass, 1 means it has
// passed. Outside normal mode the latch still changes, but no output fires, so replaying an input
// restores the state without running the following nodes again.
void UQuestNodeDoOnce::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UQuestHelperInterface* Helper = GetQuestHelper(this);
    if (!Helper)
    {
        return;
    }
    FOrNodeSaveData Done = Helper->GetOrNodeSaveData(GetNodeKey());
    const bool bNormal = Context.Mode == EQuestActivationMode::Normal;
    if (Activation.IsInput("Enter"))
    {
        // A second Enter before a Reset falls through here with no result set and the latch
        // unchanged.
        if (Done.Count == 0)
        {
            Done.Count = 1;
            if (bNormal)
            {
                Activation.TriggerOutput("Out");
            }
        }
    }
    else if (Activation.IsInput("Reset"))
    {
        Done.Count = 0;
        if (bNormal)
        {
            // Reset rearms the latch and ends there; the next Enter is what fires Out.
            Activation.SetResult(NoOutput);
        }
    }
    Helper->SetOrNodeSaveData(Done);
}

// --- gate ---

UQuestNodeGate::UQuestNodeGate()
{
    AddInputPin(FName("In"));
    AddInputPin(FName("Open"));
    AddInputPin(FName("Close"));
    AddOutputPin(FName("Out"));
}

// A gate is open unless its key is in the helper's closed set, so a new gate lets In through. Open
// and Close change just that set. An In that meets a closed gate is not remembered, and opening
// the gate later does not release it.
void UQuestNodeGate::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UQuestHelperInterface* Helper = GetQuestHelper(this);
    if (!Helper)
    {
        return;
    }
    const FQuestNodeKey Key = GetNodeKey();
    if (Activation.IsInput("In"))
    {
        if (!Helper->DoesClosedGateNodeIdExist(Key) && Context.Mode == EQuestActivationMode::Normal)
        {
            // The true argument is also what the time nodes pass when they fire Out and go on
            // waiting for something else.
            Activation.TriggerOutput("Out", true);
        }
    }
    else if (Context.Mode != EQuestActivationMode::Normal)
    {
        // A load replays the input the gate first waited at; the gate's state after it is the saved one.
        return;
    }
    else if (Activation.IsInput("Open"))
    {
        Helper->RemoveClosedGateNodeId(Key);
    }
    else if (Activation.IsInput("Close"))
    {
        Helper->AddClosedGateNodeId(Key);
    }
}

// --- branch ---

UQuestNodeBranch::UQuestNodeBranch()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("True"));
    AddOutputPin(FName("False"));
}

// Takes False when there is no condition or the day phase does not fit. The phase is tested first,
// so in the wrong phase the condition is not evaluated at all.
void UQuestNodeBranch::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    const bool bTrue = Condition && IsDayPhaseConditionMet(DayPhaseCondition, NodeGameInstance(*this)) && Condition->EvaluateCondition();
    Activation.TriggerOutput(bTrue ? "True" : "False");
}

void UQuestNodeBranch::Deactivate(FQuestRunContext& Context, ENodeGraphState State)
{
    if (Condition)
    {
        Condition->EndEvaluation(Context);
    }
    Super::Deactivate(Context, State);
}

// --- pause ---

UQuestNodePause::UQuestNodePause()
{
    AddInputPin(FName("In"));
    AddInputPin(FName("Stop"));
    AddOutputPin(FName("Success"));
    AddOutputPin(FName("Stopped"));
}

UClass* UQuestNodePause::GetControllerClass() const { return Condition ? Condition->GetControllerClass() : nullptr; }

bool UQuestNodePause::IsDayPhaseMatching() const { return IsDayPhaseConditionMet(DayPhaseCondition, NodeGameInstance(*this)); }

// Stop leads straight to Stopped. In first tries to succeed at once, and only when that fails does
// it subscribe to the clock and start watching the condition. Without a condition it fires
// nothing.
void UQuestNodePause::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    if (!Activation.IsInput("In"))
    {
        if (Activation.IsInput("Stop"))
        {
            Activation.TriggerOutput("Stopped");
        }
        return;
    }
    if (!Condition)
    {
        return;
    }
    auto* Instance = Cast<UQuestGraphInstance>(GraphInstance);
    if (Context.Mode == EQuestActivationMode::Restore)
    {
        // Has to run before the test below, so that the test sees the condition as the restore
        // left it.
        Condition->OnRestore(Context, Instance);
    }
    if (IsDayPhaseMatching() && Condition->EvaluateCondition())
    {
        Activation.TriggerOutput("Success");
        return;
    }
    // A pause that accepts both phases has no need of phase changes. The handle test keeps a
    // second In during the wait from subscribing twice, which would leave the first subscription
    // without a handle to remove it by.
    if (DayPhaseCondition != EDayPhaseCondition::BothDayAndNight && !DayPhaseHandle.IsValid())
    {
        if (UTimeSystemInterface* Clock = NodeClock(*this))
        {
            DayPhaseHandle = Clock->AddOnDayPhaseChanged(TDelegate<void(EDayPhase)>::CreateUObject(this, &UQuestNodePause::OnDayPhaseChanged));
        }
    }
    Condition->StartWatching(Context, Instance);
}

// A wake-up is a hint, not proof: except for the death of the observed character, the condition
// and the phase are tested again here, and the node keeps waiting if the condition does not hold.
void UQuestNodePause::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == WakeObservedCharacterDied)
    {
        Activation.TriggerOutput("Stopped");
        return;
    }
    if (!Condition || !Condition->EvaluateCondition())
    {
        return;
    }
    if (IsDayPhaseMatching())
    {
        Activation.TriggerOutput("Success");
    }
    else if (Condition->IsFinal())
    {
        // Latched in the wrong phase: it has to happen again in the right one.
        Condition->ForceEvaluatingConditionToFalse();
    }
}

// Covers a condition that became true in the wrong phase and stays true, where the condition
// itself may have nothing new to report. There is no activation here to fire an output through, so
// it wakes the node and OnWakeUp fires Success.
void UQuestNodePause::OnDayPhaseChanged(EDayPhase)
{
    if (Condition && IsDayPhaseMatching() && Condition->EvaluateCondition())
    {
        WakeUpQuestNode(this, -1);
    }
}

// Ends the watching started in Activate. The clock subscription and the evaluation itself are
// ended in Deactivate.
void UQuestNodePause::OnFinished(FQuestRunContext& Context, FGraphInstance* GraphInstance)
{
    if (Condition)
    {
        Condition->StopWatching(Context);
    }
    Super::OnFinished(Context, GraphInstance);
}

void UQuestNodePause::UnbindDayPhase()
{
    if (!DayPhaseHandle.IsValid())
    {
        return;
    }
    if (UTimeSystemInterface* Clock = NodeClock(*this))
    {
        Clock->RemoveOnDayPhaseChanged(DayPhaseHandle);
    }
    // Reset even if the clock is gone, because Activate subscribes again only while the handle is
    // invalid.
    DayPhaseHandle.Reset();
}

void UQuestNodePause::Deactivate(FQuestRunContext& Context, ENodeGraphState State)
{
    UnbindDayPhase();
    if (Condition)
    {
        Condition->EndEvaluation(Context);
    }
    Super::Deactivate(Context, State);
}

// --- multi-fact branch ---

UQuestNodeMultiFactIntBranch::UQuestNodeMultiFactIntBranch()
{
    AddInputPin(FName("In"));
    RefreshOutputs();
}

void UQuestNodeMultiFactIntBranch::PostLoad()
{
    Super::PostLoad();
    // The constructor built the pins before the saved Values were read, so they are rebuilt from
    // the loaded list.
    RefreshOutputs();
}

// Keeps output i matched to Values[i], with Default last. Values of 3 and 7 give the pins "3", "7"
// and "Default" at 0, 1 and 2. Activate depends on this order because it answers with an index.
void UQuestNodeMultiFactIntBranch::RefreshOutputs()
{
    Outputs.clear();
    for (int32 Value : Values)
    {
        AddOutputPin(FName(QS::Printf("%d", Value)));
    }
    AddOutputPin(FName("Default"));
}

void UQuestNodeMultiFactIntBranch::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Catches a list whose length changed since the pins were built; a changed value at the same
    // length does not show here.
    if (Outputs.size() != Values.size() + 1)
    {
        RefreshOutputs();
    }
    const UFactsDB* Facts = GetFactsDB();
    if (!Facts || !Fact.Tag.IsValid())
    {
        ReportError(FText::FromString("Fact's tag is invalid."));
        Activation.TriggerOutput("Default");
        return;
    }
    const int32 Value = Facts->FactGetInt(Fact.Tag);
    const auto Found = std::find(Values.begin(), Values.end(), Value);
    // With values 3 and 7, a fact of 7 gives index 1, and a fact of 5 gives 2, the Default pin. If
    // a value is listed twice, the first pin wins.
    Activation.SetResult(Found == Values.end() ? int32(Values.size()) : int32(Found - Values.begin()));
}

// --- vampire hunger ---

UUQuestNodeVampireHungerLevelBranch::UUQuestNodeVampireHungerLevelBranch()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("Low"));
    AddOutputPin(FName("Medium"));
    AddOutputPin(FName("High"));
}

void UUQuestNodeVampireHungerLevelBranch::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UGameInstance* GameInstance = NodeGameInstance(*this);
    const auto* Hunger = GameInstance ? GameInstance->GetSubsystem<UVampireHungerSubsystem>() : nullptr;
    // Without a game instance or hunger subsystem the level counts as Low, so the graph still
    // moves on.
    const EVampireHunger Level = Hunger ? Hunger->GetVampireHungerLevel() : EVampireHunger::Low;
    Activation.TriggerOutput(Level == EVampireHunger::High ? "High" : Level == EVampireHunger::Medium ? "Medium" : "Low");
}
