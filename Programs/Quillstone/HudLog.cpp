#include "HudLog.h"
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
// The HUD the demo script pushed, its saving indicator, and what was last printed of them.
TWeakObjectPtr<UUserWidget> DemoHud;
TWeakObjectPtr<USavingIndicatorWidget> SavingIndicator;
bool bSavingIndicatorShown = false;
FString LastTopPreset;
FTSTicker::FDelegateHandle HudWatchTicker;

FString HudTagList(const std::vector<FGameplayTag>& Tags)
{
    FString Text;
    for (const FGameplayTag& Tag : Tags)
    {
        Text += (Text.empty() ? "" : ", ") + Tag.ToString();
    }
    return Text.empty() ? FString("none") : Text;
}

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
    FTSTicker::RemoveTicker(HudWatchTicker);
    LastTopPreset = "none";
    bSavingIndicatorShown = false;
    HudWatchTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([WeakWorld](float) {
        const FString Top = TopPresetName(WeakWorld.Get());
        if (Top != LastTopPreset)
        {
            QS_LOG(LogQuillstoneHud, Display, "HUD preset on top: %s", Top.c_str());
            LastTopPreset = Top;
        }
        const USavingIndicatorWidget* Indicator = SavingIndicator.Get();
        const bool bShown = Indicator && Indicator->IsIndicatorShown();
        if (bShown != bSavingIndicatorShown)
        {
            QS_LOG(LogQuillstoneHud, Display, "Saving indicator: %s", bShown ? "shown" : "hidden");
            bSavingIndicatorShown = bShown;
        }
        return true;
    }));
}

void WatchDemoHud(UUserWidget& Hud)
{
    DemoHud = &Hud;
    int32 Elements = 0;
    ForEachHudContainer(Hud, [&Elements](UNamedToggleableContainer& Container) {
        ++Elements;
        const FString Tag = Container.ContainerTag.ToString();
        Container.ShownStateChanged.AddLambda([Tag](bool bShown) { QS_LOG(LogQuillstoneHud, Display, "HUD element %s: %s", Tag.c_str(), bShown ? "shown" : "hidden"); });
    });
    if (Hud.WidgetTree)
    {
        Hud.WidgetTree->ForEachWidget([](UWidget& Widget) {
            if (auto* Indicator = Cast<USavingIndicatorWidget>(&Widget); Indicator && !SavingIndicator.Get())
            {
                SavingIndicator = Indicator;
            }
        });
    }
    QS_LOG(LogQuillstoneHud, Display, "HUD: %s on UI.Layer.Game, %d elements, saving indicator %s", Hud.GetClass()->GetName().c_str(), Elements,
           SavingIndicator.Get() ? "present" : "absent");
}

// The designers' HUD script: the demo HUD onto the game layer at the start of play.
void PushDemoHud(UUIFrontend& Frontend)
{
    DemoHud.Reset();
    SavingIndicator.Reset();
    const TSoftClassPtr<UCommonActivatableWidget> HudClass(FSoftObjectPath("/Game/UI/WBP_GameHUD.WBP_GameHUD_C"));
    Frontend.PushWidgetClassAsync(TAG_UI_Layer_Game, false, HudClass, [](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) {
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
    Card->OnTitleCardEnded = TDelegate<void()>::CreateLambda([] { QS_LOG(LogQuillstoneHud, Display, "Title card: ended"); });
    QS_LOG(LogQuillstoneHud, Display, "Title card: The Vale of Quillstone (fade in 0.25 s, hold 0.75 s, fade out 0.25 s)");
    Card->ShowTitle(FText::FromString("The Vale of Quillstone"), 0.25f, 0.75f, 0.25f);
}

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
    if (!Hub)
    {
        return;
    }
    TWeakObjectPtr<UHUBManagerSubystem> WeakHub(Hub);
    Hub->OnActiveTabChanged.AddLambda([WeakHub] {
        const UHUBManagerSubystem* Live = WeakHub.Get();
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
}

void QuillstoneHudLog::Watch(UWorld* World)
{
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    UUIFrontend* Frontend = Controller ? UUIFrontend::GetFrontend(Controller) : nullptr;
    if (!Frontend)
    {
        return;
    }
    WatchHudEachFrame(World);
    PushDemoHud(*Frontend);
    BindDemoHudScript(*Controller);
}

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
        QS_LOG(LogQuillstoneHud, Display, "HUD element %s: %s, %s", Container.ContainerTag.ToString().c_str(), Container.IsShown() ? "shown" : "hidden",
               Visibility->GetNameStringByValue(int64(Container.GetBoxVisibility())).c_str());
    });
}
