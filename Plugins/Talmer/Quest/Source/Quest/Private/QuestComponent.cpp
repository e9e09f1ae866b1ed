/*
 * Tracks quest components by gameplay tag and holds callbacks until the quest system is running. A
 * component registers with the observer in BeginPlay and leaves it in EndPlay, and lookups by tag
 * go through ForEachComponent. The observer stores weak pointers, so listing a component does not
 * keep it alive. A component's tags have to be the same at both ends, because they decide which
 * lists it is added to and removed from.
 */
#include "Framework/WorldContextSubsystem.h"
#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestSpot.h"
#include "QuestSystemInterface.h"
#include "FactsDB.h"
#include "Object/ClassRegistration.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"

QS_IMPLEMENT_CLASS(UQuestComponent, "Quest", [](auto& C) { QS_PROPERTY(C, IDTags); })
QS_IMPLEMENT_CLASS(UQuestActorObserver, "Quest")
QS_IMPLEMENT_CLASS(AQuestSpot, "Quest")

QS_IMPLEMENT_ABSTRACT_CLASS(UQuestSystemInterface, "Quest")
QS_IMPLEMENT_CLASS(UQuestSystem, "Quest")

FDelegateHandle UQuestSystemInterface::AddReadyCallback(TDelegate<void()> Callback)
{
    // When the system already runs, the callback is executed at once and never stored, so the
    // caller gets an empty handle with nothing to remove later.
    if (IsRunning())
    {
        Callback.ExecuteIfBound();
        return FDelegateHandle();
    }
    const FDelegateHandle Handle = FDelegateHandle::Generate();
    ReadyCallbacks.emplace_back(Handle, std::move(Callback));
    return Handle;
}

void UQuestSystemInterface::RemoveReadyCallback(FDelegateHandle Handle)
{
    std::erase_if(ReadyCallbacks, [Handle](const auto& Entry) { return Entry.first == Handle; });
}

void UQuestSystemInterface::RunReadyCallbacks()
{
    // The list is moved out before the loop, so a callback may add or remove entries without
    // disturbing it. Removing an entry that is already in Waiting comes too late; it still runs.
    auto Waiting = std::move(ReadyCallbacks);
    ReadyCallbacks.clear();
    for (auto& [Handle, Callback] : Waiting)
    {
        Callback.ExecuteIfBound();
    }
}

uint32 GetTypeHash(const FQuestActorKey& Key) { return HashFactTag(Key.QuestComponentTag); }

void UQuestActorObserver::RegisterQuestComponent(UQuestComponent* Component)
{
    if (!Component)
    {
        return;
    }
    // A component with two tags is listed under both. One without tags goes into the untagged set
    // instead.
    for (const FGameplayTag& Tag : Component->IDTags)
    {
        TaggedQuestComponents[FQuestActorKey{Tag}].Components.emplace_back(Component);
    }
    if (Component->IDTags.IsEmpty())
    {
        UntaggedQuestComponents.emplace(Component);
    }
    // Sent after the lists are updated, so listeners can already find the component by tag.
    OnQuestComponentRegistered.Broadcast(Component);
}

void UQuestActorObserver::UnregisterQuestComponent(UQuestComponent* Component)
{
    if (!Component)
    {
        return;
    }
    // Sent before the removal, so listeners can still find the component by tag.
    OnQuestComponentUnregistered.Broadcast(Component);
    const TWeakObjectPtr<UQuestComponent> Weak(Component);
    for (const FGameplayTag& Tag : Component->IDTags)
    {
        if (const auto It = TaggedQuestComponents.find(FQuestActorKey{Tag}); It != TaggedQuestComponents.end())
        {
            // The entry itself stays in the map even when its list becomes empty.
            std::erase(It->second.Components, Weak);
        }
    }
    if (Component->IDTags.IsEmpty())
    {
        UntaggedQuestComponents.erase(Weak);
    }
}

// Null means no component was ever registered under the tag; an entry that is returned may still
// have an empty list.
const FQuestComponentEntry* UQuestActorObserver::FindEntry(const FGameplayTag& Tag) const
{
    const auto It = TaggedQuestComponents.find(FQuestActorKey{Tag});
    return It != TaggedQuestComponents.end() ? &It->second : nullptr;
}

void UQuestActorObserver::ForEachComponent(const FGameplayTag& Tag, const std::function<void(UQuestComponent&)>& Callback) const
{
    const FQuestComponentEntry* Entry = FindEntry(Tag);
    if (!Entry)
    {
        return;
    }
    // A copy: a callback may register or unregister components.
    const std::vector<TWeakObjectPtr<UQuestComponent>> Components = Entry->Components;
    for (const TWeakObjectPtr<UQuestComponent>& Each : Components)
    {
        // Tested on each turn, since an earlier callback may have destroyed a component. One that
        // was merely unregistered during the loop is still visited.
        if (UQuestComponent* Component = Each.Get())
        {
            Callback(*Component);
        }
    }
}

UQuestActorObserver* UQuestComponent::FindActorObserver() const
{
    const auto* Quests = GetSubsystem<UQuestSystemInterface>(this);
    return Quests ? Quests->GetActorObserver() : nullptr;
}

void UQuestComponent::BeginPlay()
{
    Super::BeginPlay();
    if (UQuestActorObserver* Observer = FindActorObserver())
    {
        Observer->RegisterQuestComponent(this);
    }
}

void UQuestComponent::EndPlay(EEndPlayReason Reason)
{
    // Unregisters before the base class ends play, the reverse of the order in BeginPlay.
    if (UQuestActorObserver* Observer = FindActorObserver())
    {
        Observer->UnregisterQuestComponent(this);
    }
    Super::EndPlay(Reason);
}


AQuestSpot::AQuestSpot()
{
    DummyRoot = CreateDefaultSubobject<USceneComponent>("DummyRoot");
    SetRootComponent(DummyRoot);
    // This component is what lists the spot with the observer, under its IDTags, once play begins.
    QuestComponent = CreateDefaultSubobject<UQuestComponent>("QuestComponent");
}

