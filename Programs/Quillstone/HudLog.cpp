/*
 * Puts the demo HUD on the game layer, wires it to the player and logs what it shows. WatchGame
 * hooks the hub and the inventory and character pages for a game instance; Watch works per world,
 * starting a per-frame ticker, pushing the HUD and binding two keys. The push completes through a
 * callback, which finds the HUD's widgets, stores them in weak globals and connects health, damage
 * numbers and compass. The report functions read those globals later, so they print little or
 * nothing until the push has finished.
 */
#include "HudLog.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "CharacterBaseAttributeSet.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "UI/DemoCharacterPage.h"
#include "UI/DemoInventoryScreens.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "TraitAsset.h"
#include "UI/TiledInventoryView.h"
#include "GameplayWidgetComponent.h"
#include "UISystem/Widgets/CombatCharacterBarBase.h"
#include "UISystem/Widgets/CombatTargetIndicatorBase.h"
#include "UISystem/Widgets/CombatWarningAttackBase.h"
#include "Object/ClassRegistration.h"
#include "UISystem/Widgets/CombatNotificationsWidget.h"
#include "UISystem/Widgets/CompassHeadingWidget.h"
#include "UISystem/Widgets/CompassPinWidget.h"
#include "UISystem/Widgets/CompassWidget.h"
#include "UISystem/Widgets/DamageNotificationWidget.h"
#include "UISystem/Widgets/PlayerStaminaBar.h"
#include "UISystem/Widgets/StatBarBase.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/InputComponent.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/Ticker.h"
#include "Framework/World.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagsManager.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/WidgetTree.h"
#include "UISystem/HUBManagerSubystem.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/NamedToggleableContainer.h"
#include "UISystem/Widgets/SavingIndicatorWidget.h"
#include "UISystem/Widgets/TitleCardWidget.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneHud);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneHud, Log);

namespace
{
// The item's id, or "nothing" for the invalid handle.
FString HudItemName(const UUserWidget& Screen, FItemHandle Item)
{
    const APlayerController* Player = Screen.GetOwningPlayer();
    UGameInstance* Game = Player ? Player->GetGameInstance() : nullptr;
    auto* Inventories = Game ? Game->GetSubsystem<UInventorySubsystem>() : nullptr;
    const UItemBaseDataAsset* Asset = Inventories && Item != InvalidItemHandle ? Inventories->GetAssetForItem(Item) : nullptr;
    // A valid handle also prints as "an unknown item" when the owning player, the game instance or
    // the inventory subsystem can't be reached, not just when the item has no asset.
    return Asset ? Asset->ItemID.ToString() : FString(Item == InvalidItemHandle ? "nothing" : "an unknown item");
}
} // namespace

// The designers' HUD script's listener: the compass's mode and the player's health.
class UDemoHudScript : public UObject
{
    QS_CLASS(UDemoHudScript, UObject)
public:
    // Reached in two ways: from the compass's delegate, and directly from ConnectDemoHud, which
    // passes the mode the compass starts with.
    void OnCompassModeChanged(ECompassMode Mode);
    // The world the HUD plays in: its teardown ends the fight without a mode worth printing.
    TWeakObjectPtr<UWorld> World;
    // While false, the next mode is taken as the starting point and not printed. ConnectDemoHud
    // clears it for each HUD, so one HUD's last mode is never compared with the next one's first.
    bool bModeKnown = false;
    ECompassMode LastMode = ECompassMode::Default;
};
QS_IMPLEMENT_CLASS(UDemoHudScript, "QuillstoneGame")

