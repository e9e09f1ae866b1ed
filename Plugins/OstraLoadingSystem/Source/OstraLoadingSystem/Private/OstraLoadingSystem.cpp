#include "OstraLoadingSystem.h"
#include "Core/ModuleManager.h"
#include "Core/PlatformTime.h"
#include "Framework/GameInstance.h"
#include "Framework/ShaderPipelineCache.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraLoadingSystem)
QS_IMPLEMENT_CLASS(UOstraLoadingSystem, "OstraLoadingSystem")
QS_IMPLEMENT_CLASS(ULoadingProviderInterface, "OstraLoadingSystem")
QS_IMPLEMENT_CLASS(ULoadingScreenBlockerInterface, "OstraLoadingSystem")
QS_IMPLEMENT_CLASS(UOstraLoadingSystemSettings, "OstraLoadingSystem", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, AdditionalLoadingScreenHoldTime);
})
QS_IMPLEMENT_STRUCT(FLoadingScreenParams, "OstraLoadingSystem", [](auto& S) {
    QS_PROPERTY(S, bPlayVideo);
    QS_PROPERTY(S, VideoNames);
    QS_PROPERTY(S, bShowDecorations);
})

UOstraLoadingSystem* UOstraLoadingSystem::Get(const UObject* Context)
{
    UWorld* World = Context ? Context->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr;
}

void UOstraLoadingSystem::Deinitialize()
{
    bShuttingDown = true;
    PendingShownCallbacks.clear();
}

void UOstraLoadingSystem::ShowLoadingScreenIfIdle()
{
    if (IsInLoadingState() || bShowRequested)
    {
        return;
    }
    bShowRequested = true;
    bRequestedForShaderCompilation = true;
    SetState(ELoadingScreenState::Requested);
}

void UOstraLoadingSystem::RequestLoadingScreen(const FLoadingScreenParams& Params, TDelegate<void()> OnShown)
{
    CurrentParams = Params;
    switch (State)
    {
    case ELoadingScreenState::PostLoad:
        PendingShownCallbacks.push_back(std::move(OnShown));
        bFadingOut = false;
        bShown = false;
        ShowLoadingScreen(true);
        break;
    case ELoadingScreenState::Hold:
        SetState(ELoadingScreenState::Loading);
        OnShown.ExecuteIfBound();
        break;
    case ELoadingScreenState::Loading:
        OnShown.ExecuteIfBound();
        break;
    case ELoadingScreenState::Idle:
    case ELoadingScreenState::Requested:
        PendingShownCallbacks.push_back(std::move(OnShown));
        SetState(ELoadingScreenState::Requested);
        break;
    }
}

void UOstraLoadingSystem::ShowLoadingScreen(bool bImmediate)
{
    if (bShown)
    {
        return;
    }
    bShown = true;
    if (bImmediate)
    {
        bFadingIn = false;
        SetState(ELoadingScreenState::Loading);
        return;
    }
    bFadingIn = true;
    FadeStart = FPlatformTime::Seconds();
}

void UOstraLoadingSystem::HideLoadingScreen()
{
    bFadingOut = false;
    SetState(ELoadingScreenState::Idle);
}

bool UOstraLoadingSystem::IsScreenUp() const
{
    return State == ELoadingScreenState::Requested || State == ELoadingScreenState::Loading || State == ELoadingScreenState::Hold;
}

bool UOstraLoadingSystem::ShouldShowLoadingScreen() const
{
    return bForceThisTick || (IsScreenUp() && FShaderPipelineCache::NumPrecompilesRemaining() > 0) || IsAnyProviderLoading(IsScreenUp());
}

void UOstraLoadingSystem::AddLoadingProvider(UObject* Object, ILoadingProviderInterface* Provider)
{
    if (Provider)
    {
        Providers.push_back({TWeakObjectPtr<UObject>(Object), Provider});
    }
}

