// The nodes that steer a graph's execution: joins, the gate, fan-outs, the counter, the timer, the checkpoint and
// the pass-through nodes.
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "FlowAsset.h"
#include "FlowSaveGame.h"
#include "FlowSubsystem.h"
#include "Framework/World.h"
#include "Nodes/FlowNode_Checkpoint.h"
#include "Nodes/FlowNode_Counter.h"
#include "Nodes/FlowNode_ExecutionMultiGate.h"
#include "Nodes/FlowNode_ExecutionSequence.h"
#include "Nodes/FlowNode_Log.h"
#include "Nodes/FlowNode_LogicalAND.h"
#include "Nodes/FlowNode_LogicalAND3.h"
#include "Nodes/FlowNode_LogicalAND4.h"
#include "Nodes/FlowNode_LogicalOR.h"
#include "Nodes/FlowNode_Placeholder.h"
#include "Nodes/FlowNode_RandomPath3.h"
#include "Nodes/FlowNode_Reroute.h"
#include "Nodes/FlowNode_Timer.h"
#include "Object/ClassRegistration.h"
#include "SaveGame/SaveGameStatics.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <set>

// Turns a signal on a named input pin into signals on output pins by joining, gating, counting,
// delaying or choosing a path. ExecuteInput does the work. Passing true to TriggerOutput or
// TriggerFirstOutput finishes the node first, so Cleanup has wiped the run state before the signal
// moves on, and a graph that loops back finds a fresh node. Run state that must outlive a save is
// flagged SaveGame in the registrations below, and OnLoad picks the work up again where a kind
// needs it. FindSavedValueOutOfRange vets such state and returns an empty string when it fits.
QS_IMPLEMENT_CLASS(UFlowNode_LogicalAND, "Flow", [](auto& C) { QS_PROPERTY(C, ExecutedInputNames, EPropertyFlags::SaveGame); })
QS_IMPLEMENT_CLASS(UFlowNode_LogicalANDTwoOutputs, "Flow", [](auto& C) { QS_PROPERTY(C, ExecutedInputNames, EPropertyFlags::SaveGame); })
QS_IMPLEMENT_CLASS(UFlowNode_LogicalAND3, "Flow")
QS_IMPLEMENT_CLASS(UFlowNode_LogicalAND4, "Flow")
QS_IMPLEMENT_CLASS(UFlowNode_LogicalOR, "Flow", [](auto& C) {
    // Closing the gate happens during play, so this flag is saved along with the count;
    // ExecutionLimit is a setting and carries no SaveGame flag.
    QS_PROPERTY(C, bEnabled, EPropertyFlags::SaveGame);
    QS_PROPERTY(C, ExecutionLimit);
    QS_PROPERTY(C, ExecutionCount, EPropertyFlags::SaveGame);
})
QS_IMPLEMENT_CLASS(UFlowNode_ExecutionSequence, "Flow", [](auto& C) {
    QS_PROPERTY(C, bSavePinExecutionState);
    QS_PROPERTY(C, ExecutedConnections, EPropertyFlags::SaveGame);
})
QS_IMPLEMENT_CLASS(UFlowNode_ExecutionMultiGate, "Flow", [](auto& C) {
    QS_PROPERTY(C, bRandom);
    QS_PROPERTY(C, bLoop);
    QS_PROPERTY(C, StartIndex);
    QS_PROPERTY(C, NextOutput, EPropertyFlags::SaveGame);
    QS_PROPERTY(C, Completed, EPropertyFlags::SaveGame);
})
QS_IMPLEMENT_CLASS(UFlowNode_RandomPath, "Flow", [](auto& C) { QS_PROPERTY(C, bNoRepetition); })
QS_IMPLEMENT_CLASS(UFlowNode_RandomPath3, "Flow")
QS_IMPLEMENT_CLASS(UFlowNode_Counter, "Flow", [](auto& C) {
    QS_PROPERTY(C, Goal);
    QS_PROPERTY(C, CurrentSum, EPropertyFlags::SaveGame);
})
QS_IMPLEMENT_CLASS(UFlowNode_Timer, "Flow", [](auto& C) {
    QS_PROPERTY(C, CompletionTime);
    QS_PROPERTY(C, StepTime);
    QS_PROPERTY(C, SumOfSteps, EPropertyFlags::SaveGame);
    // The timer handles are not registered. OnSave turns them into these two remaining times, and
    // OnLoad builds new timers from them.
    QS_PROPERTY(C, RemainingCompletionTime, EPropertyFlags::SaveGame);
    QS_PROPERTY(C, RemainingStepTime, EPropertyFlags::SaveGame);
    C.template Function<&UFlowNode_Timer::OnStep>("OnStep");
    C.template Function<&UFlowNode_Timer::OnCompletion>("OnCompletion");
})
QS_IMPLEMENT_CLASS(UFlowNode_Checkpoint, "Flow")
QS_IMPLEMENT_CLASS(UFlowNode_Reroute, "Flow")
QS_IMPLEMENT_CLASS(UFlowNode_Log, "Flow", [](auto& C) {
    QS_PROPERTY(C, Message);
    QS_PROPERTY(C, Verbosity);
    QS_PROPERTY(C, bPrintToScreen);
    QS_PROPERTY(C, Duration);
    QS_PROPERTY(C, TextColor);
})
QS_IMPLEMENT_CLASS(UFlowNode_Placeholder, "Flow")

