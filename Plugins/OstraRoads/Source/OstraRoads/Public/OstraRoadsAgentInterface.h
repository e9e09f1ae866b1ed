#pragma once
// Implemented by agents that follow roads (the humanoid NPCs) and by the controllers that steer them. Declared with
// what the characters use; road following itself waits until the roads exist.
#include "Object/Object.h"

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

class UOstraRoadsAgentInterface : public UInterface
{
    QS_CLASS(UOstraRoadsAgentInterface, UInterface)
};

class IOstraRoadsAgentInterface
{
    QS_INTERFACE(UOstraRoadsAgentInterface)
public:
    virtual ~IOstraRoadsAgentInterface() = default;
    // The agent started following a road (bResumed: it takes up a road it followed before).
    virtual void OnStartedFollowing(bool bResumed) = 0;
    // The agent stopped following; Reason 1 means its path was blocked.
    virtual void OnFinishedFollowing(uint8 Reason) = 0;
    // Switches the agent's turning towards its control rotation on or off.
    virtual void SetFaceControlRotation() = 0;
    virtual void ClearFaceControlRotation() = 0;
    // How many pawns overlap the agent's capsule now.
    virtual uint16 GetOverlappingPawnCount() const = 0;
    // The turning settings a controller gives its agent; null here (the agent then uses the defaults above).
    virtual const FOstraRoadFollowingSettings* GetRoadFollowingSettings() const { return nullptr; }

    // The agent's road-use mode; an agent that keeps none answers Disable.
    virtual EOstraRoadsUseMode GetUseRoadsMode() const { return EOstraRoadsUseMode::Disable; }
    // Derived from the mode: the agent may follow roads, and it may use the road follower.
    virtual bool CanUseRoads() const { return false; }
    virtual bool CanUseRoadFollower() const { return false; }
    // A road-path request takes a navigation-mesh path that it finds as a road path (one of the request's flags).
    virtual bool WantsNavMeshResultAsRoadPath() const { return false; }
    // The bypassing pass sets this while the agent is in wedge contact with another character; the road driver then
    // leaves out part of its per-agent checks.
    virtual bool IsBypassing() const = 0;
    virtual void SetIsBypassing(bool bBypassing) = 0;
};