// The script's damage number: prints the amount, where and how, and expires after a second of world time, which
// gives it back to the HUD's pool.
class UDemoDamageNumber : public UDamageNotificationWidget
{
    QS_CLASS(UDemoDamageNumber, UDamageNotificationWidget)
public:
    static constexpr float ShownSeconds = 1.0f;
    void ShowDamageNotification(float Value, const FVector& WorldPosition, bool IsCritical) override
    {
        Super::ShowDamageNotification(Value, WorldPosition, IsCritical);
        QS_LOG(LogQuillstoneHud, Display, "Damage number: %.1f%s at (%.0f, %.0f, %.0f)", Value, IsCritical ? " (critical)" : "", WorldPosition.X,
               WorldPosition.Y, WorldPosition.Z);
        if (UWorld* World = GetWorld())
        {
            // The widget is pooled and may be shown again while its last timer still runs.
            // Starting afresh gives the new number its full time: shown at 0 s and again at 0.6 s,
            // it expires at 1.6 s, not at 1.0 s.
            World->GetTimerManager().ClearTimer(ExpiryHandle);
            // The broadcast is what hands the widget back, so without this timer the number would
            // stay out of the pool. The weak binding drops the call if the widget is gone by then.
            World->GetTimerManager().SetTimer(ExpiryHandle, FTimerDelegate::CreateWeakLambda(this, [this] { OnNotificationExpired.Broadcast(this); }),
                                              ShownSeconds, false);
        }
    }

private:
    FTimerHandle ExpiryHandle;
};
QS_IMPLEMENT_CLASS(UDemoDamageNumber, "QuillstoneGame")

void UDemoHudScript::OnCompassModeChanged(ECompassMode Mode)
{
    // A world pointer that was never set fails this test too, so the script's World must be
    // assigned before any mode is passed in.
    if (const UWorld* Playing = World.Get(); !Playing || Playing->bIsTearingDown)
    {
        return;
    }
    // Prints real changes only. A first call with Default is stored silently, a second Default is
    // dropped, and a move to another mode is printed and becomes the new LastMode.
    if (!bModeKnown || Mode != LastMode)
    {
        if (bModeKnown)
        {
            QS_LOG(LogQuillstoneHud, Display, "Compass mode: %s", StaticEnum<ECompassMode>()->GetNameStringByValue(int64(Mode)).c_str());
        }
        bModeKnown = true;
        LastMode = Mode;
    }
}

namespace
{
// The HUD the demo script pushed, its saving indicator, and what was last printed of them.
TWeakObjectPtr<UUserWidget> DemoHud;
TWeakObjectPtr<USavingIndicatorWidget> SavingIndicator;
TWeakObjectPtr<UCompassWidget> DemoCompass;
TWeakObjectPtr<UStatBarBase> DemoHealthBar;
TWeakObjectPtr<UPlayerStaminaBar> DemoStaminaBar;
TWeakObjectPtr<UAbilitySystemComponent> DemoHealthSource;
// Belongs to the delegate of the component in DemoHealthSource. The two are set together, because
// the handle can only be removed from the component that issued it.
FDelegateHandle DemoHealthHandle;
// Weak: the script goes with the engine that made it, and a process may start another (the benchmarks do).
TWeakObjectPtr<UDemoHudScript> DemoScriptObject;
bool bSavingIndicatorShown = false;
// Holds the whole text from TopPresetName, handle and stack size included, not just the preset's
// name.
FString LastTopPreset;
FTSTicker::FDelegateHandle HudWatchTicker;

FString HudTagList(const std::vector<FGameplayTag>& Tags)
{
    FString Text;
    for (const FGameplayTag& Tag : Tags)
    {
        Text += (Text.empty() ? "" : ", ") + Tag.ToString();
    }
    // An empty list gives "none", so the log line still reads as a sentence; two tags come out as
    // "A, B".
    return Text.empty() ? FString("none") : Text;
}

// Finds the containers by walking the whole widget tree, so they may sit at any depth. A HUD
// without a tree is visited zero times.
void ForEachHudContainer(const UUserWidget& Hud, const std::function<void(UNamedToggleableContainer&)>& Visit)
{
    if (Hud.WidgetTree)
    {
        Hud.WidgetTree->ForEachWidget([&Visit](UWidget& Widget) {
            if (auto* Container = Cast<UNamedToggleableContainer>(&Widget))
            {
                Visit(*Container);
            }
        });
    }
}

// Describes the uppermost usable preset. The search runs from the back of the stack and passes
// over entries with handle 0 or a preset that no longer exists, yet the count covers the whole
// stack: with three entries and the last one's handle 0, the second is named with "3 pushed".
FString TopPresetName(const UWorld* World)
{
    const UHUDManagerSubsystem* Hud = World ? World->GetSubsystem<UHUDManagerSubsystem>() : nullptr;
    if (!Hud)
    {
        return "no HUD manager";
    }
    const auto& Stack = Hud->GetPresetStack();
    for (auto Entry = Stack.rbegin(); Entry != Stack.rend(); ++Entry)
    {
        if (const UHUDVisibilityPreset* Preset = Entry->Handle != 0 ? Entry->Preset.Get() : nullptr)
        {
            return QS::Printf("%s (handle %d, %d pushed)", Preset->GetName().c_str(), Entry->Handle, int32(Stack.size()));
        }
    }
    return "none";
}

// Every frame: the preset on top and the saving indicator, printed when they change.
void WatchHudEachFrame(TWeakObjectPtr<UWorld> WeakWorld)
{
    // Watch may run again for another world. Removing the old ticker first leaves one running, so
    // a change isn't printed by two of them.
    FTSTicker::RemoveTicker(HudWatchTicker);
    // Both baselines are reset to the idle state, so a world that starts with no preset and no
    // indicator shown prints nothing until something changes.
    LastTopPreset = "none";
    bSavingIndicatorShown = false;
    HudWatchTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([WeakWorld](float) {
        // Once the world is gone this yields "no HUD manager", which is printed a single time,
        // since the text then stays the same.
        const FString Top = TopPresetName(WeakWorld.Get());
        if (Top != LastTopPreset)
        {
            QS_LOG(LogQuillstoneHud, Display, "HUD preset on top: %s", Top.c_str());
            LastTopPreset = Top;
        }
        const USavingIndicatorWidget* Indicator = SavingIndicator.Get();
        // A missing indicator counts as hidden, so an indicator destroyed while shown still gets
        // its "hidden" line.
        const bool bShown = Indicator && Indicator->IsIndicatorShown();
        if (bShown != bSavingIndicatorShown)
        {
            QS_LOG(LogQuillstoneHud, Display, "Saving indicator: %s", bShown ? "shown" : "hidden");
            bSavingIndicatorShown = bShown;
        }
        // Returning true keeps the ticker registered for the next frame.
        return true;
    }));
}

