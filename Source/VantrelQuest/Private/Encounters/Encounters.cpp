/*
 * Starts and stops encounters placed in the world and counts how often each one is completed. A
 * start request loads the encounter's data asset asynchronously by gameplay tag; the load callback
 * then records the encounter as active, has the actor spawn its children and starts the quest
 * sketch. Stopping destroys those children and drops the active record, leaving the completion
 * count alone. Counts are held in a map and mirrored into the facts database, which answers when
 * the map has no entry.
 */
#include "Content/AssetManager.h"
#include "Core/Log.h"
#include "Encounters/EncounterSubsystem.h"
#include "Encounters/EncounterTypes.h"
#include "FactsDB.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "Object/ClassRegistration.h"
#include "QuestSketch.h"
#include "QuestSystemInterface.h"

#include <algorithm>

QS_DECLARE_LOG_CATEGORY(LogEncounters);
QS_DEFINE_LOG_CATEGORY(LogEncounters, Log);

QS_IMPLEMENT_CLASS(UEncounterData, "VantrelQuest", [](auto& C) {
    QS_PROPERTY(C, Tag);
    QS_PROPERTY(C, EncounterSketch);
})
QS_IMPLEMENT_CLASS(UEncounterChildComponent, "VantrelQuest", [](auto& C) { QS_PROPERTY(C, SpawnedActor, EPropertyFlags::Transient); })
QS_IMPLEMENT_CLASS(AEncounterActor, "VantrelQuest", [](auto& C) {
    QS_PROPERTY(C, EncounterTag);
    // Transient because PostInitializeComponents fills the list again from the actor's own
    // components.
    QS_PROPERTY(C, RegisteredChildComponents, EPropertyFlags::Transient);
})
QS_IMPLEMENT_CLASS(UEncounterQuestOwnerInfo, "VantrelQuest", [](auto& C) { QS_PROPERTY(C, EncounterTag); })
QS_IMPLEMENT_STRUCT(FActiveEncounterData, "VantrelQuest", [](auto& S) {
    QS_PROPERTY(S, ActiveEncounterActor);
    QS_PROPERTY(S, ActiveEncounterSketchClass);
})
QS_IMPLEMENT_STRUCT(FCompletedEncounterData, "VantrelQuest", [](auto& S) {
    QS_PROPERTY(S, EncounterTag);
    QS_PROPERTY(S, CompletionCount);
})
QS_IMPLEMENT_CLASS(UEncounterSubsystem, "VantrelQuest")

FPrimaryAssetId UEncounterData::GetPrimaryAssetId() const { return FPrimaryAssetId(FPrimaryAssetType(EncounterAssetType), Tag.GetTagName()); }

void UEncounterChildComponent::OnRegister()
{
    // A game world spawns the child only when the encounter starts; elsewhere designers see it as usual.
    const UWorld* World = GetWorld();
    if (World && (World->WorldType == EWorldType::Game || World->WorldType == EWorldType::PIE))
    {
        // Calls the grandparent on purpose: UChildActorComponent::OnRegister would create the
        // child actor at once, before Spawn is asked to.
        USceneComponent::OnRegister();
        return;
    }
    UChildActorComponent::OnRegister();
}

void UEncounterChildComponent::Spawn()
{
    CreateChildActor();
    // The actor is remembered here so that Destroy and the spawn count in OnEncounterLoaded can
    // refer to it.
    SpawnedActor = GetChildActor();
}

void UEncounterChildComponent::Destroy()
{
    // An actor already on its way out is not destroyed a second time, but the reference is cleared
    // in either case, so calling this without a prior Spawn does nothing harmful to the state.
    if (AActor* Actor = SpawnedActor.Get(); Actor && !Actor->IsActorBeingDestroyed())
    {
        DestroyChildActor();
    }
    SpawnedActor.Reset();
}

void AEncounterActor::PostInitializeComponents()
{
    AActor::PostInitializeComponents();
    // Has to follow the parent call. Activation and deactivation both walk this list, so they
    // reach the same children.
    RegisteredChildComponents = GetComponents<UEncounterChildComponent>();
}

