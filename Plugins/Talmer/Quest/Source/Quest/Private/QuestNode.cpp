/*
 * Gives quest nodes their link to the running graph and the quest system, and gives waiting nodes
 * their controllers. A node finds its graph instance through its chain of outer objects, and from
 * there the system, the facts database and the path used in log texts. Waiting nodes create, find
 * and destroy controllers through the system under a runtime id made of path hash and GUID. A tick
 * controller wakes its node through a next-tick timer, which Stop cancels.
 */
#include "QuestNode.h"
#include "Framework/WorldContextSubsystem.h"
#include "FactsDB.h"
#include "QuestNodeController_WaitForATick.h"
#include "QuestSketch.h"
#include "QuestSystemInterface.h"
#include "_New/QuestGraphInstance.h"
#include "_New/QuestSystemImpl.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNode, "Quest")
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeActionBase, "Quest")
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeWaitingBase_TEMP, "Quest")
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeWaitingBase, "Quest", [](auto& C) { C.template Interface<IQuestWaitableInterface>(); })
QS_IMPLEMENT_CLASS(UQuestWaitableInterface, "Quest")
QS_IMPLEMENT_CLASS(UQuestNodeController, "Quest")
QS_IMPLEMENT_CLASS(UQuestNodeController_Null, "Quest")
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeController_WaitForATick, "Quest")

QS_DEFINE_LOG_CATEGORY(LogQuestNode, Log);

// Relies on the ownership order node, sketch, graph instance. A node whose sketch is not owned by
// an instance gets null.
UQuestGraphInstance* UQuestNode::GetGraphInstance() const
{
    const UObject* Sketch = GetOuter();
    return Sketch ? Cast<UQuestGraphInstance>(Sketch->GetOuter()) : nullptr;
}

UQuestSketch* UQuestNode::GetSketch() const { return Cast<UQuestSketch>(GetOuter()); }

// An unknown output name, a missing sketch and a node without links all count as not connected.
bool UQuestNode::IsOutputConnected(FName OutputName) const
{
    const int32 Index = FindOutputIndex(OutputName);
    const UQuestSketch* Sketch = Index < 0 ? nullptr : GetSketch();
    const FNodeOutLinks* Links = Sketch ? Sketch->FindOutLinks(GUID) : nullptr;
    if (!Links)
    {
        return false;
    }
    // A link record alone is not enough; it must also lead to at least one input.
    return std::ranges::any_of(Links->OutLinks, [Index](const FNodePinOut& Out) { return Out.OutputPinIdx == Index && !Out.Inputs.empty(); });
}

// Climbs the whole outer chain to the nearest graph instance, so it also works for a node nested
// deeper than GetGraphInstance expects. Returns 0 when there is none.
uint64 UQuestNode::GetPathHash() const
{
    for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
    {
        if (const auto* Instance = Cast<UQuestGraphInstance>(Outer))
        {
            return Instance->GetKey().PathHash;
        }
    }
    return 0;
}

// Prefers the system that owns the running instance, and falls back to the subsystem found through
// the world for nodes outside an instance.
UQuestSystemInterface* UQuestNode::GetQuestSystem() const
{
    if (const UQuestGraphInstance* Instance = GetGraphInstance())
    {
        if (UQuestSystemImpl* System = Instance->GetQuestSystem())
        {
            return System;
        }
    }
    return GetSubsystem<UQuestSystemInterface>(this);
}

UFactsDB* UQuestNode::GetFactsDB() const
{
    const UQuestSystemInterface* System = GetQuestSystem();
    return System ? System->GetFactsDB() : nullptr;
}

