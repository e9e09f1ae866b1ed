#include "_New/QuestGraphInstance.h"
#include "Nodes/QuestNodeEnd.h"
#include "Nodes/QuestNodeStart.h"
#include "ParameterBlueprintGeneratedClass.h"
#include "QuestNode.h"
#include "QuestSketch.h"
#include "_New/QuestSystemImpl.h"
#include "_New/Tools/Profiler/QuestMemoryProfiler.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <cinttypes>
#include <deque>

QS_IMPLEMENT_CLASS(UQuestGraphInstance, "Quest")

namespace
{
QS_DEFINE_LOG_CATEGORY(LogQuestGraph, Log);

struct FPendingQuestActivation
{
    UQuestNode* Node = nullptr;
    bool bAtOutput = false;
    int32 PinIndex = 0;
    uint8 Flag = 0;
};

FString QuestIdText(int64 Id) { return QS::Printf("[%" PRId64 "]", Id); }
} // namespace

UQuestSystemImpl* UQuestGraphInstance::GetQuestSystem() const
{
    for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
    {
        if (auto* System = Cast<UQuestSystemImpl>(Outer))
        {
            return System;
        }
    }
    return nullptr;
}

UQuestGraphInstance* UQuestGraphInstance::GetParentInstance() const { return Cast<UQuestGraphInstance>(GetOuter()); }
bool UQuestGraphInstance::IsRoot() const { return GetParentInstance() == nullptr; }
bool UQuestGraphInstance::IsTopLevel() const
{
    const UQuestGraphInstance* Parent = GetParentInstance();
    return Parent && Parent->IsRoot();
}

FQuestFullPath UQuestGraphInstance::CollectQuestNodePath() const
{
    std::vector<int64> Ids;
    for (const UQuestGraphInstance* Instance = this; Instance && !Instance->IsRoot(); Instance = Instance->GetParentInstance())
    {
        Ids.push_back(Instance->InstanceId);
    }
    FQuestFullPath Path;
    for (auto It = Ids.rbegin(); It != Ids.rend(); ++It)
    {
        Path.Add(*It);
    }
    return Path;
}

const FQuestNodeKey& UQuestGraphInstance::GetKey() const
{
    if (!bKeyCached)
    {
        const FQuestFullPath Path = CollectQuestNodePath();
        CachedKey = {HashQuestPath(Path.Elements, Path.Count), -1};
        bKeyCached = true;
    }
    return CachedKey;
}

FString UQuestGraphInstance::GetDescription() const
{
    std::vector<const UQuestGraphInstance*> Chain;
    for (const UQuestGraphInstance* Instance = this; Instance; Instance = Instance->GetParentInstance())
    {
        Chain.push_back(Instance);
    }
    FString Text;
    for (auto It = Chain.rbegin(); It != Chain.rend(); ++It)
    {
        const UQuestGraphInstance* Instance = *It;
        if (Instance->IsRoot())
        {
            Text += "[ROOT] ";
            continue;
        }
        FString Name = Instance->InstanceName;
        if (Name.empty() && Instance->QuestSketchClassObject)
        {
            Name = Instance->QuestSketchClassObject->GetName();
            if (Name.size() >= 2 && QS::EqualsIgnoreCase(std::string_view(Name).substr(Name.size() - 2), "_C"))
            {
                Name.resize(Name.size() - 2);
            }
        }
        Text += "[" + Name + "]" + QuestIdText(Instance->InstanceId) + " ";
    }
    return Text;
}

UQuestGraphInstance* UQuestGraphInstance::CreateChildInstance(int64 Id, const FString& Name, const TSoftClassPtr<UQuestSketch>& SoftClass, UClass* Class,
                                                              const FGuid& InGraphGuid, bool bRestoring, bool bNotifyProfiler)
{
    auto* Child = NewObject<UQuestGraphInstance>(this);
    Child->InstanceId = Id;
    Child->GraphGuid = InGraphGuid;
    Child->QuestSketchClass = SoftClass;
    Child->QuestSketchClassObject = Class;
    Child->InstanceName = !Name.empty() ? Name : SoftClass.ToString();
    if (Class)
    {
        Child->Test_QuestSketch = UQuestSketch::CreateSketchInstance(Child, Class, InGraphGuid);
    }
    if (UQuestSystemImpl* System = GetQuestSystem())
    {
        const FQuestFullPath Path = Child->CollectQuestNodePath();
        if (System->CollectPathHashAndFullPath(Path) && !bRestoring)
        {
            System->CollectActiveFullPath(Path);
        }
        if (bNotifyProfiler && System->GetProfiler())
        {
            System->GetProfiler()->OnLoadedAsset(Class);
        }
    }
    ChildInstances.push_back(Child);
    return Child;
}

UQuestGraphInstance* UQuestGraphInstance::FindChild(int64 Id) const
{
    for (UQuestGraphInstance* Child : ChildInstances)
    {
        if (Child->InstanceId == Id)
        {
            return Child;
        }
    }
    return nullptr;
}

