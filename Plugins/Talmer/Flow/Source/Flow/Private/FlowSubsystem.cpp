/*
 * Runs flow graphs: it makes instances of flow assets, keeps them in lists for root flows and
 * sub-flows, and releases them. Finishing a flow takes its instance out of those lists before its
 * nodes are finished, so code run by those nodes no longer finds it there. Signal deliveries are
 * counted between EnterSignalDelivery and LeaveSignalDelivery, which limits nesting and stops
 * graphs that loop. Saving writes instances and components into a UFlowSaveGame, and loading looks
 * records up in the one handed to OnGameLoaded. A registry from identity tags to flow components
 * answers the queries by tag.
 */
#include "FlowSubsystem.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "FlowAsset.h"
#include "FlowComponent.h"
#include "FlowSaveGame.h"
#include "FlowSettings.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Nodes/FlowNode_SubGraph.h"
#include "Object/ClassRegistration.h"
#include "SaveGame/SaveGameStatics.h"
#include "SaveSystemInterface.h"

#include <algorithm>
#include <iterator>
#include <tuple>

QS_IMPLEMENT_CLASS(UFlowSubsystem, "Flow")

bool UFlowSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    // The most derived class runs alone: a project's subclass replaces this one.
    const UClass* Own = GetClass();
    for (const UClass* Class : UClass::GetAllClasses())
    {
        // IsChildOf is also true for the class itself, so without the first test no class could
        // ever be created.
        if (Class != Own && Class->IsChildOf(Own))
        {
            return false;
        }
    }
    if (GetDefault<UFlowSettings>()->bCreateFlowSubsystemOnClients)
    {
        return true;
    }
    const UWorld* World = Outer ? Outer->GetWorld() : nullptr;
    // With no world to ask, the net mode is unknown and the subsystem is created.
    return !World || World->GetNetMode() != ENetMode::NM_Client;
}

void UFlowSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    // The node-graph save game is read when a world is initialised while the save system loads a game, so it is
    // there before that world's flow components begin play; a new game reads nothing.
    PreWorldInitializationHandle = FWorldDelegates::OnPreWorldInitialization().AddWeakLambda(this, [this](UWorld*) {
        // Fetched at each world initialisation, because whether a game is being loaded changes
        // between worlds.
        const USaveSystemInterface* SaveSystem = GetSaveSystem();
        if (!SaveSystem || !SaveSystem->IsLoadingGame() ||
            !FSaveGameStatics::DoesSaveGameExist(UFlowSaveGame::DefaultSlotName, UFlowSaveGame::UserIndex))
        {
            return;
        }
        // The cast also fails for a save of another class, which ends in the same error as an
        // unreadable one. LoadedSaveGame then keeps its former value.
        if (auto* SaveGame = Cast<UFlowSaveGame>(FSaveGameStatics::LoadGameFromSlot(UFlowSaveGame::DefaultSlotName, UFlowSaveGame::UserIndex)))
        {
            OnGameLoaded(SaveGame);
        }
        else
        {
            QS_LOG(LogFlow, Error, "Flow: the node-graph save game in slot %s could not be read; graphs start fresh", UFlowSaveGame::DefaultSlotName);
        }
    });
}

void UFlowSubsystem::Deinitialize()
{
    // Unhooked before the flows are aborted, so that no later world can hand a save game to a
    // subsystem that has shut down.
    FWorldDelegates::OnPreWorldInitialization().Remove(PreWorldInitializationHandle);
    AbortActiveFlows();
}

// --- root flows and sub-flows ---------------------------------------------------------------------------------------