namespace
{
// Pins "0" to "LastIndex".
std::vector<FFlowPin> NumberedFlowPins(int32 LastIndex)
{
    std::vector<FFlowPin> Pins;
    for (int32 Index = 0; Index <= LastIndex; ++Index)
    {
        Pins.emplace_back(FName(std::to_string(Index)));
    }
    return Pins;
}

// For kinds where pass-through makes no sense as a mode of its own: OnPassThrough fires every
// connected output, which on a multi gate would open all paths at once instead of one.
const std::vector<EFlowSignalMode> LogicModesWithoutPassThrough{EFlowSignalMode::Enabled, EFlowSignalMode::Disabled};

// A pin name that reads as a number: an optional sign, then digits with at most one decimal point.
bool IsNumericPinName(const FName& PinName)
{
    const FString Text = PinName.ToString();
    size_t Index = !Text.empty() && (Text[0] == '+' || Text[0] == '-') ? 1 : 0;
    if (Index == Text.size())
    {
        return false;
    }
    bool bSeenPoint = false;
    for (; Index < Text.size(); ++Index)
    {
        if (Text[Index] == '.' && !bSeenPoint)
        {
            bSeenPoint = true;
        }
        else if (!std::isdigit(static_cast<unsigned char>(Text[Index])))
        {
            // The cast matters: std::isdigit is undefined for negative values, which a plain char
            // can hold for non-ASCII text.
            return false;
        }
    }
    return true;
}

const FName NAME_True("True");
const FName NAME_False("False");
} // namespace

// --- joins ---

UFlowNode_LogicalAND::UFlowNode_LogicalAND() { InputPins = NumberedFlowPins(1); }

// The names form a set, so pulsing one input twice counts once. With inputs 0 and 1, the pulses 0,
// 0, 1 fire the output on the third. Comparing sizes is enough because ReceiveSignal drops names
// that are not input pins.
void UFlowNode_LogicalAND::ExecuteInput(const FName& PinName)
{
    ExecutedInputNames.insert(PinName);
    if (ExecutedInputNames.size() == InputPins.size())
    {
        // Finishing runs Cleanup, which empties the set, so the join can be used again from the
        // start.
        TriggerFirstOutput(true);
    }
}

void UFlowNode_LogicalAND::Cleanup() { ExecutedInputNames.clear(); }

UFlowNode_LogicalANDTwoOutputs::UFlowNode_LogicalANDTwoOutputs() : UFlowNode_LogicalANDTwoOutputs(1) {}

