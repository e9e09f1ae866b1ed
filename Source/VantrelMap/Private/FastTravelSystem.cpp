#include "FastTravelSystem.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFastTravelSystem, "VantrelMap", [](auto& C) { C.template Interface<ILoadingProviderInterface>(); })

void UFastTravelSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    bIsFastTravelling = false;
    Phase = EFastTravelPhase::None;
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (UOstraLoadingSystem* Loading = GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr)
    {
        LoadingSystem = Loading;
        Loading->AddLoadingProvider(this, this);
        LoadingStateHandle = Loading->LoadingScreenStateChanged.AddUObject(this, &UFastTravelSystem::HandleLoadingScreenStateChanged);
    }
}

void UFastTravelSystem::Deinitialize()
{
    if (UOstraLoadingSystem* Loading = LoadingSystem.Get())
    {
        Loading->RemoveLoadingProvider(this);
        Loading->LoadingScreenStateChanged.Remove(LoadingStateHandle);
    }
    LoadingStateHandle = FDelegateHandle();
    LoadingSystem.Reset();
    bTravelLoadingScreenUp = false;
    Super::Deinitialize();
}

void UFastTravelSystem::RequestTravelLoadingScreen()
{
    if (UOstraLoadingSystem* Loading = LoadingSystem.Get())
    {
        Loading->RequestLoadingScreen(FLoadingScreenParams(), TDelegate<void()>::CreateWeakLambda(this, [this] { bTravelLoadingScreenUp = true; }));
    }
}

void UFastTravelSystem::HandleLoadingScreenStateChanged(ELoadingScreenState NewState)
{
    // Its fade-out has begun: the screen no longer covers the world.
    if (NewState == ELoadingScreenState::PostLoad || NewState == ELoadingScreenState::Idle)
    {
        bTravelLoadingScreenUp = false;
    }
}
