/*
 * Shows the hub's tabs as pages in a switcher, making each page when it is first needed. A tab
 * request is resolved to a usable tab, its page is found or made and shown, and the hub manager is
 * told; the manager holds the active tab and the page holders. Initialization has to come first,
 * as it fetches the registered tabs and binds their keys. Activation then opens the initial tab
 * and blocks gameplay visibility until deactivation.
 */
#include "UISystem/Widgets/QSHUBWidgetBase.h"
#include "Framework/WorldContextSubsystem.h"
#include "GameplayVisibilitySubsystem.h"
#include "UISystem/HubMessageReceiver.h"
#include "UISystem/VantrelHUBSettings.h"
#include "UISystem/Widgets/HubPageHolder.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonActivatableWidgetSwitcher.h"
#include "UI/WidgetTree.h"

QS_DEFINE_LOG_CATEGORY(LogHUBWidget, Log);

QS_IMPLEMENT_CLASS(UQSHUBWidgetBase, "VantrelUI", [](auto& C) { QS_BIND_WIDGET_OPTIONAL(C, HubSwitcher); })

namespace
{
// The push and the pop name the blocker by this value, so both have to use the same one.
const FName HubVisibilityReason("GameHub");

UGameplayVisibilitySubsystem* HubVisibility(const UWidget& Widget)
{
    const UWorld* World = Widget.GetWorld();
    return GetSubsystem<UGameplayVisibilitySubsystem>(World);
}
} // namespace

UHUBManagerSubystem* UQSHUBWidgetBase::GetHubManager() const
{
    const UWorld* World = GetWorld();
    return GetSubsystem<UHUBManagerSubystem>(World);
}

// Maps a requested tab to one that can be shown. An invalid tag means no wish and gives the
// default tab silently; a tag that is not registered, or whose page class is null, gives the
// default with a warning. The default itself is returned unchecked, so ShowTabPage tests it for
// validity.
FGameplayTag UQSHUBWidgetBase::ResolveTab(const FGameplayTag& TabTag) const
{
    const FGameplayTag& DefaultTab = GetDefault<UVantrelHUBSettings>()->DefaultTabTag;
    if (!TabTag.IsValid())
    {
        return DefaultTab;
    }
    const auto Row = std::find_if(RegisteredTabs.begin(), RegisteredTabs.end(), [&TabTag](const FHubTabRow& Tab) { return Tab.TabTag == TabTag; });
    if (Row == RegisteredTabs.end() || !Row->WidgetClass.Get())
    {
        QS_LOG(LogHUBWidget, Warning, "%s: the tab %s has no page widget; %s opens on its default tab %s", __func__, TabTag.ToString().c_str(), GetName().c_str(),
               DefaultTab.ToString().c_str());
        return DefaultTab;
    }
    return TabTag;
}

// Reads RegisteredTabs, so it has to run after NativeOnInitialized, or a valid tag would not be
// found. It also has to run before activation, which opens InitialTab.
void UQSHUBWidgetBase::SetInitialArguments(const FGameplayTag& Tag) { InitialTab = ResolveTab(Tag); }

UHubPageHolder* UQSHUBWidgetBase::FindOrMakeTabPage(UHUBManagerSubystem& Hub, const FGameplayTag& Tab)
{
    if (!HubSwitcher)
    {
        return nullptr;
    }
    UHubPageHolder* Holder = Hub.GetSpawnedTabWidget(Tab);
    // A holder that sits in another switcher, such as one of an earlier hub widget, is not reused;
    // a new one is made for this switcher.
    if (Holder && Holder->GetParent() == HubSwitcher)
    {
        return Holder;
    }
    UClass* PageClass = Hub.GetTabRow(Tab).WidgetClass.Get();
    if (!PageClass)
    {
        return nullptr;
    }
    // The owning player is preferred as owner; without one the hub widget takes that place.
    UObject* Owner = GetOwningPlayer() ? static_cast<UObject*>(GetOwningPlayer()) : this;
    Holder = CreateWidget<UHubPageHolder>(Owner);
    if (!Holder)
    {
        return nullptr;
    }
    if (!Holder->WidgetTree)
    {
        Holder->WidgetTree = NewObject<UWidgetTree>(Holder);
    }
    // Made in the holder's tree, the page lies in its holder from the start: the UI routes the actions it binds as it
    // constructs, before its first layout.
    auto* Page = Cast<UUserWidget>(Holder->WidgetTree->ConstructWidget(PageClass));
    if (!Page)
    {
        return nullptr;
    }
    Holder->WidgetTree->RootWidget = Page;
    HubSwitcher->AddChild(Holder);
    // Registered last, so that a failure on the way leaves no holder without a page in the
    // manager.
    Hub.RegisterSpawnedTabWidget(Tab, Holder);
    return Holder;
}

