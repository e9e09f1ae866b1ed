#pragma once
// The game-instance service that runs flow graphs: it makes the running instances of flow assets, keeps them per
// owner (root flows) and per sub-graph node (sub-flows), finishes and aborts them, fills and reads the node-graph
// save game, and keeps the registry of flow components by identity tag.
//
// Contract: game thread only. Instances are owned by the subsystem (their outer); a root instance stays listed for
// its owner until FinishRootFlow, FinishAllRootFlows or AbortActiveFlows, also after it finished from inside.
// Registry queries skip components that are gone. A project subclass replaces this class (the base declines to be
// created when a subclass exists).
#include "FlowTypes.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

class AActor;
class UFlowAsset;
class UFlowComponent;
class UFlowNode;
class UFlowNode_SubGraph;
class UFlowSaveGame;
struct FFlowAssetSaveData;

// How a query's tag container must match (the engine's container match).
QS_ENUM(EGameplayContainerMatchType, uint8, Any, All)

class UFlowSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UFlowSubsystem, UGameInstanceSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // --- root flows and sub-flows ---
    virtual void AbortActiveFlows();
    virtual void StartRootFlow(UObject* Owner, UFlowAsset* FlowAsset, bool bAllowMultipleInstances = true);
    // None when Owner already runs that template, or when the template runs anywhere and multiples are refused.
    virtual UFlowAsset* CreateRootFlow(UObject* Owner, UFlowAsset* FlowAsset, bool bAllowMultipleInstances = true);
    virtual void FinishRootFlow(UObject* Owner, UFlowAsset* TemplateAsset, EFlowFinishPolicy FinishPolicy);
    virtual void FinishAllRootFlows(UObject* Owner, EFlowFinishPolicy FinishPolicy);
    virtual void AddInstancedTemplate(UFlowAsset* Template);
    virtual void RemoveInstancedTemplate(UFlowAsset* Template);
    UFlowAsset* CreateSubFlow(UFlowNode_SubGraph* SubGraphNode, const FString& SavedInstanceName = {}, bool bPreloading = false);
    void RemoveSubFlow(UFlowNode_SubGraph* SubGraphNode, EFlowFinishPolicy FinishPolicy);
    // A new instance of the asset for Owner, named RequestedName or a name made unique from the template's path.
    UFlowAsset* CreateFlowInstance(const TWeakObjectPtr<UObject>& Owner, UFlowAsset* FlowAsset, const FString& RequestedName = {});

    UFlowAsset* GetRootFlow(const UObject* Owner) const;
    std::vector<UFlowAsset*> GetRootInstancesByOwner(const UObject* Owner) const;
    // Owner -> one of its root instances.
    std::map<UObject*, UFlowAsset*> GetRootInstances() const;
    const std::map<UFlowNode_SubGraph*, UFlowAsset*>& GetInstancedSubFlows() const { return InstancedSubFlows; }
    const std::vector<UFlowAsset*>& GetInstancedTemplates() const { return InstancedTemplates; }
    // Root instance and owner pairs, in the order they were made.
    const std::vector<std::pair<UFlowAsset*, TWeakObjectPtr<UObject>>>& GetRootInstanceList() const { return RootInstances; }
    // "<instance> for <owner>, <n> active nodes" per root instance, for logs and tests; an owner component is named with its
    // actor ("Beacon.FlowComponent").
    std::vector<FString> DescribeRootInstances() const;

    // --- saving (see FlowSaveGame.h) ---
    virtual void OnGameSaved(UFlowSaveGame* SaveGame);
    virtual void OnGameLoaded(UFlowSaveGame* SaveGame);
    virtual void LoadRootFlow(UObject* Owner, UFlowAsset* FlowAsset, const FString& SavedAssetInstanceName);
    virtual void LoadSubFlow(UFlowNode_SubGraph* SubGraphNode, const FString& SavedAssetInstanceName);
    UFlowSaveGame* GetLoadedSaveGame() const { return LoadedSaveGame; }
    // Available to save code; the runtime never fires it.
    TMulticastDelegate<void()> OnSaveGame;

    // --- the component registry ---
    virtual void RegisterComponent(UFlowComponent* Component);
    virtual void OnIdentityTagAdded(UFlowComponent* Component, const FGameplayTag& Tag);
    virtual void OnIdentityTagsAdded(UFlowComponent* Component, const FGameplayTagContainer& Tags);
    virtual void UnregisterComponent(UFlowComponent* Component);
    virtual void OnIdentityTagRemoved(UFlowComponent* Component, const FGameplayTag& Tag);
    virtual void OnIdentityTagsRemoved(UFlowComponent* Component, const FGameplayTagContainer& Tags);

    TMulticastDelegate<void(UFlowComponent*)> OnComponentRegistered;
    TMulticastDelegate<void(UFlowComponent*, const FGameplayTagContainer&)> OnComponentTagAdded;
    TMulticastDelegate<void(UFlowComponent*)> OnComponentUnregistered;
    TMulticastDelegate<void(UFlowComponent*, const FGameplayTagContainer&)> OnComponentTagRemoved;

    std::set<UFlowComponent*> GetFlowComponentsByTag(const FGameplayTag& Tag, const UClass* ComponentClass, bool bExactMatch = true) const;
    std::set<UFlowComponent*> GetFlowComponentsByTags(const FGameplayTagContainer& Tags, EGameplayContainerMatchType MatchType,
                                                      const UClass* ComponentClass, bool bExactMatch = true) const;
    std::set<AActor*> GetFlowActorsByTag(const FGameplayTag& Tag, const UClass* ActorClass, bool bExactMatch = true) const;
    std::set<AActor*> GetFlowActorsByTags(const FGameplayTagContainer& Tags, EGameplayContainerMatchType MatchType, const UClass* ActorClass,
                                          bool bExactMatch = true) const;
    std::map<AActor*, UFlowComponent*> GetFlowActorsAndComponentsByTag(const FGameplayTag& Tag, const UClass* ActorClass, bool bExactMatch = true) const;
    std::map<AActor*, UFlowComponent*> GetFlowActorsAndComponentsByTags(const FGameplayTagContainer& Tags, EGameplayContainerMatchType MatchType,
                                                                        const UClass* ActorClass, bool bExactMatch = true) const;
    // Components of one class under exactly one tag.
    template <typename T>
    std::set<T*> GetComponents(const FGameplayTag& Tag) const
    {
        std::set<T*> Found;
        for (UFlowComponent* Component : GetFlowComponentsByTag(Tag, T::StaticClass(), true))
        {
            Found.insert(static_cast<T*>(Component));
        }
        return Found;
    }

    // Used by random-path nodes; never saved.
    std::map<FGuid, int32> RandomPathSelections;

    // --- the guard against runaway delivery (see UFlowAsset::TriggerInput) ---
    // Answers false (and counts nothing) when the delivery to the instance's node would nest deeper than the limit.
    // Each delivery entered is left once; the end of the outermost one reports the signals dropped meanwhile and
    // stops the instances that had to be stopped.
    bool EnterSignalDelivery(UFlowAsset* Instance, UFlowNode* Node);
    void LeaveSignalDelivery();
    // A signal refused for its depth. The first to a node and pin in a frame is logged at once; the others to it in
    // that frame are counted and logged once, with their count, as the outermost delivery ends. An instance that has
    // dropped MaxDroppedSignals is stopped with one error naming it and the nodes of its cycle: its active nodes
    // are aborted as the outermost delivery ends, and it takes no signal again.
    void OnSignalDropped(UFlowAsset* Instance, UFlowNode* Node, const FName& PinName);
    static constexpr int32 MaxDroppedSignals = 100;

