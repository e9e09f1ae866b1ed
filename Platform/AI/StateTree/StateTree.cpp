/*
 * Links a state tree's authored states, nodes and bindings into flat tables that a run can follow
 * without looking up names. UStateTree::Link makes the contexts of the tree forget what they know
 * of the layout and then hands the tree to a linker. The linker adds the nodes, places their
 * instance data in one block, resolves the bindings to offsets in it, and flattens these into copy
 * steps, tick lists and fused transitions. Each stage reads what the earlier ones stored, and
 * later tables hold raw pointers into earlier ones, so the order is fixed. A failed link empties
 * the tables and keeps the error lines.
 */
#include "AI/StateTree/StateTree.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "AI/StateTree/StateTreeConditionBase.h"
#include "AI/StateTree/StateTreeDelayTask.h"
#include "AI/StateTree/StateTreeLog.h"
#include "AI/StateTree/StateTreePropertyFunctionBase.h"
#include "AI/StateTree/StateTreePropertyRef.h"
#include "AI/StateTree/StateTreeSchema.h"
#include "AI/StateTree/StateTreeTaskBase.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>

QS_DEFINE_LOG_CATEGORY(LogStateTree, Log);

QS_IMPLEMENT_STRUCT(FStateTreeEditorNode, "StateTreeModule", [](auto& S) {
    QS_PROPERTY(S, Node);
    QS_PROPERTY(S, InstanceData);
})
QS_IMPLEMENT_STRUCT(FStateTreeTransition, "StateTreeModule", [](auto& S) {
    QS_PROPERTY(S, Trigger);
    QS_PROPERTY(S, EventTag);
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, State);
    QS_PROPERTY(S, Conditions).MaxElements(FStateTreeState::MaxNodes);
})
QS_IMPLEMENT_STRUCT(FStateTreeState, "StateTreeModule", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, EnterConditions).MaxElements(FStateTreeState::MaxNodes);
    QS_PROPERTY(S, Tasks).MaxElements(FStateTreeState::MaxNodes);
    QS_PROPERTY(S, Transitions).MaxElements(FStateTreeState::MaxNodes);
})
QS_IMPLEMENT_STRUCT(FStateTreeBindingSource, "StateTreeModule", [](auto& S) {
    QS_PROPERTY(S, Context);
    QS_PROPERTY(S, Parameter);
    QS_PROPERTY(S, Node);
    QS_PROPERTY(S, Function);
    QS_PROPERTY(S, Path);
})
QS_IMPLEMENT_STRUCT(FStateTreePropertyBinding, "StateTreeModule", [](auto& S) {
    QS_PROPERTY(S, Source);
    QS_PROPERTY(S, TargetNode);
    QS_PROPERTY(S, TargetPath);
})
QS_IMPLEMENT_STRUCT(FStateTreePropertyRef, "StateTreeModule")
QS_IMPLEMENT_CLASS(UStateTree, "StateTreeModule", [](auto& C) {
    // The registered properties are the authored side of the tree. The linked tables are not among
    // them, which is why PostLoad has to build them again.
    QS_PROPERTY(C, Schema, EPropertyFlags::Instanced);
    QS_PROPERTY(C, Parameters);
    QS_PROPERTY(C, States).MaxElements(UStateTree::MaxStates);
    QS_PROPERTY(C, Bindings).MaxElements(UStateTree::MaxBindings);
})

using namespace QSPrivate;

// Turns the authored states, nodes and bindings into the linked form, collecting every problem.
class FStateTreeLinker
{
public:
    explicit FStateTreeLinker(UStateTree& InTree) : Tree(InTree) {}

    bool Link()
    {
        // A tree may be linked again after a change, so what an earlier link left is dropped
        // first; otherwise the indices handed out below would count on from old entries.
        Tree.LinkedNodes.clear();
        Tree.LinkedStates.clear();
        Tree.LinkedReferences.clear();
        Tree.ActiveLists.clear();
        Tree.ActiveDataOffsets.clear();
        Tree.CopySteps.clear();
        Tree.ContextDataDescs.clear();
        Tree.LinkErrors.clear();
        if (!Tree.Schema)
        {
            Error(FName(), FName(), "", "the tree has no schema");
            return Finish();
        }
        // Fetched before the bindings are linked, since a context source is stored as an index
        // into this list.
        Tree.ContextDataDescs = Tree.Schema->GetContextDataDescs();
        // From here on errors are collected and the linking goes on, so one run reports the
        // problems of several states and bindings at once.
        LinkStates();
        // Property functions first: other bindings name them as targets.
        for (FStateTreePropertyBinding& Binding : Tree.Bindings)
        {
            FunctionOfBinding.push_back(Binding.Source.Function.Node.IsValid()
                                            ? AddNode(Binding.Source.Function, EStateTreeNodeRole::PropertyFunction, INDEX_NONE, 0)
                                            : INDEX_NONE);
        }
        // Placed between adding nodes and linking bindings: it needs every node, the functions
        // included, and the bindings need the offsets it hands out.
        LayOut();
        for (size_t I = 0; I < Tree.Bindings.size(); ++I)
        {
            LinkBinding(Tree.Bindings[I], FunctionOfBinding[I]);
        }
        CheckFunctionCycles();
        // The stages below index nodes and states without checks, and a refused condition or an
        // unresolved transition has left INDEX_NONE in the tables. They may run only when no error
        // was found.
        if (!Tree.LinkErrors.empty())
        {
            return Finish(); // a cycle of property functions would never flatten
        }
        // The order of these three matters: the steps copy the function data filled in here, and
        // the tick tables point into the finished step list.
        PrepareFunctionRuns();
        FlattenSteps();
        FlattenTicks();
        return Finish();
    }

private:
    FString StateNameOf(int32 StateIndex) const
    {
        return StateIndex >= 0 && size_t(StateIndex) < Tree.States.size() ? Tree.States[size_t(StateIndex)].Name.ToString() : FString("-");
    }

    // An unnamed state or node is written as a dash, so a line reads for example "state Patrol,
    // node -: a state has no name" with the path added only when there is one.
    void Error(FName State, FName Node, std::string_view Path, const FString& What)
    {
        FString Line = "state " + (State.IsNone() ? FString("-") : State.ToString()) + ", node " + (Node.IsNone() ? FString("-") : Node.ToString());
        if (!Path.empty())
        {
            Line += ", path " + FString(Path);
        }
        Tree.LinkErrors.push_back(Line + ": " + What);
    }

    bool Finish()
    {
        // The one place that decides whether the tree may run: a single error line is enough to
        // refuse it.
        Tree.bReadyToRun = Tree.LinkErrors.empty();
        for (const FString& Line : Tree.LinkErrors)
        {
            QS_LOG(LogStateTree, Error, "UStateTree::Link: %s: %s", Tree.GetPathName().c_str(), Line.c_str());
        }
        // Half-built tables are emptied so that nothing can follow an index of INDEX_NONE in them.
        // LinkErrors stays, for whoever wants to show the reasons.
        if (!Tree.bReadyToRun)
        {
            Tree.LinkedNodes.clear();
            Tree.LinkedStates.clear();
            Tree.LinkedReferences.clear();
            Tree.ActiveLists.clear();
            Tree.ActiveDataOffsets.clear();
            Tree.CopySteps.clear();
        }
        return Tree.bReadyToRun;
    }

