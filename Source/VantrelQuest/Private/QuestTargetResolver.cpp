/*
 * Finds the actor behind a reference and hands it to a callback once. Resolve answers immediately
 * unless the reference is still pending and an actor observer exists; then it subscribes, and each
 * newly registered quest component is tested until the owner of one matches. The subscription ends
 * with that match or with the resolver.
 */
#include "QuestTargetResolver.h"
#include "Framework/WorldContextSubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "QuestActorObserver.h"
#include "QuestComponent.h"
#include "QuestSystemInterface.h"

#include <utility>

// The observer's binding holds a raw pointer to this object, so it has to be removed before the
// object goes.
FQuestTargetResolver::~FQuestTargetResolver() { StopWaiting(); }

void FQuestTargetResolver::Resolve(FCallback InCallback)
{
    // The flag is not cleared again, so a second call is ignored together with its callback.
    if (bStarted)
    {
        return;
    }
    bStarted = true;
    Callback = std::move(InCallback);
    AActor* First = nullptr;
    const EActorReferenceResolveResult Result = FActorReferenceResolveContext(World, Reference).ResolveActors([&First](AActor* Actor) -> uint8 {
        First = Actor;
        return Actor ? 1 : 0;
    });
    const auto* Quests = GetSubsystem<UQuestSystemInterface>(World);
    UQuestActorObserver* Found = Quests ? Quests->GetActorObserver() : nullptr;
    // Waiting needs all three: no actor yet, a pending result and an observer. Otherwise the
    // callback gets First at once, which is null when nothing was found.
    if (!First && Result == EActorReferenceResolveResult::Pending && Found)
    {
        Observer = Found;
        Handle = Found->OnQuestComponentRegistered.AddRaw(this, &FQuestTargetResolver::OnRegistered);
        return;
    }
    if (Callback)
    {
        Callback(First);
    }
}

void FQuestTargetResolver::OnRegistered(UQuestComponent* Component)
{
    AActor* Owner = Component ? Component->GetOwner() : nullptr;
    if (!Owner)
    {
        return;
    }
    bool bReferenced = false;
    FActorReferenceResolveContext(World, Reference).ResolveActors([Owner, &bReferenced](AActor* Actor) -> uint8 {
        bReferenced = Actor == Owner;
        return bReferenced ? 1 : 0;
    });
    if (!bReferenced)
    {
        return;
    }
    // Unsubscribing comes before the call, so a component registered from inside the callback
    // cannot bring a second answer.
    StopWaiting();
    // The callback may destroy the resolver: nothing of it is touched afterwards.
    FCallback Call = std::move(Callback);
    if (Call)
    {
        Call(Owner);
    }
}

void FQuestTargetResolver::StopWaiting()
{
    if (auto* Found = Cast<UQuestActorObserver>(Observer.Get()); Found && Handle.IsValid())
    {
        Found->OnQuestComponentRegistered.Remove(Handle);
    }
    Handle.Reset();
    Observer.Reset();
}