UFlowAsset* UFlowSubsystem::CreateFlowInstance(const TWeakObjectPtr<UObject>& Owner, UFlowAsset* FlowAsset, const FString& RequestedName)
{
    // Callers may pass the result of a failed load: a null or dying asset gives no instance.
    if (!IsValid(FlowAsset))
    {
        return nullptr;
    }
    AddInstancedTemplate(FlowAsset);
    FName Name = RequestedName.empty() ? FName() : FName(RequestedName);
    // A requested name is kept only while no object in this subsystem has it. An empty request
    // starts from the asset's own name, a taken one from the requested name, and
    // MakeUniqueObjectName turns either into a free one. Restoring relies on this, since a saved
    // sub-flow asks for its old name.
    if (Name.IsNone() || StaticFindObject(nullptr, this, Name))
    {
        Name = MakeUniqueObjectName(this, FlowAsset->GetClass(), Name.IsNone() ? FlowAsset->GetFName() : Name);
    }
    FObjectCreateParams Params;
    Params.Outer = this;
    Params.Class = FlowAsset->GetClass();
    Params.Name = Name;
    // Instances live only for the session; what has to outlast it goes through the save records
    // instead.
    Params.Flags = EObjectFlags::Transient;
    Params.Template = FlowAsset;
    auto* Instance = static_cast<UFlowAsset*>(StaticConstructObject(Params));
    if (!Instance)
    {
        return nullptr;
    }
    Instance->InitializeInstance(Owner.Get(), FlowAsset);
    // Listed on the template as well, which is where AbortActiveFlows finds sub-flow instances.
    FlowAsset->ActiveInstances.push_back(Instance);
    return Instance;
}

UFlowAsset* UFlowSubsystem::CreateRootFlow(UObject* Owner, UFlowAsset* FlowAsset, bool bAllowMultipleInstances)
{
    // One owner never gets a second root instance of the same asset, even when multiple instances
    // are allowed.
    const bool bOwnerRunsIt = std::ranges::any_of(RootInstances, [&](const auto& Entry) {
        return Entry.second.Get() == Owner && Entry.first && Entry.first->TemplateAsset == FlowAsset;
    });
    // InstancedTemplates covers root flows and sub-flows alike. With bAllowMultipleInstances
    // false, an asset already running as somebody's sub-flow is therefore refused as a root flow
    // too.
    if (bOwnerRunsIt || (!bAllowMultipleInstances && std::ranges::find(InstancedTemplates, FlowAsset) != InstancedTemplates.end()))
    {
        return nullptr;
    }
    UFlowAsset* Instance = CreateFlowInstance(Owner, FlowAsset);
    if (Instance)
    {
        RootInstances.emplace_back(Instance, Owner);
    }
    return Instance;
}

void UFlowSubsystem::StartRootFlow(UObject* Owner, UFlowAsset* FlowAsset, bool bAllowMultipleInstances)
{
    if (!FlowAsset)
    {
        return;
    }
    // The instance is in RootInstances before StartFlow runs, so nodes that execute at once can
    // already look it up or finish it through this subsystem.
    if (UFlowAsset* Instance = CreateRootFlow(Owner, FlowAsset, bAllowMultipleInstances))
    {
        Instance->StartFlow();
    }
}

void UFlowSubsystem::FinishRootFlow(UObject* Owner, UFlowAsset* TemplateAsset, EFlowFinishPolicy FinishPolicy)
{
    // A destroyed owner also reads as null through its weak pointer, so a null Owner would match
    // entries of owners that are gone.
    if (!Owner)
    {
        return;
    }
    const auto Found = std::ranges::find_if(RootInstances, [&](const auto& Entry) {
        return Entry.second.Get() == Owner && Entry.first && Entry.first->TemplateAsset == TemplateAsset;
    });
    if (Found != RootInstances.end())
    {
        // Copied out first, because erasing the entry invalidates Found.
        UFlowAsset* Instance = Found->first;
        RootInstances.erase(Found);
        ReleaseInstance(Instance, FinishPolicy);
    }
}

void UFlowSubsystem::ReleaseInstance(UFlowAsset* Instance, EFlowFinishPolicy FinishPolicy)
{
    // Callers take the instance out of RootInstances or InstancedSubFlows first. Finishing comes
    // before the garbage mark, so the nodes end while their instance is still a valid object.
    Instance->FinishAllNodes(FinishPolicy, true);
    // No list names it any more: its objects go at the end of the frame, and its name is free for a restored one.
    Instance->MarkAsGarbage();
}