    // Each binding that runs a property function knows the function, its data's place and whether it copies
    // bindings of its own.
    void PrepareFunctionRuns()
    {
        for (FStateTreeLinkedNode& Node : Tree.LinkedNodes)
        {
            for (FStateTreeLinkedBinding& Binding : Node.Bindings)
            {
                if (!Binding.bFunction)
                    continue;
                // For a function binding SourceIndex is the function's own node, added from that
                // binding, so the cast to the function base holds: AddNode refused other types.
                const FStateTreeLinkedNode& Function = Tree.LinkedNodes[size_t(Binding.SourceIndex)];
                Binding.Function = static_cast<const FStateTreePropertyFunctionCommonBase*>(Function.Node);
                Binding.FunctionOffset = Function.Offset;
                Binding.bFunctionHasData = Function.InstanceDataType != nullptr;
                Binding.bFunctionHasBindings = !Function.Bindings.empty();
            }
        }
    }

    // Each node's bindings as one run of steps: a property function's own steps and its run come before the copy
    // that reads it.
    void FlattenSteps()
    {
        for (size_t I = 0; I < Tree.LinkedNodes.size(); ++I)
        {
            // The start is kept as an index, because the list may move while it grows. AppendSteps
            // adds only at the end, so the steps of one node, nested functions included, stay one
            // unbroken run.
            const size_t First = Tree.CopySteps.size();
            AppendSteps(int32(I));
            Tree.LinkedNodes[I].FirstStep = uint32(First);
            Tree.LinkedNodes[I].NumSteps = uint32(Tree.CopySteps.size() - First);
        }
    }

    // Recurses through the functions a binding reads, deepest first. If a task reads function F
    // and F reads function G, with plain values, the task's run is "G then copy into F" followed
    // by "F then copy into the task". The recursion ends because cycles were refused before. A
    // function read by two bindings gets its steps once for each of them.
    void AppendSteps(int32 NodeIndex)
    {
        const FStateTreeLinkedNode& Node = Tree.LinkedNodes[size_t(NodeIndex)];
        for (const FStateTreeLinkedBinding& Binding : Node.Bindings)
        {
            // The common case of a function with a plain result becomes one step that runs it and
            // copies the result, instead of a run step and a copy step.
            if (Binding.bFunction && Binding.bBlockCopy)
            {
                AppendSteps(Binding.SourceIndex);
                FStateTreeCopyStep& Step = Tree.CopySteps.emplace_back();
                Step.Op = EStateTreeCopyOp::FunctionThenCopy;
                Step.DataNode = Binding.bFunctionHasData ? Binding.Function : nullptr;
                Step.FunctionData = uint32(Binding.FunctionOffset);
                Step.Item = Binding.Function;
                Step.Size = uint32(Binding.PlainSize);
                Step.Source = Binding.SourceBlockOffset;
                Step.Target = Binding.TargetBlockOffset;
                continue;
            }
            if (Binding.bFunction)
            {
                // The function's inputs must be in place before it runs, so its own steps go in
                // first.
                AppendSteps(Binding.SourceIndex);
                FStateTreeCopyStep& Run = Tree.CopySteps.emplace_back();
                Run.Op = EStateTreeCopyOp::Function;
                Run.DataNode = Binding.bFunctionHasData ? Binding.Function : nullptr;
                Run.Source = Binding.FunctionOffset;
                Run.Item = Binding.Function;
            }
            FStateTreeCopyStep& Step = Tree.CopySteps.emplace_back();
            if (Binding.bBlockCopy)
            {
                // A copy out of a task's data has its own operation and carries the source node.
                // Tasks are the nodes whose data does not live for the whole run, as SourceLives
                // also has it.
                const bool bFromTask = Tree.LinkedNodes[size_t(Binding.SourceIndex)].Role == EStateTreeNodeRole::Task;
                Step.Op = bFromTask ? EStateTreeCopyOp::CopyFromTask : EStateTreeCopyOp::Copy;
                Step.Size = uint32(Binding.PlainSize);
                Step.Source = Binding.SourceBlockOffset;
                Step.Target = Binding.TargetBlockOffset;
                Step.Node = Binding.SourceIndex;
            }
            else
            {
                // What is not a plain copy inside the block keeps its whole binding. The pointer
                // stays good because no binding is added to a node after this stage.
                Step.Op = EStateTreeCopyOp::Binding;
                Step.Node = NodeIndex;
                Step.Item = &Binding;
            }
        }
    }

