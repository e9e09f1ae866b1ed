/*
 * Blends the world's time dilation towards the slowest of several requests, each kept under the
 * object that made it. Adding or removing a request calls Recompute, which picks the target and a
 * rate of change; Tick moves CurrentDilation at that rate in real time, and Apply writes it to the
 * world, the camera arm and the player's pawn. Requests hold their source weakly, and those whose
 * source has died are purged along the way.
 */
#include "GameSystem/SlowMotionSubsystem.h"
#include "GameSystem/VantrelSystemWorldSettings.h"
#include "Animation/AnimNotifyState.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/SpringArmComponent.h"
#include "Framework/World.h"
#include "Framework/WorldSettings.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogSlowMotion);
QS_DEFINE_LOG_CATEGORY(LogSlowMotion, Log);

QS_IMPLEMENT_STRUCT(FActiveSlowdownData, "VantrelSystem")
QS_IMPLEMENT_CLASS(USlowMotionSubsystem, "VantrelSystem")

namespace
{
float Sign(float Value) { return Value > 0.0f ? 1.0f : (Value < 0.0f ? -1.0f : 0.0f); }
} // namespace

bool USlowMotionSubsystem::IsAnimNotifyState(const UObject* Source) { return Source && Source->IsA<UAnimNotifyState>(); }

USlowMotionSubsystem::FRequest* USlowMotionSubsystem::FindRequest(const UObject* Source)
{
    // Needed because a request with a dead source also yields null, and a null argument would
    // match it.
    if (!Source)
    {
        return nullptr;
    }
    // The result points into the vector, so it is valid only until a request is added or removed.
    auto It = std::find_if(ActiveSlowdowns.begin(), ActiveSlowdowns.end(), [&](const FRequest& R) { return R.Source.Get() == Source; });
    return It == ActiveSlowdowns.end() ? nullptr : &*It;
}

std::vector<std::pair<UObject*, FActiveSlowdownData>> USlowMotionSubsystem::GetActiveSlowdowns() const
{
    std::vector<std::pair<UObject*, FActiveSlowdownData>> Result;
    for (const FRequest& Request : ActiveSlowdowns)
    {
        if (UObject* Source = Request.Source.Get())
        {
            Result.emplace_back(Source, Request.Data);
        }
    }
    return Result;
}

float USlowMotionSubsystem::GetGlobalTimeDilation() const
{
    UWorld* World = GetWorld();
    AWorldSettings* Settings = World ? World->GetWorldSettings() : nullptr;
    if (!Settings)
    {
        return 1.0f;
    }
    if (auto* GameSettings = Cast<AVantrelSystemWorldSettings>(Settings))
    {
        return GameSettings->GetGameTimeDilation();
    }
    return Settings->TimeDilation;
}

// Returns the value the world settings report back, which Apply takes over as CurrentDilation.
// Without world settings nothing is set and 1 is returned.
float USlowMotionSubsystem::SetGlobalTimeDilation(float Dilation)
{
    UWorld* World = GetWorld();
    AWorldSettings* Settings = World ? World->GetWorldSettings() : nullptr;
    if (!Settings)
    {
        return 1.0f;
    }
    if (auto* GameSettings = Cast<AVantrelSystemWorldSettings>(Settings))
    {
        return GameSettings->SetGameTimeDilation(Dilation);
    }
    return Settings->SetTimeDilation(Dilation);
}

float USlowMotionSubsystem::GetCompensatedCameraDeltaTime(float DeltaTime) const
{
    if (bIgnoreCameraTickCompensation)
    {
        return DeltaTime;
    }
    const float Dilation = GetGlobalTimeDilation();
    // Undoes the dilation so the camera runs in real time: 0.008 s at dilation 0.5 becomes 0.016
    // s. A stopped world gives 0 instead of a division by zero.
    return Dilation > 0.0f ? DeltaTime / Dilation : 0.0f;
}

void USlowMotionSubsystem::StoreRequest(UObject* Source, float TargetTimeDilation, float SmoothDuration, bool bIgnoreCamera, bool bCompensatePlayer)
{
    // One request per source: a repeat overwrites the values in place and keeps its position,
    // which decides ties in Recompute.
    FRequest* Request = FindRequest(Source);
    if (!Request)
    {
        Request = &ActiveSlowdowns.emplace_back();
        Request->Source = Source;
    }
    Request->Data.TargetTimeDilation = TargetTimeDilation;
    Request->Data.SmoothDuration = SmoothDuration;
    Request->Data.bIgnoreCameraTickCompensation = bIgnoreCamera;
    Request->Data.bCompensatePlayerDilation = bCompensatePlayer;
}

