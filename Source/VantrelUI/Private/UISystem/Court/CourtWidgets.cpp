#include "Court/CourtSubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanel.h"
#include "UI/WidgetTree.h"
#include "UISystem/Court/CourtLayoutDrawBase.h"
#include "UISystem/Court/CourtTileWidget.h"
#include "UISystem/Court/InfamyNotificationWidget.h"
#include "UISystem/Audio/VantrelUIAudio.h"
#include "UISystem/Court/VantrelCourtUISettings.h"
#include "UISystem/Notifications/AlertLevelNotificationInfo.h"
#include "UISystem/Notifications/NotificationWidget.h"
#include "UISystem/Widgets/QSButtonBase.h"

#include <cmath>
#include <deque>
#include <set>

QS_IMPLEMENT_CLASS(UAlertLevelNotificationInfo, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, ChangeInfo);
    QS_PROPERTY(C, bOfficerAngeredNotification);
})
QS_IMPLEMENT_STRUCT(FCourtTileUISetup, "VantrelUI", [](auto& S) {
    QS_PROPERTY(S, Background);
    QS_PROPERTY(S, OutlineFrame);
    QS_PROPERTY(S, HoverFrame);
})
QS_IMPLEMENT_CLASS(UCourtTileWidget, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, TargetEntry);
    QS_PROPERTY(C, TileSetup);
    QS_PROPERTY(C, bHasOverrideState);
    QS_PROPERTY(C, OverrideState);
})
QS_IMPLEMENT_CLASS(UCourtLayoutDrawBase, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, DrawWidth);
    QS_PROPERTY(C, RootEntryTag);
})
QS_IMPLEMENT_STRUCT(FCourtTileColorPalette, "VantrelUI", [](auto& S) {
    QS_PROPERTY(S, MainColor);
    QS_PROPERTY(S, SecondaryColor);
})
QS_IMPLEMENT_CLASS(UVantrelCourtUISettings, "VantrelUI", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, TileColorPalette);
    QS_CONFIG_PROPERTY(C, ActivityColorPalette);
})
QS_IMPLEMENT_CLASS(UInfamyNotificationWidget, "VantrelUI", [](auto& C) { QS_PROPERTY(C, AlertNotification); })

namespace
{
UCourtSubsystem* CourtOfPlayer(const UUserWidget& Widget)
{
    const APlayerController* Player = Widget.GetOwningPlayer();
    UGameInstance* GameInstance = Player ? Player->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UCourtSubsystem>() : nullptr;
}
} // namespace

// --- tile ---

UCourtSubsystem* UCourtTileWidget::GetCourt() const { return CourtOfPlayer(*this); }

void UCourtTileWidget::SetTargetEntry(const FGameplayTag& EntryTag)
{
    const UCourtSubsystem* Court = GetCourt();
    TargetEntry = Court ? Court->FindEntryData(EntryTag).LoadedEntry : nullptr;
}

void UCourtTileWidget::SetOverrideState(bool bInOverride, ECourtEntryPowerState InOverrideState)
{
    bHasOverrideState = bInOverride;
    OverrideState = InOverrideState;
}

ECourtEntryPowerState UCourtTileWidget::GetTileState() const
{
    if (bHasOverrideState)
    {
        return OverrideState;
    }
    return TargetEntry ? TargetEntry->GetCourtEntryPowerState(this) : ECourtEntryPowerState::Full;
}

// --- layout ---

