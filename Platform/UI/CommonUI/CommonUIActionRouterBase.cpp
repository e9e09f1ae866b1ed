/*
 * Decides which UI action a key triggers, from the activatable widgets on the screen and the
 * bindings registered by widgets. Refresh walks the viewport's widgets and builds the chain of
 * active ones; RebuildRoutes ranks the bindings by that chain and lists them per key. Key events
 * go through RouteKey to those lists, and Tick completes holds. Changes mark the tree or the
 * routes dirty, and the next RefreshIfNeeded catches up. While handlers run, DispatchDepth puts
 * that off, because the loops hold raw pointers to bindings.
 */
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "Core/PlatformTime.h"
#include "Core/StringUtils.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/GameViewportClient.h"
#include "Framework/LocalPlayer.h"
#include "Input/CommonInputSubsystem.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/EnhancedPlayerInput.h"
#include "Input/InputAction.h"
#include "Input/PlayerMappableKeySettings.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/CommonUI/CommonInputActionDataBase.h"
#include "UI/CommonUI/CommonUserWidget.h"
#include "UI/SlateApplication.h"
#include "UI/SlateWidget.h"
#include "UI/UILog.h"
#include "UI/WidgetLayout.h"
#include "UI/WidgetTree.h"

#include <algorithm>
#include <tuple>

QS_IMPLEMENT_CLASS(UCommonUIActionRouterBase, "CommonUI")
QS_IMPLEMENT_STRUCT(FCommonInputTypeInfo, "CommonUI", [](auto& S) { QS_PROPERTY(S, Key); })
QS_IMPLEMENT_STRUCT(FCommonInputActionDataBase, "CommonUI", [](auto& S) {
    QS_PROPERTY(S, DisplayName);
    QS_PROPERTY(S, HoldDisplayName);
    QS_PROPERTY(S, KeyboardInputTypeInfo);
    QS_PROPERTY(S, GamepadInputTypeInfo);
    QS_PROPERTY(S, TouchInputTypeInfo);
    QS_PROPERTY(S, HoldTime);
})

struct UCommonUIActionRouterBase::FBinding
{
    FBinding(int32 InId, uint64 InOrder, const UCommonUserWidget& InWidget, const FBindUIActionArgs& InArgs)
        : Id(InId), Order(InOrder), Widget(&InWidget), Args(InArgs)
    {
    }
    int32 Id = 0;
    // Breaks ties between bindings of equal rank: the one registered earlier comes first.
    uint64 Order = 0;
    // Weak, so a binding does not keep its widget alive; once the widget is gone the binding
    // counts as removed.
    TWeakObjectPtr<const UCommonUserWidget> Widget;
    FBindUIActionArgs Args;
    // As of the last routing.
    std::vector<FKey> Keys;
    float HoldTime = 0.0f;
    // Marks a binding that look-ups must skip although its memory stays until the next rebuild
    // outside a dispatch.
    bool bRemoved = false;
    bool bHolding = false;
    double HoldStart = 0.0;
    // The key that started the hold. A binding may have several keys, and letting go of another
    // one must not end it.
    FKey HoldKey;
    float Progress = 0.0f;
};

namespace
{
const FCommonInputActionDataBase* FindCommonInputActionRow(const FDataTableRowHandle& Handle)
{
    // Null for a missing table or an unknown row, on which the callers fall back to the input
    // action.
    return Handle.DataTable ? Handle.DataTable->FindRow<FCommonInputActionDataBase>(Handle.RowName, "UI action binding", false) : nullptr;
}

FText EnhancedActionDisplayName(const UInputAction* Action)
{
    if (!Action)
    {
        return FText();
    }
    // The name from the player's key settings goes before the action's own description.
    if (const UPlayerMappableKeySettings* Settings = Action->GetPlayerMappableKeySettings(); Settings && !Settings->DisplayName.IsEmpty())
    {
        return Settings->DisplayName;
    }
    return Action->ActionDescription;
}

// The widget this one lies in: the one it is laid out in, or, for the root of a user widget's tree that has not been
// laid out yet (a screen just pushed), that user widget.
const UWidget* FindRouterEnclosingWidget(const UWidget& Widget)
{
    if (const UWidget* Parent = Widget.GetLayoutParentWidget())
    {
        return Parent;
    }
    const auto* Tree = Cast<UWidgetTree>(Widget.GetOuter());
    const auto* Owner = Tree ? Cast<UUserWidget>(Tree->GetOuter()) : nullptr;
    // Only the root of the tree gets its user widget this way; another widget without a layout
    // parent ends the walk.
    return Owner && Owner->GetRootWidget() == &Widget ? Owner : nullptr;
}

const UCommonActivatableWidget* FindEnclosingActivatable(const UWidget* Widget)
{
    // Starts at the widget itself, so an activatable widget that binds an action is its own owner.
    for (; Widget; Widget = FindRouterEnclosingWidget(*Widget))
    {
        if (const auto* Activatable = Cast<UCommonActivatableWidget>(Widget))
        {
            return Activatable;
        }
    }
    return nullptr;
}
} // namespace