void USlowMotionSubsystem::AddSlowdown(UObject* Source, float TargetTimeDilation, float SmoothDuration, FGameplayTag AdditionalData,
                                       bool bSetIgnoreCameraTickCompensation)
{
    // While a request that compensates the player is in force, ordinary ones are refused outright,
    // not queued.
    if (bPlayerCustomDilationActive)
    {
        return;
    }
    if (!IsValid(Source))
    {
        QS_LOG(LogSlowMotion, Warning, "AddSlowdown: no source given; a request is kept under its source");
        return;
    }
    StoreRequest(Source, TargetTimeDilation, SmoothDuration, bSetIgnoreCameraTickCompensation, false);
    Recompute();
    if (IsAnimNotifyState(Source))
    {
        OnAnimNotifySlowdownAdded.Broadcast(AdditionalData);
    }
}

void USlowMotionSubsystem::AddSlowdownCompensatePlayerDilation(UObject* Source, float TargetTimeDilation, float SmoothDuration,
                                                               bool bSetIgnoreCameraTickCompensation)
{
    if (!IsValid(Source))
    {
        QS_LOG(LogSlowMotion, Warning, "AddSlowdownCompensatePlayerDilation: no source given; a request is kept under its source");
        return;
    }
    StoreRequest(Source, TargetTimeDilation, SmoothDuration, bSetIgnoreCameraTickCompensation, true);
    bPlayerCustomDilationActive = true;
    Recompute();
}

void USlowMotionSubsystem::RemoveSlowdown(UObject* Source)
{
    FRequest* Request = FindRequest(Source);
    if (!Request)
    {
        return;
    }
    // The index is worked out from the pointer; after the erase, Request no longer refers to the
    // removed entry and must not be used.
    ActiveSlowdowns.erase(ActiveSlowdowns.begin() + (Request - ActiveSlowdowns.data()));
    Recompute();
    if (IsAnimNotifyState(Source))
    {
        OnAnimNotifySlowdownRemoved.Broadcast();
    }
}

void USlowMotionSubsystem::RemoveSlowdownCompensatePlayerDilation(UObject* Source, bool bRemoveSlowdownImmediately)
{
    bPlayerCustomDilationActive = false;
    if (bRemoveSlowdownImmediately && FindRequest(Source))
    {
        // Has to happen before the removal, whose Recompute reads it. If no request is left, the
        // return to normal is almost instant; if others remain, the chosen one's own smoothing
        // applies.
        DefaultSlowdown.SmoothDuration = 0.0f;
    }
    RemoveSlowdown(Source);
}

bool USlowMotionSubsystem::PurgeStaleRequests()
{
    const size_t Before = ActiveSlowdowns.size();
    std::erase_if(ActiveSlowdowns, [](const FRequest& R) { return !R.Source.IsValid(); });
    if (ActiveSlowdowns.size() == Before)
    {
        return false;
    }
    // A compensating request that died with its source must not keep refusing every later request.
    if (bPlayerCustomDilationActive &&
        std::none_of(ActiveSlowdowns.begin(), ActiveSlowdowns.end(), [](const FRequest& R) { return R.Data.bCompensatePlayerDilation; }))
    {
        bPlayerCustomDilationActive = false;
    }
    return true;
}

void USlowMotionSubsystem::Recompute()
{
    PurgeStaleRequests();
    const FActiveSlowdownData* Chosen = &DefaultSlowdown;
    for (const FRequest& Request : ActiveSlowdowns)
    {
        // Strictly slower: on a tie the earliest request stays chosen.
        if (Chosen == &DefaultSlowdown || Request.Data.TargetTimeDilation < Chosen->TargetTimeDilation)
        {
            Chosen = &Request.Data;
        }
    }
    // Change per real second. From 1.0 to a target of 0.2 over 0.5 s gives -1.6; a duration of 0
    // is raised to 0.0001, which avoids dividing by zero and makes the change all but immediate.
    DilationRate = (Chosen->TargetTimeDilation - GetGlobalTimeDilation()) / std::max(Chosen->SmoothDuration, 0.0001f);
    // The way back to normal speed uses the smoothing of the last request chosen.
    DefaultSlowdown.SmoothDuration = Chosen->SmoothDuration;
    // Carried over so that the pawn stays compensated while the world eases back after a
    // compensating request ends.
    DefaultSlowdown.bCompensatePlayerDilation = Chosen->bCompensatePlayerDilation;
    bIgnoreCameraTickCompensation = Chosen->bIgnoreCameraTickCompensation;
    // Copied because Chosen may point into ActiveSlowdowns, whose elements move or vanish with
    // later changes.
    AppliedSlowdown = *Chosen;
}