void UFlowSubsystem::FinishAllRootFlows(UObject* Owner, EFlowFinishPolicy FinishPolicy)
{
    // Loops over a copied list, as releasing an instance runs node code that may start or finish
    // other root flows.
    for (UFlowAsset* Instance : GetRootInstancesByOwner(Owner))
    {
        // Erased by value rather than by a stored iterator, which such a change to the list would
        // invalidate.
        std::erase_if(RootInstances, [&](const auto& Entry) { return Entry.first == Instance; });
        ReleaseInstance(Instance, FinishPolicy);
    }
}

// Drops everything at once: instances are gathered from the templates and the root list, the lists
// are emptied, and only then is each instance marked as garbage. Nodes are not finished through
// ReleaseInstance here. A root flow can be gathered twice, once from its template and once from
// RootInstances.
void UFlowSubsystem::AbortActiveFlows()
{
    // A copy, so a call to RemoveInstancedTemplate while the loop runs cannot upset the iteration.
    // It is walked backwards, the template listed last going first.
    const std::vector<UFlowAsset*> Templates = InstancedTemplates;
    std::vector<UFlowAsset*> Released;
    for (auto Template = Templates.rbegin(); Template != Templates.rend(); ++Template)
    {
        if (IsValid(*Template))
        {
            // Taken before ClearInstances, after which the template can no longer be relied on to
            // name them.
            Released.insert(Released.end(), (*Template)->ActiveInstances.begin(), (*Template)->ActiveInstances.end());
            (*Template)->ClearInstances();
        }
    }
    for (const auto& [Instance, Owner] : RootInstances)
    {
        Released.push_back(Instance);
    }
    InstancedTemplates.clear();
    InstancedSubFlows.clear();
    RootInstances.clear();
    for (UFlowAsset* Instance : Released)
    {
        Instance->MarkAsGarbage();
    }
}

void UFlowSubsystem::AddInstancedTemplate(UFlowAsset* Template)
{
    if (std::ranges::find(InstancedTemplates, Template) == InstancedTemplates.end())
    {
        InstancedTemplates.push_back(Template);
    }
}

void UFlowSubsystem::RemoveInstancedTemplate(UFlowAsset* Template) { std::erase(InstancedTemplates, Template); }

// Works in two stages that may come in separate calls. A preloading call makes the instance and
// preloads its nodes; a later call with bPreloading false finds that instance, ties it to the node
// and starts it. Without a preload, one call does both. The result is the instance only if this
// call made it, so null can also mean that an existing one was reused.
UFlowAsset* UFlowSubsystem::CreateSubFlow(UFlowNode_SubGraph* SubGraphNode, const FString& SavedInstanceName, bool bPreloading)
{
    UFlowAsset* Created = nullptr;
    UFlowAsset* Parent = SubGraphNode->GetFlowAsset();
    if (!InstancedSubFlows.contains(SubGraphNode))
    {
        // A sub-flow runs for the same owner as the graph that contains its node.
        const TWeakObjectPtr<UObject> Owner = Parent ? Parent->Owner : nullptr;
        Created = CreateFlowInstance(Owner, SubGraphNode->Asset.LoadSynchronous(), SavedInstanceName);
        if (Created)
        {
            InstancedSubFlows[SubGraphNode] = Created;
            if (bPreloading)
            {
                Created->PreloadNodes();
            }
        }
    }
    const auto Found = InstancedSubFlows.find(SubGraphNode);
    // A preloaded instance is not yet linked to its node or parent, so the parent does not count
    // it among its active sub-graphs.
    if (Found != InstancedSubFlows.end() && !bPreloading)
    {
        UFlowAsset* SubFlow = Found->second;
        SubFlow->NodeOwningThisAssetInstance = SubGraphNode;
        if (Parent)
        {
            Parent->ActiveSubGraphs[SubGraphNode] = SubFlow;
        }
        // A saved name means that the caller is restoring: LoadSubFlow then calls LoadInstance,
        // and starting here as well would run the graph from its beginning.
        if (SavedInstanceName.empty())
        {
            SubFlow->StartFlow();
        }
    }
    return Created;
}