// --- handles ---

FUIActionBindingHandle::FUIActionBindingHandle(int32 InId, UCommonUIActionRouterBase* InRouter) : RegistrationId(InId), Router(InRouter) {}

bool FUIActionBindingHandle::IsValid() const
{
    const UCommonUIActionRouterBase* Owner = Router.Get();
    return Owner && Owner->FindBinding(RegistrationId) != nullptr;
}

void FUIActionBindingHandle::Unregister()
{
    if (UCommonUIActionRouterBase* Owner = Router.Get())
    {
        Owner->RemoveUIActionBinding(*this);
    }
}

FText FUIActionBindingHandle::GetDisplayName() const
{
    const UCommonUIActionRouterBase* Owner = Router.Get();
    const auto* Binding = Owner ? Owner->FindBinding(RegistrationId) : nullptr;
    if (!Binding)
    {
        return FText();
    }
    // A name set by hand comes first, then the row's, then that of the input action.
    if (!Binding->Args.OverrideDisplayName.IsEmpty())
    {
        return Binding->Args.OverrideDisplayName;
    }
    const FCommonInputActionDataBase* Row = FindCommonInputActionRow(Binding->Args.ActionTableRow);
    return Row ? Row->DisplayName : EnhancedActionDisplayName(Binding->Args.InputAction);
}

void FUIActionBindingHandle::SetDisplayName(const FText& DisplayName)
{
    const UCommonUIActionRouterBase* Owner = Router.Get();
    if (auto* Binding = Owner ? Owner->FindBinding(RegistrationId) : nullptr)
    {
        // The name plays no part in routing, so the routes are not marked dirty and no event is
        // sent.
        Binding->Args.OverrideDisplayName = DisplayName;
    }
}

const UWidget* FUIActionBindingHandle::GetBoundWidget() const
{
    const UCommonUIActionRouterBase* Owner = Router.Get();
    const auto* Binding = Owner ? Owner->FindBinding(RegistrationId) : nullptr;
    return Binding ? Binding->Widget.Get() : nullptr;
}

// --- the router ---

std::vector<UCommonUIActionRouterBase*>& UCommonUIActionRouterBase::AllRouters()
{
    static std::vector<UCommonUIActionRouterBase*> Routers;
    return Routers;
}

void UCommonUIActionRouterBase::Initialize(FSubsystemCollectionBase& Collection)
{
    // The input subsystem must exist first, since the router asks it for the input type in use.
    Collection.InitializeDependency<UCommonInputSubsystem>();
    AllRouters().push_back(this);
    bTreeDirty = true;
}

void UCommonUIActionRouterBase::Deinitialize()
{
    // Off the list first, so the static notifications no longer reach this router.
    std::erase(AllRouters(), this);
    // These two hold raw pointers into Bindings and are emptied before the bindings are freed.
    Routed.clear();
    RoutesByKey.clear();
    Bindings.clear();
    ActiveChain.clear();
    CountedWidgets.clear();
}

UCommonUIActionRouterBase* UCommonUIActionRouterBase::Get(const UWidget& Widget)
{
    ULocalPlayer* Player = nullptr;
    // Walks outwards until a user widget names its player; failing that, the game's first player
    // is used.
    for (const UWidget* Each = &Widget; Each && !Player; Each = FindRouterEnclosingWidget(*Each))
    {
        if (const auto* User = Cast<UUserWidget>(Each))
        {
            Player = User->GetOwningLocalPlayer();
        }
    }
    if (!Player && GEngine && GEngine->GameInstance)
    {
        Player = GEngine->GameInstance->GetFirstGamePlayer();
    }
    return Player ? Player->GetSubsystem<UCommonUIActionRouterBase>() : nullptr;
}

UGameViewportClient* UCommonUIActionRouterBase::GetViewport() const
{
    const ULocalPlayer* Player = GetLocalPlayer();
    if (Player && Player->ViewportClient)
    {
        return Player->ViewportClient;
    }
    return GEngine ? GEngine->GameViewport : nullptr;
}