// LastIndex is the highest pin number, not the pin count: 2 gives the three inputs 0, 1 and 2.
UFlowNode_LogicalANDTwoOutputs::UFlowNode_LogicalANDTwoOutputs(int32 LastIndex)
{
    InputPins = NumberedFlowPins(LastIndex);
    OutputPins = {FFlowPin(NAME_True), FFlowPin(NAME_False)};
}

// Answers each pulse at once instead of waiting. With three inputs, pulses on 0, 1 and 2 give
// False, False, True. The node does not finish here, so the set is kept and a further pulse on any
// input gives True again until Cleanup runs.
void UFlowNode_LogicalANDTwoOutputs::ExecuteInput(const FName& PinName)
{
    ExecutedInputNames.insert(PinName);
    TriggerOutput(ExecutedInputNames.size() == InputPins.size() ? NAME_True : NAME_False);
}

void UFlowNode_LogicalANDTwoOutputs::Cleanup() { ExecutedInputNames.clear(); }

UFlowNode_LogicalAND3::UFlowNode_LogicalAND3() : UFlowNode_LogicalANDTwoOutputs(2) {}
UFlowNode_LogicalAND4::UFlowNode_LogicalAND4() : UFlowNode_LogicalANDTwoOutputs(3) {}

// --- the gate ---

const FName UFlowNode_LogicalOR::EnablePin{"Enable"};
const FName UFlowNode_LogicalOR::DisablePin{"Disable"};

// The numbered pins carry the signal and the two named pins operate the gate. Further signal
// inputs need numeric names, or ExecuteInput ignores them.
UFlowNode_LogicalOR::UFlowNode_LogicalOR()
{
    InputPins = NumberedFlowPins(1);
    FFlowPin Enable(EnablePin);
    Enable.PinToolTip = "Enabling resets Execution Count";
    FFlowPin Disable(DisablePin);
    Disable.PinToolTip = "Disabling resets Execution Count";
    InputPins.push_back(Enable);
    InputPins.push_back(Disable);
}

// Control pins are handled first and pass no signal on. A numbered pin passes while the gate is
// open: with ExecutionLimit 2, the first two pulses go through, the second also closes the gate,
// and a third is dropped until Enable arrives.
void UFlowNode_LogicalOR::ExecuteInput(const FName& PinName)
{
    if (PinName == EnablePin)
    {
        // The count is reset only when the gate goes from closed to open. Enable on an open gate
        // keeps the count, so it does not extend the limit.
        if (!bEnabled)
        {
            ExecutionCount = 0;
            bEnabled = true;
        }
        return;
    }
    if (PinName == DisablePin)
    {
        // Disable on a closed gate does nothing, not even finish the node.
        if (bEnabled)
        {
            bEnabled = false;
            ExecutionCount = 0;
            Finish();
        }
        return;
    }
    if (!bEnabled || !IsNumericPinName(PinName))
    {
        return;
    }
    ++ExecutionCount;
    // A limit of 0 or less means no limit. The gate closes before the output fires, so a signal
    // that comes back through a loop already finds it closed.
    if (ExecutionLimit > 0 && ExecutionCount == ExecutionLimit)
    {
        bEnabled = false;
    }
    TriggerFirstOutput(true);
}

// --- fan-outs ---

UFlowNode_ExecutionSequence::UFlowNode_ExecutionSequence()
{
    OutputPins = NumberedFlowPins(1);
    AllowedSignalModes = LogicModesWithoutPassThrough;
}

// Without saved pin state, one signal fires the outputs in pin order and the node finishes. With
// it, the node does not finish here, so it stays active and keeps its record of targets already
// reached.
void UFlowNode_ExecutionSequence::ExecuteInput(const FName& PinName)
{
    if (bSavePinExecutionState)
    {
        ExecuteNewConnections();
        return;
    }
    // Iterating over a copy keeps the loop valid should something reached by a triggered output
    // change this node's pins.
    const std::vector<FFlowPin> Pins = OutputPins;
    for (const FFlowPin& Pin : Pins)
    {
        TriggerOutput(Pin.PinName);
    }
    Finish();
}