void UFlowSubsystem::RemoveSubFlow(UFlowNode_SubGraph* SubGraphNode, EFlowFinishPolicy FinishPolicy)
{
    const auto Found = InstancedSubFlows.find(SubGraphNode);
    if (Found == InstancedSubFlows.end())
    {
        return;
    }
    UFlowAsset* SubFlow = Found->second;
    // Both links between parent and sub-flow are cut before the nodes finish, so nothing the
    // sub-flow does while ending reaches the parent through them.
    SubFlow->NodeOwningThisAssetInstance.Reset();
    if (UFlowAsset* Parent = SubGraphNode->GetFlowAsset())
    {
        Parent->ActiveSubGraphs.erase(SubGraphNode);
    }
    InstancedSubFlows.erase(Found);
    ReleaseInstance(SubFlow, FinishPolicy);
}

UFlowAsset* UFlowSubsystem::GetRootFlow(const UObject* Owner) const
{
    const std::vector<UFlowAsset*> Instances = GetRootInstancesByOwner(Owner);
    // New root flows are appended, so the first is the owner's oldest one still running.
    return Instances.empty() ? nullptr : Instances.front();
}

std::vector<UFlowAsset*> UFlowSubsystem::GetRootInstancesByOwner(const UObject* Owner) const
{
    std::vector<UFlowAsset*> Instances;
    if (!Owner)
    {
        return Instances;
    }
    for (const auto& [Instance, InstanceOwner] : RootInstances)
    {
        if (Instance && InstanceOwner.Get() == Owner)
        {
            Instances.push_back(Instance);
        }
    }
    return Instances;
}

std::map<UObject*, UFlowAsset*> UFlowSubsystem::GetRootInstances() const
{
    std::map<UObject*, UFlowAsset*> ByOwner;
    for (const auto& [Instance, Owner] : RootInstances)
    {
        if (UObject* Alive = Owner.Get())
        {
            // emplace keeps the first entry, so an owner with several root flows shows only its
            // oldest; GetRootInstancesByOwner gives them all.
            ByOwner.emplace(Alive, Instance);
        }
    }
    return ByOwner;
}

std::vector<FString> UFlowSubsystem::DescribeRootInstances() const
{
    std::vector<FString> Lines;
    for (const auto& [Instance, Owner] : RootInstances)
    {
        const UObject* Alive = Owner.Get();
        FString OwnerName = Alive ? Alive->GetName() : FString("(gone)");
        if (const auto* Component = Cast<UActorComponent>(Alive); Component && Component->GetOwner())
        {
            // Component names repeat between actors, so the actor's name goes in front: a
            // component FlowComponent on Door reads Door.FlowComponent.
            OwnerName = Component->GetOwner()->GetName() + "." + OwnerName;
        }
        Lines.push_back(QS::Printf("%s for %s, %zu active nodes", Instance->GetName().c_str(), OwnerName.c_str(), Instance->GetActiveNodes().size()));
    }
    return Lines;
}

// Call LeaveSignalDelivery once for each call that returned true, and not after false, which
// changes nothing. SignalDepth and Deliveries grow and shrink together, so Deliveries holds the
// chain of nested deliveries, outermost first.
bool UFlowSubsystem::EnterSignalDelivery(UFlowAsset* Instance, UFlowNode* Node)
{
    if (SignalDepth >= UFlowAsset::MaxSignalDepth)
    {
        return false;
    }
    ++SignalDepth;
    Deliveries.emplace_back(Instance, Node);
    return true;
}

void UFlowSubsystem::LeaveSignalDelivery()
{
    --SignalDepth;
    Deliveries.pop_back();
    // Reports and stops wait for the outermost delivery to end, when no node is still in the
    // middle of passing a signal on.
    if (SignalDepth > 0)
    {
        return;
    }
    for (auto& [Key, Dropped] : DroppedSignals)
    {
        if (Dropped.Unreported > 0)
        {
            QS_LOG(LogFlow, Error, "Flow: %d more signals to %s dropped in this frame: deliveries nested deeper than %d", Dropped.Unreported,
                   Dropped.Text.c_str(), UFlowAsset::MaxSignalDepth);
            // The entry itself stays, so further drops on the same pin in this frame are counted
            // again rather than logged one by one.
            Dropped.Unreported = 0;
        }
    }
    // Moved out first, because finishing nodes may deliver signals and come back into this method,
    // which would otherwise walk the same list.
    const std::vector<TWeakObjectPtr<UFlowAsset>> ToStop = std::move(InstancesToStop);
    InstancesToStop.clear();
    for (const TWeakObjectPtr<UFlowAsset>& Instance : ToStop)
    {
        if (UFlowAsset* Alive = Instance.Get())
        {
            // This ends the nodes but does not release the instance: it stays in the lists until
            // its owner or parent finishes it.
            Alive->FinishAllNodes(EFlowFinishPolicy::Abort, false);
        }
    }
}