UCommonUIActionRouterBase::FBinding* UCommonUIActionRouterBase::FindBinding(int32 Id) const
{
    for (const std::unique_ptr<FBinding>& Binding : Bindings)
    {
        if (Binding->Id == Id && !Binding->bRemoved && Binding->Widget.IsValid())
        {
            return Binding.get();
        }
    }
    return nullptr;
}

// --- working out the tree ---

UCommonUIActionRouterBase::FDeferredRefresh::FDeferredRefresh() { ++DeferDepth; }

UCommonUIActionRouterBase::FDeferredRefresh::~FDeferredRefresh()
{
    // Scopes may nest, as when a handler switches again inside a switch: leaving the inner one
    // takes the depth from 2 to 1 and does nothing, leaving the outer one refreshes once.
    if (--DeferDepth == 0)
    {
        RefreshAll();
    }
}

void UCommonUIActionRouterBase::RefreshAll()
{
    // A refresh raises the mode's event, whose handlers may add or remove routers.
    const std::vector<UCommonUIActionRouterBase*> Routers = AllRouters();
    for (UCommonUIActionRouterBase* Router : Routers)
    {
        // The copied list may name a router that a handler has removed meanwhile, so the pointer
        // is looked up in the live list before it is used.
        if (std::find(AllRouters().begin(), AllRouters().end(), Router) != AllRouters().end())
        {
            Router->RefreshIfNeeded();
        }
    }
}

void UCommonUIActionRouterBase::NotifyActivationChanged()
{
    // The notification does not say whose widget changed, so every router is marked. The new
    // generation also stops a key dispatch that is running through the old routes.
    for (UCommonUIActionRouterBase* Router : AllRouters())
    {
        Router->bTreeDirty = true;
        ++Router->RouteGeneration;
    }
    if (DeferDepth == 0)
    {
        RefreshAll();
    }
}

void UCommonUIActionRouterBase::NotifyBindingsMayHaveChanged()
{
    for (UCommonUIActionRouterBase* Router : AllRouters())
    {
        // A router without bindings has no routes to rebuild. The others are just marked here and
        // rebuild when they are next asked.
        if (!Router->Bindings.empty())
        {
            Router->bRoutesDirty = true;
            ++Router->RouteGeneration;
        }
    }
}

void UCommonUIActionRouterBase::RefreshIfNeeded()
{
    // The dirty flags stay set, so the call that follows the dispatch does the work.
    if (DispatchDepth > 0)
    {
        return;
    }
    if (bTreeDirty)
    {
        Refresh();
        return;
    }
    bool bMappingsMoved = false;
    // Bindings to input actions take their keys from the player's mappings, which change without
    // telling the router; comparing generations finds that out. Rows carry their own keys, so
    // without such a binding the check is skipped.
    if (std::any_of(Bindings.begin(), Bindings.end(), [](const std::unique_ptr<FBinding>& Binding) { return Binding->Args.InputAction != nullptr; }))
    {
        const auto* Input = GetLocalPlayer() ? GetLocalPlayer()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
        const UEnhancedPlayerInput* PlayerInput = Input ? Input->GetPlayerInput() : nullptr;
        bMappingsMoved = (PlayerInput ? PlayerInput->GetMappingGeneration() : 0) != SeenMappingGeneration;
    }
    if (bRoutesDirty || bMappingsMoved)
    {
        RebuildRoutes();
    }
}