float DemoHealthRatio(const UAbilitySystemComponent& Abilities)
{
    const float Max = Abilities.GetNumericAttribute(UCharacterBaseAttributeSet::GetMaxHealthAttribute());
    // Health as a share of its maximum: 75 of 150 gives 0.5. A maximum of zero or less gives 0,
    // which avoids the division.
    return Max > 0.0f ? Abilities.GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()) / Max : 0.0f;
}

// The script's part of the HUD: the player's health into the health bar (the stamina bar follows the player by
// itself), its damage number in the damage-number layer, and the compass's mode heard.
void ConnectDemoHud(UUserWidget& Hud)
{
    if (!Hud.WidgetTree)
    {
        return;
    }
    Hud.WidgetTree->ForEachWidget([](UWidget& Widget) {
        if (auto* Compass = Cast<UCompassWidget>(&Widget))
        {
            DemoCompass = Compass;
        }
        else if (auto* Stamina = Cast<UPlayerStaminaBar>(&Widget))
        {
            DemoStaminaBar = Stamina;
        }
        else if (auto* Bar = Cast<UStatBarBase>(&Widget); Bar && Bar->GetName() == "HealthBar")
        {
            DemoHealthBar = Bar;
        }
        else if (auto* Numbers = Cast<UCombatNotificationsWidget>(&Widget))
        {
            // Makes the layer use the script's own number class, whose override prints the "Damage
            // number" line.
            Numbers->DamageNotificationClass = UDemoDamageNumber::StaticClass();
        }
    });
    UDemoHudScript* DemoScript = DemoScriptObject.Get();
    if (!DemoScript)
    {
        DemoScript = NewObject<UDemoHudScript>();
        // The global holds the script weakly, so the root set is what keeps it from being garbage
        // collected between HUDs.
        DemoScript->AddToRoot();
        DemoScriptObject = DemoScript;
    }
    DemoScript->bModeKnown = false;
    DemoScript->World = Hud.GetWorld();
    if (UCompassWidget* Compass = DemoCompass.Get())
    {
        // The script object is reused, so AddUnique keeps a second connection to the same compass
        // from calling it twice.
        Compass->OnCompassModeChanged.AddUnique(
            TScriptDelegate<void(ECompassMode)>::Create(DemoScript, FName("OnCompassModeChanged"), &UDemoHudScript::OnCompassModeChanged));
        // Records the starting mode without printing it. This relies on the two assignments above:
        // the flag must be cleared and the world set, or the call would print or be ignored.
        DemoScript->OnCompassModeChanged(Compass->GetCurrentCompassMode());
    }
    APlayerController* Player = Hud.GetOwningPlayer();
    // The player's world widgets: the target's marker and bar, the viewed enemy's bar, the helper's marker, the
    // attack warning (the layouts' bases; the character places and drives them).
    if (auto* Character = Player ? Cast<AQuillstonePlayerCharacter>(Player->GetPawn()) : nullptr)
    {
        // Pairs each of the character's widget components with the class it gets if it has no
        // widget yet.
        const std::pair<UGameplayWidgetComponent*, UClass*> WorldWidgets[] = {
            {Character->CombatTargetIndicator, UCombatTargetIndicatorBase::StaticClass()},
            {Character->CombatOpponentBar, UCombatCharacterBarBase::StaticClass()},
            {Character->CombatHelperBar, UCombatCharacterBarBase::StaticClass()},
            {Character->CombatHelperIndicator, UCombatTargetIndicatorBase::StaticClass()},
            {Character->AttackWarningIndicator, UCombatWarningAttackBase::StaticClass()},
        };
        for (const auto& [Component, Class] : WorldWidgets)
        {
            // A component that already has a widget keeps it, so this fills gaps and never
            // replaces a layout.
            if (Component && !Component->GetUserWidgetObject())
            {
                Component->SetWidgetClass(Class);
                Component->InitWidget();
            }
        }
    }
    UAbilitySystemComponent* Abilities = Player ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Player->GetPawn(), true) : nullptr;
    if (UStatBarBase* Bar = DemoHealthBar.Get(); Bar && Abilities)
    {
        // Detaches the listener of the previous HUD or pawn before a new one is added. Otherwise a
        // component that lives on would gather one listener per HUD. It works equally when the old
        // and new components are the same.
        if (UAbilitySystemComponent* Old = DemoHealthSource.Get())
        {
            Old->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetHealthAttribute()).Remove(DemoHealthHandle);
        }
        DemoHealthSource = Abilities;
        // The change delegate reports later changes only, so the bar is given its present value
        // here.
        Bar->UpdateProgress(DemoHealthRatio(*Abilities), true);
        // The listener is stored in the ability component and can outlive the HUD, so it holds
        // both the bar and the component weakly and does nothing once either is gone.
        TWeakObjectPtr<UStatBarBase> WeakBar(Bar);
        TWeakObjectPtr<UAbilitySystemComponent> WeakAbilities(Abilities);
        DemoHealthHandle = Abilities->GetGameplayAttributeValueChangeDelegate(UCharacterBaseAttributeSet::GetHealthAttribute())
                               .AddLambda([WeakBar, WeakAbilities](const FOnAttributeChangeData&) {
                                   if (UStatBarBase* Live = WeakBar.Get(); Live && WeakAbilities.IsValid())
                                   {
                                       Live->UpdateProgress(DemoHealthRatio(*WeakAbilities.Get()), false);
                                   }
                               });
    }
}