// Logs the first drop for each instance, node and pin in a frame and only counts the rest. Five
// drops on one pin within one outermost delivery give one line at once and, from
// LeaveSignalDelivery, one saying 4 more. An instance that reaches MaxDroppedSignals is queued to
// be stopped.
void UFlowSubsystem::OnSignalDropped(UFlowAsset* Instance, UFlowNode* Node, const FName& PinName)
{
    const UWorld* World = GetWorld();
    const uint64 Frame = World ? World->GetFrameCounter() : 0;
    // The drops are grouped by frame, so the first drop in a new frame empties the table and is
    // logged in full again.
    if (Frame != FrameOfDrops)
    {
        DroppedSignals.clear();
        FrameOfDrops = Frame;
    }
    const auto [Entry, bFirst] = DroppedSignals.try_emplace({Instance, Node, PinName.ToString()});
    if (bFirst)
    {
        Entry->second.Text = QS::Printf("node %s, pin %s, of %s", Node->GetName().c_str(), PinName.ToString().c_str(), Instance->GetPathName().c_str());
        QS_LOG(LogFlow, Error, "Flow: signal to %s dropped: deliveries nested deeper than %d", Entry->second.Text.c_str(), UFlowAsset::MaxSignalDepth);
    }
    else
    {
        ++Entry->second.Unreported;
    }
    // The count belongs to the instance and is not reset with the frame, so drops spread over many
    // frames also add up. The flag lets the stop be logged and queued once.
    if (++Instance->DroppedSignals < MaxDroppedSignals || Instance->bStoppedForRunaway)
    {
        return;
    }
    // The cycle: the deliveries since the last one to the dropped signal's node, each node once.
    auto From = std::find_if(Deliveries.rbegin(), Deliveries.rend(), [&](const auto& Delivery) { return Delivery.second == Node; });
    std::vector<const UFlowNode*> Cycle;
    // From.base() points one past the element found, so std::prev gives the element itself. With
    // deliveries A, B, C, B, C and a drop on B, the search from the end finds the second B, and
    // the cycle is B, C. If the node is not in the chain, the whole chain is used.
    for (auto It = From == Deliveries.rend() ? Deliveries.begin() : std::prev(From.base()); It != Deliveries.end(); ++It)
    {
        // Deliveries of other instances, such as a parent graph, can lie in between and are left
        // out of the names.
        if (It->first == Instance && std::find(Cycle.begin(), Cycle.end(), It->second) == Cycle.end())
        {
            Cycle.push_back(It->second);
        }
    }
    FString Names;
    for (const UFlowNode* Member : Cycle)
    {
        Names += (Names.empty() ? "" : ", ") + Member->GetName();
    }
    QS_LOG(LogFlow, Error, "Flow: %s stopped after %d dropped signals: its nodes %s pass signals on to each other without end", Instance->GetPathName().c_str(),
           Instance->DroppedSignals, Names.c_str());
    Instance->bStoppedForRunaway = true;
    // Only queued, since this runs inside nested deliveries whose nodes are still on the call
    // stack.
    InstancesToStop.emplace_back(Instance);
}

// --- saving -----------------------------------------------------------------------------------------------------------