void UCommonUIActionRouterBase::Refresh()
{
    if (DispatchDepth > 0)
    {
        bTreeDirty = true;
        return;
    }
    // Cleared before the work, so that a change made by a handler further down marks the tree
    // again.
    bTreeDirty = false;
    // Read now, because the chain it comes from is rebuilt below.
    UCommonActivatableWidget* PreviousTopmost = GetTopmostActiveWidget();

    // The walk: every counted widget with the counted widget around it.
    CountedWidgets.clear();
    std::vector<std::pair<const UCommonActivatableWidget*, const UCommonActivatableWidget*>> Enclosing;
    const UCommonActivatableWidget* Topmost = nullptr;
    std::optional<FUIInputConfig> Config;
    // Calls itself through Self, as a lambda has no name for itself. It goes depth first and each
    // activated widget overwrites Topmost, so the last one reached is topmost.
    const auto Walk = [&](const auto& Self, UWidget& Widget, const UCommonActivatableWidget* Around) -> void {
        const UCommonActivatableWidget* Inner = Around;
        if (const auto* Activatable = Cast<UCommonActivatableWidget>(&Widget))
        {
            // A widget that is not activated hides everything inside it, including activated
            // widgets.
            if (!Activatable->IsActivated())
            {
                return;
            }
            CountedWidgets.push_back(Activatable);
            Enclosing.emplace_back(Activatable, Around);
            Topmost = Activatable;
            // The last widget with a wish decides, and one without leaves the earlier wish
            // standing: if A asks for a config and B inside it asks for none, B is topmost and A's
            // config applies.
            if (std::optional<FUIInputConfig> Desired = Activatable->GetDesiredInputConfig())
            {
                Config = Desired;
            }
            Inner = Activatable;
        }
        FWidgetLayout::ForEachLayoutChild(Widget, [&](UWidget& Child) { Self(Self, Child, Inner); });
    };
    if (UGameViewportClient* Viewport = GetViewport())
    {
        for (const FViewportWidgetContent& Content : Viewport->GetViewportWidgetContents())
        {
            if (UWidget* Root = Content.Widget ? Content.Widget->GetOwner() : nullptr; Root && Root->IsLive())
            {
                Walk(Walk, *Root, nullptr);
            }
        }
    }
    ActiveChain.clear();
    // Follows the enclosing widgets outwards from the topmost. For C inside B inside A the chain
    // is C, B, A, so a lower index means closer to the top.
    for (const UCommonActivatableWidget* Link = Topmost; Link;)
    {
        ActiveChain.emplace_back(const_cast<UCommonActivatableWidget*>(Link));
        const auto Found = std::find_if(Enclosing.begin(), Enclosing.end(), [&](const auto& Pair) { return Pair.first == Link; });
        Link = Found == Enclosing.end() ? nullptr : Found->second;
    }

    const ECommonInputMode PreviousMode = ActiveInputMode;
    TreeInputConfig = Config;
    // A forced config covers the tree's own, which stays in TreeInputConfig; with neither the mode
    // is All.
    ActiveInputConfig = ForcedInputConfig ? ForcedInputConfig : Config;
    ActiveInputMode = ActiveInputConfig ? ActiveInputConfig->InputMode : ECommonInputMode::All;
    ++RouteGeneration;
    // The routes are rebuilt before the focus moves and the mode event goes out, so handlers of
    // both find the new routes.
    RebuildRoutes();

    UCommonActivatableWidget* NewTopmost = GetTopmostActiveWidget();
    // Focus moves just when another widget became topmost; a refresh for some other reason leaves
    // it where the user put it.
    if (NewTopmost && NewTopmost != PreviousTopmost)
    {
        if (UWidget* Target = NewTopmost->GetDesiredFocusTarget())
        {
            Target->SetKeyboardFocus();
        }
    }
    // Compares the mode alone, so a config that differs in something else sends no event.
    if (ActiveInputMode != PreviousMode)
    {
        OnActiveInputModeChanged.Broadcast(ActiveInputMode);
    }
}

void UCommonUIActionRouterBase::ResolveKeys(FBinding& Binding) const
{
    Binding.Keys.clear();
    Binding.HoldTime = 0.0f;
    // A row that exists decides the keys, and the input action is then not asked.
    if (const FCommonInputActionDataBase* Row = FindCommonInputActionRow(Binding.Args.ActionTableRow))
    {
        for (const FCommonInputTypeInfo* Info : {&Row->KeyboardInputTypeInfo, &Row->GamepadInputTypeInfo, &Row->TouchInputTypeInfo})
        {
            // The same key may stand for two devices. Listed twice, it would put the binding twice
            // in that key's route and run it twice per press.
            if (Info->Key.IsValid() && std::find(Binding.Keys.begin(), Binding.Keys.end(), Info->Key) == Binding.Keys.end())
            {
                Binding.Keys.push_back(Info->Key);
            }
        }
        // A release binding triggers on the release, whatever the row's hold.
        Binding.HoldTime = Binding.Args.KeyEvent == EInputEvent::IE_Pressed && std::isfinite(Row->HoldTime) ? std::max(Row->HoldTime, 0.0f) : 0.0f;
        return;
    }
    if (Binding.Args.InputAction)
    {
        const auto* Input = GetLocalPlayer() ? GetLocalPlayer()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
        if (Input)
        {
            // The hold time stays 0 here, so such a binding triggers on the press itself. With no
            // key mapped it is still routed, but no key reaches it.
            Binding.Keys = Input->QueryKeysMappedToAction(Binding.Args.InputAction);
        }
    }
}

