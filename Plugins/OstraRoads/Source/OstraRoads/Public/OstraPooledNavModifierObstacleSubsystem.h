#pragma once
// The pool of navigation obstacles that standing NPCs borrow so that others path around them, while
// "ov.NavMesh.EnablePooledObstacles" is on. The pool starts as its world begins play (before any actor does), spawns
// its obstacles ten a tick up to the size it aims for (40, growing by 5 whenever a request finds none free), places
// a lent obstacle at its character, sized by the character's capsule, and switches the navigation relevance of lent
// and returned obstacles in batches every 3 seconds. Obstacles live with the world.
//
// A character keeps one obstacle: asking again while it holds one answers that obstacle, placed and sized anew.
// Each batch takes back the obstacles of characters that are gone. A spawn that fails is not counted: the next
// fill tries again. Game thread only.
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <unordered_map>
#include <vector>

class AActor;
class AOstraPooledNavModifierObstacle;

class UOstraPooledNavModifierObstacleSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UOstraPooledNavModifierObstacleSubsystem, UTickableWorldSubsystem)
public:
    // Lends an obstacle placed at the character's root location and as tall as its capsule, switched on at the next
    // batch; null while the pool is off, for no character or one without a capsule, or when none is free (the pool
    // grows, and a later request gets one).
    virtual AActor* AcquireObstacle(AActor* Requester);
    // The character's obstacle is switched off and returned at the next batch; nothing when it holds none.
    virtual void ReleaseObstacle(AActor* Requester);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Tick(float DeltaTime) override;

    // Seconds between two batches of relevance changes.
    static constexpr float BatchInterval = 3.0f;
    static constexpr int32 InitialPoolSize = 40;
    static constexpr int32 PoolGrowth = 5;
    static constexpr int32 MaxSpawnsPerFill = 10;

    // --- state, for tests and the debug view ---
    bool IsEnabled() const { return bEnabled; }
    int32 GetDesiredPoolSize() const { return DesiredPoolSize; }
    int32 GetPoolSize() const { return PoolSize; }
    int32 GetNumFree() const { return int32(FreeObstacles.size()); }
    int32 GetNumInUse() const { return int32(InUseObstacles.size()); }
    // The obstacle the character holds; null for none.
    AOstraPooledNavModifierObstacle* GetObstacleOf(const AActor* Character) const;

protected:
    // Spawns one obstacle into the pool; null when the spawn fails.
    virtual AOstraPooledNavModifierObstacle* SpawnObstacle();

private:
    struct FLent
    {
        TWeakObjectPtr<AActor> Character;
        TWeakObjectPtr<AOstraPooledNavModifierObstacle> Obstacle;
    };

    using FLentMap = std::unordered_map<const AActor*, FLent>;

    void FillPool();
    void RecordLend(AActor& Character, AOstraPooledNavModifierObstacle& Obstacle);
    // Queues the lend's obstacle for release and forgets the lend; answers the next entry.
    FLentMap::iterator EndLend(FLentMap::iterator Lend);
    AOstraPooledNavModifierObstacle* TakeFromPool();
    void ProcessBatch();
    // Queues the obstacles of characters that are gone for release.
    void ReleaseObstaclesOfGoneCharacters();

    bool bEnabled = false;
    std::vector<TWeakObjectPtr<AOstraPooledNavModifierObstacle>> FreeObstacles;
    std::vector<TWeakObjectPtr<AOstraPooledNavModifierObstacle>> InUseObstacles;
    // By the character's address; the weak reference tells whether it is still that character.
    FLentMap ObstacleByCharacter;
    // The map nodes of ended lends, taken by the next ones: NPCs standing near the player again and again allocate
    // nothing once the pool has lent as many at once as it will.
    std::vector<FLentMap::node_type> SpareLends;
    std::vector<TWeakObjectPtr<AOstraPooledNavModifierObstacle>> PendingEnable;
    std::vector<TWeakObjectPtr<AOstraPooledNavModifierObstacle>> PendingRelease;
    int32 DesiredPoolSize = 0;
    int32 PoolSize = 0;
    bool bNeedsFill = false;
    float BatchTimer = 0.0f;
};