    // What entering, ticking and leaving each state read, at hand: its tasks, the active list it sets out, its
    // tasks' defaults when all are plain, and whether a transition can fire while the state runs.
    void FlattenTicks()
    {
        // Tasks point straight into the step list, so nothing may be added to CopySteps from here
        // on.
        const FStateTreeCopyStep* Steps = Tree.CopySteps.data();
        // ActiveLists and ActiveDataOffsets still grow in the loop and may move, so each state's
        // start is noted as an index and turned into a pointer afterwards.
        std::vector<size_t> ListStarts, OffsetStarts;
        for (FStateTreeLinkedState& State : Tree.LinkedStates)
        {
            std::vector<FStateTreeActiveTask> Ticking;
            // Starts true for a state with tasks and is cleared by the first task whose data is
            // not plain. A state without tasks does not count as plain, so it is neither left nor
            // entered by a fused transition.
            State.bPlainTaskData = State.NumTasks != 0;
            for (int32 Index = int32(State.FirstTaskNode), End = Index + int32(State.NumTasks); Index != End; ++Index)
            {
                const FStateTreeLinkedNode& Node = Tree.LinkedNodes[size_t(Index)];
                const FStateTreeTaskBase* Task = static_cast<const FStateTreeTaskBase*>(Node.Node);
                const size_t Size = Node.InstanceDataType ? Node.InstanceDataType->GetStructureSize() : 0;
                const uint8 Hooks = FStateTreeTaskBase::GetOverriddenHooks(Node.NodeStruct);
                // The delay task is recognized by its exact type, so a struct derived from it is
                // still called through its virtual functions.
                const EStateTreeTickCall Call =
                    Node.NodeStruct == FStateTreeDelayTask::StaticStruct() ? EStateTreeTickCall::Delay : EStateTreeTickCall::Virtual;
                const FStateTreeStateTask& Calls = State.TaskCalls.emplace_back(
                    FStateTreeStateTask{Task, Node.Defaults, Node.InstanceDataType, Node.Offset, Size, Node.bPlainData, Index, Steps + Node.FirstStep,
                                        Node.NumSteps, Hooks, Call, Node.HeldReferences.data(), uint32(Node.HeldReferences.size())});
                // Entering a state has work to do for a task that copies bindings, is a delay or
                // overrides the enter hook; other tasks are left out of the list so that entering
                // skips them.
                if (Node.NumSteps || Call == EStateTreeTickCall::Delay || (Hooks & FStateTreeTaskBase::OverridesEnter))
                {
                    State.EnterCalls.push_back(Calls);
                }
                State.TaskHooks |= Hooks;
                State.bPlainTaskData &= Node.bPlainData;
                if (Task->bShouldCallTick)
                {
                    // A task without instance data gets its own kind of call, and ShapeOf keeps
                    // the shorter shapes for the kinds it knows to have data.
                    const EStateTreeTickCall TickCall = Call == EStateTreeTickCall::Virtual && !Node.InstanceDataType ? EStateTreeTickCall::VirtualWithoutData : Call;
                    Ticking.push_back({Task, nullptr, Steps + Node.FirstStep, Node.NumSteps, TickCall});
                    // Pushed together with the ticking task, so the offsets run parallel to the
                    // list: entry N here belongs to ticking task N of the state.
                    Tree.ActiveDataOffsets.push_back(uint32(Node.Offset));
                }
            }
            // Walked backwards, so that tasks are left in the reverse of their order: of tasks A,
            // B and C that override the exit hook, C is called first and A last.
            for (auto It = State.TaskCalls.rbegin(); It != State.TaskCalls.rend(); ++It)
            {
                if (It->Hooks & FStateTreeTaskBase::OverridesExit)
                {
                    State.ExitCalls.push_back(*It);
                }
            }
            // Needs the complete TaskCalls, and comes before FuseTransitions, which reads the
            // state's data range, its defaults and its held references.
            if (State.bPlainTaskData)
            {
                LayOutTaskDefaults(State);
            }
            for (size_t I = 0; I < State.Transitions.size(); ++I)
            {
                const EStateTreeTransitionTrigger Trigger = State.Transitions[I].Trigger;
                State.bHasTickTransition |= Trigger == EStateTreeTransitionTrigger::OnTick;
                State.bHasEventTransition |= Trigger == EStateTreeTransitionTrigger::OnEvent;
                // Transitions on completion are not looked at while the state runs; leaving them
                // out keeps the per-tick walk to those that can fire. Indices are pushed in
                // authored order, which is the order of priority.
                if (Trigger == EStateTreeTransitionTrigger::OnTick || Trigger == EStateTreeTransitionTrigger::OnEvent)
                {
                    State.RunningTransitions.push_back(int32(I));
                }
            }
            // Slot 0 stands for failure and slot 1 for success; FuseTransitions fills
            // FusedCompletion by the same slots.
            State.CompletedTransition[0] = FindCompletedTransition(State, EStateTreeRunStatus::Failed);
            State.CompletedTransition[1] = FindCompletedTransition(State, EStateTreeRunStatus::Succeeded);
            const uint8 LeaveHooks = FStateTreeTaskBase::OverridesExit | FStateTreeTaskBase::OverridesCompleted;
            // A plain leave has no exit or completed hook to call and no data that needs
            // destroying, so the state can be dropped without a walk over its tasks.
            State.bPlainLeave = State.bPlainTaskData && !(State.TaskHooks & LeaveHooks);
            // A plain entry can be laid down as bytes: plain data, a tick list short enough to sit
            // in the instance data, and no enter hook to call apart from the delay's, which is
            // handled by its kind.
            State.bPlainEnter = State.bPlainTaskData && Ticking.size() <= 1 &&
                                std::all_of(State.EnterCalls.begin(), State.EnterCalls.end(), [](const FStateTreeStateTask& Task) {
                                    return Task.Call == EStateTreeTickCall::Delay || !(Task.Hooks & FStateTreeTaskBase::OverridesEnter);
                                });

            FStateTreeActiveList Header;
            Header.NumTasks = uint32(Ticking.size());
            // A shape is worked out for exactly one ticking task; with none or several the header
            // keeps its default.
            if (Ticking.size() == 1)
            {
                Header.Shape = ShapeOf(Ticking[0], State.bHasTickTransition);
            }
            Header.bHasTickTransition = State.bHasTickTransition;
            State.ActiveListSize = uint32(FStateTreeActiveList::SizeFor(Ticking.size()));
            ListStarts.push_back(Tree.ActiveLists.size());
            // The state's offsets were just pushed, so they are the last ones: if an earlier state
            // pushed two and this one pushed one, the size is 3 and the start is 3 - 1 = 2.
            OffsetStarts.push_back(Tree.ActiveDataOffsets.size() - Ticking.size());
            const size_t Start = Tree.ActiveLists.size();
            // The image is counted in 8-byte units, so that each state's list starts on an 8-byte
            // boundary. ActiveListSize has to be a multiple of 8, or the division would cut off
            // its end.
            Tree.ActiveLists.resize(Start + State.ActiveListSize / sizeof(uint64));
            uint8* Out = reinterpret_cast<uint8*>(Tree.ActiveLists.data() + Start);
            // Header and tasks are written as raw bytes, in the form a run can copy out whole;
            // members added to either type must stay fit for memcpy.
            std::memcpy(Out, &Header, sizeof(Header));
            if (!Ticking.empty())
            {
                std::memcpy(Out + sizeof(Header), Ticking.data(), Ticking.size() * sizeof(FStateTreeActiveTask));
            }
        }
        // The list is final: point each state at its part.
        for (size_t S = 0; S < Tree.LinkedStates.size(); ++S)
        {
            Tree.LinkedStates[S].ActiveList = reinterpret_cast<const FStateTreeActiveList*>(Tree.ActiveLists.data() + ListStarts[S]);
            Tree.LinkedStates[S].ActiveDataOffsets = Tree.ActiveDataOffsets.data() + OffsetStarts[S];
        }
        // Runs after the loop because a transition looks at its target state, which may come later
        // in the list and must be finished too.
        FuseTransitions();
    }

    // Which transitions are taken as one walk, and the states whose event table decides their running transitions.
    void FuseTransitions()
    {
        std::vector<FStateTreeLinkedState>& States = Tree.LinkedStates;
        for (FStateTreeLinkedState& State : States)
        {
            for (FStateTreeLinkedTransition& Transition : State.Transitions)
            {
                const bool bToState = Transition.Type == EStateTreeTransitionType::GotoState || Transition.Type == EStateTreeTransitionType::NextState;
                // Both ends have to be simple: no condition to ask, nothing to call when leaving,
                // nothing but bytes and enter calls when entering. bToState is tested first
                // because a transition that ends the tree has no target state to index.
                Transition.bFused = bToState && Transition.Conditions.empty() && State.bPlainLeave && States[size_t(Transition.TargetState)].bPlainEnter &&
                                    States[size_t(Transition.TargetState)].EnterConditions.empty();
            }
            for (size_t Result = 0; Result < 2; ++Result)
            {
                const int32 Known = State.CompletedTransition[Result];
                // A completion that has no transition or has to be decided at run time is no
                // index, and gets null here; a known one that is not fused does too.
                State.FusedCompletion[Result] = Known >= 0 && State.Transitions[size_t(Known)].bFused ? &State.Transitions[size_t(Known)] : nullptr;
            }
            // Starts true only when there is something to decide, and one transition that does not
            // fit turns it off for the whole state.
            State.bEventsDecide = !State.RunningTransitions.empty();
            for (const int32 Index : State.RunningTransitions)
            {
                const FStateTreeLinkedTransition& Transition = State.Transitions[size_t(Index)];
                const bool bEndsTree = Transition.Type == EStateTreeTransitionType::Succeeded || Transition.Type == EStateTreeTransitionType::Failed;
                // The event tag alone must settle the outcome. A tick transition, a condition of
                // its own or an enter condition of the target could each choose differently at run
                // time, so any of them sends the state back to the full walk.
                State.bEventsDecide &= Transition.Trigger == EStateTreeTransitionTrigger::OnEvent && Transition.Conditions.empty() &&
                                       (bEndsTree || States[size_t(Transition.TargetState)].EnterConditions.empty());
            }
            if (State.bEventsDecide)
            {
                for (const int32 Index : State.RunningTransitions)
                {
                    // Filled in authored order, so the first matching tag in the table is also the
                    // transition that comes first in the state. The pointers last until the tree
                    // is linked again.
                    State.EventTable.push_back({State.Transitions[size_t(Index)].EventTag, &State.Transitions[size_t(Index)]});
                }
            }
        }
        // Each run's images of the defaults of the plain states that hold references, with those resolved.
        const size_t Align = Tree.InstanceDataAlignment;
        // The block goes on after the reference slots, one for each linked reference; the images
        // are placed behind them.
        size_t Size = Tree.ReferencesOffset + Tree.LinkedReferences.size() * sizeof(FStateTreeReferenceSlot);
        for (FStateTreeLinkedState& State : States)
        {
            // States without references need no image for each run: their defaults are the same
            // for every run and are copied straight from the tree.
            if (State.bPlainTaskData && State.bHoldsReferences)
            {
                // At the data's own alignment, so that its references are placed as in the data.
                Size = State.TaskDataOffset + (Size - State.TaskDataOffset + Align - 1) / Align * Align;
                // The distance to the data is rounded up, not the offset itself. With data at 24,
                // a size of 204 and an alignment of 16, the distance 180 becomes 192 and the image
                // starts at 216; both 24 and 216 leave 8 when divided by 16, so each field is
                // aligned as in the data.
                State.EntryImageOffset = uint32(Size);
                Size += State.TaskDefaults.size();
            }
        }
        Tree.BlockSize = Size;
        // A loop of its own, because a fused transition copies its target's image offset, and the
        // target may come after the state that leads to it.
        for (FStateTreeLinkedState& State : States)
        {
            for (FStateTreeLinkedTransition& Transition : State.Transitions)
            {
                if (Transition.bFused)
                {
                    Transition.Fused = LayOutFusedTransition(State, States[size_t(Transition.TargetState)], Transition.TargetState, Tree.InstanceDataSize);
                }
            }
        }
    }