void UCommonUIActionRouterBase::RebuildRoutes()
{
    bRoutesDirty = false;
    const auto* Input = GetLocalPlayer() ? GetLocalPlayer()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
    const UEnhancedPlayerInput* PlayerInput = Input ? Input->GetPlayerInput() : nullptr;
    // Remembered so that RefreshIfNeeded can tell when the mappings have moved on from the keys
    // resolved below.
    SeenMappingGeneration = PlayerInput ? PlayerInput->GetMappingGeneration() : 0;

    // Ids and not pointers, since some of these bindings may be freed before the comparison at the
    // end.
    std::vector<int32> PreviousIds;
    for (const FBinding* Binding : Routed)
    {
        PreviousIds.push_back(Binding->Id);
    }
    Routed.clear();
    RoutesByKey.clear();
    for (const std::unique_ptr<FBinding>& Binding : Bindings)
    {
        if (!Binding->bRemoved && !Binding->Widget.IsValid())
        {
            Binding->bRemoved = true;
        }
    }
    // During a dispatch the removed bindings must stay in memory, because the running loop still
    // points to them.
    if (DispatchDepth == 0)
    {
        std::erase_if(Bindings, [](const std::unique_ptr<FBinding>& Binding) { return Binding->bRemoved; });
    }

    // Lower ranks are served first. With a chain of 2, the topmost widget's bindings get 0, those
    // of the widget around it 1 and persistent ones outside the chain 2. With nothing activated
    // the chain length is 0: persistent bindings get 0 and the ordinary ones without an
    // activatable owner get 1.
    const size_t ChainLength = ActiveChain.size();
    std::vector<std::tuple<size_t, uint64, FBinding*>> Ranked;
    for (const std::unique_ptr<FBinding>& Binding : Bindings)
    {
        const UCommonUserWidget* Widget = Binding->Widget.Get();
        if (Binding->bRemoved || !Widget || !Widget->IsLive())
        {
            continue;
        }
        const UCommonActivatableWidget* Owner = FindEnclosingActivatable(Widget);
        size_t Rank = 0;
        if (Owner)
        {
            const auto InChain = std::find(ActiveChain.begin(), ActiveChain.end(), Owner);
            if (InChain != ActiveChain.end())
            {
                // The position in the chain is the rank, whether or not the binding is persistent.
                Rank = size_t(InChain - ActiveChain.begin());
            }
            else if (Binding->Args.bIsPersistent && std::find(CountedWidgets.begin(), CountedWidgets.end(), Owner) != CountedWidgets.end())
            {
                Rank = ChainLength;
            }
            else
            {
                // The owner is not activated, or is activated outside the chain with a binding
                // that is not persistent.
                continue;
            }
        }
        else if (Binding->Args.bIsPersistent)
        {
            Rank = ChainLength;
        }
        else if (CountedWidgets.empty())
        {
            Rank = ChainLength + 1;
        }
        else
        {
            continue;
        }
        ResolveKeys(*Binding);
        Ranked.emplace_back(Rank, Binding->Order, Binding.get());
    }
    // Rank first, then order of registration: (1, 5), (0, 9), (0, 7) become (0, 7), (0, 9), (1,
    // 5).
    std::sort(Ranked.begin(), Ranked.end(), [](const auto& A, const auto& B) { return std::tie(std::get<0>(A), std::get<1>(A)) < std::tie(std::get<0>(B), std::get<1>(B)); });
    for (const auto& Entry : Ranked)
    {
        FBinding* Binding = std::get<2>(Entry);
        Routed.push_back(Binding);
        // Filled in sorted order, so each key's list is already in order of priority.
        for (const FKey& Key : Binding->Keys)
        {
            RoutesByKey[Key].push_back(Binding);
        }
    }
    // A hold whose binding stopped being routed ends without triggering.
    for (const std::unique_ptr<FBinding>& Binding : Bindings)
    {
        if (Binding->bHolding && (Binding->bRemoved || std::find(Routed.begin(), Routed.end(), Binding.get()) == Routed.end()))
        {
            Binding->bHolding = false;
            SetHoldProgress(*Binding, 0.0f);
        }
    }
    std::vector<int32> Ids;
    for (const FBinding* Binding : Routed)
    {
        Ids.push_back(Binding->Id);
    }
    // The order is compared too, so bindings that merely changed places also send the event.
    if (Ids != PreviousIds)
    {
        OnBoundActionsUpdated.Broadcast();
    }
}

// --- bindings ---