// Runs once the HUD has been pushed: remembers it, hooks and counts its containers, finds the
// saving indicator, prints the summary and only then connects the player's data.
void WatchDemoHud(UUserWidget& Hud)
{
    DemoHud = &Hud;
    int32 Elements = 0;
    ForEachHudContainer(Hud, [&Elements](UNamedToggleableContainer& Container) {
        ++Elements;
        const FString Tag = Container.ContainerTag.ToString();
        // The tag's text is copied into the listener, so it doesn't have to reach back into the
        // container for its name.
        Container.ShownStateChanged.AddLambda([Tag](bool bShown) { QS_LOG(LogQuillstoneHud, Display, "HUD element %s: %s", Tag.c_str(), bShown ? "shown" : "hidden"); });
    });
    if (Hud.WidgetTree)
    {
        Hud.WidgetTree->ForEachWidget([](UWidget& Widget) {
            // The first indicator in the tree is kept and later ones are ignored. This depends on
            // PushDemoHud having emptied the pointer, or one from an earlier HUD could be kept
            // instead.
            if (auto* Indicator = Cast<USavingIndicatorWidget>(&Widget); Indicator && !SavingIndicator.Get())
            {
                SavingIndicator = Indicator;
            }
        });
    }
    QS_LOG(LogQuillstoneHud, Display, "HUD: %s on UI.Layer.Game, %d elements, saving indicator %s", Hud.GetClass()->GetName().c_str(), Elements,
           SavingIndicator.Get() ? "present" : "absent");
    ConnectDemoHud(Hud);
}