    // Gathers what leaving one state and entering another read, so that the walk needs neither
    // state's record. It holds pointers into both, which is sound because the list of linked
    // states no longer changes.
    static FStateTreeFusedTransition LayOutFusedTransition(const FStateTreeLinkedState& Left, const FStateTreeLinkedState& Target, int32 TargetState,
                                                           size_t InstanceDataSize)
    {
        FStateTreeFusedTransition Fused;
        // A state's first liveness byte follows the nodes' data.
        Fused.LeftAliveOffset = uint32(InstanceDataSize + Left.FirstTaskNode);
        Fused.LeftNumTasks = Left.NumTasks;
        Fused.LeftReferences = Left.HeldReferences.data();
        Fused.NumLeftReferences = uint32(Left.HeldReferences.size());
        Fused.TargetState = TargetState;
        Fused.ListImage = Target.ActiveList;
        // Told by size, which is the size for one task exactly when one task ticks. The offset on
        // the next line is read only then: a state with no ticking task has no entry of its own
        // there.
        Fused.bOneTaskList = Target.ActiveListSize == FStateTreeActiveList::SizeFor(1);
        Fused.ListDataOffset = Fused.bOneTaskList ? *Target.ActiveDataOffsets : 0;
        // The two short entries below are for a state with exactly one enter call; with more,
        // Enter is null and the walk over each call is used.
        const FStateTreeStateTask* const Enter = Target.EnterCalls.size() == 1 ? &Target.EnterCalls[0] : nullptr;
        if (Target.EnterCalls.empty())
        {
            Fused.Entry = EStateTreePlainEntry::None;
        }
        else if (Enter && Enter->Call == EStateTreeTickCall::Delay && !Enter->NumSteps)
        {
            // The delay's data is named by its offset in the block, so the walk can start it
            // without reading the call record.
            Fused.Entry = EStateTreePlainEntry::OneDelay;
            Fused.EnterDataOffset = uint32(Enter->Offset);
        }
        else if (Enter && Enter->Call != EStateTreeTickCall::Delay && Enter->NumSteps == 1 && Enter->Steps->Op == EStateTreeCopyOp::FunctionThenCopy)
        {
            Fused.Entry = EStateTreePlainEntry::OneFunction;
            Fused.EnterStep = Enter->Steps;
        }
        else
        {
            // Several calls, or one with other steps: the walk goes through EnterCalls below.
            Fused.Entry = EStateTreePlainEntry::Each;
        }
        // Liveness is one byte for each node, and a state's tasks are consecutive nodes, so
        // NumTasks bytes from here cover the state. With 100 bytes of data and a first task node
        // of 3 they start at 103.
        Fused.AliveOffset = uint32(InstanceDataSize + Target.FirstTaskNode);
        Fused.NumTasks = Target.NumTasks;
        Fused.TaskDataOffset = Target.TaskDataOffset;
        Fused.DefaultsSize = uint32(Target.TaskDefaults.size());
        Fused.DefaultsCopyHalf = StateTreeCopyHalf(Target.TaskDefaults.size());
        // Null sends the entry to the run's own image at ImageOffset, since the shared defaults
        // have no resolved references. A reader has to test this before copying.
        Fused.Defaults = Target.bHoldsReferences ? nullptr : Target.TaskDefaults.data();
        Fused.ImageOffset = Target.EntryImageOffset;
        Fused.EnterCalls = Target.EnterCalls.data();
        Fused.NumEnterCalls = uint32(Target.EnterCalls.size());
        return Fused;
    }

    // The shape of a state's tick with this one ticking task.
    static EStateTreeTickShape ShapeOf(const FStateTreeActiveTask& Task, bool bHasTickTransition)
    {
        // Bindings or a tick transition add work around the delay, which the short shape has no
        // place for, so those fall back to the general one-task shape.
        if (Task.Call == EStateTreeTickCall::Delay)
        {
            return Task.NumSteps || bHasTickTransition ? EStateTreeTickShape::OneTask : EStateTreeTickShape::OneDelay;
        }
        // A task without data falls back here too, as its call kind is not Virtual.
        if (Task.Call != EStateTreeTickCall::Virtual || bHasTickTransition)
        {
            return EStateTreeTickShape::OneTask;
        }
        // With neither steps nor a tick transition, the tick comes down to the one virtual call.
        if (!Task.NumSteps)
        {
            return EStateTreeTickShape::OneCall;
        }
        // The second short shape: a single function run and copy, then the call. Two steps, or one
        // of another kind, take the general path.
        const bool bOneFunction = Task.NumSteps == 1 && Task.Steps->Op == EStateTreeCopyOp::FunctionThenCopy;
        return bOneFunction ? EStateTreeTickShape::OneFunctionCall : EStateTreeTickShape::OneTask;
    }

    // A state whose tasks' data are all plain: its tasks are consecutive nodes, so their data is one range of the
    // block, and their defaults one image of it; their held references are the state's.
    void LayOutTaskDefaults(FStateTreeLinkedState& State)
    {
        // The range is found by minimum and maximum. LayOut puts the functions that feed these
        // tasks before the first of them, so no other node's data falls inside.
        size_t Begin = SIZE_MAX, End = 0;
        for (const FStateTreeStateTask& Task : State.TaskCalls)
        {
            Begin = std::min(Begin, Task.Offset);
            End = std::max(End, Task.Offset + Task.Size);
            State.HeldReferences.insert(State.HeldReferences.end(), Task.HeldReferences, Task.HeldReferences + Task.NumHeldReferences);
        }
        State.bHoldsReferences = !State.HeldReferences.empty();
        State.TaskDataOffset = uint32(Begin);
        // Gaps left by alignment are zero in the image. With tasks at 32 (12 bytes) and 48 (8
        // bytes) the image has 24 bytes, the second task starts at 16 in it, and bytes 12 to 15
        // are padding.
        State.TaskDefaults.assign(End - Begin, 0);
        for (const FStateTreeStateTask& Task : State.TaskCalls)
        {
            // The defaults already carry the reference indices that LinkBinding wrote into them,
            // so this copy must come after the bindings are linked.
            std::memcpy(State.TaskDefaults.data() + (Task.Offset - Begin), Task.Defaults, Task.Size);
        }
    }