// LoadInstance has already read ExecutedConnections by now, so an output wired to a node that is
// not in the saved record fires on load, while targets reached before the save are not run again.
void UFlowNode_ExecutionSequence::OnLoad() { ExecuteNewConnections(); }

// Progress is kept by target node id, not by pin name. If outputs 0 and 1 led to nodes A and B
// when the game was saved, and an added output 2 leads to C, then only output 2 fires.
void UFlowNode_ExecutionSequence::ExecuteNewConnections()
{
    const std::vector<FFlowPin> Pins = OutputPins;
    for (const FFlowPin& Pin : Pins)
    {
        const auto Connection = Connections.find(Pin.PinName);
        const FGuid Target = Connection != Connections.end() ? Connection->second.NodeGuid : FGuid();
        // The insert both tests and records. Recording before triggering stops a signal that loops
        // back into this node from firing the same target again.
        if (ExecutedConnections.insert(Target).second)
        {
            TriggerOutput(Pin.PinName);
        }
    }
}

const FName UFlowNode_ExecutionMultiGate::ResetPin{"Reset"};

UFlowNode_ExecutionMultiGate::UFlowNode_ExecutionMultiGate()
{
    FFlowPin Reset(ResetPin);
    Reset.PinToolTip = "Finish work of this node.\r\nCalling In input will start triggering output pins once again.";
    InputPins = {FFlowPin(FlowPins::DefaultInput), Reset};
    OutputPins = NumberedFlowPins(1);
    AllowedSignalModes = LogicModesWithoutPassThrough;
}

// Opens one output per In signal and marks it in Completed. In order, with three outputs and
// StartIndex 1, the signals go to 1, 2 and 0. After that further signals are dropped until Reset,
// unless bLoop finishes the node and so starts a new round.
void UFlowNode_ExecutionMultiGate::ExecuteInput(const FName& PinName)
{
    if (PinName == ResetPin)
    {
        // Finishing runs Cleanup, which forgets the opened outputs and puts the order back to the
        // first output.
        Finish();
        return;
    }
    if (PinName != FlowPins::DefaultInput)
    {
        return;
    }
    // The marks are sized on the first signal of a round, so the list follows the outputs the node
    // has at that time. An empty list therefore means that no round has begun.
    if (Completed.empty())
    {
        Completed.assign(OutputPins.size(), 0);
    }
    // Ends here once each output has had its turn. It also catches a node without outputs, whose
    // list stays empty, so the random choice below always has at least one open entry.
    if (std::ranges::find(Completed, uint8(0)) == Completed.end())
    {
        return;
    }
    // StartIndex counts only for the first signal of a round, while nothing is marked. A negative
    // or too large value is ignored, leaving the order to begin at NextOutput or at random.
    const bool bStartApplies = std::ranges::find(Completed, uint8(1)) == Completed.end() && StartIndex >= 0 && size_t(StartIndex) < Completed.size();
    int32 Chosen = 0;
    if (!bRandom)
    {
        if (bStartApplies)
        {
            NextOutput = StartIndex;
        }
        Chosen = NextOutput;
        // Wraps past the last output, so a round begun in the middle still reaches the earlier
        // ones: with three outputs, 2 is followed by 0. The empty case avoids a division by zero.
        NextOutput = OutputPins.empty() ? 0 : (Chosen + 1) % int32(OutputPins.size());
    }
    else if (bStartApplies)
    {
        Chosen = StartIndex;
    }
    else
    {
        // Drawing from the unmarked outputs alone means one draw is enough and no output repeats
        // within a round.
        std::vector<int32> Open;
        for (size_t Index = 0; Index < Completed.size(); ++Index)
        {
            if (!Completed[Index])
            {
                Open.push_back(int32(Index));
            }
        }
        Chosen = Open[size_t(UFlowNode_RandomPath::RandomIndex(int32(Open.size())))];
    }
    // A saved state from a graph whose outputs changed since may point past the outputs.
    if (Chosen < 0 || size_t(Chosen) >= Completed.size())
    {
        return;
    }
    // Marked before triggering, so a signal that loops back into In moves on to another output
    // instead of opening this one again.
    Completed[size_t(Chosen)] = 1;
    if (size_t(Chosen) < OutputPins.size())
    {
        TriggerOutput(OutputPins[size_t(Chosen)].PinName);
    }
    if (bLoop && std::ranges::find(Completed, uint8(0)) == Completed.end())
    {
        Finish();
    }
}