UQuestNode* UQuestGraphInstance::FindNode(int64 NodeId) const
{
    if (!Test_QuestSketch)
    {
        return nullptr;
    }
    const auto Found = Test_QuestSketch->RuntimeNodes.find(NodeId);
    return Found == Test_QuestSketch->RuntimeNodes.end() ? nullptr : Cast<UQuestNode>(Found->second);
}

UQuestNode* UQuestGraphInstance::GetStartNode() const
{
    if (!Test_QuestSketch)
    {
        return nullptr;
    }
    for (const auto& [Id, Node] : Test_QuestSketch->RuntimeNodes)
    {
        if (auto* Start = Cast<UQuestNodeStart>(Node))
        {
            return Start;
        }
    }
    return nullptr;
}

bool UQuestGraphInstance::ActivateNodeAtPath(FQuestRunContext& Context, const FQuestFullPath& Path, int32 Depth, bool bAtOutput, int32 PinIndex,
                                             uint8 Flag)
{
    UQuestSystemImpl* System = GetQuestSystem();
    if (Depth < 0 || Depth >= Path.Count)
    {
        return false;
    }
    if (Depth + 1 < Path.Count)
    {
        UQuestGraphInstance* Child = FindChild(Path.Elements[Depth]);
        if (!Child)
        {
            if (System)
            {
                FString Rest;
                for (int32 I = Depth; I < Path.Count; ++I)
                {
                    Rest += (I > Depth ? " " : "") + QuestIdText(Path.Elements[I]);
                }
                System->AddFailureEntry(GetDescription(), Rest);
            }
            return false;
        }
        if (Child->ActivateNodeAtPath(Context, Path, Depth + 1, bAtOutput, PinIndex, Flag))
        {
            const bool bTopLevel = IsRoot();
            const int64 ChildId = Child->InstanceId;
            RemoveChildInstance(ChildId);
            if (bTopLevel && System)
            {
                System->OnTopLevelInstanceRemoved(ChildId);
            }
        }
        return false;
    }
    UQuestNode* Node = FindNode(Path.Elements[Depth]);
    if (!Node)
    {
        if (System)
        {
            System->AddFailureEntry(GetDescription(), QuestIdText(Path.Elements[Depth]));
        }
        return false;
    }
    std::vector<FQuestSketchResult> Results;
    RunActivations(Context, Node, bAtOutput, PinIndex, Flag, Results);
    bool bTerminates = false;
    for (const FQuestSketchResult& Result : Results)
    {
        bTerminates |= Result.bTerminatesSketch;
    }
    // A sub-sketch reports its results to its node once sub-sketches exist; a top-level one only ends or goes on.
    return bTerminates;
}

FQuestNodeActivation::FResultList UQuestGraphInstance::ProcessNodeActivation(FQuestRunContext& Context, UQuestNode* Node, bool bAtOutput, int32 PinIndex,
                                                                              uint8 Flag)
{
    FQuestNodeActivation Activation(Node, bAtOutput ? -1 : PinIndex);
    if (bAtOutput)
    {
        // A sub-sketch node's report decides with its flag once sub-sketches exist; any other node leaves.
        Activation.SetResult(PinIndex);
    }
    else if (Activation.InputIndex >= 0)
    {
        Node->Activate(Context, this, Activation);
    }
    else if (auto* Waiting = Cast<UQuestNodeWaitingBase_TEMP>(Node))
    {
        Waiting->OnWakeUp(Context, this, Activation);
    }
    Node->bIsActive = Activation.StaysActive();
    UQuestSystemImpl* System = GetQuestSystem();
    const FQuestNodeKey Key{GetKey().PathHash, Node->GUID};
    if (System && Node->LocksSaving())
    {
        if (Node->bIsActive)
        {
            System->RegisterSaveLockingNode(Key);
        }
        else
        {
            System->UnregisterSaveLockingNode(Key);
        }
    }
    if (Node->bIsActive)
    {
        if (System)
        {
            System->AddWaitingNode(Key, Activation.InputIndex);
            if (Context.Mode == EQuestActivationMode::Normal && Node->RecordsInputs() && Activation.InputIndex >= 0)
            {
                System->AddInputForWaitingNode(Key, Activation.InputIndex);
            }
        }
    }
    else
    {
        if (System)
        {
            System->RemoveWaitingNode(Key);
        }
        Node->OnFinished(Context, this);
        Node->Deactivate(Context, 1);
    }
    FQuestNodeActivation::FResultList Outputs;
    const auto Links = Test_QuestSketch ? Test_QuestSketch->RuntimeConnections.find(Node->GUID) : FRuntimeConnectionMap::const_iterator();
    if (!Test_QuestSketch || Links == Test_QuestSketch->RuntimeConnections.end())
    {
        return Outputs;
    }
    for (int32 Entry : Activation.Result)
    {
        if (Entry < 0)
        {
            continue;
        }
        for (const FNodePinOut& Out : Links->second.OutLinks)
        {
            if (Out.OutputPinIdx == Entry)
            {
                Outputs.Add(Entry);
                break;
            }
        }
    }
    return Outputs;
}