void USlowMotionSubsystem::Tick(float DeltaTime)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    const double Now = World->GetRealTimeSeconds();
    // A negative stored time marks the first tick, which has no earlier frame to measure from.
    const float RealDelta = LastRealTimeSeconds < 0.0 ? 0.0f : float(Now - LastRealTimeSeconds);
    LastRealTimeSeconds = Now;
    // Recomputed only when a request dropped out. Doing it each frame would restart the full
    // smoothing time from the current dilation, and the blend would keep slowing down short of its
    // target.
    if (PurgeStaleRequests())
    {
        Recompute();
    }
    // The frame's dilated time back to real time. A stopped world has no dilated time to go by: its real
    // frame time lets it start again.
    const float Global = GetGlobalTimeDilation();
    const float RealSeconds = Global > 0.0f ? DeltaTime / Global : RealDelta;
    // At a rate of -1.6 and a frame of 0.016 s, 1.0 becomes 0.9744.
    CurrentDilation += DilationRate * RealSeconds;
    // With a target above zero the value is kept just above zero, so the divisions in Apply stay
    // possible.
    if (CurrentDilation <= 1e-8f && AppliedSlowdown.TargetTimeDilation > 0.0f)
    {
        CurrentDilation = 2e-8f;
    }
    // Reached or passed (or no rate while off target): settle on the target.
    if (std::abs(Sign(AppliedSlowdown.TargetTimeDilation - CurrentDilation) - Sign(DilationRate)) > 0.01f)
    {
        DilationRate = 0.0f;
        CurrentDilation = AppliedSlowdown.TargetTimeDilation;
    }
    Apply();
}

void USlowMotionSubsystem::Apply()
{
    UWorld* World = GetWorld();
    APlayerController* PC = World ? World->GetFirstPlayerController() : nullptr;
    // Without a player controller the dilation is not written to the world either.
    if (!PC)
    {
        return;
    }
    APawn* Pawn = PC->GetPawn();
    // A stopped world has no inverse: the lag speeds stay as they are and the pawn keeps its own time.
    if (USpringArmComponent* Arm = Pawn ? Pawn->FindComponentByClass<USpringArmComponent>() : nullptr)
    {
        // The original speeds are captured once and each frame divides from them. Dividing the
        // arm's current values instead would compound: a speed of 10 at dilation 0.5 has to stay
        // 20, not become 40 on the next frame.
        if (!bCapturedLagSpeeds)
        {
            CapturedCameraLagSpeed = Arm->CameraLagSpeed;
            CapturedCameraRotationLagSpeed = Arm->CameraRotationLagSpeed;
            bCapturedLagSpeeds = true;
        }
        if (CurrentDilation > 0.0f)
        {
            Arm->CameraLagSpeed = CapturedCameraLagSpeed / CurrentDilation;
            Arm->CameraRotationLagSpeed = CapturedCameraRotationLagSpeed / CurrentDilation;
        }
    }
    CurrentDilation = SetGlobalTimeDilation(std::max(CurrentDilation, 0.0f));
    if (Pawn)
    {
        if (APawn* Acknowledged = PC->GetAcknowledgedPawn())
        {
            const bool bCompensate = AppliedSlowdown.bCompensatePlayerDilation && CurrentDilation > 0.0f;
            // World and pawn dilation multiply, so at 0.25 the pawn gets 4 and moves at normal
            // speed. Otherwise 1 is written every frame, replacing any custom dilation set
            // elsewhere on this pawn.
            Acknowledged->CustomTimeDilation = bCompensate ? 1.0f / CurrentDilation : 1.0f;
        }
    }
}