void UFlowNode_ExecutionMultiGate::Cleanup()
{
    NextOutput = 0;
    Completed.clear();
}

UFlowNode_RandomPath::UFlowNode_RandomPath() : UFlowNode_RandomPath(1) {}
UFlowNode_RandomPath::UFlowNode_RandomPath(int32 LastIndex) { OutputPins = NumberedFlowPins(LastIndex); }
UFlowNode_RandomPath3::UFlowNode_RandomPath3() : UFlowNode_RandomPath(2) {}

// Count must be at least 1, since 0 would yield -1. The 15 random bits give 0 to 1 with both ends
// included: for Count 3, a draw of 16384 gives about 1.5 and so index 1, while 32767 gives exactly
// 3, which the minimum brings back to 2.
int32 UFlowNode_RandomPath::RandomIndex(int32 Count)
{
    const float Unit = float(FMath::Rand() & 0x7fff) / 32767.0f;
    return std::min(int32(Unit * float(Count)), Count - 1);
}

// Picks one output per signal and does not finish the node. The last choice lives in the subsystem
// under NodeGuid, not in the node, so nodes with the same id share it and Cleanup does not clear
// it. Without a subsystem, repeats cannot be ruled out.
void UFlowNode_RandomPath::ExecuteInput(const FName& PinName)
{
    const int32 Count = int32(OutputPins.size());
    if (Count == 0)
    {
        return;
    }
    UFlowSubsystem* Subsystem = GetFlowSubsystem();
    std::optional<int32> Last;
    if (Subsystem)
    {
        if (const auto Found = Subsystem->RandomPathSelections.find(NodeGuid); Found != Subsystem->RandomPathSelections.end())
        {
            Last = Found->second;
        }
    }
    int32 Chosen = 0;
    // Needs more than one output: with a single one there would be nothing left to draw from, and
    // RandomIndex(0) would return -1.
    if (bNoRepetition && Count > 1 && Last)
    {
        const int32 Other = RandomIndex(Count - 1);
        // Draws among the other outputs and steps over the last one. With three outputs and 1
        // chosen last, a draw of 0 stays 0 and a draw of 1 becomes 2, so both are equally placed
        // and 1 cannot come up.
        Chosen = Other < *Last ? Other : Other + 1;
    }
    else
    {
        Chosen = RandomIndex(Count);
    }
    if (Subsystem)
    {
        // Stored before triggering, so a loop back into this node already sees the new choice as
        // the last one.
        Subsystem->RandomPathSelections[NodeGuid] = Chosen;
    }
    TriggerOutput(OutputPins[size_t(Chosen)].PinName);
}

// --- the counter ---

UFlowNode_Counter::UFlowNode_Counter()
{
    InputPins = {FFlowPin("Increment"), FFlowPin("Decrement"), FFlowPin("Skip")};
    OutputPins = {FFlowPin("Zero"), FFlowPin("Step"), FFlowPin("Goal"), FFlowPin("Skipped")};
}

// With Goal 3, three increments from 0 give Step, Step, Goal. The sum may drop below zero: a
// decrement from 0 gives -1 and Step, and the next increment gives 0 and Step, because Zero fires
// only on the way down.
void UFlowNode_Counter::ExecuteInput(const FName& PinName)
{
    if (PinName == FName("Increment"))
    {
        ++CurrentSum;
        if (CurrentSum == Goal)
        {
            // Goal, Zero and Skipped finish the node, and Cleanup then sets the sum back to 0 for
            // the next use.
            TriggerOutput("Goal", true);
        }
        else
        {
            TriggerOutput("Step");
        }
    }
    else if (PinName == FName("Decrement"))
    {
        --CurrentSum;
        if (CurrentSum == 0)
        {
            TriggerOutput("Zero", true);
        }
        else
        {
            TriggerOutput("Step");
        }
    }
    else if (PinName == FName("Skip"))
    {
        TriggerOutput("Skipped", true);
    }
}

