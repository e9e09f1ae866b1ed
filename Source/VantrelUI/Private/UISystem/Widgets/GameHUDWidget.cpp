#include "UISystem/Widgets/GameHUDWidget.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "UISystem/Widgets/NamedToggleableContainer.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/WidgetTree.h"

QS_IMPLEMENT_CLASS(UGameHUDWidget, "VantrelUI", [](auto& C) { QS_PROPERTY(C, BoundWindows); })

UHUDManagerSubsystem* UGameHUDWidget::GetHUDManager() const
{
    const UWorld* World = GetWorld();
    return World ? World->GetSubsystem<UHUDManagerSubsystem>() : nullptr;
}

void UGameHUDWidget::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    RegisterBoundWindowBindings(*this, BoundWindows);
    UHUDManagerSubsystem* Hud = GetHUDManager();
    if (!Hud)
    {
        return;
    }
    if (WidgetTree)
    {
        WidgetTree->ForEachWidget([Hud](UWidget& Widget) {
            if (auto* Container = Cast<UNamedToggleableContainer>(&Widget))
            {
                Hud->RegisterHUDElement(Container);
            }
        });
    }
    Hud->RegisterHUDWidget(this);
}

void UGameHUDWidget::NativeConstruct()
{
    Super::NativeConstruct();
    if (UHUDManagerSubsystem* Hud = GetHUDManager())
    {
        Hud->RefreshHUDVisibility();
    }
}
