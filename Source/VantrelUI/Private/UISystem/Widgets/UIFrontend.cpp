#include "UISystem/Widgets/UIFrontend.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Content/StreamableManager.h"
#include "Tags/GameplayTagContainer.h"
#include "UI/CommonActivatableWidget.h"

QS_IMPLEMENT_CLASS(UFadeOverlay, "VantrelUI")
QS_IMPLEMENT_CLASS(UUIFrontend, "VantrelUI", [](auto& C) { QS_PROPERTY(C, FadeOverlay); })

UUIFrontend* UUIFrontend::GetFrontend(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    APlayerController* PC = World ? World->GetFirstPlayerController() : nullptr;
    ULocalPlayer* Player = PC ? PC->GetLocalPlayer() : nullptr;
    auto* Manager = Player ? Player->GetSubsystem<UUIManagerSubsystem>() : nullptr;
    return Manager ? Manager->ActiveFrontendWidget.Get() : nullptr;
}

std::shared_ptr<FStreamableHandle> UUIFrontend::PushWidgetClassAsync(const FGameplayTag&, bool, const TSoftClassPtr<UCommonActivatableWidget>&,
                                                                     FPushStateCallback, std::function<bool()>)
{
    return nullptr;
}