void UFlowNode_Counter::Cleanup() { CurrentSum = 0; }

// --- the timer ---

UFlowNode_Timer::UFlowNode_Timer()
{
    InputPins = {FFlowPin(FlowPins::DefaultInput), FFlowPin("Skip"), FFlowPin("Restart")};
    OutputPins = {FFlowPin("Completed"), FFlowPin("Step"), FFlowPin("Skipped")};
}

void UFlowNode_Timer::ExecuteInput(const FName& PinName)
{
    if (PinName == FlowPins::DefaultInput)
    {
        // One valid handle is enough to count as running. Starting again would overwrite the
        // handles of live timers; Restart is the way to begin anew.
        if (CompletionTimerHandle.IsValid() || StepTimerHandle.IsValid())
        {
            LogError("Timer already active");
            return;
        }
        StartTimer();
    }
    else if (PinName == FName("Skip"))
    {
        TriggerOutput("Skipped", true);
    }
    else if (PinName == FName("Restart"))
    {
        RestartTimer();
    }
}

// Runs up to two timers side by side: a repeating one for steps and a single one for completion.
// Whichever finishes the node first has both cleared through Cleanup.
void UFlowNode_Timer::StartTimer()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        LogError("No valid world");
        // Lets the graph carry on instead of waiting for a timer that cannot be started.
        TriggerOutput("Completed", true);
        return;
    }
    FTimerManager& Timers = World->GetTimerManager();
    if (StepTime > 0.0f)
    {
        Timers.SetTimer(StepTimerHandle, this, &UFlowNode_Timer::OnStep, StepTime, true);
    }
    if (CompletionTime > 0.0001f)
    {
        Timers.SetTimer(CompletionTimerHandle, this, &UFlowNode_Timer::OnCompletion, CompletionTime, false);
    }
    else
    {
        // Even without a time to wait, completion comes on the next tick and not inside this call,
        // so ExecuteInput has returned before the output fires.
        Timers.SetTimerForNextTick(FTimerDelegate::CreateUObject(this, &UFlowNode_Timer::OnCompletion));
    }
}

void UFlowNode_Timer::RestartTimer()
{
    // Clears the running timers and the step sum but leaves the remaining times alone, hence the
    // two resets that follow.
    Cleanup();
    RemainingStepTime = 0.0f;
    RemainingCompletionTime = 0.0f;
    StartTimer();
}

// Counts time in whole steps. With StepTime 1 and CompletionTime 3, the third step brings the sum
// to 3 and fires Completed in place of Step. With StepTime 2 and CompletionTime 5, the steps come
// at 2 and 4, and the completion timer ends the node at 5.
void UFlowNode_Timer::OnStep()
{
    SumOfSteps += StepTime;
    if (SumOfSteps >= CompletionTime)
    {
        TriggerOutput("Completed", true);
    }
    else
    {
        TriggerOutput("Step");
    }
}

void UFlowNode_Timer::OnCompletion() { TriggerOutput("Completed", true); }

void UFlowNode_Timer::Cleanup()
{
    UWorld* World = GetWorld();
    if (World)
    {
        World->GetTimerManager().ClearTimer(CompletionTimerHandle);
        World->GetTimerManager().ClearTimer(StepTimerHandle);
    }
    // Invalidated even without a world, because ExecuteInput takes a valid handle to mean that the
    // timer is running.
    CompletionTimerHandle.Invalidate();
    StepTimerHandle.Invalidate();
    SumOfSteps = 0.0f;
}