void UFlowSubsystem::OnGameSaved(UFlowSaveGame* SaveGame)
{
    if (!SaveGame)
    {
        return;
    }
    if (const UWorld* World = GetWorld())
    {
        const FString WorldName = World->GetName();
        // Records of this world are replaced, not added to, while those of other worlds stay in
        // the save game. Without this step, each save would leave another copy of every instance.
        std::erase_if(SaveGame->FlowInstances, [&](const FFlowAssetSaveData& Record) { return QS::EqualsIgnoreCase(Record.WorldName, WorldName); });
        std::erase_if(SaveGame->FlowComponents, [&](const FFlowComponentSaveData& Record) { return QS::EqualsIgnoreCase(Record.WorldName, WorldName); });
    }
    // A copy, so that saving an instance cannot disturb the loop if it changes the root list.
    const auto Roots = RootInstances;
    for (const auto& [Instance, Owner] : Roots)
    {
        if (!IsValid(Instance) || !Owner.IsValid())
        {
            continue;
        }
        // A flow component writes its root flow itself; for other owners the instance is saved
        // directly.
        if (auto* Component = Cast<UFlowComponent>(Owner.Get()))
        {
            Component->SaveRootFlow(SaveGame->FlowInstances);
        }
        else
        {
            Instance->SaveInstance(SaveGame->FlowInstances);
        }
    }
    std::set<UFlowComponent*> Saved;
    for (const auto& [Tag, Component] : FlowComponentRegistry)
    {
        UFlowComponent* Alive = Component.Get();
        // A component is registered once for each of its tags; the set makes sure it is saved
        // once.
        if (Alive && Saved.insert(Alive).second)
        {
            SaveGame->FlowComponents.push_back(Alive->SaveInstance());
        }
    }
}

void UFlowSubsystem::OnGameLoaded(UFlowSaveGame* SaveGame) { LoadedSaveGame = SaveGame; }

// Asked before an instance is created, so a refused record leaves nothing half restored. An empty
// text from FindRefusedRecord means that the record is accepted.
bool UFlowSubsystem::CanRestore(const UFlowAsset& FlowAsset, const FFlowAssetSaveData& Record) const
{
    const FString Problem = FlowAsset.FindRefusedRecord(Record);
    if (!Problem.empty())
    {
        QS_LOG(LogFlow, Error, "Flow: slot %s: saved instance %s of %s refused: %s; it is not restored", UFlowSaveGame::DefaultSlotName,
               Record.InstanceName.c_str(), FlowAsset.GetPathName().c_str(), Problem.c_str());
    }
    return Problem.empty();
}

void UFlowSubsystem::LoadRootFlow(UObject* Owner, UFlowAsset* FlowAsset, const FString& SavedAssetInstanceName)
{
    if (!FlowAsset || SavedAssetInstanceName.empty() || !LoadedSaveGame)
    {
        return;
    }
    const UWorld* World = GetWorld();
    const FString WorldName = World ? World->GetName() : FString();
    for (const FFlowAssetSaveData& Record : LoadedSaveGame->FlowInstances)
    {
        // A graph not bound to a world may be restored in another world than it was saved in, so
        // only bound graphs compare world names.
        if (Record.InstanceName == SavedAssetInstanceName && (!FlowAsset->IsBoundToWorld() || Record.WorldName == WorldName))
        {
            // A copy, because restoring runs graph code, and a save made meanwhile would erase and
            // append records in the list being walked.
            const FFlowAssetSaveData Found = Record;
            if (!CanRestore(*FlowAsset, Found))
            {
                return;
            }
            // Created without StartFlow: LoadInstance brings back the saved state instead of
            // beginning the graph.
            if (UFlowAsset* Instance = CreateRootFlow(Owner, FlowAsset, false))
            {
                Instance->LoadInstance(Found);
            }
            // The first matching record settles it, whether or not an instance could be created.
            return;
        }
    }
}