void UQuestGraphInstance::RunActivations(FQuestRunContext& Context, UQuestNode* First, bool bAtOutput, int32 PinIndex, uint8 Flag,
                                         std::vector<FQuestSketchResult>& OutResults)
{
    UQuestSystemImpl* System = GetQuestSystem();
    const bool bBounded = System && System->IsEnabledInfiniteLoopDetection();
    std::deque<FPendingQuestActivation> Queue;
    Queue.push_back({First, bAtOutput, PinIndex, Flag});
    int32 Processed = 0;
    while (!Queue.empty() && Test_QuestSketch)
    {
        const FPendingQuestActivation Pending = Queue.front();
        Queue.pop_front();
        if (bBounded && ++Processed > UQuestSystemImpl::MaxActivationsPerCall)
        {
            QS_LOG(LogQuestGraph, Error, "Quest sketch %s: %d activations in one call, stopped at %s (a cycle of nodes that pass on at once?)",
                   InstanceName.c_str(), UQuestSystemImpl::MaxActivationsPerCall,
                   System->GetHumanFriendlyPath({GetKey().PathHash, Pending.Node->GUID}).c_str());
            return;
        }
        const FQuestNodeActivation::FResultList Outputs = ProcessNodeActivation(Context, Pending.Node, Pending.bAtOutput, Pending.PinIndex, Pending.Flag);
        if (!Test_QuestSketch)
        {
            // The node's activation tore this instance down.
            return;
        }
        if (!Outputs.IsEmpty())
        {
            const FNodeOutLinks& Links = Test_QuestSketch->RuntimeConnections.at(Pending.Node->GUID);
            if (Context.Mode == EQuestActivationMode::Normal)
            {
                for (const FNodePinOut& Out : Links.OutLinks)
                {
                    if (std::find(Outputs.begin(), Outputs.end(), Out.OutputPinIdx) == Outputs.end())
                    {
                        continue;
                    }
                    for (const FNodePinIn& Target : Out.Inputs)
                    {
                        if (UQuestNode* TargetNode = FindNode(Target.NodeGUID))
                        {
                            Queue.push_back({TargetNode, false, Target.InputPinIdx, 0});
                        }
                    }
                }
            }
            else if (System)
            {
                for (int32 Output : Outputs)
                {
                    System->ResumeNodeAtOutput({GetKey().PathHash, Pending.Node->GUID}, Output);
                }
            }
        }
        if (const auto* End = Cast<UQuestNodeEnd>(Pending.Node))
        {
            OutResults.push_back({FName("Done"), End->bTerminatesSketch});
            if (End->bTerminatesSketch)
            {
                return;
            }
        }
    }
}

void UQuestGraphInstance::RemoveChildInstance(int64 Id)
{
    for (auto It = ChildInstances.begin(); It != ChildInstances.end(); ++It)
    {
        if ((*It)->InstanceId == Id)
        {
            UQuestGraphInstance* Child = *It;
            Child->Teardown();
            ChildInstances.erase(It);
            Child->MarkAsGarbage();
            return;
        }
    }
}

void UQuestGraphInstance::Teardown()
{
    while (!ChildInstances.empty())
    {
        RemoveChildInstance(ChildInstances.front()->InstanceId);
    }
    UQuestSystemImpl* System = GetQuestSystem();
    FQuestRunContext Context = System ? System->MakeRunContext(EQuestActivationMode::Normal) : FQuestRunContext{};
    if (System && !IsRoot())
    {
        std::vector<UQuestNode*> Waiting;
        System->ForEachWaitingNode(this, [&Waiting](UQuestNode* Node) { Waiting.push_back(Node); });
        for (UQuestNode* Node : Waiting)
        {
            if (!Node)
            {
                continue;
            }
            const FQuestNodeKey Key{GetKey().PathHash, Node->GUID};
            if (Node->bIsActive && Node->LocksSaving())
            {
                System->UnregisterSaveLockingNode(Key);
            }
            System->RemoveWaitingNode(Key);
            Node->OnFinished(Context, this);
            Node->Deactivate(Context, 1);
        }
    }
    if (Test_QuestSketch)
    {
        if (UQuestSketch* Default = Test_QuestSketch->DefaultObject)
        {
            std::erase(Default->SketchInstances, Test_QuestSketch);
        }
        for (const auto& [Id, Node] : Test_QuestSketch->RuntimeNodes)
        {
            if (Node)
            {
                Node->Deactivate(Context, 2);
            }
        }
        Test_QuestSketch->RuntimeNodes.clear();
    }
    if (System && System->GetProfiler() && QuestSketchClassObject)
    {
        System->GetProfiler()->OnUnloadedAsset(QuestSketchClassObject);
    }
    QuestSketchClassObject = nullptr;
    QuestSketchClass.Reset();
    InstanceName.clear();
    Test_QuestSketch = nullptr;
}