// Builds the path, a colon and the GUID: path elements 12 and 34 with GUID 7 give "12-34:7", and
// without an instance the text is ":7". The const_cast is there for the Cast call; nothing is
// modified.
FString UQuestNode::GetDebugName(const FGraphInstance* GraphInstance) const
{
    const auto* Instance = Cast<UQuestGraphInstance>(const_cast<FGraphInstance*>(GraphInstance));
    FString Path;
    if (Instance)
    {
        const FQuestFullPath Full = Instance->CollectQuestNodePath();
        for (int32 I = 0; I < Full.Count; ++I)
        {
            Path += QS::Printf(I > 0 ? "-%lld" : "%lld", (long long)Full.Elements[I]);
        }
    }
    return QS::Printf("%s:%lld", Path.c_str(), (long long)GUID);
}

// Puts the node's GUID last in the path and adds the sketch name without its "_C": elements 12 and
// 34, GUID 7 and class "Quest_A_C" give "12-34-7 [Quest_A]". Without an instance the brackets stay
// empty. The objective controllers pass this text along with an autosave.
FString UQuestNode::GetReadableNodePath() const
{
    FString Text;
    const UQuestGraphInstance* Instance = GetGraphInstance();
    if (Instance)
    {
        const FQuestFullPath Path = Instance->CollectQuestNodePath();
        for (int32 I = 0; I < Path.Count; ++I)
        {
            Text += QS::Printf("%lld-", (long long)Path.Elements[I]);
        }
    }
    Text += QS::Printf("%lld", (long long)GUID);
    FString Asset = Instance && Instance->QuestSketchClassObject ? Instance->QuestSketchClassObject->GetName() : FString();
    if (Asset.ends_with("_C"))
    {
        Asset.resize(Asset.size() - 2);
    }
    return Text + " [" + Asset + "]";
}

void UQuestNode::AppendDebugInfo(FString& Message) const
{
    FString Package;
    FString Asset;
    if (const UQuestSketch* Sketch = GetSketch())
    {
        const UClass* Class = Sketch->GetClass();
        Asset = Class->GetName();
        const FString Path = Class->GetPathName();
        // Keeps the part before the first dot, so "/Game/Q/A.A_C" becomes "/Game/Q/A". With no
        // dot, find returns npos and the whole path is kept.
        Package = Path.substr(0, Path.find('.'));
    }
    Message = QS::Printf("%s --- node: %s, GUID: %lld, asset: %s/%s", Message.c_str(), GetName().c_str(), (long long)GUID, Package.c_str(), Asset.c_str());
}

// Takes the message by value because AppendDebugInfo rewrites it in place.
void UQuestNode::LogError(FString Message) const
{
    AppendDebugInfo(Message);
    QS_LOG(LogQuestNode, Warning, "%s", Message.c_str());
}

void UQuestNode::ResumeAtInput(FName InputName)
{
    // Without a graph instance the node's key would not point at a running node, so the request is
    // dropped.
    UQuestSystemInterface* System = HasGraphInstance() ? GetQuestSystem() : nullptr;
    if (System)
    {
        System->ResumeNodeAtInput(GetNodeKey(), FindInputIndex(InputName));
    }
}

void UQuestNode::ResumeAtOutput(FName OutputName)
{
    UQuestSystemInterface* System = HasGraphInstance() ? GetQuestSystem() : nullptr;
    if (System)
    {
        System->ResumeNodeAtOutput(GetNodeKey(), FindOutputIndex(OutputName));
    }
}

void UQuestNode::ReportError(const FText& Text) { LogError(Text.ToString()); }

UQuestNodeActionBase::UQuestNodeActionBase()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("Out"));
}

// The GUID alone is not enough, as the same sketch can run in several instances; the path hash
// keeps their controllers apart.
FQuestNodeRuntimeId UQuestNodeWaitingBase::GetRuntimeId() const { return {GetPathHash(), GUID, -1}; }

// The controller lives as long as the node waits and is destroyed when the node finishes.
void UQuestNodeWaitingBase::OnFinished(FQuestRunContext& Context, FGraphInstance*)
{
    if (HasWaitController(Context))
    {
        DestroyWaitController(Context);
    }
}

// Returns null when no quest system can be reached, so callers must check the result before using
// it.
UQuestNodeController* UQuestNodeWaitingBase::CreateWaitController(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance)
{
    UQuestSystemInterface* System = GetQuestSystem();
    return System ? System->CreateWaitController(Context, GraphInstance, this) : nullptr;
}

