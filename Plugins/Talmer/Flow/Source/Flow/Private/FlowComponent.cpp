/*
 * Links an actor to the flow subsystem: it keeps the identity tags graphs find it by, carries
 * notifications in both directions, and starts, saves or restores the actor's root flow. BeginPlay
 * chooses between restoring and starting; EndPlay finishes the flows and unregisters. Tag changes
 * and notifications first pass IsFlowNetMode, and reach listeners only once play has begun. For
 * saving, SaveRootFlow has to run before SaveInstance, because it sets the instance name that the
 * component's record carries.
 */
#include "FlowComponent.h"
#include "Core/StringUtils.h"
#include "FlowAsset.h"
#include "FlowSaveGame.h"
#include "FlowSettings.h"
#include "FlowSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "Object/ClassRegistration.h"
#include "Object/SavedProperties.h"

QS_IMPLEMENT_STRUCT(FNotifyTagReplication, "Flow", [](auto& S) {
    QS_PROPERTY(S, ActorTag);
    QS_PROPERTY(S, NotifyTag);
})
QS_IMPLEMENT_CLASS(UFlowComponent, "Flow", [](auto& C) {
    QS_PROPERTY(C, IdentityTags);
    QS_PROPERTY(C, AddedIdentityTags, EPropertyFlags::Transient);
    QS_PROPERTY(C, RemovedIdentityTags, EPropertyFlags::Transient);
    QS_PROPERTY(C, RecentlySentNotifyTags, EPropertyFlags::Transient);
    QS_PROPERTY(C, NotifyTagsFromGraph, EPropertyFlags::Transient);
    QS_PROPERTY(C, NotifyTagsFromAnotherComponent, EPropertyFlags::Transient);
    QS_PROPERTY(C, RootFlow);
    QS_PROPERTY(C, bAutoStartRootFlow);
    QS_PROPERTY(C, RootFlowMode);
    QS_PROPERTY(C, bAllowMultipleInstances);
    // The only property here flagged SaveGame: it ties the component's record to the record of its
    // root flow.
    QS_PROPERTY(C, SavedAssetInstanceName, EPropertyFlags::SaveGame);
})

UFlowSubsystem* UFlowComponent::GetFlowSubsystem() const
{
    return GetSubsystem<UFlowSubsystem>(this);
}

void UFlowComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
    UFlowSubsystem* Subsystem = GetFlowSubsystem();
    if (!Subsystem)
    {
        return;
    }
    // Loading comes before registration, so the subsystem receives the component with its saved
    // values already in place. Without a loaded save, LoadInstance is not called at all.
    const bool bLoaded = Subsystem->GetLoadedSaveGame() && LoadInstance();
    Subsystem->RegisterComponent(this);
    if (!RootFlow)
    {
        return;
    }
    // A component found in the save does not fall back to auto-start. If no root flow was running
    // when it was saved, the name is empty, LoadRootFlow does nothing and the flow stays stopped.
    if (bLoaded)
    {
        LoadRootFlow();
    }
    else if (bAutoStartRootFlow)
    {
        StartRootFlow();
    }
}

void UFlowComponent::EndPlay(EEndPlayReason Reason)
{
    if (UFlowSubsystem* Subsystem = GetFlowSubsystem())
    {
        // Flows are finished while the component is still registered and before the base class
        // ends play, so nodes shutting down can still find it.
        Subsystem->FinishAllRootFlows(this, EFlowFinishPolicy::Keep);
        Subsystem->UnregisterComponent(this);
    }
    UActorComponent::EndPlay(Reason);
}

// --- identity tags ------------------------------------------------------------------------------------------------------

void UFlowComponent::AddIdentityTag(const FGameplayTag& Tag, EFlowNetMode NetMode)
{
    // The match is exact, so owning a child tag does not prevent adding its parent. A tag already
    // present is ignored and causes no broadcast.
    if (!IsFlowNetMode(NetMode) || !Tag.IsValid() || IdentityTags.HasTagExact(Tag))
    {
        return;
    }
    IdentityTags.AddTag(Tag);
    // Before play the tag is only stored; the subsystem gets it when BeginPlay registers the
    // component.
    if (HasBegunPlay())
    {
        OnIdentityTagsAdded.Broadcast(this, FGameplayTagContainer(Tag));
        if (UFlowSubsystem* Subsystem = GetFlowSubsystem())
        {
            Subsystem->OnIdentityTagAdded(this, Tag);
        }
    }
}