void UCourtLayoutDrawBase::BuildConnections()
{
    WidgetEntryMap.clear();
    Connections.clear();
    if (WidgetTree)
    {
        WidgetTree->ForEachWidget([this](UWidget& Widget) {
            if (auto* Tile = Cast<UCourtTileWidget>(&Widget); Tile && Tile->TargetEntry)
            {
                WidgetEntryMap[Tile->TargetEntry->GetEntryTag()] = Tile;
            }
        });
    }
    if (const UCourtSubsystem* Court = CourtOfPlayer(*this); Court && Court->GetRootEntry())
    {
        RootEntryTag = Court->GetRootEntry()->GetEntryTag();
    }
    const auto AnchorsOf = [](const UCourtTileWidget& Tile) {
        const auto* CanvasSlot = Cast<UCanvasPanelSlot>(Tile.Slot);
        return CanvasSlot ? CanvasSlot->GetAnchors() : FAnchors();
    };
    const auto Root = WidgetEntryMap.find(RootEntryTag);
    if (Root == WidgetEntryMap.end())
    {
        return;
    }
    // An entry listed under two officers (or inside its own subtree) is walked once.
    std::set<const UCourtTileWidget*> Visited{Root->second};
    std::deque<UCourtTileWidget*> Queue{Root->second};
    while (!Queue.empty())
    {
        UCourtTileWidget* Parent = Queue.front();
        Queue.pop_front();
        const auto* Compound = Cast<UCompoundCourtEntry>(Parent->TargetEntry);
        if (!Compound)
        {
            continue;
        }
        for (const UCourtEntry* Child : Compound->Children)
        {
            const auto Found = Child ? WidgetEntryMap.find(Child->GetEntryTag()) : WidgetEntryMap.end();
            if (Found == WidgetEntryMap.end())
            {
                continue;
            }
            UCourtTileWidget* ChildTile = Found->second;
            Connections.push_back({Parent, ChildTile, AnchorsOf(*Parent).Minimum, AnchorsOf(*ChildTile).Maximum, Parent->GetTileState()});
            if (Visited.insert(ChildTile).second)
            {
                Queue.push_back(ChildTile);
            }
        }
    }
}

// --- infamy notification ---

UCourtSubsystem* UInfamyNotificationWidget::GetCourt() const { return CourtOfPlayer(*this); }

bool UInfamyNotificationWidget::HasOfficer() const
{
    const UCourtSubsystem* Court = GetCourt();
    if (!Court || !AlertNotification || !AlertNotification->ChangeInfo.ActivityTag.IsValid())
    {
        return false;
    }
    return Court->FindEntryData(AlertNotification->ChangeInfo.ActivityTag).EntryType == ECourtEntryType::Compound;
}

bool UInfamyNotificationWidget::HasEntryReachedAngerLevel() const
{
    if (!HasOfficer())
    {
        return false;
    }
    const auto* Compound = Cast<UCompoundCourtEntry>(GetCourt()->FindEntryData(AlertNotification->ChangeInfo.ActivityTag).LoadedEntry);
    return Compound && Compound->GetAngerLevel(this) >= 1.0;
}

bool UInfamyNotificationWidget::HasActivity() const
{
    const UCourtSubsystem* Court = GetCourt();
    if (!Court || !AlertNotification || !AlertNotification->ChangeInfo.ActivityTag.IsValid())
    {
        return false;
    }
    return Court->FindEntryData(AlertNotification->ChangeInfo.ActivityTag).EntryType == ECourtEntryType::SubEntry;
}

float UInfamyNotificationWidget::Percentage(float AlertLevel) const
{
    const int32 MaxAlertLevel = GetDefault<UCourtSettings>()->MaxAlertLevel;
    return MaxAlertLevel > 0 ? std::clamp(AlertLevel / float(MaxAlertLevel), 0.0f, 1.0f) : 0.0f;
}

bool UInfamyNotificationWidget::ChangesAlertLevel() const
{
    return AlertNotification &&
           std::fabs(Percentage(AlertNotification->ChangeInfo.PreviousAlertLevel) - Percentage(AlertNotification->ChangeInfo.NewAlertLevel)) > 1e-8f;
}

ECourtEntryPowerState UInfamyNotificationWidget::GetCurrentPowerState() const
{
    const UCourtSubsystem* Court = GetCourt();
    const UCourtEntry* Entry = Court && AlertNotification ? Court->FindEntryData(AlertNotification->ChangeInfo.ActivityTag).LoadedEntry : nullptr;
    return Entry ? Entry->GetCourtEntryPowerState(this) : ECourtEntryPowerState::Full;
}

ECourtEntryPowerState UInfamyNotificationWidget::GetPreviousPowerState() const
{
    return AlertNotification ? AlertNotification->ChangeInfo.PreviousPowerState : ECourtEntryPowerState::Full;
}

void UInfamyNotificationWidget::SetupData()
{
    AlertNotification = Cast<UAlertLevelNotificationInfo>(CurrentNotification);
    if (!GetCourt() || !AlertNotification)
    {
        return;
    }
    InitializeProgressBar(Percentage(AlertNotification->ChangeInfo.PreviousAlertLevel), Percentage(AlertNotification->ChangeInfo.NewAlertLevel));
    if (!ShowsCourtEntry())
    {
        UVantrelUIAudio::PlayUISound(EUIAudioCategory::HUD, EUIAudioWidgetType::CorvantAlertRaised, EUIAudioWidgetAction::Open, this, this);
    }
    else if (!HasEntryReachedAngerLevel())
    {
        UVantrelUIAudio::PlayUISound(EUIAudioCategory::HUD, EUIAudioWidgetType::CorvantAlertRaised, EUIAudioWidgetAction::Event, this, this);
    }
}

