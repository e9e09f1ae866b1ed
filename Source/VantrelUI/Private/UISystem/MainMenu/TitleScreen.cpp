/*
 * Shows the title screen with a logo picked by sales region and lets one input action dismiss it.
 * The action binding is removed on dismissal and registered again on activation, so the screen can
 * be shown repeatedly. bDismissed guards the time between a dismissal and the next activation.
 */
#include "UISystem/MainMenu/TitleScreen.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "UISystem/Audio/VantrelUIAudio.h"
#include "Object/ClassRegistration.h"
#include "UI/Image.h"
#include "UI/SlateBrushAsset.h"

QS_IMPLEMENT_CLASS(UTitleScreen, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, TriggeringInputAction);
    QS_PROPERTY(C, GlobalLogo);
    QS_PROPERTY(C, RegionLogoOverrides);
    QS_BIND_WIDGET_OPTIONAL(C, Logo);
})

void UTitleScreen::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    RegisterDismissBinding();
}

void UTitleScreen::RegisterDismissBinding()
{
    // Initialisation and activation both come through here; the check keeps the second call from
    // binding the action twice.
    if (!DismissBinding.IsValid())
    {
        DismissBinding = RegisterUIActionBinding(FBindUIActionArgs(TriggeringInputAction, TDelegate<void()>::CreateUObject(this, &UTitleScreen::HandleDismiss)));
    }
}

void UTitleScreen::NativeConstruct()
{
    Super::NativeConstruct();
    const auto Override = RegionLogoOverrides.find(UOstraBlueprintFunctionLibrary::GetSKURegion());
    // An entry for the current region wins even if its asset is empty; GlobalLogo is used only
    // when the region has no entry.
    const TSoftObjectPtr<USlateBrushAsset>& Chosen = Override != RegionLogoOverrides.end() ? Override->second : GlobalLogo;
    if (Logo)
    {
        // Anything but a brush asset (or nothing loaded) leaves the logo without a brush.
        Logo->SetBrushFromAsset(Chosen.LoadSynchronous());
    }
}

void UTitleScreen::NativeOnActivated()
{
    bDismissed = false;
    Super::NativeOnActivated();
    SetVisibility(ESlateVisibility::Visible);
    // The binding went with the last dismissal; without it the screen, shown again, could not be dismissed again.
    RegisterDismissBinding();
}

void UTitleScreen::HandleDismiss()
{
    // A repeated trigger would play the sound and call OnTitleScreenHidden again.
    if (bDismissed)
    {
        return;
    }
    UVantrelUIAudio::PlayUISound(EUIAudioCategory::TitleScreen, EUIAudioWidgetType::Close, EUIAudioWidgetAction::Event, this, this);
    if (DismissBinding.IsValid())
    {
        RemoveActionBinding(DismissBinding);
        DismissBinding = FUIActionBindingHandle();
    }
    bDismissed = true;
    // The widget is still drawn but no longer catches the pointer, so widgets beneath it can be
    // clicked.
    SetVisibility(ESlateVisibility::HitTestInvisible);
    OnTitleScreenHidden();
}