// Called by SaveInstance before the properties are written, so the remaining times reach the
// record. A timer that is not running leaves its field as it was.
void UFlowNode_Timer::OnSave()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    const FTimerManager& Timers = World->GetTimerManager();
    if (CompletionTimerHandle.IsValid())
    {
        RemainingCompletionTime = Timers.GetTimerRemaining(CompletionTimerHandle);
    }
    if (StepTimerHandle.IsValid())
    {
        RemainingStepTime = Timers.GetTimerRemaining(StepTimerHandle);
    }
}

// With CompletionTime 10 and StepTime 4, saved at second 5, the record holds a sum of 4, 5 seconds
// to completion and 3 to the next step. After loading, the next step comes after 3 seconds and
// completion after 5.
void UFlowNode_Timer::OnLoad()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    FTimerManager& Timers = World->GetTimerManager();
    if (RemainingStepTime > 0.0f)
    {
        // The remaining time delays only the first step; later ones follow at the full StepTime.
        Timers.SetTimer(StepTimerHandle, this, &UFlowNode_Timer::OnStep, StepTime, true, RemainingStepTime);
    }
    else if (RemainingCompletionTime <= 0.0f)
    {
        return;
    }
    Timers.SetTimer(CompletionTimerHandle, this, &UFlowNode_Timer::OnCompletion, RemainingCompletionTime, false);
    // The saved times are used up now that live timers hold them.
    RemainingStepTime = 0.0f;
    RemainingCompletionTime = 0.0f;
}

// --- the checkpoint and the pass-through nodes ---

void UFlowNode_Checkpoint::ExecuteInput(const FName& PinName)
{
    if (UFlowSubsystem* Subsystem = GetFlowSubsystem())
    {
        if (auto* SaveGame = FSaveGameStatics::CreateSaveGameObject<UFlowSaveGame>())
        {
            Subsystem->OnGameSaved(SaveGame);
            FSaveGameStatics::SaveGameToSlot(SaveGame, SaveGame->SaveSlotName, UFlowSaveGame::UserIndex);
            SaveGame->MarkAsGarbage();
        }
    }
    TriggerFirstOutput(true);
}

// A game loaded from this checkpoint carries on from the output, without saving a second time.
void UFlowNode_Checkpoint::OnLoad() { TriggerFirstOutput(true); }

UFlowNode_Reroute::UFlowNode_Reroute() { AllowedSignalModes = LogicModesWithoutPassThrough; }

void UFlowNode_Reroute::ExecuteInput(const FName& PinName) { TriggerFirstOutput(true); }

void UFlowNode_Log::ExecuteInput(const FName& PinName) { TriggerFirstOutput(true); }

// The order of the pins matters: ExecuteInput takes the first output, so the signal leaves by
// True.
UFlowNode_Placeholder::UFlowNode_Placeholder() { OutputPins = {FFlowPin(NAME_True), FFlowPin(NAME_False)}; }

void UFlowNode_Placeholder::ExecuteInput(const FName& PinName) { TriggerFirstOutput(true); }

// --- the saved values each kind can hold -----------------------------------------------------------------------------

namespace
{
// A saved count that a step more would overflow: no play reaches either end of the range.
bool IsFlowCountAtItsEnds(int32 Count) { return Count == std::numeric_limits<int32>::min() || Count == std::numeric_limits<int32>::max(); }

// The first saved input name that is none of the node's inputs.
FString FindFlowInputNameOfNone(const UFlowNode& Node, const std::set<FName>& Names)
{
    for (const FName& Name : Names)
    {
        if (std::ranges::none_of(Node.InputPins, [&](const FFlowPin& Pin) { return Pin.PinName == Name; }))
        {
            return "ExecutedInputNames: " + Name.ToString() + " is no input of the node";
        }
    }
    return FString();
}

// A saved time the node runs for: at least 0 and at most the node's own time.
FString FindFlowTimeOutOfRange(const char* Field, float Time, float Most)
{
    // Written as a test for being inside the range, so NaN, which fails both comparisons, is
    // reported too. A negative setting counts as 0.
    return Time >= 0.0f && Time <= std::max(Most, 0.0f) ? FString() : QS::Printf("%s: %g is outside 0 to %g", Field, double(Time), double(std::max(Most, 0.0f)));
}
} // namespace