void AEncounterActor::ActivateEncounter()
{
    for (UEncounterChildComponent* Child : RegisteredChildComponents)
    {
        if (Child)
        {
            Child->Spawn();
        }
    }
}

void AEncounterActor::DeactivateEncounter()
{
    for (UEncounterChildComponent* Child : RegisteredChildComponents)
    {
        if (Child)
        {
            Child->Destroy();
        }
    }
}

void UEncounterSubsystem::Deinitialize()
{
    // Cancel before clearing: a cancelled handle no longer calls OnEncounterLoaded, which would
    // otherwise add entries to maps that are being torn down.
    for (auto& [Tag, Handle] : PendingLoads)
    {
        Handle->CancelHandle();
    }
    PendingLoads.clear();
    // Only the bookkeeping goes here; the encounter actors are not told to deactivate.
    ActiveEncounters.clear();
    CompletedEncounters.clear();
    UWorldSubsystem::Deinitialize();
}

UFactsDB* UEncounterSubsystem::GetFacts() const
{
    const auto* Quests = GetSubsystem<UQuestSystemInterface>(this);
    // Null when the world has no quest system, so callers check the result before reading or
    // writing a fact.
    return Quests ? Quests->GetFactsDB() : nullptr;
}

void UEncounterSubsystem::BPActivateEncounter(AEncounterActor* OnActor)
{
    if (!OnActor)
    {
        return;
    }
    const FGameplayTag Tag = OnActor->EncounterTag;
    // A running encounter ignores a second start. The weak actor reference is checked too, so an
    // entry left behind by a destroyed actor does not block a new start under the same tag.
    if (const auto It = ActiveEncounters.find(Tag); It != ActiveEncounters.end() && It->second.ActiveEncounterActor.IsValid() &&
                                                    It->second.ActiveEncounterSketchClass &&
                                                    It->second.ActiveEncounterSketchClass->IsChildOf(UQuestSketch::StaticClass()))
    {
        return;
    }
    // Covers the time between the request and its callback, when ActiveEncounters has no entry
    // yet. The check is by tag, so a second actor sharing the tag is turned away as well.
    if (PendingLoads.contains(Tag))
    {
        return;
    }
    // Held weakly because the actor may be destroyed while the asset loads; OnEncounterLoaded
    // resolves it again. The weak lambda does the same for the subsystem itself.
    TWeakObjectPtr<AEncounterActor> Actor(OnActor);
    PendingLoads[Tag] = UAssetManager::Get().LoadPrimaryAsset(FPrimaryAssetId(FPrimaryAssetType(EncounterAssetType), Tag.GetTagName()), {},
                                                             FStreamableDelegate::CreateWeakLambda(this, [this, Tag, Actor] { OnEncounterLoaded(Tag, Actor); }));
}

void UEncounterSubsystem::OnEncounterLoaded(FGameplayTag Tag, TWeakObjectPtr<AEncounterActor> WeakActor)
{
    // The pending entry is removed before the early return below, so a missing asset or a vanished
    // actor does not block later attempts for this tag.
    if (const auto It = PendingLoads.find(Tag); It != PendingLoads.end())
    {
        It->second->ReleaseHandle();
        PendingLoads.erase(It);
    }
    auto* Data = UAssetManager::Get().GetPrimaryAssetObject<UEncounterData>(FPrimaryAssetId(FPrimaryAssetType(EncounterAssetType), Tag.GetTagName()));
    AEncounterActor* Actor = WeakActor.Get();
    if (!Data || !Actor)
    {
        return;
    }
    // Creates the entry or reuses a stale one; the actor and the sketch class are both overwritten
    // below.
    FActiveEncounterData& Active = ActiveEncounters[Data->Tag];
    Active.ActiveEncounterActor = Actor;
    Actor->ActivateEncounter();
    // The actor is the outer of the owner info, which carries the tag so that the quest side can
    // tell which encounter the sketch belongs to.
    auto* OwnerInfo = NewObject<UEncounterQuestOwnerInfo>(Actor);
    OwnerInfo->EncounterTag = Data->Tag;
    // An encounter without a sketch keeps a null class here; its children have been spawned all
    // the same.
    Active.ActiveEncounterSketchClass = Data->EncounterSketch.IsNull() ? nullptr : Data->EncounterSketch.LoadSynchronous();
    // Counted after activation and only for the log; a component whose child could not be created
    // is left out.
    const auto Spawned = std::count_if(Actor->RegisteredChildComponents.begin(), Actor->RegisteredChildComponents.end(),
                                       [](const UEncounterChildComponent* Child) { return Child && Child->GetSpawnedActor(); });
    QS_LOG(LogEncounters, Display, "Encounter %s started at %s with sketch %s, spawned actors %d", Data->Tag.ToString().c_str(), Actor->GetName().c_str(),
           Active.ActiveEncounterSketchClass ? Active.ActiveEncounterSketchClass->GetName().c_str() : "none", int32(Spawned));
    if (auto* Quests = GetSubsystem<UQuestSystemInterface>(this))
    {
        Quests->StartSketch(Active.ActiveEncounterSketchClass, OwnerInfo);
    }
}

