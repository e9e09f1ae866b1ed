#pragma once
// Classes the navigation tests share: a game's path type and a navigation data whose search is replaced.
#include "Navigation/NavigationPath.h"
#include "Navigation/RecastNavMesh.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A game's path type, derived from the mesh's.
struct FTestRoadPath : public FNavMeshPath
{
    static const FNavPathType Type;
    FTestRoadPath() { PathType = &Type; }
};

// A navigation data that replaces the search: it records who asked and on which thread, falls back to the mesh's
// own search (into a path of the game's type) and marks what it answers with user flags 0x5.
class ATestSearchNavMesh : public ARecastNavMesh
{
    QS_CLASS(ATestSearchNavMesh, ARecastNavMesh)
public:
    ATestSearchNavMesh() { FindPathImplementation = &ATestSearchNavMesh::FindPathMarked; }
    struct FCall
    {
        std::thread::id Thread;
        uint32 AsyncQueryId = 0;
        const void* Context = nullptr;
    };
    // Every call so far, of any thread.
    static std::vector<FCall> Calls();
    // While set, a search on a worker waits until its data's destruction begins and counts itself once done; the
    // destruction notes how many had finished by the time it returned.
    static std::atomic<bool>& HoldUntilDestroyed()
    {
        static std::atomic<bool> bHold{false};
        return bHold;
    }
    static std::atomic<bool>& DestructionBegun()
    {
        static std::atomic<bool> bBegun{false};
        return bBegun;
    }
    static std::atomic<int32>& HeldSearchesStarted()
    {
        static std::atomic<int32> Started{0};
        return Started;
    }
    static std::atomic<int32>& HeldSearchesFinished()
    {
        static std::atomic<int32> Finished{0};
        return Finished;
    }
    static int32& HeldSearchesFinishedWhenDestroyed()
    {
        static int32 Finished = 0;
        return Finished;
    }
    void Destroyed() override
    {
        DestructionBegun() = true;
        DestructionBegun().notify_all();
        ARecastNavMesh::Destroyed();
        HeldSearchesFinishedWhenDestroyed() = HeldSearchesFinished().load();
    }
    static FPathFindingResult FindPathMarked(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query);

private:
    static std::mutex& CallsMutex()
    {
        static std::mutex Mutex;
        return Mutex;
    }
    static std::vector<FCall>& CallList()
    {
        static std::vector<FCall> List;
        return List;
    }
};