    // The transition a state completed with Status takes on a tick without events, when no condition decides it.
    int32 FindCompletedTransition(const FStateTreeLinkedState& State, EStateTreeRunStatus Status) const
    {
        // The first transition that fires settles it, in authored order. Event transitions do not
        // count, because the answer is for a tick without events.
        for (size_t I = 0; I < State.Transitions.size(); ++I)
        {
            const FStateTreeLinkedTransition& Transition = State.Transitions[I];
            // A tick transition counts as well, since it can fire on the tick in which the state
            // is completed.
            const bool bFires = Transition.Trigger == EStateTreeTransitionTrigger::OnStateCompleted ||
                                Transition.Trigger == EStateTreeTransitionTrigger::OnTick ||
                                (Transition.Trigger == EStateTreeTransitionTrigger::OnStateSucceeded && Status == EStateTreeRunStatus::Succeeded) ||
                                (Transition.Trigger == EStateTreeTransitionTrigger::OnStateFailed && Status == EStateTreeRunStatus::Failed);
            if (!bFires)
            {
                continue;
            }
            const bool bEndsTree = Transition.Type == EStateTreeTransitionType::Succeeded || Transition.Type == EStateTreeTransitionType::Failed;
            // bEndsTree is tested first, because such a transition has no target state whose enter
            // conditions could be read.
            const bool bDecided =
                Transition.Conditions.empty() && (bEndsTree || Tree.LinkedStates[size_t(Transition.TargetState)].EnterConditions.empty());
            // With a condition in the way the search does not go on: a later transition may be
            // taken only if this one is refused, and that is known only during the run.
            return bDecided ? int32(I) : StateTreeDecideAtRun;
        }
        return INDEX_NONE;
    }

    // Returns the first state of the name. LinkStates uses that to find duplicates: the second of
    // two equal names gets the index of the first, not its own.
    int32 FindState(FName Name) const
    {
        for (size_t I = 0; I < Tree.States.size(); ++I)
        {
            if (Tree.States[I].Name == Name)
            {
                return int32(I);
            }
        }
        return INDEX_NONE;
    }

    int32 FindNode(FName Name) const
    {
        for (size_t I = 0; I < Tree.LinkedNodes.size(); ++I)
        {
            // Unnamed nodes never match, so any number of them may exist, and a binding that names
            // none finds no node.
            if (!Name.IsNone() && Tree.LinkedNodes[I].Node->Name == Name)
            {
                return int32(I);
            }
        }
        return INDEX_NONE;
    }

    void LinkStates()
    {
        // A pass of its own over the names, so that the transitions linked below search a list
        // already checked in full.
        for (size_t S = 0; S < Tree.States.size(); ++S)
        {
            FStateTreeState& State = Tree.States[S];
            if (State.Name.IsNone() || FindState(State.Name) != int32(S))
            {
                Error(State.Name, FName(), "", State.Name.IsNone() ? "a state has no name" : "another state has the name");
            }
        }
        for (size_t S = 0; S < Tree.States.size(); ++S)
        {
            FStateTreeState& State = Tree.States[S];
            // Built aside and moved into the tree at the end, so a transition finds its target
            // through the authored states, where later states are already present.
            FStateTreeLinkedState Linked;
            Linked.Name = State.Name;
            for (FStateTreeEditorNode& Condition : State.EnterConditions)
            {
                // A refused condition leaves INDEX_NONE in the list. That is harmless here,
                // because its error stops the link before conditions are read by index.
                Linked.EnterConditions.push_back(AddNode(Condition, EStateTreeNodeRole::EnterCondition, int32(S), 0));
            }
            // Nothing else is added among a state's tasks, so they are consecutive nodes.
            Linked.FirstTaskNode = uint32(Tree.LinkedNodes.size());
            for (size_t T = 0; T < State.Tasks.size(); ++T)
            {
                AddNode(State.Tasks[T], EStateTreeNodeRole::Task, int32(S), int32(T));
            }
            // Counts the nodes really added, not the authored tasks: with 10 nodes before and 12
            // after, the state owns nodes 10 and 11, even if a third task was refused.
            Linked.NumTasks = uint32(Tree.LinkedNodes.size()) - Linked.FirstTaskNode;
            for (FStateTreeTransition& Transition : State.Transitions)
            {
                FStateTreeLinkedTransition LinkedTransition{Transition.Trigger, Transition.EventTag, Transition.Type, INDEX_NONE, FName(), {}};
                if (Transition.Type == EStateTreeTransitionType::GotoState)
                {
                    LinkedTransition.TargetState = FindState(Transition.State);
                    if (LinkedTransition.TargetState == INDEX_NONE)
                        Error(State.Name, FName(), "", "a transition leads to an unknown state \"" + Transition.State.ToString() + "\"");
                }
                else if (Transition.Type == EStateTreeTransitionType::NextState)
                {
                    // The next state is the next in authored order, so reordering the states
                    // changes where such a transition leads.
                    LinkedTransition.TargetState = S + 1 < Tree.States.size() ? int32(S + 1) : INDEX_NONE;
                    if (LinkedTransition.TargetState == INDEX_NONE)
                        Error(State.Name, FName(), "", "a transition leads to the next state, but the state is the last");
                }
                if (LinkedTransition.TargetState != INDEX_NONE)
                {
                    LinkedTransition.TargetName = Tree.States[size_t(LinkedTransition.TargetState)].Name;
                }
                if (Transition.Trigger == EStateTreeTransitionTrigger::OnEvent && !Transition.EventTag.IsValid())
                {
                    Error(State.Name, FName(), "", "an event transition has no event tag");
                }
                for (FStateTreeEditorNode& Condition : Transition.Conditions)
                {
                    LinkedTransition.Conditions.push_back(AddNode(Condition, EStateTreeNodeRole::TransitionCondition, int32(S), 0));
                }
                Linked.Transitions.push_back(std::move(LinkedTransition));
            }
            Tree.LinkedStates.push_back(std::move(Linked));
        }
    }

    // Adds a node of the role (INDEX_NONE, logged, when it cannot be one).
    int32 AddNode(FStateTreeEditorNode& Editor, EStateTreeNodeRole Role, int32 StateIndex, int32 Order)
    {
        // Property functions belong to no state and come in with INDEX_NONE; their errors show a
        // dash for the state.
        const FName StateName = StateIndex >= 0 ? Tree.States[size_t(StateIndex)].Name : FName();
        FStateTreeNodeBase* Node = Editor.Node.GetMutablePtr<FStateTreeNodeBase>();
        if (!Node)
        {
            Error(StateName, FName(), "", Editor.Node.IsValid() ? Editor.Node.GetScriptStruct()->GetName() + " is not a state-tree node" : FString("a node is empty"));
            return INDEX_NONE;
        }
        const UScriptStruct* NodeStruct = Editor.Node.GetScriptStruct();
        // The role decides which base a node needs. Later stages cast nodes to that base without
        // asking again, so a new role needs its own case here.
        const UScriptStruct* Base = Role == EStateTreeNodeRole::Task                ? FStateTreeTaskBase::StaticStruct()
                                    : Role == EStateTreeNodeRole::PropertyFunction ? FStateTreePropertyFunctionCommonBase::StaticStruct()
                                                                                    : FStateTreeConditionCommonBase::StaticStruct();
        if (!NodeStruct->IsChildOf(Base))
        {
            Error(StateName, Node->Name, "", NodeStruct->GetName() + " is not a " + Base->GetName());
            return INDEX_NONE;
        }
        if (!Tree.Schema->IsStructAllowed(NodeStruct))
        {
            Error(StateName, Node->Name, "", NodeStruct->GetName() + " is not allowed by the schema " + Tree.Schema->GetClass()->GetName());
            return INDEX_NONE;
        }
        // Names are how bindings find their nodes, so two nodes of one name would make a binding
        // ambiguous. The search covers nodes of every role, across the whole tree.
        if (FindNode(Node->Name) != INDEX_NONE)
        {
            Error(StateName, Node->Name, "", "another node has the name");
            return INDEX_NONE;
        }
        const UScriptStruct* DataType = Node->GetInstanceDataType();
        // Instance data left from another node type is refused instead of replaced, so that the
        // author's values are not lost silently.
        if (Editor.InstanceData.IsValid() && Editor.InstanceData.GetScriptStruct() != DataType)
        {
            Error(StateName, Node->Name, "",
                  "its instance data is " + Editor.InstanceData.GetScriptStruct()->GetName() + ", the node's is " + (DataType ? DataType->GetName() : FString("none")));
            return INDEX_NONE;
        }
        // Writes into the authored node: data that was never set is created with the type's own
        // defaults, so that paths can be resolved against a real object.
        if (DataType && !Editor.InstanceData.IsValid())
        {
            Editor.InstanceData.InitializeAs(DataType);
        }
        FStateTreeLinkedNode Linked;
        // Node and defaults are borrowed from the tree's authored data and not copied. Whoever
        // replaces a node or its data afterwards has to link again.
        Linked.Node = Node;
        Linked.NodeStruct = NodeStruct;
        Linked.InstanceDataType = DataType;
        Linked.Defaults = Editor.InstanceData.GetMemory();
        Linked.bPlainData = DataType && DataType->IsPlainOldData();
        Linked.Role = Role;
        Linked.StateIndex = StateIndex;
        Linked.Order = Order;
        // The index is the node's place in LinkedNodes and is written into the node itself, so a
        // node object can belong to one linked tree only.
        Node->NodeIndex = int32(Tree.LinkedNodes.size());
        Tree.LinkedNodes.push_back(std::move(Linked));
        return Node->NodeIndex;
    }