FUIActionBindingHandle UCommonUIActionRouterBase::RegisterUIActionBinding(const UCommonUserWidget& Widget, const FBindUIActionArgs& Args)
{
    // One of the two is enough; with neither the caller gets an invalid handle, and nothing is
    // registered.
    if (!FindCommonInputActionRow(Args.ActionTableRow) && !Args.InputAction)
    {
        QS_LOG(LogUMG, Warning, "RegisterUIActionBinding: %s names neither an action row that exists (%s) nor an input action", Widget.GetName().c_str(),
               Args.ActionTableRow.RowName.ToString().c_str());
        return FUIActionBindingHandle();
    }
    const int32 Id = NextBindingId++;
    // Each binding has its own allocation, so the pointers in the routes stay good when this
    // vector grows.
    Bindings.push_back(std::make_unique<FBinding>(Id, NextBindingOrder++, Widget, Args));
    // The new binding takes part from the next refresh on, not at once.
    bRoutesDirty = true;
    ++RouteGeneration;
    return FUIActionBindingHandle(Id, this);
}

bool UCommonUIActionRouterBase::RemoveUIActionBinding(const FUIActionBindingHandle& Handle)
{
    // Rejects a handle from another router, whose id could name a different binding here.
    FBinding* Binding = Handle.Router.Get() == this ? FindBinding(Handle.RegistrationId) : nullptr;
    if (!Binding)
    {
        return false;
    }
    // Freed at the next routing, never inside an event that may still hold it.
    Binding->bRemoved = true;
    // Ends a running hold without calling its progress handler.
    if (Binding->bHolding)
    {
        Binding->bHolding = false;
        Binding->Progress = 0.0f;
    }
    bRoutesDirty = true;
    // Makes a dispatch in progress stop after the handler that removed the binding.
    ++RouteGeneration;
    return true;
}

std::vector<FUIActionBindingHandle> UCommonUIActionRouterBase::GetActionBarBindings()
{
    RefreshIfNeeded();
    std::vector<FUIActionBindingHandle> Handles;
    for (const FBinding* Binding : Routed)
    {
        // Within a dispatch the refresh above does nothing, so the routes may still contain
        // bindings already removed.
        if (!Binding->bRemoved && Binding->Args.bDisplayInActionBar)
        {
            Handles.push_back(FUIActionBindingHandle(Binding->Id, this));
        }
    }
    return Handles;
}

float UCommonUIActionRouterBase::GetHoldProgress(const FUIActionBindingHandle& Handle) const
{
    const FBinding* Binding = Handle.Router.Get() == this ? FindBinding(Handle.RegistrationId) : nullptr;
    return Binding && Binding->bHolding ? Binding->Progress : 0.0f;
}

std::vector<FString> UCommonUIActionRouterBase::DescribeRoutedBindings()
{
    RefreshIfNeeded();
    std::vector<FString> Lines;
    for (const FBinding* Binding : Routed)
    {
        FString Keys;
        for (const FKey& Key : Binding->Keys)
        {
            Keys += (Keys.empty() ? "" : ",") + Key.ToString();
        }
        const FString Action = Binding->Args.InputAction ? Binding->Args.InputAction->GetName() : Binding->Args.ActionTableRow.RowName.ToString();
        const char* Kind = Binding->Args.KeyEvent == EInputEvent::IE_Released ? "release" : Binding->HoldTime > 0.0f ? "hold" : "press";
        // Gives widget, action, keys and kind, such as "Menu Back Escape,Gamepad_FaceButton_Right
        // press"; a dash stands for no keys.
        Lines.push_back(QS::Printf("%s %s %s %s", Binding->Widget.IsValid() ? Binding->Widget->GetName().c_str() : "(gone)", Action.c_str(),
                                   Keys.empty() ? "-" : Keys.c_str(), Kind));
    }
    return Lines;
}

FCommonInputActionDisplay UCommonUIActionRouterBase::GetActionDisplay(const std::vector<FDataTableRowHandle>& Rows, const UInputAction* Action) const
{
    const auto* Common = GetLocalPlayer() ? GetLocalPlayer()->GetSubsystem<UCommonInputSubsystem>() : nullptr;
    const ECommonInputType Type = Common ? Common->GetCurrentInputType() : ECommonInputType::MouseAndKeyboard;
    for (const FDataTableRowHandle& Handle : Rows)
    {
        if (const FCommonInputActionDataBase* Row = FindCommonInputActionRow(Handle))
        {
            // The first row that exists wins, even when it has no key for the device in use.
            return {Row->DisplayName, Row->GetInputTypeInfo(Type).Key, Row->HoldTime};
        }
    }
    FCommonInputActionDisplay Display;
    if (Action)
    {
        Display.DisplayName = EnhancedActionDisplayName(Action);
        const auto* Input = GetLocalPlayer() ? GetLocalPlayer()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
        for (const FKey& Key : Input ? Input->QueryKeysMappedToAction(Action) : std::vector<FKey>())
        {
            // Takes the first mapped key that belongs to the device in use; if none does, the name
            // is shown without one.
            if (GetInputTypeOfKey(Key) == Type)
            {
                Display.Key = Key;
                break;
            }
        }
    }
    return Display;
}

