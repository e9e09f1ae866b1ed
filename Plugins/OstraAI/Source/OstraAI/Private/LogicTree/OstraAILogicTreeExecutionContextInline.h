#pragma once
// The execution context's push, begin and pop of a plain step and the making of a pushed frame's data, inline where
// they run: the context's own pushes and pops, the base child loop (FOstraAILogicNode::Execute), whose instant
// children go through RunQuietChild without a call of their own, and InitializeStackFrameData for the outside.
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "OstraAIService_LogicTree.h"

// Taken by both pushes.
[[gnu::always_inline]] inline FOstraAILogicTree_ExecutionFrame& FOstraAILogicTree_ExecutionContext::AddFrame(bool bQuietBegin)
{
    FFrame* Frame;
    if (SpareFrames.IsEmpty())
    {
        Frame = MakeFrame();
    }
    else if (Frame = SpareFrames.Pop(); bQuietBegin && Frame->bHandedBackClean)
    {
        // The last quiet child's frame: its begin may have pushed and popped a child, which set LastChildStatus; the
        // step's flags, scope and suspension rule are the quiet begin's to set.
        Frame->bHandedBackClean = false;
        Frame->Status = Frame->LastChildStatus = EOstraAILogicTree_TaskRunStatus::Unset;
    }
    else
    {
        Frame->Reset();
    }
    Frame->bOnStack = true;
    Frame->Serial = ++PushSerial;
    Frames.Add(Frame);
    SteadyTop = nullptr;
    return *Frame;
}

// A pushed frame at Index takes the scope and the suspension rule of the frame below it, or the context's scope.
inline void FOstraAILogicTree_ExecutionContext::InheritFromBelow(FOstraAILogicTree_ExecutionFrame& Frame, uint32 Index) const
{
    if (Index > 0)
    {
        const FOstraAILogicTree_ExecutionFrame& Below = *Frames[Index - 1];
        Frame.ScopeData = Below.ScopeData;
        Frame.bIgnoreSuspension = Below.bIgnoreSuspension;
    }
    else
    {
        Frame.ScopeData = ScopeData;
    }
}

// The frame of a child-loop step on top, with its own copy of the step.
[[gnu::always_inline]] inline FOstraAILogicTree_ExecutionFrame& FOstraAILogicTree_ExecutionContext::AddStepFrame(const FOstraAILogicComplexNode& Step, bool bQuietBegin)
{
    FOstraAILogicTree_ExecutionFrame& Frame = AddFrame(bQuietBegin);
    Frame.OwnStep.AssignFrom(Step);
    Frame.ComplexNode = &Frame.OwnStep;
    return Frame;
}

[[gnu::always_inline]] inline EOstraAILogicTree_TaskRunStatus FOstraAILogicTree_ExecutionContext::BeginPlainFrame(FOstraAILogicTree_ExecutionFrame& Frame, uint32 Index,
                                                                                                                  bool bQuietPop, bool bTracing)
{
    const FOstraAILogicNode& Node = *Frame.OwnStep.Node;
    InheritFromBelow(Frame, Index);
    Frame.bPlainStep = Frame.bOneNodeStep = true;
    Frame.bQuietPop = bQuietPop;
    if (bTracing)
    {
        RecordTrace("ExecutionContext.BeginExecute", &Node);
    }
    if (++BeginDepth > MaxBeginDepth)
    {
        ReportFreeze(Node);
        --BeginDepth;
        return EOstraAILogicTree_TaskRunStatus::Sleep;
    }
    const EOstraAILogicTree_TaskRunStatus Result = Node.OnBeginExecute(*this);
    --BeginDepth;
    if (!IsFrameAt(&Frame, Index))
    {
        return EOstraAILogicTree_TaskRunStatus::Stopped;
    }
    Frame.Status = Result;
    return Result;
}