// The designers' HUD script: the demo HUD onto the game layer at the start of play.
void PushDemoHud(UUIFrontend& Frontend)
{
    // Emptied before the push, so that nothing of an earlier HUD is reported while the new one is
    // still on its way. DemoHealthSource is left alone on purpose of use: ConnectDemoHud still
    // needs it to remove the old health listener.
    DemoHud.Reset();
    SavingIndicator.Reset();
    DemoCompass.Reset();
    DemoHealthBar.Reset();
    DemoStaminaBar.Reset();
    const TSoftClassPtr<UCommonActivatableWidget> HudClass(FSoftObjectPath("/Game/UI/WBP_GameHUD.WBP_GameHUD_C"));
    Frontend.PushWidgetClassAsync(TAG_UI_Layer_Game, false, HudClass, [](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) {
        // Other stages of the push are ignored; the widget is inspected only once it is on the
        // layer.
        if (Stage == EWidgetPushStage::Pushed && Widget)
        {
            WatchDemoHud(*Widget);
        }
    });
}

// Stands in for the UI-lock quest node.
void LockDemoJournalTab(UWorld* World)
{
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    // The hub manager belongs to the game instance, not the world, so the world serves only as the
    // way to reach it.
    if (UHUBManagerSubystem* Hub = GameInstance ? GameInstance->GetSubsystem<UHUBManagerSubystem>() : nullptr)
    {
        Hub->BP_SetTabLocked(UGameplayTagsManager::Get().RequestGameplayTag(FName("UI.Menu.HUB.Journal")), false, true);
    }
}

// Stands in for the title-card quest node, which waits on the card's end.
void ShowDemoTitleCard(UWorld* World)
{
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(World);
    UTitleCardWidget* Card = Frontend ? Frontend->TitleCard : nullptr;
    if (!Card)
    {
        QS_LOG(LogQuillstoneHud, Display, "Title card: the front end has none");
        return;
    }
    // Assigned, not added, so pressing the key again replaces the earlier callback. It is set
    // before ShowTitle, so the card's end can't come before the listener.
    Card->OnTitleCardEnded = TDelegate<void()>::CreateLambda([] { QS_LOG(LogQuillstoneHud, Display, "Title card: ended"); });
    QS_LOG(LogQuillstoneHud, Display, "Title card: The Vale of Quillstone (fade in 0.25 s, hold 0.75 s, fade out 0.25 s)");
    // The three times add up to 1.25 s from the key press to the end of the fade out. They are
    // repeated by hand in the line logged above, so change both together.
    Card->ShowTitle(FText::FromString("The Vale of Quillstone"), 0.25f, 0.75f, 0.25f);
}

// The component is created for this controller and pushed onto its input stack, so the keys work
// for that controller only and each new one has to be bound again.
void BindDemoHudScript(APlayerController& Controller)
{
    auto* Script = NewObject<UInputComponent>(&Controller, UInputComponent::StaticClass(), FName("DemoHudScript"));
    UWorld* World = Controller.GetWorld();
    Script->BindKey(FInputChord(EKeys::F9), EInputEvent::IE_Pressed, TDelegate<void()>::CreateLambda([World] { LockDemoJournalTab(World); }));
    Script->BindKey(FInputChord(EKeys::F10), EInputEvent::IE_Pressed, TDelegate<void()>::CreateLambda([World] { ShowDemoTitleCard(World); }));
    Controller.PushInputComponent(Script);
}
} // namespace

