#pragma once
// Implemented by agents that follow roads (the humanoid NPCs) and by the controllers that steer them (which pass
// most operations on to their pawn). Every operation answers neutrally here (false, null, Disable, the record
// (2, 512), no effect); the implementers (the NPC pawn, the AI controllers, the test actors) override what they
// answer. The operations come in the order the road following and the path queries know them by.
#include "Core/Math.h"
#include "Object/Object.h"
#include "OstraRoadsTypes.h"

#include <array>

class UOstraRoadsFollowingComponent;

// How an agent turns towards its control rotation while it follows a road.
struct FOstraRoadFollowingSettings
{
    // Degrees between velocity and control rotation beyond which the agent turns to face its control rotation.
    float TurnThresholdAngle = 95.0f;
    // Seconds beyond the threshold before the turn starts, and seconds within it before the turn ends.
    float PushDelay = 0.25f;
    float PopDelay = 0.5f;
};

// How an agent may use roads: all of road following, the road follower only, or none; Unset leaves the choice to
// another source of the mode.
QS_ENUM(EOstraRoadsUseMode, uint8, Enable, EnableRoadFollowerOnly, Disable, Unset)

// The road-use votes an agent keeps, one per channel, and the mode they combine into.
struct FOstraRoadsUseModes
{
    // Unset withdraws the channel's vote; a channel outside the known ones changes nothing.
    void Set(EOstraRoadsUseMode Mode, EOstraRoadsUseRoadsChannel Channel);
    // The behaviour-tree and blueprint channels can only switch roads off; then the trait's vote, then the volume's;
    // Disable when no channel votes.
    EOstraRoadsUseMode Get() const;

    std::array<EOstraRoadsUseMode, size_t(EOstraRoadsUseRoadsChannel::Max)> Modes{};
    std::array<bool, size_t(EOstraRoadsUseRoadsChannel::Max)> bSet{};
};

// A record the agent hands out that road following does not read (by default 2 and 512).
struct FOstraRoadsAgentRecord
{
    int32 First = 2;
    int32 Second = 512;
};

class UOstraRoadsAgentInterface : public UInterface
{
    QS_CLASS(UOstraRoadsAgentInterface, UInterface)
};

class IOstraRoadsAgentInterface
{
    QS_INTERFACE(UOstraRoadsAgentInterface)
public:
    virtual ~IOstraRoadsAgentInterface() = default;

    // Records the channel's vote on road use (Unset withdraws it).
    virtual void SetUseRoadsMode(EOstraRoadsUseMode Mode, EOstraRoadsUseRoadsChannel Channel) {}
    // The agent's road-use mode from its votes; an agent that keeps none answers Disable.
    virtual EOstraRoadsUseMode GetUseRoadsMode() const { return EOstraRoadsUseMode::Disable; }
    // Road-following mode may start, and path queries ask for a road path.
    virtual bool CanFollowRoads() const { return false; }
    // A road path query may be turned into a hybrid path.
    virtual bool IsHybridAllowed() const { return false; }
    // A road path query that finds no road path takes a navigation-mesh path instead.
    virtual bool WantsNavMeshIfNoRoadPath() const { return false; }
    virtual FOstraRoadsAgentRecord GetRoadsAgentRecord() const { return FOstraRoadsAgentRecord(); }
    // A road-path request takes a navigation-mesh path that it finds as a road path record.
    virtual bool WantsNavMeshResultAsRoadPath() const { return false; }
    // A flag the agent keeps for its road use; road following does not read it.
    virtual bool GetRoadsKeptFlag() const { return false; }
    // The controller's road-following component; null for none.
    virtual UOstraRoadsFollowingComponent* GetRoadsFollowingComponent() const { return nullptr; }
    // Told after every accepted move request whether road following runs it.
    virtual void OnRoadsFollowingChanged(bool bActive) {}
    // Told when a followed path finishes, with the path-following result code.
    virtual void OnRoadsPathFinished(uint8 ResultCode) {}
    // The controller re-evaluates which path-following component it uses.
    virtual void RefreshRoadsFollowing() {}
    // The start of a failed road-aware query was moved onto the navigation mesh for the retry.
    virtual void OnStartProjected() {}
    // An index the agent keeps for the roads; -1 for none.
    virtual int32 GetRoadsAgentIndex() const { return -1; }
    // The agent is passing another one beside the road (road following leaves out some of its checks meanwhile).
    virtual bool IsBypassing() const { return false; }
    virtual void SetIsBypassing(bool bBypassing) {}
    // Road steering keeps other agents out of this agent's neighbours.
    virtual bool ShouldIgnoreAgents() const { return false; }
    // The agent starts and stops steering around others.
    virtual void OnAvoidanceStarted() {}
    virtual void OnAvoidanceStopped() {}
    // The road path search adds its backwards, start-segment and sharp-angle penalties.
    virtual bool WantsDirectionPenalties() const { return false; }
    // The zone (an oriented box: its transform and half extent) whose leaving the road path search penalises; false
    // for none, leaving the outputs as they are.
    virtual bool GetRoadZone(FTransform& OutZoneTransform, FVector& OutZoneExtent) const { return false; }
    // Path queries ask for a hybrid path, and for its transitions smoothed.
    virtual bool WantsHybridPath() const { return false; }
    virtual bool WantsHybridSmoothing() const { return false; }
    // Road following handles the navigation links on the agent's path.
    virtual bool WantsNavLinkHandling() const { return false; }

    // Derived from the mode (the pawn's road-use answers): the agent may follow roads, and it may use the road
    // follower.
    virtual bool CanUseRoads() const { return false; }
    virtual bool CanUseRoadFollower() const { return false; }
    // The agent started following a road (bResumed: it takes up a road it followed before).
    virtual void OnStartedFollowing(bool bResumed) {}
    // The agent stopped following; Reason 1 means its path was blocked.
    virtual void OnFinishedFollowing(uint8 Reason) {}
    // Switches the agent's turning towards its control rotation on or off.
    virtual void SetFaceControlRotation() {}
    virtual void ClearFaceControlRotation() {}
    // How many pawns overlap the agent's capsule now.
    virtual uint16 GetOverlappingPawnCount() const { return 0; }
    // The turning settings a controller gives its agent; null here (the agent then uses the defaults above).
    virtual const FOstraRoadFollowingSettings* GetRoadFollowingSettings() const { return nullptr; }
    // The agent leads or follows the player.
    virtual bool IsLeaderOrFollowerOfPlayer() const { return false; }
    // How much of the navigation the agent walks without the roads: above 1 it takes the crowd follower (a creature
    // of a simple or quadruped kind); 2 for an agent that tells none.
    virtual int32 GetNavigationLevel() const { return 2; }
};