private:
    std::set<UFlowComponent*> CollectByTag(const FGameplayTag& Tag, bool bExactMatch) const;
    // Whether the saved record may be restored into an instance of the asset; a refusal is logged once, naming the
    // slot, the instance, the field and the value, and nothing of the record is applied.
    bool CanRestore(const UFlowAsset& FlowAsset, const FFlowAssetSaveData& Record) const;
    void RemoveRegistryPairs(const UFlowComponent* Component, const FGameplayTagContainer& Tags);
    void ReleaseInstance(UFlowAsset* Instance, EFlowFinishPolicy FinishPolicy);

    std::vector<UFlowAsset*> InstancedTemplates;
    std::vector<std::pair<UFlowAsset*, TWeakObjectPtr<UObject>>> RootInstances;
    std::map<UFlowNode_SubGraph*, UFlowAsset*> InstancedSubFlows;
    UFlowSaveGame* LoadedSaveGame = nullptr;
    std::multimap<FGameplayTag, TWeakObjectPtr<UFlowComponent>> FlowComponentRegistry;
    int32 SignalDepth = 0;
    // The deliveries under way, outermost first: where a dropped signal's cycle is read.
    std::vector<std::pair<UFlowAsset*, UFlowNode*>> Deliveries;
    struct FDroppedSignals
    {
        FString Text; // "node N, pin P, of A"
        int32 Unreported = 0;
    };
    // By instance, node and pin, the drops of the current frame (FrameOfDrops).
    std::map<std::tuple<const UFlowAsset*, const UFlowNode*, FString>, FDroppedSignals> DroppedSignals;
    uint64 FrameOfDrops = 0;
    std::vector<TWeakObjectPtr<UFlowAsset>> InstancesToStop;
    FDelegateHandle PreWorldInitializationHandle;
};