EEncounterDeactivationResult UEncounterSubsystem::DeactivateEncounter(AEncounterActor* OnActor)
{
    // The lookup goes by tag, so the actor that gets deactivated is the recorded one, even if
    // OnActor is another actor with the same tag. A null OnActor, an unknown tag and a recorded
    // actor that is gone all end in NoActiveInstance.
    const auto It = OnActor ? ActiveEncounters.find(OnActor->EncounterTag) : ActiveEncounters.end();
    AEncounterActor* Actor = It != ActiveEncounters.end() ? It->second.ActiveEncounterActor.Get() : nullptr;
    if (!Actor)
    {
        return EEncounterDeactivationResult::NoActiveInstance;
    }
    Actor->DeactivateEncounter();
    ActiveEncounters.erase(It);
    return EEncounterDeactivationResult::Deactivated;
}

bool UEncounterSubsystem::IsEncounterActive(const UEncounterData* EncounterData) const
{
    const auto It = EncounterData ? ActiveEncounters.find(EncounterData->Tag) : ActiveEncounters.end();
    // An entry alone is not enough, since it can outlive its actor.
    return It != ActiveEncounters.end() && It->second.ActiveEncounterActor.IsValid();
}

FCompletedEncounterData UEncounterSubsystem::GetCompletedEncounterData(const FGameplayTag& Tag) const
{
    // The map wins over the facts, and a result read from the facts is not stored in the map by
    // this method.
    if (const auto It = CompletedEncounters.find(Tag); It != CompletedEncounters.end())
    {
        return It->second;
    }
    const UFactsDB* Facts = GetFacts();
    if (Tag.IsValid() && Facts && Facts->FactDoesExist(Tag))
    {
        // Facts hold an int while the count is a uint8, so the value is clamped before the cast:
        // 300 gives 255 and -2 gives 0, where a bare cast would wrap to 44 and 254.
        return {Tag, uint8(std::clamp(Facts->FactGetInt(Tag), 0, 255))};
    }
    return {};
}

void UEncounterSubsystem::MarkEncounterComplete(const FGameplayTag& EncounterTag)
{
    if (!EncounterTag.IsValid())
    {
        return;
    }
    auto It = CompletedEncounters.find(EncounterTag);
    if (It == CompletedEncounters.end())
    {
        // A record that a save or another world left in the facts goes on counting from there.
        It = CompletedEncounters.emplace(EncounterTag, GetCompletedEncounterData(EncounterTag)).first;
        // With neither a record nor a fact the lookup returns a default record without a tag, so
        // the tag is set here in every case.
        It->second.EncounterTag = EncounterTag;
    }
    // The addition is done in int, so a count of 255 becomes 256 and is cut back to 255 instead of
    // wrapping to 0. A stored fact of 3 with no map entry yet becomes 4 here.
    It->second.CompletionCount = uint8(std::min(It->second.CompletionCount + 1, 255));
    QS_LOG(LogEncounters, Display, "Encounter %s completed, completion count %d", EncounterTag.ToString().c_str(), int32(It->second.CompletionCount));
    if (UFactsDB* Facts = GetFacts())
    {
        // Written after the increment, so the fact and the map agree on the new count.
        Facts->FactSetInt(EncounterTag, It->second.CompletionCount);
    }
}