void QuillstoneHudLog::WatchGame(UGameInstance* GameInstance)
{
    UHUBManagerSubystem* Hub = GameInstance ? GameInstance->GetSubsystem<UHUBManagerSubystem>() : nullptr;
    // Without a hub the page listeners below aren't added either. The flag then stays false, so a
    // later call with a hub can still add them.
    if (!Hub)
    {
        return;
    }
    // The listeners look the hub up through a weak pointer at each call, so they don't rely on the
    // hub outliving them.
    TWeakObjectPtr<UHUBManagerSubystem> WeakHub(Hub);
    Hub->OnActiveTabChanged.AddLambda([WeakHub] {
        const UHUBManagerSubystem* Live = WeakHub.Get();
        // An invalid tab tag on a live hub means that it has closed; a hub that no longer exists
        // prints nothing.
        if (Live && Live->GetActiveTab().IsValid())
        {
            QS_LOG(LogQuillstoneHud, Display, "Hub: tab %s", Live->GetActiveTab().ToString().c_str());
        }
        else if (Live)
        {
            QS_LOG(LogQuillstoneHud, Display, "Hub: closed, no active tab");
        }
    });
    Hub->OnTabEnabledChanged.AddLambda([WeakHub] {
        if (const UHUBManagerSubystem* Live = WeakHub.Get())
        {
            QS_LOG(LogQuillstoneHud, Display, "Hub tabs: locked %s; blocked %s", HudTagList(Live->GetLockedTabs()).c_str(), HudTagList(Live->GetBlockedTabs()).c_str());
        }
    });
    // The page events are namespace-wide and not tied to a game instance, so they are hooked once
    // per process. The hub's events above belong to one hub and are hooked on every call.
    static bool bWatchingInventoryPages = false;
    if (!bWatchingInventoryPages)
    {
        bWatchingInventoryPages = true;
        DemoInventoryScreens::OnGridDisplayUpdated.AddLambda([](const UUserWidget& Screen, const UTiledInventoryView& Grid) {
            // Both screens raise the same event, so the screen's class decides which name is
            // printed.
            const char* Name = Screen.IsA(UDemoLootPanel::StaticClass()) ? "Looting panel" : "Inventory";
            QS_LOG(LogQuillstoneHud, Display, "%s: %d tiles for %d items, sort %s", Name, DemoInventoryScreens::CountItemTiles(Grid),
                   DemoInventoryScreens::CountShownItems(Grid), StaticEnum<EItemSortMode>()->GetNameStringByValue(int64(Grid.ItemSortMode)).c_str());
        });
        DemoInventoryScreens::OnItemSelected.AddLambda([](const UUserWidget& Screen, FItemHandle Item) {
            QS_LOG(LogQuillstoneHud, Display, "Inventory: selected %s", HudItemName(Screen, Item).c_str());
        });
        DemoInventoryScreens::OnEquipAnswered.AddLambda([](const UUserWidget& Screen, FItemHandle Item, EInventoryResult Result) {
            QS_LOG(LogQuillstoneHud, Display, "Inventory: equip %s: %s", HudItemName(Screen, Item).c_str(),
                   StaticEnum<EInventoryResult>()->GetNameStringByValue(int64(Result)).c_str());
        });
        DemoInventoryScreens::OnQuickslotBound.AddLambda([](const UUserWidget& Screen, FItemHandle Item, EQuickslot Slot) {
            QS_LOG(LogQuillstoneHud, Display, "Quick-slot binding: %s into %s", HudItemName(Screen, Item).c_str(),
                   StaticEnum<EQuickslot>()->GetNameStringByValue(int64(Slot)).c_str());
        });
        DemoCharacterPage::OnOfferShown.AddLambda([](const UDemoHubCharacterPage& Page) {
            QS_LOG(LogQuillstoneHud, Display, "Character page: %s", Page.DescribeOffer().c_str());
        });
        DemoCharacterPage::OnBuyAnswered.AddLambda([](const UDemoHubCharacterPage&, const UTraitAsset& Trait, int32 Level, bool bBought) {
            QS_LOG(LogQuillstoneHud, Display, "Character page: trait %s level %d %s", Trait.Skill_ID.ToString().c_str(), Level, bBought ? "bought" : "not bought");
        });
    }
}

void QuillstoneHudLog::Watch(UWorld* World)
{
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    UUIFrontend* Frontend = Controller ? UUIFrontend::GetFrontend(Controller) : nullptr;
    if (!Frontend)
    {
        return;
    }
    // Comes before the push, so the ticker's baselines are already reset when the new HUD appears.
    WatchHudEachFrame(World);
    PushDemoHud(*Frontend);
    BindDemoHudScript(*Controller);
}

