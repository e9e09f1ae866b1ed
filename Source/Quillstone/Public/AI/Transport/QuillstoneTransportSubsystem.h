#pragma once
// The world's transports: the registry of the transports in the world by GUID, and the movement of every started
// one. A started transport's route points are snapped to the roads; each leg is a road path from one point to the
// next, handed to the road move-target service with the transport's group as the carried object; when the target
// reports Done the transport goes on to the next leg, after the last back to the first.
//
// The service saves the transports asked to be enabled while not in the world (its own section, from
// SavingTransportEnabledInfo); a transport's own state is its record. Game thread only.
#include "AI/Transport/QuillstoneTransportActorPS.h"
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "GraphFollowing/OstraRoadsMoveTarget.h"
#include "Object/WeakObjectPtr.h"
#include "SaveGameInterface.h"

#include <map>
#include <unordered_map>
#include <vector>

class AQuillstoneTransportActor;
class UOstraRoadsMoveTargetSubsystemInterface;
class UOstraRoadsSubsystemInterface;

// The road side of a started transport: its route points on the roads, its move target and the status binding.
struct FQuillstoneTransportRouteRecord
{
    FGuid Guid;
    std::vector<FVector> RoadPoints;
    int32 MoveTargetHandle = -1;
    FDelegateHandle StatusDelegateHandle;
};

class UQuillstoneTransportSubsystem : public UTickableWorldSubsystem, public ISaveGameInterface
{
    QS_CLASS(UQuillstoneTransportSubsystem, UTickableWorldSubsystem)
public:
    // The longest route: the saved route index is one signed byte.
    static constexpr int32 MaxRoadPoints = 127;

    bool DoesSupportWorldType(EWorldType WorldType) const override
    {
        return WorldType == EWorldType::Game || WorldType == EWorldType::Editor || WorldType == EWorldType::PIE;
    }
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Deinitialize() override;
    // Updates the group of every registered transport that has begun play and is enabled and active.
    void Tick(float DeltaTime) override;

    // --- registration (the transport's begin and end of play) ---
    // Replaces an actor of the same GUID; a pending enable is applied with its stored value and dropped.
    void OnTransportBeginPlay(AQuillstoneTransportActor* Transport);
    void OnTransportEndPlay(AQuillstoneTransportActor* Transport);
    // The registered transport of the GUID, or null.
    AQuillstoneTransportActor* FindTransport(const FGuid& Guid) const;
    // Enables (or disables) the transport of the GUID now when it is in the world, else when it begins play.
    void SetTransportEnabled(const FGuid& Guid, bool bEnabled);

    // --- movement ---
    // Nothing for a started transport, one without a route or definition, or one whose route has no point.
    void StartTransport(AQuillstoneTransportActor* Transport);
    // Keeps the position inside the leg; nothing for a transport not started.
    void StopTransport(AQuillstoneTransportActor* Transport);
    // Sends the move target of Handle along the leg from road point Index to the next; with bResume from the
    // group's position at the transport's LegStartIndex, or from the leg's start when the service refuses that.
    void MoveTransportToWaypoint(int32 Handle, int32 Index, bool bResume);
    // The group reports all its members down: a started transport is defeated.
    void CheckTransportDefeated(AQuillstoneTransportActor* Transport);
    // For a registered transport only: tell it and pause (resume) its move target; paused answers whether its move
    // target is Paused.
    void PauseTransport(AQuillstoneTransportActor* Transport);
    void ResumeTransport(AQuillstoneTransportActor* Transport);
    bool IsTransportPaused(const AQuillstoneTransportActor* Transport) const;
    // The road speed of a started transport's move target: Scale times "ov.ai.OstraFormation.Speed" in both of its
    // speed fields. Nothing for a transport not started.
    void SetTransportSpeed(const AQuillstoneTransportActor* Transport, float Scale);
    // Where inside its leg the transport of the GUID is: its move target's current start index while started,
    // otherwise Fallback.
    int32 GetCurrentLegStartIndex(const FGuid& Guid, int32 Fallback) const;
    bool IsStarted(const FGuid& Guid) const;

    // The script's forms of the start and the stop.
    void BP_CreateTransport(AQuillstoneTransportActor* Transport) { StartTransport(Transport); }
    void BP_DestroyTransport(AQuillstoneTransportActor* Transport) { StopTransport(Transport); }

    // The move-target status handler: a leg is done.
    void OnLegFinished(int32 Handle, EOstraRoadsMoveTargetDelegateType Kind, EOstraRoadsMoveTargetState State);

    UOstraRoadsSubsystemInterface* GetRoads() const;
    UOstraRoadsMoveTargetSubsystemInterface* GetMoveTargets() const;

    // --- save ---
    UObject* _getUObject() const override { return const_cast<UQuillstoneTransportSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingTransportEnabledInfo; }
    bool Save(SaveArchiveBase& Archive) override;
    bool Load(SaveArchiveBase& Archive) override;

    TMulticastDelegate<void(const FGuid&, AQuillstoneTransportActor*)>& GetOnTransportRegistered() { return OnTransportRegistered; }
    TMulticastDelegate<void(const FGuid&)>& GetOnTransportUnregistered() { return OnTransportUnregistered; }

    std::unordered_map<FGuid, FQuillstoneTransportRouteRecord, FTransportGuidHash> TransportRoutes;
    std::map<int32, FGuid> MoveTargetTransports;
    std::vector<FGuid> StartedTransports;
    FPendingEnabledTransports PendingEnabledTransports;
    std::unordered_map<FGuid, TWeakObjectPtr<AQuillstoneTransportActor>, FTransportGuidHash> RegisteredTransports;
    // The tick's snapshot of the registered transports, kept so that a frame allocates nothing.
    std::vector<TWeakObjectPtr<AQuillstoneTransportActor>> TickSnapshot;
    UOstraRoadsSubsystemInterface* RoadsSubsystemInterface = nullptr;
    UOstraRoadsMoveTargetSubsystemInterface* MoveTargetSubsystemInterface = nullptr;
    TMulticastDelegate<void(const FGuid&, AQuillstoneTransportActor*)> OnTransportRegistered;
    TMulticastDelegate<void(const FGuid&)> OnTransportUnregistered;
    bool bRegisteredWithSaveSystem = false;

private:
    // The route's points on the roads, in order (unresolved way points left out, at most MaxRoadPoints).
    std::vector<FVector> CollectRoadPoints(const AQuillstoneTransportActor& Transport) const;
    // Requests the move target with its status binding and records the route; false when the service refused.
    bool BeginRoute(AQuillstoneTransportActor& Transport, std::vector<FVector> RoadPoints);
    void SetTransportPaused(AQuillstoneTransportActor* Transport, bool bPaused);
};