[[gnu::always_inline]] inline void FOstraAILogicTree_ExecutionContext::TakeTopOff(FOstraAILogicTree_ExecutionFrame& Frame, const FOstraAILogicNode& Node,
                                                                                  EPoppedFrame Popped)
{
    const EOstraAILogicTree_TaskRunStatus Result = Frame.Status;
    if (Node.HasWalkFact(FOstraAILogicNode::WalkTask))
    {
        LastTaskStatus = Result;
    }
    Frame.bOnStack = false;
    Frames.Pop();
    SteadyTop = nullptr;
    if (Popped == EPoppedFrame::Held)
    {
        PoppedFrames.Add(&Frame);
    }
    else
    {
        // A frame on the stack is never marked clean, so only a quiet pop sets the mark.
        Frame.ReleaseReferences();
        if (Popped == EPoppedFrame::SpareClean)
        {
            Frame.bHandedBackClean = true;
        }
        SpareFrames.Add(&Frame);
    }
    if (!Frames.IsEmpty())
    {
        Frames.Last()->LastChildStatus = Result;
    }
}

[[gnu::always_inline]] inline EOstraAILogicTree_TaskRunStatus FOstraAILogicTree_ExecutionContext::RunQuietChild(const FOstraAILogicComplexNode& Step,
                                                                                                               const FOstraAILogicTree_ExecutionFrame& Parent,
                                                                                                               uint32 ParentIndex, bool& bPopped)
{
    const FOstraAILogicNode* Node = Step.Node;
    if (!Step.bQuiet || !Node || !Node->Decorators.empty() || OstraAILogicTree::IsTracing(GetService()))
    {
        return PushExecutionStackFrame(Step);
    }
    if (!Node->bEnabled)
    {
        return EOstraAILogicTree_TaskRunStatus::Skipped;
    }
    // The loop's hold keeps whatever the begin pops.
    FOstraAILogicTree_ExecutionFrame& Frame = AddStepFrame(Step, true);
    const uint32 Index = uint32(Frames.Num()) - 1;
    const EOstraAILogicTree_TaskRunStatus Result = BeginPlainFrame(Frame, Index, true, false);
    // The pop asks nobody when the child was pushed right above Parent's frame and the begin left both where they
    // were, the child's frame holding nothing; afterwards Parent's frame is on top at ParentIndex.
    if ((Result != EOstraAILogicTree_TaskRunStatus::Succeeded && Result != EOstraAILogicTree_TaskRunStatus::Failed) || Index != ParentIndex + 1 ||
        uint32(Frames.Num()) != Index + 1 || Frames[ParentIndex] != &Parent || !Frame.InstanceData.IsEmpty() || !Frame.DecoratorInstanceData.IsEmpty() ||
        OstraAILogicTree::IsTracing(GetService()) || (ProcessingInstance && ProcessingInstance->OwnerBindings.size() > OwnOwnerBindings))
    {
        return Result;
    }
    // PopFinishedChild's pop: the begin has returned and nothing holds the frame, so the next push takes it at once.
    TakeTopOff(Frame, *Node, EPoppedFrame::SpareClean);
    bPopped = true;
    return Result;
}

// InitializeStackFrameData's body, inline in the push.
[[gnu::always_inline]] inline void FOstraAILogicTree_ExecutionContext::MakeStackFrameData(FOstraAILogicTree_ExecutionFrame& Frame)
{
    if (!Frame.ComplexNode || !Frame.ComplexNode->Node)
    {
        return;
    }
    // The push holds the frame, and a frame keeps its step.
    const FOstraAILogicComplexNode* Step = Frame.ComplexNode;
    const FOstraAILogicNode& Node = *Step->Node;
    if (Node.HasWalkFact(FOstraAILogicNode::WalkOwnFrameData) && Frame.InstanceData.IsEmpty() && !IsQueryProcessing())
    {
        // Kept on the new frame, which holds nothing yet: the search and the look-up would find that.
        MakeNodeEntry(Node, Frame, true);
    }
    else
    {
        InitializeNodeEntry(Node, Frame);
    }
    const bool bOwnFirst = !Frame.InstanceData.IsEmpty() && Frame.InstanceData.At(0).first == &Node && Node.HasWalkFact(FOstraAILogicNode::WalkOwnFrameData);
    Frame.OwnDataNode = bOwnFirst ? &Node : nullptr;
    if (Node.HasWalkFact(FOstraAILogicNode::WalkDecorated))
    {
        InitializeDecoratorEntries(Node, Frame);
    }
    for (const FOstraAILogicNode* SubNode : Step->SubNodes)
    {
        InitializeNodeEntry(*SubNode, Frame);
        InitializeDecoratorEntries(*SubNode, Frame);
    }
}