// --- the input path ---

void UCommonUIActionRouterBase::Execute(FBinding& Binding)
{
    if (Binding.Args.OnExecuteAction.IsBound())
    {
        Binding.Args.OnExecuteAction.Execute();
    }
}

void UCommonUIActionRouterBase::SetHoldProgress(FBinding& Binding, float Progress)
{
    Binding.Progress = Progress;
    if (Binding.Args.OnHoldActionProgressed.IsBound())
    {
        Binding.Args.OnHoldActionProgressed.Execute(Progress);
    }
}

template <typename F>
bool UCommonUIActionRouterBase::RouteKey(const FKey& Key, F&& Act)
{
    // Brings the routes up to date before the look-up, because during the dispatch they must not
    // change.
    RefreshIfNeeded();
    const auto Found = RoutesByKey.find(Key);
    if (Found == RoutesByKey.end())
    {
        return false;
    }
    // Compared after each handler to notice that it changed the tree or the bindings.
    const uint64 Generation = RouteGeneration;
    bool bConsumed = false;
    // Keeps nested refreshes from rebuilding the map whose list is being walked.
    ++DispatchDepth;
    for (FBinding* Binding : Found->second)
    {
        if (Binding->bRemoved || !Binding->Widget.IsValid())
        {
            continue;
        }
        Act(*Binding);
        // Consuming does not depend on whether Act did anything: a release binding that consumes
        // input also stops the press of its key from reaching later bindings.
        if (Binding->Args.bConsumeInput)
        {
            bConsumed = true;
            break;
        }
        // The rest of the list belongs to the state before the handler ran. A screen it opened
        // must not share this key press with the bindings below.
        if (RouteGeneration != Generation)
        {
            break;
        }
    }
    --DispatchDepth;
    // Carries out the refreshes that were put off while the handlers ran.
    RefreshIfNeeded();
    return bConsumed;
}

bool UCommonUIActionRouterBase::ProcessKeyDown(const FKeyEvent& InKeyEvent)
{
    return RouteKey(InKeyEvent.GetKey(), [&](FBinding& Binding) {
        // Repeats of a held key trigger nothing, though RouteKey still counts them as consumed.
        if (Binding.Args.KeyEvent != EInputEvent::IE_Pressed || InKeyEvent.IsRepeat())
        {
            return;
        }
        if (Binding.HoldTime <= 0.0f)
        {
            Execute(Binding);
        }
        else if (!Binding.bHolding)
        {
            // Starts the hold; Tick completes it. Another key of the same binding pressed
            // meanwhile neither restarts the hold nor takes it over.
            Binding.bHolding = true;
            // Tick subtracts this from its Now, so both must come from the same clock.
            Binding.HoldStart = FPlatformTime::Seconds();
            Binding.HoldKey = InKeyEvent.GetKey();
            SetHoldProgress(Binding, 0.0f);
        }
    });
}

bool UCommonUIActionRouterBase::ProcessKeyUp(const FKeyEvent& InKeyEvent)
{
    return RouteKey(InKeyEvent.GetKey(), [&](FBinding& Binding) {
        // A completed hold has cleared bHolding already, so letting go after it does not report an
        // early end.
        if (Binding.bHolding && Binding.HoldKey == InKeyEvent.GetKey())
        {
            // Let go early.
            Binding.bHolding = false;
            SetHoldProgress(Binding, 0.0f);
        }
        else if (Binding.Args.KeyEvent == EInputEvent::IE_Released)
        {
            Execute(Binding);
        }
    });
}

void UCommonUIActionRouterBase::ProcessAnalog(const FAnalogInputEvent& InAnalogEvent)
{
    if (InAnalogEvent.GetKey() == EKeys::Gamepad_RightY)
    {
        // The value is kept until the next event, and Tick scrolls by it each frame. A value that
        // is not finite counts as a centred stick.
        RightStickY = std::isfinite(InAnalogEvent.GetAnalogValue()) ? InAnalogEvent.GetAnalogValue() : 0.0f;
    }
}