void UFlowComponent::AddIdentityTags(const FGameplayTagContainer& Tags, EFlowNetMode NetMode)
{
    if (!IsFlowNetMode(NetMode))
    {
        return;
    }
    // Collects what really changed, so listeners get one broadcast for the batch without repeats:
    // with A present, adding A and B announces only B.
    FGameplayTagContainer Added;
    for (const FGameplayTag& Tag : Tags)
    {
        if (Tag.IsValid() && !IdentityTags.HasTagExact(Tag))
        {
            IdentityTags.AddTag(Tag);
            Added.AddTag(Tag);
        }
    }
    if (!Added.IsEmpty() && HasBegunPlay())
    {
        OnIdentityTagsAdded.Broadcast(this, Added);
        if (UFlowSubsystem* Subsystem = GetFlowSubsystem())
        {
            Subsystem->OnIdentityTagsAdded(this, Added);
        }
    }
}

void UFlowComponent::RemoveIdentityTag(const FGameplayTag& Tag, EFlowNetMode NetMode)
{
    // Removing a tag that is not held is silent, so listeners hear only of real changes.
    if (!IsFlowNetMode(NetMode) || !Tag.IsValid() || !IdentityTags.HasTagExact(Tag))
    {
        return;
    }
    IdentityTags.RemoveTag(Tag);
    if (HasBegunPlay())
    {
        OnIdentityTagsRemoved.Broadcast(this, FGameplayTagContainer(Tag));
        if (UFlowSubsystem* Subsystem = GetFlowSubsystem())
        {
            Subsystem->OnIdentityTagRemoved(this, Tag);
        }
    }
}

void UFlowComponent::RemoveIdentityTags(const FGameplayTagContainer& Tags, EFlowNetMode NetMode)
{
    if (!IsFlowNetMode(NetMode))
    {
        return;
    }
    // Mirrors the adding side: from A and B, a request to remove B and C takes out B, announces
    // only B and leaves A.
    FGameplayTagContainer Removed;
    for (const FGameplayTag& Tag : Tags)
    {
        if (Tag.IsValid() && IdentityTags.HasTagExact(Tag))
        {
            IdentityTags.RemoveTag(Tag);
            Removed.AddTag(Tag);
        }
    }
    if (!Removed.IsEmpty() && HasBegunPlay())
    {
        OnIdentityTagsRemoved.Broadcast(this, Removed);
        if (UFlowSubsystem* Subsystem = GetFlowSubsystem())
        {
            Subsystem->OnIdentityTagsRemoved(this, Removed);
        }
    }
}

// --- notifications ------------------------------------------------------------------------------------------------------

void UFlowComponent::NotifyGraph(const FGameplayTag& NotifyTag, EFlowNetMode NetMode)
{
    if (IsFlowNetMode(NetMode) && NotifyTag.IsValid() && HasBegunPlay())
    {
        // Replaces the previous set instead of adding to it, so only the latest notification is
        // delivered.
        RecentlySentNotifyTags = FGameplayTagContainer(NotifyTag);
        DeliverSentNotifyTags();
    }
}

void UFlowComponent::BulkNotifyGraph(const FGameplayTagContainer& NotifyTags, EFlowNetMode NetMode)
{
    if (!IsFlowNetMode(NetMode) || !HasBegunPlay())
    {
        return;
    }
    FGameplayTagContainer Valid;
    for (const FGameplayTag& Tag : NotifyTags)
    {
        if (Tag.IsValid())
        {
            Valid.AddTag(Tag);
        }
    }
    // If no valid tag remains, the member keeps the tags of the last real send and nothing is
    // broadcast.
    if (!Valid.IsEmpty())
    {
        RecentlySentNotifyTags = Valid;
        DeliverSentNotifyTags();
    }
}