void UFlowSubsystem::LoadSubFlow(UFlowNode_SubGraph* SubGraphNode, const FString& SavedAssetInstanceName)
{
    if (!SubGraphNode || SubGraphNode->Asset.IsNull() || !LoadedSaveGame)
    {
        return;
    }
    const UFlowAsset* Loaded = SubGraphNode->Asset.LoadSynchronous();
    const UWorld* World = GetWorld();
    const FString WorldName = World ? World->GetName() : FString();
    for (const FFlowAssetSaveData& Record : LoadedSaveGame->FlowInstances)
    {
        // If the asset could not be loaded, its binding is unknown and the world name has to
        // match.
        const bool bWorldMatters = !Loaded || Loaded->IsBoundToWorld();
        if (Record.InstanceName == SavedAssetInstanceName && (!bWorldMatters || Record.WorldName == WorldName))
        {
            const FFlowAssetSaveData Found = Record;
            if (Loaded && !CanRestore(*Loaded, Found))
            {
                return;
            }
            if (UFlowAsset* Instance = CreateSubFlow(SubGraphNode, SavedAssetInstanceName, false))
            {
                Instance->LoadInstance(Found);
            }
            return;
        }
    }
}

// --- the component registry -------------------------------------------------------------------------------------------

namespace
{
FGameplayTagContainer FlowTagContainerOf(const FGameplayTag& Tag) { return FGameplayTagContainer(Tag); }
} // namespace

void UFlowSubsystem::RegisterComponent(UFlowComponent* Component)
{
    for (const FGameplayTag& Tag : Component->IdentityTags)
    {
        // Invalid tags are not filed, but the component is announced in any case.
        if (Tag.IsValid())
        {
            FlowComponentRegistry.emplace(Tag, Component);
        }
    }
    OnComponentRegistered.Broadcast(Component);
}

// Erases just the pairs of this component, as other components may be filed under the same tag.
// erase returns the next iterator, so the loop goes on safely after a removal.
void UFlowSubsystem::RemoveRegistryPairs(const UFlowComponent* Component, const FGameplayTagContainer& Tags)
{
    for (const FGameplayTag& Tag : Tags)
    {
        auto [First, Last] = FlowComponentRegistry.equal_range(Tag);
        while (First != Last)
        {
            // Get(true) is asked for so that a component already on its way out can still be
            // recognised and removed.
            First = First->second.Get(true) == Component ? FlowComponentRegistry.erase(First) : std::next(First);
        }
    }
}

void UFlowSubsystem::UnregisterComponent(UFlowComponent* Component)
{
    RemoveRegistryPairs(Component, Component->IdentityTags);
    OnComponentUnregistered.Broadcast(Component);
}

void UFlowSubsystem::OnIdentityTagAdded(UFlowComponent* Component, const FGameplayTag& Tag)
{
    FlowComponentRegistry.emplace(Tag, Component);
    // The component's own tags already include the new one. A count of 1 means it had none before,
    // so listeners hear of a new component, not of an added tag.
    if (Component->IdentityTags.Num() < 2)
    {
        OnComponentRegistered.Broadcast(Component);
    }
    else
    {
        OnComponentTagAdded.Broadcast(Component, FlowTagContainerOf(Tag));
    }
}

void UFlowSubsystem::OnIdentityTagsAdded(UFlowComponent* Component, const FGameplayTagContainer& Tags)
{
    for (const FGameplayTag& Tag : Tags)
    {
        FlowComponentRegistry.emplace(Tag, Component);
    }
    // More tags on the component than were just added means it was known before. Adding 2 to a
    // component with 1 compares 2 with 3 and announces added tags; adding 2 to one with none
    // compares 2 with 2 and announces the component.
    if (Tags.Num() < Component->IdentityTags.Num())
    {
        OnComponentTagAdded.Broadcast(Component, Tags);
    }
    else
    {
        OnComponentRegistered.Broadcast(Component);
    }
}

void UFlowSubsystem::OnIdentityTagRemoved(UFlowComponent* Component, const FGameplayTag& Tag)
{
    OnIdentityTagsRemoved(Component, FlowTagContainerOf(Tag));
}

void UFlowSubsystem::OnIdentityTagsRemoved(UFlowComponent* Component, const FGameplayTagContainer& Tags)
{
    // Tags holds what was removed, since IdentityTags has already lost them and could not lead to
    // the stale pairs.
    RemoveRegistryPairs(Component, Tags);
    if (Component->IdentityTags.IsEmpty())
    {
        OnComponentUnregistered.Broadcast(Component);
    }
    else
    {
        OnComponentTagRemoved.Broadcast(Component, Tags);
    }
}