    // The active list first, then each node's instance data.
    void LayOut()
    {
        // The most ticking tasks of any one state decide the room for the list, because one
        // state's list is set out at a time.
        size_t MostTicking = 0;
        for (const FStateTreeLinkedState& State : Tree.LinkedStates)
        {
            const auto First = Tree.LinkedNodes.begin() + State.FirstTaskNode;
            const size_t Ticking = size_t(std::count_if(First, First + State.NumTasks, [](const FStateTreeLinkedNode& Node) {
                return static_cast<const FStateTreeTaskBase*>(Node.Node)->bShouldCallTick;
            }));
            MostTicking = std::max(MostTicking, Ticking);
        }
        // A list of one task or none is kept in the instance data; a longer one at the block's start.
        size_t Size = MostTicking > 1 ? FStateTreeActiveList::SizeFor(MostTicking) : 0;
        size_t Alignment = alignof(FStateTreeActiveList);
        auto Place = [&](FStateTreeLinkedNode& Node) {
            const size_t Align = Node.InstanceDataType->GetOps().Alignment;
            Alignment = std::max(Alignment, Align);
            // Rounds up to the type's alignment: a size of 20 and an alignment of 8 give (20 + 7)
            // / 8 * 8 = 24. The block itself must then be aligned to the largest alignment met,
            // which is gathered above.
            Node.Offset = (Size + Align - 1) / Align * Align;
            Size = Node.Offset + Node.InstanceDataType->GetStructureSize();
        };
        // A property function's data goes just before that of the first node a binding reads it into (for a task,
        // before its state's tasks, whose data stays one range), so that a tick that runs it and reads its result
        // touches one stretch of the block; the sizes stay as packed.
        std::vector<std::vector<int32>> FunctionsOf(Tree.LinkedNodes.size());
        std::vector<bool> bPlaced(Tree.LinkedNodes.size(), false);
        for (size_t I = 0; I < Tree.Bindings.size(); ++I)
        {
            int32 Target = FindNode(Tree.Bindings[I].TargetNode);
            // A refused function or an unknown target is passed over without an error here:
            // AddNode has reported the first and LinkBinding will report the second.
            if (FunctionOfBinding[I] == INDEX_NONE || Target == INDEX_NONE)
            {
                continue;
            }
            const FStateTreeLinkedNode& TargetNode = Tree.LinkedNodes[size_t(Target)];
            if (TargetNode.Role == EStateTreeNodeRole::Task)
            {
                // Moved to the state's first task: if the function of the third task sat just
                // before that task, it would split the range that LayOutTaskDefaults copies as one
                // image.
                Target = int32(Tree.LinkedStates[size_t(TargetNode.StateIndex)].FirstTaskNode);
            }
            FunctionsOf[size_t(Target)].push_back(FunctionOfBinding[I]);
        }
        // Goes by node index, which puts the conditions and tasks in the order of the states. A
        // node without instance data gets no place and keeps its default offset.
        for (size_t I = 0; I < Tree.LinkedNodes.size(); ++I)
        {
            for (const int32 Function : FunctionsOf[I])
            {
                FStateTreeLinkedNode& Node = Tree.LinkedNodes[size_t(Function)];
                // The functions of a node are placed before the node itself. The mark keeps the
                // data of a function from being placed a second time when the loop comes to its
                // own index.
                if (!bPlaced[size_t(Function)] && Node.InstanceDataType)
                {
                    bPlaced[size_t(Function)] = true;
                    Place(Node);
                }
            }
            if (!bPlaced[I] && Tree.LinkedNodes[I].InstanceDataType)
            {
                bPlaced[I] = true;
                Place(Tree.LinkedNodes[I]);
            }
        }
        Tree.InstanceDataSize = Size;
        Tree.InstanceDataAlignment = Alignment;
        constexpr size_t SlotAlign = alignof(FStateTreeReferenceSlot);
        // Between the data and the slots lie two bytes for each node. With 100 bytes of data, 5
        // nodes and a slot alignment of 8 this gives (100 + 10 + 7) / 8 * 8 = 112.
        Tree.ReferencesOffset = (Size + 2 * Tree.LinkedNodes.size() + SlotAlign - 1) / SlotAlign * SlotAlign;
    }

    // A path resolved in the defaults; kept as an offset when it crosses only nested structures.
    bool MakeAccess(const UStruct* Struct, void* Defaults, std::string_view PathText, FStateTreeValueAccess& Out, FPropertyPathResolution& Resolved)
    {
        // The path is resolved against the real defaults, which gives both the type at its end and
        // an address to measure from. On failure Resolved holds the reason, which the caller puts
        // in its message.
        const FPropertyPath Path(PathText);
        Resolved = Path.Resolve(Struct, Defaults);
        if (!Resolved.IsValid())
        {
            return false;
        }
        Out.Type = Resolved.Type;
        Out.bDynamic = false;
        const UStruct* Owner = Struct;
        const std::vector<FPropertyPathSegment>& Segments = Path.GetSegments();
        for (size_t I = 0; I < Segments.size(); ++I)
        {
            const FProperty* Property = Owner->FindPropertyByName(Segments[I].Name);
            const bool bLast = I + 1 == Segments.size();
            // An index, or a step through anything but a nested structure, may lead out of the
            // object's own memory, so a fixed offset would be wrong for another instance.
            if (Segments[I].Index != INDEX_NONE || (!bLast && Property->GetKind() != EPropertyKind::Struct))
            {
                Out.bDynamic = true;
                break;
            }
            Owner = Property->GetType().GetStruct();
        }
        if (Out.bDynamic)
        {
            // A dynamic access keeps the path, to be followed again in each instance.
            Out.Path = Path;
        }
        else
        {
            // For a structure member at 16 with a value at 4 inside it, the offset is 20 in every
            // instance of the type.
            Out.Offset = size_t(static_cast<uint8*>(Resolved.Value) - static_cast<uint8*>(Defaults));
        }
        return true;
    }

