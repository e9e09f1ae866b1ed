#pragma once
// The significance manager of a game world: objects registered with a significance function are rated on each
// update against the viewpoints it is given (the highest rating of any viewpoint counts), and each one's
// post-significance function then runs on the game thread, one object after another, in registration order.
// The viewpoints of the latest update are kept for tests to read.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"

#include <functional>
#include <utility>
#include <vector>

class USignificanceManager : public UWorldSubsystem
{
    QS_CLASS(USignificanceManager, UWorldSubsystem)
public:
    // (object, viewpoint) -> significance; may be called off the game thread.
    using FSignificanceFunction = std::function<float(UObject*, const FTransform&)>;
    // (object, old significance, new significance, final call at unregistration)
    using FPostSignificanceFunction = std::function<void(UObject*, float, float, bool)>;
    enum class EPostSignificanceType : uint8
    {
        None,
        Concurrent,
        Sequential,
    };

    static USignificanceManager* Get(const UWorld* World);
    bool ShouldCreateSubsystem(UObject* Outer) const override;

    virtual void Update(const std::vector<FTransform>& Viewpoints);
    const std::vector<FTransform>& GetViewpoints() const { return Viewpoints; }
    int32 GetNumUpdates() const { return NumUpdates; }

    // A second registration of an object replaces the first. Null objects or functions are refused.
    void RegisterObject(UObject* Object, FName Tag, FSignificanceFunction Significance, EPostSignificanceType PostType = EPostSignificanceType::None,
                        FPostSignificanceFunction PostSignificance = nullptr);
    // Forgets the object; nothing happens for one that is not registered.
    void UnregisterObject(UObject* Object);
    bool IsRegistered(const UObject* Object) const;
    // The significance of the latest update; 0 for an object not rated yet or not registered.
    float GetSignificanceByObject(const UObject* Object) const;
    int32 GetNumManagedObjects() const { return int32(Managed.size()); }

    // Whether game worlds get one (tests turn it off to see the absence handled).
    static bool bCreateForGameWorlds;

private:
    struct FManagedObject
    {
        UObject* Object = nullptr;
        FName Tag;
        FSignificanceFunction Significance;
        EPostSignificanceType PostType = EPostSignificanceType::None;
        FPostSignificanceFunction PostSignificance;
        float Value = 0.0f;
    };
    std::vector<FManagedObject> Managed;
    std::vector<FTransform> Viewpoints;
    // The last update's (object, previous value) pairs, for the post-significance pass.
    std::vector<std::pair<UObject*, float>> PendingPosts;
    int32 NumUpdates = 0;
};
