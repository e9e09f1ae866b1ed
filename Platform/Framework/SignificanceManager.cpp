/*
 * Rates registered objects against a set of viewpoints and reports the results. An update runs in
 * two passes: the first stores each entry's best rating and notes the previous one, the second
 * calls the post-significance functions with both. Entries are looked up by object pointer, which
 * the list holds raw, so an object has to be unregistered before it is destroyed.
 */
#include "Framework/SignificanceManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <limits>

QS_IMPLEMENT_CLASS(USignificanceManager, "SignificanceManager")

bool USignificanceManager::bCreateForGameWorlds = true;

USignificanceManager* USignificanceManager::Get(const UWorld* World) { return World ? World->GetSubsystem<USignificanceManager>() : nullptr; }

bool USignificanceManager::ShouldCreateSubsystem(UObject* Outer) const { return bCreateForGameWorlds && UWorldSubsystem::ShouldCreateSubsystem(Outer); }

void USignificanceManager::Update(const std::vector<FTransform>& InViewpoints)
{
    Viewpoints = InViewpoints;
    ++NumUpdates;
    // Such an update is still counted and empties the stored viewpoints, but ratings keep their
    // former values and no function is called.
    if (Viewpoints.empty())
    {
        return;
    }
    // Rated first, then told: a post-significance function that unregisters objects cannot disturb the rating.
    // The list is kept between updates (one a frame).
    PendingPosts.clear();
    for (FManagedObject& Entry : Managed)
    {
        // lowest() is the most negative float, so negative ratings compare correctly; min() would
        // be a tiny positive number and beat them.
        float Best = std::numeric_limits<float>::lowest();
        for (const FTransform& Viewpoint : Viewpoints)
        {
            Best = std::max(Best, Entry.Significance(Entry.Object, Viewpoint));
        }
        // The old value has to be saved before the next line overwrites it.
        PendingPosts.emplace_back(Entry.Object, Entry.Value);
        Entry.Value = Best;
    }
    for (size_t Index = 0; Index < PendingPosts.size(); ++Index)
    {
        UObject* const Object = PendingPosts[Index].first;
        const float Old = PendingPosts[Index].second;
        // An object is registered once: while nothing was unregistered its entry is still at its index.
        auto It = Index < Managed.size() && Managed[Index].Object == Object ? Managed.begin() + std::ptrdiff_t(Index) : Managed.end();
        // Once A is gone from A, B, C, C sits at 1 while Index is 2, so it must be searched for.
        // An object that was itself unregistered is not found and gets no call.
        if (It == Managed.end())
        {
            It = std::find_if(Managed.begin(), Managed.end(), [Object](const FManagedObject& Entry) { return Entry.Object == Object; });
        }
        // Concurrent and Sequential are treated alike here; only None suppresses the call.
        if (It != Managed.end() && It->PostType != EPostSignificanceType::None && It->PostSignificance)
        {
            It->PostSignificance(Object, Old, It->Value, false);
        }
    }
}

void USignificanceManager::RegisterObject(UObject* Object, FName Tag, FSignificanceFunction Significance, EPostSignificanceType PostType,
                                          FPostSignificanceFunction PostSignificance)
{
    if (!Object || !Significance)
    {
        return;
    }
    // Removing first keeps one entry per object. A repeated registration therefore moves to the
    // end of the order and starts again from a value of 0.
    UnregisterObject(Object);
    Managed.push_back({Object, Tag, std::move(Significance), PostType, std::move(PostSignificance), 0.0f});
}

void USignificanceManager::UnregisterObject(UObject* Object)
{
    std::erase_if(Managed, [Object](const FManagedObject& Entry) { return Entry.Object == Object; });
}

bool USignificanceManager::IsRegistered(const UObject* Object) const
{
    return std::any_of(Managed.begin(), Managed.end(), [Object](const FManagedObject& Entry) { return Entry.Object == Object; });
}

float USignificanceManager::GetSignificanceByObject(const UObject* Object) const
{
    const auto It = std::find_if(Managed.begin(), Managed.end(), [Object](const FManagedObject& Entry) { return Entry.Object == Object; });
    return It != Managed.end() ? It->Value : 0.0f;
}