    // Whether the source node's instance data lives whenever the target's bindings are copied.
    bool SourceLives(const FStateTreeLinkedNode& Source, const FStateTreeLinkedNode& Target) const
    {
        // Condition and function data is taken to live for the whole run; a task's data lives only
        // with its state.
        if (Source.Role != EStateTreeNodeRole::Task)
        {
            return true;
        }
        // Also refuses a property function as the reader of a task, since a function belongs to no
        // state.
        if (Source.StateIndex != Target.StateIndex)
        {
            return false;
        }
        // Tasks are entered in order, so the second may read the first but not the other way
        // round. A transition condition is asked while the state's tasks live; an enter condition
        // is asked before they do and is refused.
        return (Target.Role == EStateTreeNodeRole::Task && Source.Order < Target.Order) || Target.Role == EStateTreeNodeRole::TransitionCondition;
    }

    void LinkBinding(FStateTreePropertyBinding& Binding, int32 FunctionIndex)
    {
        const FStateTreeBindingSource& Source = Binding.Source;
        const int32 TargetIndex = FindNode(Binding.TargetNode);
        if (TargetIndex == INDEX_NONE)
        {
            Error(FName(), Binding.TargetNode, Binding.TargetPath, "a binding's target node is unknown");
            return;
        }
        FStateTreeLinkedNode& Target = Tree.LinkedNodes[size_t(TargetIndex)];
        const FName StateName = Target.StateIndex >= 0 ? Tree.States[size_t(Target.StateIndex)].Name : FName();
        // Every failure returns at once without adding the binding, so a target's list holds
        // complete entries only.
        auto Fail = [&](const FString& What) { Error(StateName, Binding.TargetNode, Binding.TargetPath, What); };
        if (!Target.InstanceDataType)
        {
            return Fail("the target node has no instance data");
        }
        FStateTreeLinkedBinding Linked;
        FPropertyPathResolution TargetLeaf;
        // The target is resolved before the source, because the checks on the source need its type
        // and whether it is a reference.
        if (!MakeAccess(Target.InstanceDataType, const_cast<void*>(Target.Defaults), Binding.TargetPath, Linked.Target, TargetLeaf))
        {
            return Fail("the target does not resolve: " + TargetLeaf.Describe(Binding.TargetPath));
        }
        const UScriptStruct* TargetStruct = Linked.Target.Type->GetStruct();
        // A reference is not copied into: it is given an index to what it refers to, which the
        // branch further down does.
        const bool bReference = TargetStruct && TargetStruct->IsChildOf(FStateTreePropertyRef::StaticStruct());
        // The reference's place is stored as a fixed offset in the data, and a dynamic path has
        // none.
        if (bReference && Linked.Target.bDynamic)
        {
            return Fail("a property reference is bound only where it sits directly in the instance data's structures");
        }

        // Counted from the function's linked index, not from the authored field, so a function
        // that AddNode refused counts as no source and the binding fails.
        const int32 Kinds = int32(!Source.Context.IsNone()) + int32(!Source.Parameter.empty()) + int32(!Source.Node.IsNone()) + int32(FunctionIndex != INDEX_NONE);
        if (Kinds != 1)
        {
            return Fail("a binding's source names exactly one of a context datum, a parameter, a node and a property function");
        }
        FPropertyPathResolution SourceLeaf;
        if (!Source.Context.IsNone())
        {
            const std::vector<FStateTreeExternalDataDesc>& Descs = Tree.ContextDataDescs;
            const auto It = std::find_if(Descs.begin(), Descs.end(), [&](const FStateTreeExternalDataDesc& Desc) { return Desc.Name == Source.Context; });
            if (It == Descs.end())
            {
                return Fail("the schema has no context datum \"" + Source.Context.ToString() + "\"");
            }
            const EPropertyKind Kind = Linked.Target.Type->GetKind();
            const UClass* TargetClass = Linked.Target.Type->GetPropertyClass();
            // An object pointer may be bound to its own class or a base of it, as in an
            // assignment. The datum has no path, so no other kind of target can take it.
            if (bReference || (Kind != EPropertyKind::Object && Kind != EPropertyKind::WeakObject) || !It->Class || !TargetClass ||
                !It->Class->IsChildOf(TargetClass))
            {
                return Fail("types differ: the context datum is a " + (It->Class ? It->Class->GetName() : FString("?")) + ", the target a " +
                            Linked.Target.Type->GetTypeName());
            }
            Linked.Kind = EStateTreeBindingSourceKind::Context;
            // SourceIndex is read according to Kind: here it counts context data, for a parameter
            // it counts parameters, and for a node it is the index in LinkedNodes.
            Linked.SourceIndex = int32(It - Descs.begin());
            Target.Bindings.push_back(std::move(Linked));
            return;
        }
        if (!Source.Parameter.empty())
        {
            const std::vector<FPropertyBagPropertyDesc>& Descs = Tree.Parameters.GetPropertyDescs();
            // The length is tested first, so that no FName is made from a text that is too long
            // for one; such a text simply names no parameter.
            const FPropertyBagPropertyDesc* Desc = FName::IsTooLong(Source.Parameter) ? nullptr : Tree.Parameters.FindPropertyDescByName(FName(Source.Parameter));
            if (!Desc)
            {
                return Fail("the tree has no parameter \"" + Source.Parameter + "\"");
            }
            Linked.Kind = EStateTreeBindingSourceKind::Parameter;
            Linked.SourceIndex = int32(Desc - Descs.data());
            // Without a path the whole parameter is the source, container or not. With one, the
            // parameter has to be a single structure, since a path starts from a structure's
            // properties.
            if (Source.Path.empty())
            {
                Linked.Source.Type = Desc->Type;
            }
            else
            {
                Linked.SourceStruct = Desc->ValueStruct;
                void* Value = Tree.Parameters.GetMutableValueAddress(*Desc);
                if (!Desc->ValueStruct || Desc->ContainerType != EPropertyBagContainerType::None ||
                    !MakeAccess(Desc->ValueStruct, Value, Source.Path, Linked.Source, SourceLeaf))
                {
                    return Fail("the source does not resolve: parameter " + Source.Parameter + ": " +
                                (Desc->ValueStruct ? SourceLeaf.Describe(Source.Path) : FString("not a structure")));
                }
            }
        }
        else
        {
            // A function was added as a node of its own, so from here on it is resolved like a
            // named node and differs only in bFunction.
            const int32 SourceIndex = FunctionIndex != INDEX_NONE ? FunctionIndex : FindNode(Source.Node);
            if (SourceIndex == INDEX_NONE)
            {
                return Fail(FunctionIndex == INDEX_NONE && Source.Function.Node.IsValid() ? FString("the property function is refused")
                                                                                            : "the source node \"" + Source.Node.ToString() + "\" is unknown");
            }
            const FStateTreeLinkedNode& SourceNode = Tree.LinkedNodes[size_t(SourceIndex)];
            const bool bFunctionTarget = Target.Role == EStateTreeNodeRole::PropertyFunction;
            if (!SourceLives(SourceNode, Target) || (bFunctionTarget && SourceNode.Role == EStateTreeNodeRole::Task))
            {
                return Fail("the source node \"" + SourceNode.Node->Name.ToString() + "\" does not live whenever the target is copied");
            }
            // An empty type is caught before its defaults are used, and the message then says so
            // instead of describing a path.
            if (!SourceNode.InstanceDataType ||
                !MakeAccess(SourceNode.InstanceDataType, const_cast<void*>(SourceNode.Defaults), Source.Path, Linked.Source, SourceLeaf))
            {
                return Fail("the source does not resolve: node " + SourceNode.Node->Name.ToString() + ": " +
                            (SourceNode.InstanceDataType ? SourceLeaf.Describe(Source.Path) : FString("no instance data")));
            }
            Linked.Kind = EStateTreeBindingSourceKind::Node;
            Linked.SourceIndex = SourceIndex;
            Linked.SourceStruct = SourceNode.InstanceDataType;
            Linked.bFunction = FunctionIndex != INDEX_NONE;
        }
        if (bReference)
        {
            // A function's result is made anew each time a binding reads it, so there is no
            // lasting value to refer to.
            if (Linked.bFunction)
            {
                return Fail("a property reference refers to a parameter or a node's property, not to a property function");
            }
            // Here the source outlives the reference or lives beside it in the same state. A
            // transition condition that refers to a task's property is the case left out.
            const bool bStaysInPlace = Linked.Kind == EStateTreeBindingSourceKind::Parameter ||
                                       Tree.LinkedNodes[size_t(Linked.SourceIndex)].Role != EStateTreeNodeRole::Task ||
                                       Target.Role == EStateTreeNodeRole::Task;
            if (bStaysInPlace && !Linked.Source.bDynamic)
            {
                // The reference sits at the same distance from the start in the defaults and in
                // the block, so adding the node's offset gives its place in the block. The second
                // number is the index the reference gets below.
                const size_t Offset = size_t(static_cast<uint8*>(TargetLeaf.Value) - static_cast<const uint8*>(Target.Defaults));
                Target.HeldReferences.push_back({uint32(Target.Offset + Offset), uint32(Tree.LinkedReferences.size())});
            }
            FStateTreeLinkedReference Reference{Linked.Kind, Linked.SourceIndex, Linked.SourceStruct, Linked.Source};
            // Written into the defaults, so that instances copied from them carry the index. It is
            // the list's size before the push, which makes it the index of the entry added next.
            static_cast<FStateTreePropertyRef*>(TargetLeaf.Value)->RefIndex = int32(Tree.LinkedReferences.size());
            Tree.LinkedReferences.push_back(std::move(Reference));
            return;
        }
        // The types must be the same; there is no conversion, not even between number types.
        if (!IsSamePropertyType(*Linked.Source.Type, *Linked.Target.Type))
        {
            return Fail("types differ: the source is " + Linked.Source.Type->GetTypeName() + ", the target " + Linked.Target.Type->GetTypeName());
        }
        const EPropertyKind Kind = Linked.Target.Type->GetKind();
        // Zero marks a value that has to be copied through its type, such as a string or an array.
        Linked.PlainSize = Kind == EPropertyKind::PlainData || Kind == EPropertyKind::Bool ? Linked.Target.Type->GetValueSize() : 0;
        // Both ends must lie at fixed places in the run's block. Parameters and context data are
        // kept elsewhere, so a binding from them is not one, even for a plain value.
        if (Linked.PlainSize && Linked.Kind == EStateTreeBindingSourceKind::Node && !Linked.Source.bDynamic && !Linked.Target.bDynamic)
        {
            Linked.bBlockCopy = true;
            // With the source node at 64 and its value at 8, and the target node at 96 and its
            // value at 4, a run copies from 72 to 100 without looking at either type.
            Linked.SourceBlockOffset = Tree.LinkedNodes[size_t(Linked.SourceIndex)].Offset + Linked.Source.Offset;
            Linked.TargetBlockOffset = Target.Offset + Linked.Target.Offset;
        }
        Target.Bindings.push_back(std::move(Linked));
    }