void UQSHUBWidgetBase::RequestSwitchToTab(const FGameplayTag& TabTag)
{
    UHUBManagerSubystem* Hub = GetHubManager();
    if (!Hub)
    {
        return;
    }
    const FGameplayTag Tab = ResolveTab(TabTag);
    // The page is made and registered before the tab is announced, so that whoever reacts to the
    // announcement can already find it.
    ShowTabPage(*Hub, Tab);
    Hub->NotifyTabActivated(Tab);
}

void UQSHUBWidgetBase::ShowTabPage(UHUBManagerSubystem& Hub, const FGameplayTag& Tab)
{
    if (UHubPageHolder* Page = Tab.IsValid() ? FindOrMakeTabPage(Hub, Tab) : nullptr)
    {
        HubSwitcher->SetActiveWidget(Page);
        // A first page lands on the index already shown: the switch alone would not activate it.
        HubSwitcher->ActivateActiveWidget();
    }
}

void UQSHUBWidgetBase::ProcessHubMessage(UHubMessage* InMessage)
{
    const UHUBManagerSubystem* Hub = GetHubManager();
    // A message goes to the page of the active tab alone. It is dropped if that tab has no page
    // yet or its page is no receiver.
    const UHubPageHolder* Page = Hub ? Hub->GetSpawnedTabWidget(Hub->GetActiveTab()) : nullptr;
    if (auto* Receiver = Page ? Cast<IHubMessageReceiver>(Page->GetTargetWidget()) : nullptr)
    {
        Receiver->ReceiveMessage(InMessage);
    }
}

void UQSHUBWidgetBase::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    UHUBManagerSubystem* Hub = GetHubManager();
    if (!Hub)
    {
        return;
    }
    // Has to precede the binding loop below and later calls of ResolveTab, which both read this
    // list.
    Hub->GetRegisteredHubTabs(RegisteredTabs);
    if (HubSwitcher)
    {
        HubSwitcher->OnTransitioningChanged.AddWeakLambda(this, [this](bool bIsTransitioning) { OnTransitioningChanged(bIsTransitioning); });
    }
    // Takes the arguments by value, since it changes them before registering.
    const auto Bind = [this](FBindUIActionArgs Args) {
        Args.bDisplayInActionBar = false;
        RegisterUIActionBinding(Args);
    };
    for (const FHubTabRow& Row : RegisteredTabs)
    {
        // A copy for the lambda, which outlives this pass of the loop.
        const FGameplayTag Tab = Row.TabTag;
        auto Switch = TDelegate<void()>::CreateWeakLambda(this, [this, Tab] { RequestSwitchToTab(Tab); });
        // An input action takes precedence over a table row. A tab with neither gets no key, but
        // can still be opened through RequestSwitchToTab.
        if (Row.TabLaunchAction)
        {
            Bind(FBindUIActionArgs(Row.TabLaunchAction, std::move(Switch)));
        }
        else if (!Row.HUDActionHandle.IsNull())
        {
            Bind(FBindUIActionArgs(Row.HUDActionHandle, std::move(Switch)));
        }
    }
    const UVantrelHUBSettings* Settings = GetDefault<UVantrelHUBSettings>();
    auto Close = TDelegate<void()>::CreateWeakLambda(this, [this] { RequestCloseHub(); });
    // The same precedence as for the tabs. Close is moved from in one branch at most.
    if (Settings->LoadedHubLaunchAction)
    {
        Bind(FBindUIActionArgs(Settings->LoadedHubLaunchAction, std::move(Close)));
    }
    else if (!Settings->HUBLaunchHandle.IsNull())
    {
        Bind(FBindUIActionArgs(Settings->HUBLaunchHandle, std::move(Close)));
    }
}

void UQSHUBWidgetBase::NativeOnActivated()
{
    Super::NativeOnActivated();
    if (UGameplayVisibilitySubsystem* Visibility = HubVisibility(*this))
    {
        Visibility->PushVisibilityBlocker(HubVisibilityReason);
    }
    // A default-tab opening (or a requested tab without a page) is reported here; a requested tab was at creation.
    UHUBManagerSubystem* Hub = GetHubManager();
    // If the manager already counts the initial tab as active, only its page is shown, so that the
    // same tab is not announced twice.
    if (Hub && InitialTab.IsValid() && Hub->GetActiveTab() != InitialTab)
    {
        RequestSwitchToTab(InitialTab);
    }
    else if (Hub && InitialTab.IsValid())
    {
        ShowTabPage(*Hub, InitialTab);
    }
}

void UQSHUBWidgetBase::NativeOnDeactivated()
{
    if (UGameplayVisibilitySubsystem* Visibility = HubVisibility(*this))
    {
        Visibility->PopVisibilityBlocker(HubVisibilityReason);
    }
    Super::NativeOnDeactivated();
}