int32 UOstraLoadingSystem::RemoveLoadingProvider(ILoadingProviderInterface* Provider)
{
    const size_t Before = Providers.size();
    std::erase_if(Providers, [Provider](const FProviderEntry& Entry) { return Entry.Provider == Provider; });
    return int32(Before - Providers.size());
}

bool UOstraLoadingSystem::IsAnyProviderLoading(bool bWithHolding) const
{
    for (const FProviderEntry& Entry : Providers)
    {
        if (Entry.Object.IsValid() && (bWithHolding || !Entry.Provider->OnlyHoldsLoadingScreen()) && Entry.Provider->IsLoading())
        {
            return true;
        }
    }
    return false;
}

void UOstraLoadingSystem::AddLoadingScreenBlocker(UObject* Object)
{
    if (Cast<ILoadingScreenBlockerInterface>(Object))
    {
        Blockers.emplace_back(Object);
    }
}

int32 UOstraLoadingSystem::RemoveLoadingScreenBlocker(UObject* Object)
{
    return int32(std::erase_if(Blockers, [Object](const TWeakObjectPtr<UObject>& Weak) { return Weak.Get() == Object; }));
}

bool UOstraLoadingSystem::IsLoadingScreenBlocked() const
{
    return std::ranges::any_of(Blockers, [](const TWeakObjectPtr<UObject>& Weak) {
        const auto* Blocker = Cast<ILoadingScreenBlockerInterface>(Weak.Get());
        return Blocker && Blocker->BlocksLoadingScreen();
    });
}

void UOstraLoadingSystem::Tick(float)
{
    const bool bFadeDone = FPlatformTime::Seconds() >= FadeStart + FadeSeconds;
    if (bFadingIn && bFadeDone)
    {
        bFadingIn = false;
        SetState(ELoadingScreenState::Loading);
    }
    if (bFadingOut && bFadeDone)
    {
        HideLoadingScreen();
    }
    const bool bWanted = ShouldShowLoadingScreen();
    if (State == ELoadingScreenState::Idle && bWanted && !IsLoadingScreenBlocked())
    {
        CurrentParams = FLoadingScreenParams();
        ShowLoadingScreen(true);
    }
    else if (State == ELoadingScreenState::Hold && bWanted)
    {
        SetState(ELoadingScreenState::Loading);
    }
    else if (State == ELoadingScreenState::Loading && !bWanted)
    {
        SetState(ELoadingScreenState::Hold);
    }
    if (State == ELoadingScreenState::Hold && bShown && FPlatformTime::Seconds() > HoldStart + GetDefault<UOstraLoadingSystemSettings>()->AdditionalLoadingScreenHoldTime)
    {
        SetState(ELoadingScreenState::PostLoad);
    }
    bForceThisTick = false;
}

void UOstraLoadingSystem::SetState(ELoadingScreenState NewState)
{
    if (bShuttingDown || NewState == State)
    {
        return;
    }
    State = NewState;
    switch (NewState)
    {
    case ELoadingScreenState::Idle:
        bShowRequested = false;
        break;
    case ELoadingScreenState::Requested:
        ShowLoadingScreen(false);
        break;
    case ELoadingScreenState::Loading:
    {
        // Callbacks may request again: they are taken out first.
        std::vector<TDelegate<void()>> Callbacks = std::move(PendingShownCallbacks);
        PendingShownCallbacks.clear();
        for (const TDelegate<void()>& Callback : Callbacks)
        {
            Callback.ExecuteIfBound();
        }
        break;
    }
    case ELoadingScreenState::Hold:
        HoldStart = FPlatformTime::Seconds();
        if (GetDefault<UOstraLoadingSystemSettings>()->AdditionalLoadingScreenHoldTime <= 0.0f)
        {
            SetState(ELoadingScreenState::PostLoad);
        }
        break;
    case ELoadingScreenState::PostLoad:
        CurrentParams = FLoadingScreenParams();
        bShown = false;
        bFadingOut = true;
        FadeStart = FPlatformTime::Seconds();
        break;
    }
    LoadingScreenStateChanged.Broadcast(State);
}