    // Property functions run when a binding that reads them is copied, after their own bindings: a function whose
    // inputs come back to it would never end.
    void CheckFunctionCycles()
    {
        // A depth-first walk: 0 is not visited, 1 is on the current path, 2 is done and found free
        // of cycles. For A reading B and B reading A, the visit of A marks 1, goes to B, comes
        // back to A, finds the 1 and reports the cycle.
        std::vector<uint8> Marks(Tree.LinkedNodes.size(), 0);
        std::function<bool(int32)> Visit = [&](int32 Index) {
            if (Marks[size_t(Index)] == 1)
                return false;
            if (Marks[size_t(Index)] == 2)
                return true;
            Marks[size_t(Index)] = 1;
            for (const FStateTreeLinkedBinding& Binding : Tree.LinkedNodes[size_t(Index)].Bindings)
                if (Binding.bFunction && !Visit(Binding.SourceIndex))
                    return false;
            Marks[size_t(Index)] = 2;
            return true;
        };
        for (size_t I = 0; I < Tree.LinkedNodes.size(); ++I)
        {
            // Starting from the functions is enough, since no task or condition can be part of a
            // cycle: they are not run by being read. One error ends the check, as the marks are
            // not usable after a failed visit.
            if (Tree.LinkedNodes[I].Role == EStateTreeNodeRole::PropertyFunction && !Visit(int32(I)))
            {
                Error(FName(), Tree.LinkedNodes[I].Node->Name, "", "property functions feed each other in a cycle");
                return;
            }
        }
    }

    UStateTree& Tree;
    std::vector<int32> FunctionOfBinding;
};

void UStateTree::PostLoad()
{
    // The properties have to be loaded before they are linked, so the base class goes first.
    Super::PostLoad();
    Link();
}

bool UStateTree::Link()
{
    // Trees may link on a loading thread.
    static std::atomic<uint64> LastStamp{0};
    // The generation counts this tree's links; the stamp is drawn from one counter shared by the
    // trees, so no two links get the same one, and 0 is never handed out.
    ++LinkGeneration;
    LinkStamp = ++LastStamp;
    // Done before the linker empties the tables, so that no context goes on with offsets or
    // pointers of the old layout. It also happens when the new link fails.
    for (FStateTreeExecutionContext* Context = FirstContext; Context; Context = Context->NextOfTree)
    {
        Context->ForgetKnownLayout();
    }
    return FStateTreeLinker(*this).Link();
}

UStateTree::~UStateTree()
{
    // A context left over this tree is not run again: it only leaves the list.
    for (FStateTreeExecutionContext* Context = FirstContext; Context;)
    {
        // Read before the links are cleared, or the walk would end at the first context.
        FStateTreeExecutionContext* const Next = Context->NextOfTree;
        Context->ForgetKnownLayout();
        Context->NextOfTree = nullptr;
        // Null here tells RemoveContext that the context is in no list, so a context destroyed
        // after its tree does not write into freed memory.
        Context->PrevOfTree = nullptr;
        Context = Next;
    }
}

void UStateTree::AddContext(FStateTreeExecutionContext& Context) const
{
    Context.NextOfTree = FirstContext;
    // PrevOfTree is the address of the pointer that leads to this context: the tree's FirstContext
    // for the first one, the NextOfTree of the one before for the others. The context must not be
    // in a list already, or that list would lose its links.
    Context.PrevOfTree = &FirstContext;
    if (FirstContext)
    {
        FirstContext->PrevOfTree = &Context.NextOfTree;
    }
    FirstContext = &Context;
}

void UStateTree::RemoveContext(FStateTreeExecutionContext& Context)
{
    // Makes removal repeatable, and harmless for a context whose tree is gone.
    if (!Context.PrevOfTree)
    {
        return;
    }
    *Context.PrevOfTree = Context.NextOfTree;
    // The pointer that led here now leads past the context, with no special case for the first in
    // the list. The follower has to learn the address of that pointer too, or its own removal
    // would write into the context taken out.
    if (Context.NextOfTree)
    {
        Context.NextOfTree->PrevOfTree = Context.PrevOfTree;
    }
    Context.NextOfTree = nullptr;
    Context.PrevOfTree = nullptr;
}