void UFlowComponent::DeliverSentNotifyTags()
{
    // Iterates over a copy, because a listener may answer with another NotifyGraph, which
    // overwrites the member while this loop is still running.
    const FGameplayTagContainer Sent = RecentlySentNotifyTags;
    for (const FGameplayTag& Tag : Sent)
    {
        OnNotifyTagSent.Broadcast(this, Tag);
    }
}

void UFlowComponent::NotifyFromGraph(const FGameplayTagContainer& NotifyTags, EFlowNetMode NetMode)
{
    if (!IsFlowNetMode(NetMode) || NotifyTags.IsEmpty() || !HasBegunPlay())
    {
        return;
    }
    for (const FGameplayTag& Tag : NotifyTags)
    {
        if (Tag.IsValid())
        {
            // The sender is null because the notification comes from a graph; NotifyActor passes
            // the sending component instead.
            ReceiveNotify.Broadcast(nullptr, Tag);
        }
    }
}

void UFlowComponent::NotifyActor(const FGameplayTag& ActorTag, const FGameplayTag& NotifyTag, EFlowNetMode NetMode)
{
    if (!IsFlowNetMode(NetMode) || !NotifyTag.IsValid() || !HasBegunPlay())
    {
        return;
    }
    if (const UFlowSubsystem* Subsystem = GetFlowSubsystem())
    {
        for (UFlowComponent* Component : Subsystem->GetFlowComponentsByTag(ActorTag, UFlowComponent::StaticClass(), true))
        {
            // Raised on the receiving component with this one as sender, so the listeners of each
            // match learn who notified them.
            Component->ReceiveNotify.Broadcast(this, NotifyTag);
        }
    }
}

// --- the root flow ------------------------------------------------------------------------------------------------------

void UFlowComponent::StartRootFlow()
{
    UFlowSubsystem* Subsystem = GetFlowSubsystem();
    // A missing root flow, a net mode that does not match or an absent subsystem makes this a
    // silent no-op.
    if (RootFlow && IsFlowNetMode(RootFlowMode) && Subsystem)
    {
        VerifyIdentityTags();
        Subsystem->StartRootFlow(this, RootFlow, bAllowMultipleInstances);
    }
}

void UFlowComponent::FinishRootFlow(UFlowAsset* TemplateAsset, EFlowFinishPolicy FinishPolicy)
{
    if (UFlowSubsystem* Subsystem = GetFlowSubsystem())
    {
        Subsystem->FinishRootFlow(this, TemplateAsset, FinishPolicy);
    }
}

UFlowAsset* UFlowComponent::GetRootFlowInstance() const
{
    const UFlowSubsystem* Subsystem = GetFlowSubsystem();
    return Subsystem ? Subsystem->GetRootFlow(this) : nullptr;
}

std::vector<UFlowAsset*> UFlowComponent::GetRootInstances(const UObject* Owner) const
{
    const UFlowSubsystem* Subsystem = GetFlowSubsystem();
    if (!Subsystem)
    {
        return {};
    }
    // A null or invalid owner falls back to this component, so calling with null lists its own
    // instances.
    return Subsystem->GetRootInstancesByOwner(IsValid(Owner) ? Owner : this);
}

// Stores the name of the saved instance, or an empty string when no root flow is running, which
// also clears a name left from an earlier save.
void UFlowComponent::SaveRootFlow(std::vector<FFlowAssetSaveData>& SavedFlowInstances)
{
    UFlowAsset* Instance = GetRootFlowInstance();
    SavedAssetInstanceName = Instance ? Instance->SaveInstance(SavedFlowInstances).InstanceName : FString();
}

void UFlowComponent::LoadRootFlow()
{
    UFlowSubsystem* Subsystem = GetFlowSubsystem();
    if (RootFlow && !SavedAssetInstanceName.empty() && Subsystem)
    {
        VerifyIdentityTags();
        Subsystem->LoadRootFlow(this, RootFlow, SavedAssetInstanceName);
        // The name is used once: after clearing, a second call stops at the check above instead of
        // restoring the flow again.
        SavedAssetInstanceName.clear();
    }
}