std::set<UFlowComponent*> UFlowSubsystem::CollectByTag(const FGameplayTag& Tag, bool bExactMatch) const
{
    std::set<UFlowComponent*> Found;
    if (!Tag.IsValid())
    {
        return Found;
    }
    for (const auto& [Key, Component] : FlowComponentRegistry)
    {
        UFlowComponent* Alive = Component.Get();
        // Without an exact match, a component filed under a child tag counts too: a search for A
        // finds A.B. That is why the whole registry is walked instead of looking up one key.
        if (Alive && (bExactMatch ? Key == Tag : Key.MatchesTag(Tag)))
        {
            Found.insert(Alive);
        }
    }
    return Found;
}

std::set<UFlowComponent*> UFlowSubsystem::GetFlowComponentsByTag(const FGameplayTag& Tag, const UClass* ComponentClass, bool bExactMatch) const
{
    return GetFlowComponentsByTags(FlowTagContainerOf(Tag), EGameplayContainerMatchType::Any, ComponentClass, bExactMatch);
}

std::set<UFlowComponent*> UFlowSubsystem::GetFlowComponentsByTags(const FGameplayTagContainer& Tags, EGameplayContainerMatchType MatchType,
                                                                  const UClass* ComponentClass, bool bExactMatch) const
{
    // Gathers the components of each tag into one set, which removes duplicates, then drops those
    // that fail the All test or the class filter. An empty tag container finds nothing, for either
    // match type.
    std::set<UFlowComponent*> Found;
    for (const FGameplayTag& Tag : Tags)
    {
        Found.merge(CollectByTag(Tag, bExactMatch));
    }
    std::erase_if(Found, [&](const UFlowComponent* Component) {
        const bool bAll = MatchType != EGameplayContainerMatchType::All ||
                          std::ranges::all_of(Tags, [&](const FGameplayTag& Tag) { return Component->IdentityTags.HasTagExact(Tag); });
        return !bAll || (ComponentClass && !Component->IsA(ComponentClass));
    });
    return Found;
}

std::map<AActor*, UFlowComponent*> UFlowSubsystem::GetFlowActorsAndComponentsByTags(const FGameplayTagContainer& Tags, EGameplayContainerMatchType MatchType,
                                                                                    const UClass* ActorClass, bool bExactMatch) const
{
    std::map<AActor*, UFlowComponent*> Found;
    for (UFlowComponent* Component : GetFlowComponentsByTags(Tags, MatchType, nullptr, bExactMatch))
    {
        AActor* Actor = Component->GetOwner();
        if (Actor && (!ActorClass || Actor->IsA(ActorClass)))
        {
            // One component per actor: if several on the same actor match, the first in the set is
            // kept, and the set is ordered by pointer.
            Found.emplace(Actor, Component);
        }
    }
    return Found;
}

std::map<AActor*, UFlowComponent*> UFlowSubsystem::GetFlowActorsAndComponentsByTag(const FGameplayTag& Tag, const UClass* ActorClass, bool bExactMatch) const
{
    return GetFlowActorsAndComponentsByTags(FlowTagContainerOf(Tag), EGameplayContainerMatchType::Any, ActorClass, bExactMatch);
}

std::set<AActor*> UFlowSubsystem::GetFlowActorsByTags(const FGameplayTagContainer& Tags, EGameplayContainerMatchType MatchType, const UClass* ActorClass,
                                                      bool bExactMatch) const
{
    std::set<AActor*> Found;
    for (const auto& [Actor, Component] : GetFlowActorsAndComponentsByTags(Tags, MatchType, ActorClass, bExactMatch))
    {
        Found.insert(Actor);
    }
    return Found;
}

std::set<AActor*> UFlowSubsystem::GetFlowActorsByTag(const FGameplayTag& Tag, const UClass* ActorClass, bool bExactMatch) const
{
    return GetFlowActorsByTags(FlowTagContainerOf(Tag), EGameplayContainerMatchType::Any, ActorClass, bExactMatch);
}
