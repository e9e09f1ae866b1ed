/*
 * Connects the in-game HUD to the HUD manager and turns key actions into hub launches.
 * Initialization binds the hub actions and the bound windows, then registers the toggleable
 * containers of the widget tree and the widget itself; each construct afterwards asks the manager
 * to refresh visibility. The main hub key has two outcomes, a short press and a hold, which the
 * press handler, the release handler and the tick settle between them through shared flags.
 */
#include "UISystem/Widgets/GameHUDWidget.h"
#include "Framework/WorldContextSubsystem.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "UISystem/VantrelHUBSettings.h"
#include "UISystem/Widgets/NamedToggleableContainer.h"
#include "Core/PlatformTime.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Input/InputAction.h"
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
    // The input bindings come before the manager check, so the hub and window keys are bound even
    // in a world that has no HUD manager.
    BindHubLaunch();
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

void UGameHUDWidget::BindHubLaunch()
{
    const UWorld* World = GetWorld();
    const UHUBManagerSubystem* Hub = GetSubsystem<UHUBManagerSubystem>(World);
    if (Hub)
    {
        Hub->GetRegisteredHubTabs(HubTabs);
    }
    for (const FHubTabRow& Row : HubTabs)
    {
        // Copied out of the row because the lambda runs long after this loop, when the reference
        // to the row is gone.
        const FGameplayTag Tab = Row.TabTag;
        auto Open = TDelegate<void()>::CreateWeakLambda(this, [this, Tab] { UHUBManagerSubystem::LaunchHUB(this, Tab); });
        // An input action takes precedence over the row's action handle, so a tab that has both is
        // bound once. A row with neither gets no key.
        if (Row.TabLaunchAction)
        {
            FBindUIActionArgs Args(Row.TabLaunchAction, std::move(Open));
            Args.bDisplayInActionBar = false;
            RegisterUIActionBinding(Args);
        }
        else if (!Row.HUDActionHandle.IsNull())
        {
            FBindUIActionArgs Args(Row.HUDActionHandle, std::move(Open));
            Args.bDisplayInActionBar = false;
            RegisterUIActionBinding(Args);
        }
    }
    const UVantrelHUBSettings* Settings = GetDefault<UVantrelHUBSettings>();
    if (Settings->LoadedHubLaunchAction)
    {
        // A consuming binding ends every event of its key, the release too: the release binding goes first and lets
        // the key on, the press binding then consumes both.
        FBindUIActionArgs Release(Settings->LoadedHubLaunchAction, TDelegate<void()>::CreateWeakLambda(this, [this] { HandleHubLaunchReleased(); }));
        Release.KeyEvent = EInputEvent::IE_Released;
        Release.bConsumeInput = false;
        Release.bDisplayInActionBar = false;
        RegisterUIActionBinding(Release);
        FBindUIActionArgs Press(Settings->LoadedHubLaunchAction, TDelegate<void()>::CreateWeakLambda(this, [this] { HandleHubLaunchPressed(); }));
        Press.bDisplayInActionBar = false;
        RegisterUIActionBinding(Press);
    }
    else if (!Settings->HUBLaunchHandle.IsNull())
    {
        // The handle fallback knows no hold: it launches the hub directly with an empty tab tag,
        // without touching the press state.
        FBindUIActionArgs Args(Settings->HUBLaunchHandle, TDelegate<void()>::CreateWeakLambda(this, [this] { UHUBManagerSubystem::LaunchHUB(this, FGameplayTag()); }));
        Args.bDisplayInActionBar = false;
        RegisterUIActionBinding(Args);
    }
}

void UGameHUDWidget::HandleHubLaunchPressed()
{
    // Each press re-arms the launch. The time is taken from the platform clock, so the hold is
    // measured independently of the tick's delta time.
    bHubLaunchHandled = false;
    bHubLaunchHeld = true;
    HubLaunchPressTime = FPlatformTime::Seconds();
}

void UGameHUDWidget::HandleHubLaunchReleased()
{
    // A release counts only after a press seen by this widget. If the tick has already launched
    // for the hold, LaunchHubOnce ignores this call; otherwise it was a short press and the hub
    // opens with an empty tag.
    if (bHubLaunchHeld)
    {
        LaunchHubOnce(FGameplayTag());
    }
    bHubLaunchHeld = false;
}

void UGameHUDWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
    Super::NativeTick(MyGeometry, InDeltaTime);
    // Launches while the key is still down, as soon as the hold time is reached. The handled flag
    // keeps later ticks of the same hold from launching again.
    if (bHubLaunchHeld && !bHubLaunchHandled && FPlatformTime::Seconds() - HubLaunchPressTime >= HubLaunchHoldSeconds)
    {
        LaunchHubOnce(GetDefault<UVantrelHUBSettings>()->LaunchHoldTabTag);
    }
}

void UGameHUDWidget::LaunchHubOnce(const FGameplayTag& Tab)
{
    if (bHubLaunchHandled)
    {
        return;
    }
    // Set before the launch, so that one press leads to one launch at most, whichever of tick and
    // release comes first.
    bHubLaunchHandled = true;
    UHUBManagerSubystem::LaunchHUB(this, Tab);
}