FString UFlowNode_LogicalAND::FindSavedValueOutOfRange() const { return FindFlowInputNameOfNone(*this, ExecutedInputNames); }

FString UFlowNode_LogicalANDTwoOutputs::FindSavedValueOutOfRange() const { return FindFlowInputNameOfNone(*this, ExecutedInputNames); }

FString UFlowNode_LogicalOR::FindSavedValueOutOfRange() const
{
    // Without a limit the count may go up to one below the largest int32, so that the next signal
    // can still be added without overflow.
    const int32 Most = ExecutionLimit > 0 ? ExecutionLimit : std::numeric_limits<int32>::max() - 1;
    return ExecutionCount >= 0 && ExecutionCount <= Most ? FString() : QS::Printf("ExecutionCount: %d is outside 0 to %d", ExecutionCount, Most);
}

FString UFlowNode_ExecutionSequence::FindSavedValueOutOfRange() const
{
    const UFlowAsset* Asset = GetFlowAsset();
    for (const FGuid& Executed : ExecutedConnections)
    {
        // An unconnected output is recorded as the empty id.
        if (Executed.IsValid() && (!Asset || !Asset->GetNode(Executed)))
        {
            return "ExecutedConnections: " + Executed.ToString() + " names no node of the graph";
        }
    }
    return FString();
}

// An empty list is fine, as it stands for a round not yet begun. Otherwise the marks must match
// the outputs one to one, since ExecuteInput uses their positions as pin positions.
FString UFlowNode_ExecutionMultiGate::FindSavedValueOutOfRange() const
{
    if (!Completed.empty() && Completed.size() != OutputPins.size())
    {
        return QS::Printf("Completed: %zu entries for the node's %zu outputs", Completed.size(), OutputPins.size());
    }
    for (size_t Index = 0; Index < Completed.size(); ++Index)
    {
        if (Completed[Index] > 1)
        {
            return QS::Printf("Completed: entry %zu is %d, neither 0 nor 1", Index, int32(Completed[Index]));
        }
    }
    const bool bOneOfTheOutputs = NextOutput >= 0 && size_t(NextOutput) < OutputPins.size();
    // 0 is accepted even for a node without outputs, because it is the value Cleanup leaves
    // behind.
    return bOneOfTheOutputs || NextOutput == 0 ? FString() : QS::Printf("NextOutput: %d is none of the node's %zu outputs", NextOutput, OutputPins.size());
}

FString UFlowNode_Counter::FindSavedValueOutOfRange() const
{
    // With a goal, the node finishes as the sum reaches it: a running counter is below it.
    if (IsFlowCountAtItsEnds(CurrentSum) || (Goal > 0 && CurrentSum >= Goal))
    {
        // With Goal 3 the accepted range ends at 2. Without a positive goal both ends of int32 are
        // left out, so one more step either way cannot overflow.
        return QS::Printf("CurrentSum: %d is outside %d to %d", CurrentSum, std::numeric_limits<int32>::min() + 1,
                          Goal > 0 ? Goal - 1 : std::numeric_limits<int32>::max() - 1);
    }
    return FString();
}

// Reports the first problem found. The sum is held against CompletionTime because OnStep finishes
// the node once the sum gets there.
FString UFlowNode_Timer::FindSavedValueOutOfRange() const
{
    FString Problem = FindFlowTimeOutOfRange("SumOfSteps", SumOfSteps, CompletionTime);
    if (Problem.empty())
    {
        Problem = FindFlowTimeOutOfRange("RemainingCompletionTime", RemainingCompletionTime, CompletionTime);
    }
    if (Problem.empty())
    {
        Problem = FindFlowTimeOutOfRange("RemainingStepTime", RemainingStepTime, StepTime);
    }
    return Problem;
}