FFlowComponentSaveData UFlowComponent::SaveInstance()
{
    FFlowComponentSaveData Record;
    const UWorld* World = GetWorld();
    const AActor* Actor = GetOwner();
    Record.WorldName = World ? World->GetName() : FString();
    Record.ActorInstanceName = Actor ? Actor->GetName() : FString();
    // The hook runs before the properties are written, so values it changes still get into the
    // record.
    OnSave();
    FSavedProperties::Write(*this, Record.ComponentData);
    return Record;
}

// Looks for this component's record by world and actor name, ignoring case, and takes the first
// match. False means nothing was restored, and BeginPlay may then auto-start the root flow.
bool UFlowComponent::LoadInstance()
{
    const UFlowSubsystem* Subsystem = GetFlowSubsystem();
    const UFlowSaveGame* SaveGame = Subsystem ? Subsystem->GetLoadedSaveGame() : nullptr;
    const UWorld* World = GetWorld();
    const AActor* Actor = GetOwner();
    if (!SaveGame || !World || !Actor)
    {
        return false;
    }
    for (const FFlowComponentSaveData& Record : SaveGame->FlowComponents)
    {
        if (QS::EqualsIgnoreCase(Record.WorldName, World->GetName()) && QS::EqualsIgnoreCase(Record.ActorInstanceName, Actor->GetName()))
        {
            FSavedProperties::Read(*this, Record.ComponentData);
            // Called after the read, so the hook sees the restored values.
            OnLoad();
            return true;
        }
    }
    return false;
}

// --- diagnostics and net modes ------------------------------------------------------------------------------------------

void UFlowComponent::LogError(FString Message, EFlowOnScreenMessageType OnScreenMessageType) const
{
    const AActor* Actor = GetOwner();
    // Message is a by-value copy, so the suffix does not alter the caller's string.
    Message += " --- Flow Component in actor " + (Actor ? Actor->GetName() : FString());
    QS_LOG(LogFlow, Error, "%s", Message.c_str());
    // Other message types go to the log only; the permanent one also needs a world to be shown in.
    if (OnScreenMessageType == EFlowOnScreenMessageType::Permanent)
    {
        if (UWorld* World = GetWorld())
        {
            World->AddPermanentMessage(Message, FColor{255, 0, 0, 255}, this);
        }
    }
}

// Decides whether a call takes effect on this machine. Without an owning actor, Any and
// SinglePlayerOnly still pass, while the modes that must ask the actor fail.
bool UFlowComponent::IsFlowNetMode(EFlowNetMode NetMode) const
{
    const AActor* Actor = GetOwner();
    switch (NetMode)
    {
    case EFlowNetMode::Any:
        return true;
    case EFlowNetMode::Authority:
        return Actor && Actor->HasAuthority();
    case EFlowNetMode::ClientOnly:
        // Being a client is not enough: the settings must also create the flow subsystem on
        // clients.
        return Actor && Actor->GetNetMode() == ENetMode::NM_Client && GetDefault<UFlowSettings>()->bCreateFlowSubsystemOnClients;
    case EFlowNetMode::ServerOnly:
        return Actor && Actor->GetNetMode() == ENetMode::NM_ListenServer;
    case EFlowNetMode::SinglePlayerOnly:
        return !Actor || Actor->GetNetMode() == ENetMode::NM_Standalone;
    }
    // Reached only by a value outside the listed modes, which is refused.
    return false;
}

// Only reports and never blocks: the flow is still started or loaded afterwards. A single identity
// tag, or the setting turned off, keeps it quiet.
void UFlowComponent::VerifyIdentityTags() const
{
    if (IdentityTags.IsEmpty() && GetDefault<UFlowSettings>()->bWarnAboutMissingIdentityTags)
    {
        LogError("Missing Identity Tags on the Flow Component creating Flow Asset instance! This gonna break loading SaveGame for this component!\r\n"
                 "If you're not using SaveSystem, you can silence this warning by unchecking bWarnAboutMissingIdentityTags flag in Flow Settings.");
    }
}