bool UQuestNodeWaitingBase::DestroyWaitController(FQuestRunContext& Context)
{
    UQuestSystemInterface* System = GetQuestSystem();
    return System && System->DestroyWaitController(Context, GetRuntimeId());
}

UQuestNodeController* UQuestNodeWaitingBase::FindWaitController(const UObject*) const
{
    const UQuestSystemInterface* System = GetQuestSystem();
    return System ? System->GetWaitController(GetRuntimeId()) : nullptr;
}

bool UQuestNodeWaitingBase::HasWaitController(FQuestRunContext&) const
{
    const UQuestSystemInterface* System = GetQuestSystem();
    return System && System->HasWaitController(GetRuntimeId());
}

// Prefers the node's own report, which adds its GUID and asset; without a node the controller logs
// under its own name.
void UQuestNodeController::ReportError(const FText& Text)
{
    if (UQuestNode* Owner = GetNode())
    {
        Owner->ReportError(Text);
        return;
    }
    QS_LOG(LogQuestNode, Warning, "%s: %s", GetName().c_str(), Text.ToString().c_str());
}

// The controller may have no world of its own, in which case the node's world supplies the timer
// manager.
UWorld* UQuestNodeController_WaitForATick::FindControllerWorld() const
{
    if (UWorld* World = GetWorld())
    {
        return World;
    }
    const UQuestNode* Owner = GetNode();
    return Owner ? Owner->GetWorld() : nullptr;
}

// Starts with the controller's node and climbs outwards, so a controller whose node sits inside a
// waiting node still finds the one to wake.
UQuestNodeWaitingBase* UQuestNodeController_WaitForATick::FindOuterWaitingNode() const
{
    for (UObject* Object = GetNode(); Object; Object = Object->GetOuter())
    {
        if (auto* Waiting = Cast<UQuestNodeWaitingBase>(Object))
        {
            return Waiting;
        }
    }
    return nullptr;
}

void UQuestNodeController_WaitForATick::ScheduleWakeUp()
{
    UWorld* World = FindControllerWorld();
    // Without a world no timer can be set, and no wake-up will come from this call.
    if (!World)
    {
        return;
    }
    // The controller may be destroyed before the next tick, so the timer must not hold a plain
    // pointer to it.
    TWeakObjectPtr<UQuestNodeController_WaitForATick> WeakThis(this);
    TickTimerHandle = World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateLambda([WeakThis] {
        UQuestNodeController_WaitForATick* This = WeakThis.Get();
        if (!This)
        {
            return;
        }
        // The timer has fired and its handle is spent. It is cleared before the wake-up, because
        // waking the node can lead to Stop or to a new ScheduleWakeUp, whose fresh handle must not
        // be wiped afterwards.
        This->TickTimerHandle.Invalidate();
        UQuestNodeWaitingBase* Waiting = This->FindOuterWaitingNode();
        const UQuestGraphInstance* Instance = This->GraphInstance.Get();
        // Looked up again by GUID, so the wake-up goes to the node that the running instance
        // knows, and is dropped if the instance is gone or has no such node.
        UQuestNode* Node = Waiting && Instance ? Instance->FindNode(Waiting->GUID) : nullptr;
        UQuestSystemInterface* System = Node ? Node->GetQuestSystem() : nullptr;
        if (System)
        {
            System->WakeUpNodeAtInput(Node->GetNodeKey(), -1);
        }
    }));
}

void UQuestNodeController_WaitForATick::Stop(FQuestRunContext&) { Cleanup(); }

void UQuestNodeController_WaitForATick::Cleanup()
{
    UWorld* World = FindControllerWorld();
    if (World && TickTimerHandle.IsValid())
    {
        World->GetTimerManager().ClearTimer(TickTimerHandle);
    }
    // Reset even when no world was found, so that a second Cleanup has nothing left to clear.
    TickTimerHandle.Invalidate();
}