bool UCommonUIActionRouterBase::HandleBackAction()
{
    RefreshIfNeeded();
    // Asks from the topmost widget outwards. The first back handler gives the answer, and a false
    // from it is returned without asking the next.
    for (const TWeakObjectPtr<UCommonActivatableWidget>& Link : ActiveChain)
    {
        UCommonActivatableWidget* Widget = Link.Get();
        if (Widget && Widget->bIsBackHandler)
        {
            // The handler may deactivate its widget; the raised depth keeps the chain from being
            // rebuilt while this loop is in it.
            ++DispatchDepth;
            const bool bHandled = Widget->HandleBackAction();
            --DispatchDepth;
            RefreshIfNeeded();
            return bHandled;
        }
    }
    return false;
}

void UCommonUIActionRouterBase::Tick(double Now, float DeltaTime)
{
    RefreshIfNeeded();
    const uint64 Generation = RouteGeneration;
    ++DispatchDepth;
    for (FBinding* Binding : Routed)
    {
        if (!Binding->bHolding || Binding->bRemoved)
        {
            continue;
        }
        // With a hold time of 0.5 and a start at 10.0, a tick at 10.2 reports 0.2 / 0.5 = 0.4, and
        // one at 10.5 reports 1 and executes the action.
        const double Held = Now - Binding->HoldStart;
        if (Held >= double(Binding->HoldTime))
        {
            // Cleared before the handlers run, so a CancelHolds called from them does not report 0
            // for a hold that was completed.
            Binding->bHolding = false;
            SetHoldProgress(*Binding, 1.0f);
            Execute(*Binding);
        }
        else
        {
            SetHoldProgress(*Binding, float(Held / double(Binding->HoldTime)));
        }
        // A handler changed the tree or the bindings, so the remaining holds wait for the next
        // tick with fresh routes.
        if (RouteGeneration != Generation)
        {
            break;
        }
    }
    const float Wheel = UCommonInputSubsystem::ConvertAnalogToWheelDelta(RightStickY, DeltaTime);
    if (Wheel != 0.0f && FSlateApplication::IsInitialized())
    {
        std::erase_if(ScrollRecipients, [](const TWeakObjectPtr<const UWidget>& Recipient) { return !Recipient.IsValid(); });
        // By index with the size read each time, since a widget that handles the wheel may
        // register or remove recipients.
        for (size_t Index = 0; Index < ScrollRecipients.size(); ++Index)
        {
            UWidget* Recipient = const_cast<UWidget*>(ScrollRecipients[Index].Get());
            // A recipient hidden, off the screen or not yet laid out stays registered but is
            // passed over this frame.
            if (Recipient && Recipient->IsLive() && Recipient->IsVisible() && Recipient->HasCachedGeometry())
            {
                FSlateApplication::Get().SendMouseWheelToWidget(*Recipient, Wheel);
            }
        }
    }
    --DispatchDepth;
    RefreshIfNeeded();
}

void UCommonUIActionRouterBase::CancelHolds()
{
    // Goes through all bindings and not just the routed ones, so no hold is left running.
    for (const std::unique_ptr<FBinding>& Binding : Bindings)
    {
        if (Binding->bHolding)
        {
            Binding->bHolding = false;
            SetHoldProgress(*Binding, 0.0f);
        }
    }
    // Forgets the stick as well; otherwise scrolling would go on until the next analog event.
    RightStickY = 0.0f;
}

// --- scroll recipients ---

void UCommonUIActionRouterBase::RegisterScrollRecipientExternal(const UWidget* Widget)
{
    // A widget listed twice would scroll twice as far per frame.
    if (Widget && !IsScrollRecipient(Widget))
    {
        ScrollRecipients.emplace_back(Widget);
    }
}

void UCommonUIActionRouterBase::UnregisterScrollRecipientExternal(const UWidget* Widget)
{
    // Takes the chance to drop entries whose widget is gone.
    std::erase_if(ScrollRecipients, [&](const TWeakObjectPtr<const UWidget>& Recipient) { return !Recipient.IsValid() || Recipient.Get() == Widget; });
}

bool UCommonUIActionRouterBase::IsScrollRecipient(const UWidget* Widget) const
{
    // Null is ruled out first, because an entry whose widget is gone also gives null and would
    // match it.
    return Widget && std::any_of(ScrollRecipients.begin(), ScrollRecipients.end(), [&](const auto& Recipient) { return Recipient.Get() == Widget; });
}