void UInfamyNotificationWidget::TriggerUpdateAnimations()
{
    if (!AlertNotification)
    {
        OnAnimationsDone();
        return;
    }
    const FAlertLevelChangeInfo& Change = AlertNotification->ChangeInfo;
    if (GetCourt())
    {
        if (HasActivity())
        {
            Animations.push_back(std::make_unique<FInfamyActivityAnimation>());
        }
        if (HasOfficer())
        {
            Animations.push_back(std::make_unique<FInfamyOfficerAnimation>());
        }
        if (ShowsCourtEntry())
        {
            Animations.push_back(std::make_unique<FInfamyWidgetSwitchAnimation>());
        }
        if (ChangesAlertLevel())
        {
            Animations.push_back(std::make_unique<FInfamyProgressAnimation>(Percentage(Change.PreviousAlertLevel), Percentage(Change.NewAlertLevel)));
        }
    }
    for (int32 Index = Change.PreviousDovorIndex; Index < Change.NewDovorIndex; ++Index)
    {
        Animations.push_back(std::make_unique<FInfamyDovorAnimation>(Index));
    }
    if (!TickerHandle.IsValid())
    {
        TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &ThisClass::TickAnimations));
    }
}

bool UInfamyNotificationWidget::TickAnimations(float DeltaTime)
{
    if (Animations.empty())
    {
        TickerHandle.Reset();
        OnAnimationsDone();
        return false;
    }
    FInfamyNotificationAnimation& Step = *Animations.front();
    if (Step.ElapsedTime <= 0.0f)
    {
        Step.ElapsedTime = 0.0f;
        Step.Start(*this);
    }
    Step.Tick(*this, DeltaTime);
    if (Step.Duration <= Step.ElapsedTime)
    {
        Step.Finish(*this);
        Animations.pop_front();
    }
    return true;
}

UInfamyNotificationWidget::~UInfamyNotificationWidget()
{
    if (TickerHandle.IsValid())
    {
        FTSTicker::RemoveTicker(TickerHandle);
    }
}

void FInfamyActivityAnimation::Start(UInfamyNotificationWidget& Widget) { Widget.TriggerActivityCompleteAnimation(); }
void FInfamyOfficerAnimation::Start(UInfamyNotificationWidget& Widget) { Widget.TriggerOfficerTransitionAnimation(); }

void FInfamyWidgetSwitchAnimation::Start(UInfamyNotificationWidget& Widget)
{
    UVantrelUIAudio::PlayUISound(EUIAudioCategory::HUD, EUIAudioWidgetType::CorvantAlertRaised, EUIAudioWidgetAction::Open, &Widget, &Widget);
    Widget.SwitchToInfamyBar();
}

void FInfamyProgressAnimation::Start(UInfamyNotificationWidget& Widget) { Widget.InitializeProgressBar(From, To); }

float FInfamyProgressAnimation::Ease(float Alpha)
{
    const float Half = 3.14159265358979323846f / 2.0f;
    return Alpha < 0.5f ? (1.0f - std::cos(2.0f * Alpha * Half)) / 2.0f : (1.0f + std::sin((2.0f * Alpha - 1.0f) * Half)) / 2.0f;
}

void FInfamyProgressAnimation::Tick(UInfamyNotificationWidget& Widget, float DeltaTime)
{
    ElapsedTime += DeltaTime;
    // A fall of a quarter bar or more leaves no time to run: the step ends on this tick at its end value.
    const float Alpha = Duration > 0.0f ? std::clamp(ElapsedTime / Duration, 0.0f, 1.0f) : 1.0f;
    Widget.UpdateProgressBar(From + (To - From) * Ease(Alpha));
}

void FInfamyProgressAnimation::Finish(UInfamyNotificationWidget& Widget) { Widget.UpdateProgressBar(To); }

void FInfamyDovorAnimation::Start(UInfamyNotificationWidget& Widget) { Widget.TriggerDovorAnimation(DovorIndex); }
