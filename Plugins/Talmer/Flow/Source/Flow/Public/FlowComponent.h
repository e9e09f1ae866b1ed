#pragma once
// Makes an actor visible to flow graphs: it holds the actor's identity tags (by which graphs find it through the
// flow subsystem's registry), carries notify tags between graphs and the actor both ways, and can run one root
// flow of its own.
//
// BeginPlay: restore this component's save record (when the subsystem holds a loaded save game), register, then
// load the root flow (record found) or start it (bAutoStartRootFlow). EndPlay: finish its root flows with Keep,
// then unregister. Replication is not built: the replicated fields are kept, and local behaviour is the same.
#include "Framework/ActorComponent.h"
#include "FlowTypes.h"
#include "Nodes/FlowNode.h"
#include "Tags/GameplayTagContainer.h"

#include <set>
#include <vector>

class UFlowAsset;
class UFlowSubsystem;
struct FFlowAssetSaveData;
struct FFlowComponentSaveData;

struct FNotifyTagReplication
{
    QS_STRUCT(FNotifyTagReplication)
    FGameplayTag ActorTag;
    FGameplayTag NotifyTag;
};

class UFlowComponent : public UActorComponent
{
    QS_CLASS(UFlowComponent, UActorComponent)
public:
    // Tags by which graphs find this actor.
    FGameplayTagContainer IdentityTags;
    // Replicated: the tags most recently added and removed on a listen server.
    FGameplayTagContainer AddedIdentityTags;
    FGameplayTagContainer RemovedIdentityTags;
    // (this component, the tags added or removed).
    TMulticastDelegate<void(UFlowComponent*, const FGameplayTagContainer&)> OnIdentityTagsAdded;
    TMulticastDelegate<void(UFlowComponent*, const FGameplayTagContainer&)> OnIdentityTagsRemoved;
    // Replicated: the notify tags this component last sent to graphs.
    FGameplayTagContainer RecentlySentNotifyTags;
    // Once per notify tag sent from the actor to graphs (observer nodes bind to it).
    TMulticastDelegate<void(UFlowComponent*, const FGameplayTag&)> OnNotifyTagSent;
    // Replicated: the notify tags a graph last sent to this actor.
    FGameplayTagContainer NotifyTagsFromGraph;
    // This actor was notified: (the sending component, or none from a graph; the tag).
    TMulticastDelegate<void(UFlowComponent*, const FGameplayTag&)> ReceiveNotify;
    // Replicated: what this component last sent to other actors.
    std::vector<FNotifyTagReplication> NotifyTagsFromAnotherComponent;

    // The graph this actor runs (a template).
    UFlowAsset* RootFlow = nullptr;
    bool bAutoStartRootFlow = true;
    EFlowNetMode RootFlowMode = EFlowNetMode::Authority;
    // Whether RootFlow may run elsewhere at the same time.
    bool bAllowMultipleInstances = true;
    // Saved: the instance name of this component's root flow in the last save.
    FString SavedAssetInstanceName;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // --- identity tags ---
    void AddIdentityTag(const FGameplayTag& Tag, EFlowNetMode NetMode = EFlowNetMode::Authority);
    void AddIdentityTags(const FGameplayTagContainer& Tags, EFlowNetMode NetMode = EFlowNetMode::Authority);
    void RemoveIdentityTag(const FGameplayTag& Tag, EFlowNetMode NetMode = EFlowNetMode::Authority);
    void RemoveIdentityTags(const FGameplayTagContainer& Tags, EFlowNetMode NetMode = EFlowNetMode::Authority);

    // --- notifications ---
    // The actor notifies graphs.
    void NotifyGraph(const FGameplayTag& NotifyTag, EFlowNetMode NetMode = EFlowNetMode::Authority);
    void BulkNotifyGraph(const FGameplayTagContainer& NotifyTags, EFlowNetMode NetMode = EFlowNetMode::Authority);
    // This actor notifies the actors registered under exactly ActorTag.
    virtual void NotifyActor(const FGameplayTag& ActorTag, const FGameplayTag& NotifyTag, EFlowNetMode NetMode = EFlowNetMode::Authority);
    // A graph notifies this actor.
    virtual void NotifyFromGraph(const FGameplayTagContainer& NotifyTags, EFlowNetMode NetMode = EFlowNetMode::Authority);

    // --- the root flow ---
    void StartRootFlow();
    void FinishRootFlow(UFlowAsset* TemplateAsset, EFlowFinishPolicy FinishPolicy);
    UFlowAsset* GetRootFlowInstance() const;
    // The subsystem's root instances of Owner (this component when none or garbage).
    std::vector<UFlowAsset*> GetRootInstances(const UObject* Owner) const;
    // Designer event, then the native hook: the root flow reported a custom output.
    virtual void BP_OnTriggerRootFlowOutputEvent(UFlowAsset* RootFlowInstance, const FName& EventName) {}
    virtual void OnTriggerRootFlowOutputEvent(UFlowAsset* RootFlowInstance, const FName& EventName) {}

    // --- saving (see FlowSaveGame.h) ---
    virtual void OnLoad() {}
    virtual void OnSave() {}
    virtual void SaveRootFlow(std::vector<FFlowAssetSaveData>& SavedFlowInstances);
    virtual void LoadRootFlow();
    FFlowComponentSaveData SaveInstance();
    bool LoadInstance();

    // Appends " --- Flow Component in actor <name>"; Permanent also shows it in red on the world's screen for as
    // long as this component exists.
    void LogError(FString Message, EFlowOnScreenMessageType OnScreenMessageType = EFlowOnScreenMessageType::Permanent) const;
    bool IsFlowNetMode(EFlowNetMode NetMode) const;
    UFlowSubsystem* GetFlowSubsystem() const;
    // Without identity tags (and with the warning on), a permanent error: saves could not find this component.
    void VerifyIdentityTags() const;

private:
    void DeliverSentNotifyTags();
};
