/*
 * Keeps track of the areas currently streamed in and passes area events on to listeners. Areas
 * enter and leave the list through their begin and end of play, while start, stop and player
 * events go straight to the matching listener list. Registering returns a handle, which the caller
 * needs in order to unregister.
 */
#include "Population/PopulationAreaManagerImpl.h"
#include "Actors/PopulationArea.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UPopulationAreaManagerImpl, "Quillstone")

FDelegateHandle UPopulationAreaManagerImpl::RegisterPopulationAreaStartCallback(FPopulationAreaDelegate Callback)
{
    return AreaStartCallbacks.Add(std::move(Callback));
}

FDelegateHandle UPopulationAreaManagerImpl::RegisterPopulationAreaStopCallback(FPopulationAreaDelegate Callback)
{
    return AreaStopCallbacks.Add(std::move(Callback));
}

bool UPopulationAreaManagerImpl::UnregisterPopulationAreaStartCallback(FDelegateHandle Handle)
{
    // An invalid handle, such as one from a refused registration, gives false without a search.
    return Handle.IsValid() && AreaStartCallbacks.Remove(Handle);
}

bool UPopulationAreaManagerImpl::UnregisterPopulationAreaStopCallback(FDelegateHandle Handle)
{
    return Handle.IsValid() && AreaStopCallbacks.Remove(Handle);
}

void UPopulationAreaManagerImpl::OnPopulationAreaBeginPlay(APopulationArea* Area)
{
    // An area that reports twice is listed once, so visitors do not meet it twice.
    if (Area && std::find(PopulationAreas.begin(), PopulationAreas.end(), Area) == PopulationAreas.end())
    {
        PopulationAreas.emplace_back(Area);
    }
}

void UPopulationAreaManagerImpl::OnPopulationAreaEndPlay(APopulationArea* Area)
{
    if (Area)
    {
        std::erase(PopulationAreas, TWeakObjectPtr<APopulationArea>(Area));
    }
}

void UPopulationAreaManagerImpl::ForEachStreamedInPopulationArea(const FPopulationAreaVisitor& Visitor) const
{
    // A copy: a visitor may make an area end play.
    const std::vector<TWeakObjectPtr<APopulationArea>> Areas = PopulationAreas;
    for (const TWeakObjectPtr<APopulationArea>& Entry : Areas)
    {
        // An area destroyed during the walk gives null here and is passed over. A visitor that
        // returns false ends the walk.
        APopulationArea* Area = Entry.Get();
        if (Area && !Visitor(Area))
        {
            return;
        }
    }
}

TMulticastDelegate<void(APopulationArea*)>* UPopulationAreaManagerImpl::PlayerCallbacksOf(ECombinedPopulationAreaConditionType Kind)
{
    // Unknown, or a value outside the enum, leads to null, and the callers below treat that as "no
    // listeners".
    switch (Kind)
    {
    case ECombinedPopulationAreaConditionType::PlayerInsideOrEnters: return &PlayerEnteredCallbacks;
    case ECombinedPopulationAreaConditionType::PlayerOutsideOrExits: return &PlayerExitedCallbacks;
    case ECombinedPopulationAreaConditionType::Unknown: break;
    }
    return nullptr;
}

FDelegateHandle UPopulationAreaManagerImpl::RegisterPlayerAreaCallback(ECombinedPopulationAreaConditionType Kind, FPopulationAreaDelegate Callback)
{
    auto* Callbacks = PlayerCallbacksOf(Kind);
    // An unknown kind or an unbound callback is refused with an invalid handle, which
    // UnregisterPlayerAreaCallback rejects in turn.
    return Callbacks && Callback.IsBound() ? Callbacks->Add(std::move(Callback)) : FDelegateHandle();
}

bool UPopulationAreaManagerImpl::UnregisterPlayerAreaCallback(ECombinedPopulationAreaConditionType Kind, FDelegateHandle Handle)
{
    auto* Callbacks = PlayerCallbacksOf(Kind);
    return Callbacks && Handle.IsValid() && Callbacks->Remove(Handle);
}

void UPopulationAreaManagerImpl::OnPlayerAreaChanged(APopulationArea* Area, ECombinedPopulationAreaConditionType Kind)
{
    // A null area is dropped here, so player listeners are always given an area.
    if (auto* Callbacks = Area ? PlayerCallbacksOf(Kind) : nullptr)
    {
        Callbacks->Broadcast(Area);
    }
}
