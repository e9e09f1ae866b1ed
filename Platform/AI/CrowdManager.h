#pragma once
// The world's crowd: one Detour crowd on the Detour mesh of the world's navigation mesh, whose agents mirror the
// pawns of the crowd followers (UCrowdFollowingComponent) that move in it. The crowd is sized once, for MaxAgents
// agents; its step allocates nothing.
//
// Each tick, after the pawns moved:
//   1. each agent takes its pawn's feet and velocity (the movement component moves the pawn, never the crowd);
//   2. an agent whose follower follows another path than the one handed to it gets it: the path's corridor of
//      polygons from the one the agent stands on, or, for a path without one (or one not of this mesh), the point
//      its follower walks to next;
//   3. the crowd steps: Detour's velocity sampling against the neighbours' predicted overlap, separation, and
//      the move along the mesh;
//   4. each Enabled agent's step, as a velocity, goes to its pawn's movement as a direct move, which the movement
//      takes on its next step. ObstacleOnly agents only tell the others where they walk.
// A build of the whole mesh sets the crowd up again on the new mesh, with every agent, before its next step.
//
// Game thread only.
#include "AI/CrowdFollowingComponent.h"
#include "Framework/Subsystems.h"

#include <memory>
#include <vector>

struct dtCrowdAgentParams;

class UCrowdManager : public UTickableWorldSubsystem
{
    QS_CLASS(UCrowdManager, UTickableWorldSubsystem)
public:
    UCrowdManager();
    ~UCrowdManager() override;

    // The crowd of the object's world; null without one.
    static UCrowdManager* GetCurrent(const UObject* WorldContextObject);

    // --- configured ("[/Script/AIModule.CrowdManager]" of the Engine configuration) ---
    // The agents the crowd holds at once (1 to 4096, else clamped with a log line); a follower beyond them follows
    // its path plainly.
    int32 MaxAgents = 50;
    // The largest agent radius (cm) the crowd's neighbour search is laid out for (100 when not above 0).
    float MaxAgentRadius = 100.0f;

    // What the crowd holds, in slot order (tests and the debug view).
    struct FCrowdAgentInfo
    {
        FString FollowerName;
        ECrowdSimulationState State = ECrowdSimulationState::Enabled;
        // The agent's place on the mesh (feet) and its velocity, as of the last step.
        FVector Location;
        FVector Velocity;
    };
    void GetAgents(std::vector<FCrowdAgentInfo>& OutAgents) const;
    int32 GetNumAgents() const;

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void Tick(float DeltaTime) override;
    bool DoesSupportWorldType(EWorldType WorldType) const override { return true; }

private:
    friend class UCrowdFollowingComponent;

    // The follower's pawn as an agent; false (with a log line unless quiet) without a mesh, a pawn or a free slot.
    bool RegisterAgent(UCrowdFollowingComponent& Follower, bool bQuiet);
    void UnregisterAgent(UCrowdFollowingComponent& Follower);

    struct FAgentSlot
    {
        // The crowd's agent of this index is the follower's (kept when the follower is gone, to be removed).
        bool bInCrowd = false;
        TWeakObjectPtr<UCrowdFollowingComponent> Follower;
        // What was handed to the agent last: the follower's path revision and, in point mode, its segment.
        uint32 HandedRevision = 0;
        int32 HandedSegment = INDEX_NONE;
        bool bHanded = false;
        bool bCorridorHanded = false;
        ECrowdSimulationState State = ECrowdSimulationState::Enabled;
        // The agent's parameters as last given to the crowd.
        float Radius = 0.0f;
        float Height = 0.0f;
        float MaxSpeed = 0.0f;
        float MaxAcceleration = 0.0f;
        float CollisionQueryRange = 0.0f;
        float SeparationWeight = 0.0f;
        bool bAvoidance = false;
    };

    struct FDetour;
    // The crowd on the world's current mesh: set up again when the mesh was built anew; false without a mesh.
    bool EnsureCrowd();
    // The follower's pawn and settings as the slot's parameters; true when they differ from the slot's.
    static bool ReadAgentParameters(const UCrowdFollowingComponent& Follower, FAgentSlot& InOutSlot);
    // Detour's parameters of the slot's agent.
    static void MakeDetourParameters(const FAgentSlot& Slot, dtCrowdAgentParams& OutParams);
    // The follower's path, or its next point, as the agent's target.
    void HandPath(int32 Index);
    // Empties the slot and takes its agent out of the crowd.
    void ClearSlot(int32 Index);

    std::unique_ptr<FDetour> Detour;
    // One per agent of the crowd, by the crowd's own index; sized at start.
    std::vector<FAgentSlot> Slots;
};
