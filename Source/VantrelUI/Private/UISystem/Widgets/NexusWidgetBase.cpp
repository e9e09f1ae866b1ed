/*
 * Closes the widget on the hub launch action and, if bUseCustomNav is set, puts a navigation
 * config with tab, key and analog navigation switched off in force while the widget is active. The
 * config is built once at initialization, pushed on activation and popped on deactivation.
 * Construction also disables input for a short time.
 */
#include "UISystem/Widgets/NexusWidgetBase.h"
#include "Framework/WorldContextSubsystem.h"
#include "NavigationConfigSubsystem.h"
#include "OstraInputFunctionLibrary.h"
#include "UISystem/VantrelHUBSettings.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/NavigationConfig.h"

QS_IMPLEMENT_CLASS(UNexusWidgetBase, "VantrelUI", [](auto& C) { QS_PROPERTY(C, bUseCustomNav); })

namespace
{
UNavigationConfigSubsystem* NexusNavigationConfigs(const UWidget& Widget)
{
    const UWorld* World = Widget.GetWorld();
    return GetSubsystem<UNavigationConfigSubsystem>(World);
}
} // namespace

void UNexusWidgetBase::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    const FDataTableRowHandle& Launch = GetDefault<UVantrelHUBSettings>()->HUBLaunchHandle;
    if (!Launch.IsNull())
    {
        // The weak lambda keeps the binding from calling into a widget that has been destroyed.
        FBindUIActionArgs Args(Launch, TDelegate<void()>::CreateWeakLambda(this, [this] { RequestClose(); }));
        Args.bDisplayInActionBar = false;
        RegisterUIActionBinding(Args);
    }
    NavigationConfig = std::make_shared<FNavigationConfig>();
    NavigationConfig->bTabNavigation = false;
    NavigationConfig->bKeyNavigation = false;
    NavigationConfig->bAnalogNavigation = false;
    NavigationConfig->AnalogNavigationHorizontalThreshold = 1.0f;
    NavigationConfig->AnalogNavigationVerticalThreshold = 1.0f;
}

void UNexusWidgetBase::NativeConstruct()
{
    Super::NativeConstruct();
    UOstraInputFunctionLibrary::DisableInputForDuration(ConstructInputDelaySeconds);
}

void UNexusWidgetBase::NativeOnActivated()
{
    Super::NativeOnActivated();
    UNavigationConfigSubsystem* Navigation = bUseCustomNav ? NexusNavigationConfigs(*this) : nullptr;
    if (Navigation && NavigationConfig)
    {
        // The later pop names the config by this same shared pointer, so it must not be replaced
        // while pushed.
        Navigation->PushNavigationConfig(NavigationConfig, ENavigationConfigPriority::Nexus);
        bNavigationPushed = true;
    }
}

void UNexusWidgetBase::NativeOnDeactivated()
{
    // Tests whether a push took place, not bUseCustomNav, which may have changed since activation.
    if (bNavigationPushed)
    {
        if (UNavigationConfigSubsystem* Navigation = NexusNavigationConfigs(*this))
        {
            Navigation->PopNavigationConfig(NavigationConfig);
        }
        bNavigationPushed = false;
    }
    Super::NativeOnDeactivated();
}
