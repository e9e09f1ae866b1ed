/*
 * Lets the UI manager hide a world widget component. BeginPlay caches the first local player's
 * manager, IsWidgetVisible consults it on each query, and EndPlay drops it.
 */
#include "GameplayWidgetComponent.h"
#include "UISystem/UIManagerSubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGameplayWidgetComponent, "VantrelUI")

void UGameplayWidgetComponent::BeginPlay()
{
    Super::BeginPlay();
    const UWorld* World = GetWorld();
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const ULocalPlayer* Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
    // A missing world, game instance or player leaves the cache null, which removes the veto.
    CachedUIManager = Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr;
}

void UGameplayWidgetComponent::EndPlay(EEndPlayReason Reason)
{
    CachedUIManager.Reset();
    Super::EndPlay(Reason);
}

bool UGameplayWidgetComponent::IsWidgetVisible() const
{
    const UUIManagerSubsystem* Manager = CachedUIManager.Get();
    // The manager can only hide the widget; otherwise the base class decides.
    if (Manager && !Manager->ShouldShowGameplayWidgets())
    {
        return false;
    }
    return Super::IsWidgetVisible();
}