void QuillstoneHudLog::PrintBars()
{
    if (const UStatBarBase* Health = DemoHealthBar.Get())
    {
        QS_LOG(LogQuillstoneHud, Display, "Health bar: %.3f (trailing %.3f)", Health->GetPrimaryProgress(), Health->GetSecondaryProgress());
    }
    const UPlayerStaminaBar* Stamina = DemoStaminaBar.Get();
    // The bar sits inside the stamina widget and may be missing by itself. Its progress is printed
    // beside the widget's own stamina ratio, so a difference between the two can be seen.
    if (const UStatBarBase* Bar = Stamina ? Stamina->StaminaBar : nullptr)
    {
        QS_LOG(LogQuillstoneHud, Display, "Stamina bar: %.3f (stamina %.3f)", Bar->GetPrimaryProgress(), Stamina->GetStaminaRatio());
    }
}

void QuillstoneHudLog::ReportCombatHud()
{
    if (const UCompassWidget* Compass = DemoCompass.Get())
    {
        QS_LOG(LogQuillstoneHud, Display, "Compass: mode %s, view (%.0f, %.0f), %zu headings",
               StaticEnum<ECompassMode>()->GetNameStringByValue(int64(Compass->GetCurrentCompassMode())).c_str(), Compass->GetViewLocation().X,
               Compass->GetViewLocation().Y, Compass->GetHeadingWidgets().size());
        // Copied so that the sort leaves the compass's own list as it is. The order is by position
        // on the strip, and headings at equal positions keep the order they had.
        std::vector<const UCompassHeadingWidget*> Headings(Compass->GetHeadingWidgets().begin(), Compass->GetHeadingWidgets().end());
        std::stable_sort(Headings.begin(), Headings.end(), [](const auto* A, const auto* B) { return A->GetCompassPosition() < B->GetCompassPosition(); });
        for (const UCompassHeadingWidget* Heading : Headings)
        {
            QS_LOG(LogQuillstoneHud, Display, "Compass heading %s at %.3f, opacity %.2f", Heading->GetLabel().ToString().c_str(), Heading->GetCompassPosition(),
                   Heading->GetRenderOpacity());
        }
        for (const auto& [Id, Pin] : Compass->GetPinStubs())
        {
            // A pin whose widget is absent or of another class is still listed, but without a
            // position.
            const auto* Widget = Cast<UCompassPinWidget>(Pin.Stub.CompassWidget.Get());
            QS_LOG(LogQuillstoneHud, Display, "Compass pin %lld (%s): %s", static_cast<long long>(Id),
                   StaticEnum<EMappinType>()->GetNameStringByValue(int64(Pin.Stub.Type)).c_str(),
                   Widget ? QS::Printf("at %.3f, ElementOpacity %.2f", Widget->GetCompassPosition(), Widget->ElementOpacity).c_str() : "not on the strip");
        }
    }
    PrintBars();
}

// Prints the HUD's state as it stands now, while WatchDemoHud's listeners print only changes.
// Without a live HUD it says so and stops.
void QuillstoneHudLog::Report()
{
    const UUserWidget* Hud = DemoHud.Get();
    if (!Hud)
    {
        QS_LOG(LogQuillstoneHud, Display, "HUD: none");
        return;
    }
    const UEnum* Visibility = StaticEnum<ESlateVisibility>();
    QS_LOG(LogQuillstoneHud, Display, "HUD: %s, %s", Hud->GetClass()->GetName().c_str(), Visibility->GetNameStringByValue(int64(Hud->GetVisibility())).c_str());
    ForEachHudContainer(*Hud, [Visibility](UNamedToggleableContainer& Container) {
        // Gives the container's own shown state next to the visibility its box really has, so the
        // two can be compared.
        QS_LOG(LogQuillstoneHud, Display, "HUD element %s: %s, %s", Container.ContainerTag.ToString().c_str(), Container.IsShown() ? "shown" : "hidden",
               Visibility->GetNameStringByValue(int64(Container.GetBoxVisibility())).c_str());
    });
}
