#pragma once
// Slow motion: the world's global time dilation, asked for by any object under its own identity.
//
// Requests do not stack: the slowest wins, and the world's dilation moves toward it at a constant rate per
// real second so that it arrives after that request's smoothing time. A request may let the player keep full
// speed (its pawn then runs at the inverse dilation). The spring arm of the player's pawn gets lag speeds
// divided by the dilation so the camera keeps up. Requests are keyed by a weak reference to their source: a
// destroyed source's request is dropped at the next recomputation or tick, and a new object at its address
// never takes it over. Game thread only; nothing is saved.
#include "Tags/GameplayTagContainer.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

struct FActiveSlowdownData
{
    QS_STRUCT(FActiveSlowdownData)
    // The world's dilation the request asks for (1: normal speed, 0: stopped).
    float TargetTimeDilation = 1.0f;
    // Real seconds to reach the target from the current dilation.
    float SmoothDuration = 0.1f;
    // The camera does not divide its frame time by the dilation while this request is applied.
    bool bIgnoreCameraTickCompensation = false;
    // The player's pawn keeps full speed while this request is applied.
    bool bCompensatePlayerDilation = false;
};

class USlowMotionSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(USlowMotionSubsystem, UTickableWorldSubsystem)
public:
    bool DoesSupportWorldType(EWorldType WorldType) const override
    {
        return WorldType == EWorldType::Game || WorldType == EWorldType::Editor || WorldType == EWorldType::PIE;
    }
    void Tick(float DeltaTime) override;

    // Adds or replaces Source's request; ignored while a player-compensated request is active. A source that
    // is an animation notify state also raises OnAnimNotifySlowdownAdded with AdditionalData.
    void AddSlowdown(UObject* Source, float TargetTimeDilation, float SmoothDuration, FGameplayTag AdditionalData, bool bSetIgnoreCameraTickCompensation);
    // Adds or replaces Source's request with the player keeping full speed.
    void AddSlowdownCompensatePlayerDilation(UObject* Source, float TargetTimeDilation, float SmoothDuration, bool bSetIgnoreCameraTickCompensation);
    void RemoveSlowdown(UObject* Source);
    // Ends the player's compensation; with bRemoveSlowdownImmediately the return to normal speed takes no time.
    void RemoveSlowdownCompensatePlayerDilation(UObject* Source, bool bRemoveSlowdownImmediately);
    bool GetIsPlayerCustomDilationActive() const { return bPlayerCustomDilationActive; }

    // The world's global dilation as the world settings hold it (1 without a world).
    float GetGlobalTimeDilation() const;
    // Stores a global dilation through the world settings; answers the value they applied.
    float SetGlobalTimeDilation(float Dilation);
    // The camera's frame time with the dilation taken out (unchanged while the applied request ignores
    // camera compensation; 0 while the world is stopped).
    float GetCompensatedCameraDeltaTime(float DeltaTime) const;

    bool GetIgnoreCameraTickCompensation() const { return bIgnoreCameraTickCompensation; }
    const FActiveSlowdownData& GetAppliedSlowdown() const { return AppliedSlowdown; }
    const FActiveSlowdownData& GetDefaultSlowdown() const { return DefaultSlowdown; }
    float GetCurrentDilation() const { return CurrentDilation; }
    float GetDilationRate() const { return DilationRate; }
    // The live requests in the order they were first made (listings and tests).
    std::vector<std::pair<UObject*, FActiveSlowdownData>> GetActiveSlowdowns() const;

    TMulticastDelegate<void(FGameplayTag AdditionalData)> OnAnimNotifySlowdownAdded;
    TMulticastDelegate<void()> OnAnimNotifySlowdownRemoved;

private:
    struct FRequest
    {
        TWeakObjectPtr<UObject> Source;
        FActiveSlowdownData Data;
    };
    FRequest* FindRequest(const UObject* Source);
    void StoreRequest(UObject* Source, float TargetTimeDilation, float SmoothDuration, bool bIgnoreCamera, bool bCompensatePlayer);
    // Drops the requests whose source is gone; answers whether any was.
    bool PurgeStaleRequests();
    void Recompute();
    void Apply();
    static bool IsAnimNotifyState(const UObject* Source);

    std::vector<FRequest> ActiveSlowdowns;
    FActiveSlowdownData DefaultSlowdown;
    FActiveSlowdownData AppliedSlowdown;
    float CurrentDilation = 1.0f;
    // Change of CurrentDilation per real second.
    float DilationRate = 1.0f;
    bool bIgnoreCameraTickCompensation = false;
    bool bPlayerCustomDilationActive = false;
    // The spring arm's lag speeds as first seen, which the compensation divides.
    float CapturedCameraLagSpeed = 0.0f;
    float CapturedCameraRotationLagSpeed = 0.0f;
    bool bCapturedLagSpeeds = false;
    // The world's real time at the last tick, for ticks while the world stands still.
    double LastRealTimeSeconds = -1.0;
};
