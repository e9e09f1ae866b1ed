/*
 * Drives the court screen and the infamy notification. Tiles resolve a tag to a court entry and
 * derive their state and type from it; the layout maps tiles by tag, walks the entry tree from the
 * root to collect parent-child connections, and paints each as a textured quad. The page routes
 * the right stick to the tooltip's scroll box. The notification turns an alert level change into a
 * queue of animation steps that a ticker plays one after another. Tiles, layout and notification
 * reach the court subsystem through their owning player.
 */
#include "Court/CourtSubsystem.h"
#include "OstraInputFunctionLibrary.h"
#include "Framework/World.h"
#include "Input/CommonInputSubsystem.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "UI/ScrollBox.h"
#include "UI/SlateApplication.h"
#include "UI/WidgetAnimation.h"
#include "UISystem/Court/CourtTooltipBase.h"
#include "UISystem/Court/CourtWidgetBase.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanel.h"
#include "UI/SlateWindowElementList.h"
#include "UI/WidgetTree.h"
#include "UISystem/Court/CourtLayoutDrawBase.h"
#include "UISystem/Court/CourtTileWidget.h"
#include "UISystem/Court/InfamyNotificationWidget.h"
#include "UISystem/Audio/VantrelUIAudio.h"
#include "UISystem/Court/VantrelCourtUISettings.h"
#include "UISystem/Notifications/AlertLevelNotificationInfo.h"
#include "UISystem/Notifications/NotificationWidget.h"
#include "UISystem/Widgets/QSButtonBase.h"

#include <algorithm>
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
    QS_PROPERTY(C, ActiveLineBrush);
    QS_PROPERTY(C, InactiveLineBrush);
    QS_PROPERTY(C, ConnectionBrushes);
    QS_PROPERTY(C, RootEntryTag);
})
QS_IMPLEMENT_CLASS(UCourtTooltipBase, "VantrelUI", [](auto& C) { QS_BIND_WIDGET(C, ScrollBox); })
QS_IMPLEMENT_CLASS(UCourtWidgetBase, "VantrelUI", [](auto& C) { QS_BIND_WIDGET(C, Tooltip); })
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
// Returns null when any link from owning player to game instance is missing, so each caller has to
// cope with having no court.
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
    // Without a court the tile's entry is cleared, not left at its former value.
    TargetEntry = Court ? Court->FindEntryData(EntryTag).LoadedEntry : nullptr;
}

void UCourtTileWidget::SetOverrideState(bool bInOverride, ECourtEntryPowerState InOverrideState)
{
    bHasOverrideState = bInOverride;
    OverrideState = InOverrideState;
}

ECourtEntryPowerState UCourtTileWidget::GetTileState() const
{
    // The override wins even over a missing entry. Without either, the tile counts as Full.
    if (bHasOverrideState)
    {
        return OverrideState;
    }
    return TargetEntry ? TargetEntry->GetCourtEntryPowerState(this) : ECourtEntryPowerState::Full;
}

ECourtTileType UCourtTileWidget::GetTileType() const
{
    if (!TargetEntry)
    {
        return ECourtTileType::None;
    }
    const UCourtSubsystem* Court = GetCourt();
    const UCourtEntry* Root = Court ? Court->GetRootEntry() : nullptr;
    // The root is tested before the compound cast because a root with children is itself a
    // compound entry and would otherwise be reported as MiniBoss. Tags are compared, not pointers.
    if (Root && Root->GetEntryTag() == TargetEntry->GetEntryTag())
    {
        return ECourtTileType::Boss;
    }
    return Cast<UCompoundCourtEntry>(TargetEntry) ? ECourtTileType::MiniBoss : ECourtTileType::Activity;
}

bool UCourtTileWidget::IsAllied() const { return TargetEntry && TargetEntry->IsAllied(this); }

void UCourtTileWidget::NativeOnHovered()
{
    Super::NativeOnHovered();
    UVantrelUIAudio::PlayUISound(GetParentPageType(), WidgetType, EUIAudioWidgetAction::Hover, this, this);
}

void UCourtTileWidget::NativeOnClicked()
{
    Super::NativeOnClicked();
    UVantrelUIAudio::PlayUISound(GetParentPageType(), WidgetType, EUIAudioWidgetAction::Select, this, this);
}

// --- layout ---

void UCourtLayoutDrawBase::BuildConnections()
{
    // Both containers are rebuilt from scratch, so the early return below leaves no stale
    // connections behind.
    WidgetEntryMap.clear();
    Connections.clear();
    if (WidgetTree)
    {
        WidgetTree->ForEachWidget([this](UWidget& Widget) {
            if (auto* Tile = Cast<UCourtTileWidget>(&Widget); Tile && Tile->TargetEntry)
            {
                // Tiles without an entry are left out. If two tiles show the same entry, the one
                // visited later replaces the earlier in the map, and lines attach to that one.
                WidgetEntryMap[Tile->TargetEntry->GetEntryTag()] = Tile;
            }
        });
    }
    if (const UCourtSubsystem* Court = CourtOfPlayer(*this); Court && Court->GetRootEntry())
    {
        // The court's root overrides the tag set on the widget, which serves only when there is no
        // court or it has no root.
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
        // Only compound entries have children; other tiles end their branch.
        if (!Compound)
        {
            continue;
        }
        for (const UCourtEntry* Child : Compound->Children)
        {
            const auto Found = Child ? WidgetEntryMap.find(Child->GetEntryTag()) : WidgetEntryMap.end();
            // A child without a tile gets no line, and its own children are not reached through
            // it.
            if (Found == WidgetEntryMap.end())
            {
                continue;
            }
            UCourtTileWidget* ChildTile = Found->second;
            // The connection is stored before the visited check, so an entry under two officers
            // gets a line from each though its subtree is expanded once. The line runs from the
            // parent's minimum anchor to the child's maximum anchor. The parent's state is a first
            // brush index, which RefreshConnectionBrushes replaces with the child's.
            Connections.push_back({Parent, ChildTile, AnchorsOf(*Parent).Minimum, AnchorsOf(*ChildTile).Maximum, uint8(Parent->GetTileState())});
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
    // An entry has one type, so HasOfficer and HasActivity are never both true for the same
    // notification.
    return Court->FindEntryData(AlertNotification->ChangeInfo.ActivityTag).EntryType == ECourtEntryType::Compound;
}

bool UInfamyNotificationWidget::HasEntryReachedAngerLevel() const
{
    if (!HasOfficer())
    {
        return false;
    }
    // GetCourt and AlertNotification are used unchecked here because HasOfficer has already
    // confirmed both.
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

// Maps an alert level to a bar fraction from 0 to 1. With a maximum of 5, level 2 gives 0.4 and
// level 7 gives 1. A maximum of zero or less gives 0 and avoids the division.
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
    // A notification of another type casts to null, which the other methods treat as having
    // nothing to show.
    AlertNotification = Cast<UAlertLevelNotificationInfo>(CurrentNotification);
    if (!GetCourt() || !AlertNotification)
    {
        return;
    }
    InitializeProgressBar(Percentage(AlertNotification->ChangeInfo.PreviousAlertLevel), Percentage(AlertNotification->ChangeInfo.NewAlertLevel));
    // With no court entry to show, the opening sound plays at once. Otherwise that sound waits for
    // the switch step, and the event sound plays here unless the officer has reached the anger
    // level.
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
        // Completion is still reported when there is nothing to animate, so whoever waits for it
        // is not left hanging.
        OnAnimationsDone();
        return;
    }
    const FAlertLevelChangeInfo& Change = AlertNotification->ChangeInfo;
    if (GetCourt())
    {
        // Queue order is playback order: the activity or officer part first, then the switch to
        // the infamy bar, and only then the bar's movement.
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
    // Queues one step per index passed, outside the court check: going from 1 to 3 queues indices
    // 1 and 2. An equal or lower new index queues none.
    for (int32 Index = Change.PreviousDovorIndex; Index < Change.NewDovorIndex; ++Index)
    {
        Animations.push_back(std::make_unique<FInfamyDovorAnimation>(Index));
    }
    // A valid handle means the ticker is already running and will pick up the added steps; a
    // second one would advance the queue twice per frame. With an empty queue the ticker still
    // starts, and its first tick reports completion.
    if (!TickerHandle.IsValid())
    {
        TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &ThisClass::TickAnimations));
    }
}

bool UInfamyNotificationWidget::TickAnimations(float DeltaTime)
{
    if (Animations.empty())
    {
        // The handle is cleared before the callback so that a new TriggerUpdateAnimations made
        // from it can register a fresh ticker. Returning false removes this one.
        TickerHandle.Reset();
        OnAnimationsDone();
        return false;
    }
    FInfamyNotificationAnimation& Step = *Animations.front();
    // An elapsed time of zero or less marks a step that has not started yet. Start, Tick and
    // Finish can all happen in one call, but at most one step finishes per call.
    if (Step.ElapsedTime <= 0.0f)
    {
        Step.ElapsedTime = 0.0f;
        Step.Start(*this);
    }
    Step.Tick(*this, DeltaTime);
    // This test reads the step's own ElapsedTime, so a Tick override has to advance it or the
    // queue never moves on.
    if (Step.Duration <= Step.ElapsedTime)
    {
        Step.Finish(*this);
        Animations.pop_front();
    }
    return true;
}

UInfamyNotificationWidget::~UInfamyNotificationWidget()
{
    // The handle is still valid only if the widget dies before its queue has run out; the ticker
    // is then removed so it stops calling for this widget.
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

// Eases in and out with two sine-shaped halves that meet at 0.5. Alpha 0.25 gives (1 - cos(45°)) /
// 2, about 0.146, and 0.75 gives about 0.854; 0 and 1 map to themselves.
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
    // Halfway through a move from 0.2 to 0.6, Ease returns 0.5 and the bar stands at 0.4.
    Widget.UpdateProgressBar(From + (To - From) * Ease(Alpha));
}

void FInfamyProgressAnimation::Finish(UInfamyNotificationWidget& Widget) { Widget.UpdateProgressBar(To); }

void FInfamyDovorAnimation::Start(UInfamyNotificationWidget& Widget) { Widget.TriggerDovorAnimation(DovorIndex); }

void UCourtLayoutDrawBase::NativeConstruct()
{
    // Connections must exist before the refresh, which assigns a brush index to each of them.
    BuildConnections();
    RefreshConnectionBrushes();
}

// Can be repeated after tile states change without rebuilding the connections. The numeric tile
// state is the index into ConnectionBrushes, so the order of that array must match the enum.
void UCourtLayoutDrawBase::RefreshConnectionBrushes()
{
    BrushResources.clear();
    for (const FSlateBrush& Brush : ConnectionBrushes)
    {
        BrushResources.push_back(Brush.ResourceObject);
    }
    for (FCourtLayoutConnection& Connection : Connections)
    {
        Connection.BrushIndex = uint8(Connection.ChildTile->GetTileState());
    }
}

namespace
{
// Converts a colour channel to a byte: 0.5 becomes 128, values outside 0 to 1 are clamped, and NaN
// or infinity becomes 0.
uint8 CourtLineChannel(float Value) { return uint8(std::lround(std::clamp(std::isfinite(Value) ? Value : 0.0f, 0.0f, 1.0f) * 255.0f)); }
// Clamping comes before the cast because converting an out-of-range double to uint16 is undefined.
// Fractions are cut off, so 3.7 becomes 3.
uint16 CourtLinePixels(double Value) { return uint16(std::clamp(std::isfinite(Value) ? Value : 0.0, 0.0, 65535.0)); }
} // namespace

void UCourtLayoutDrawBase::OnPaint(FSlateWindowElementList& OutElements, const FGeometry& Geometry, int32 LayerId) const
{
    if (!WidgetEntryMap.contains(RootEntryTag))
    {
        return;
    }
    const FVector2D Origin = Geometry.GetAbsolutePosition();
    const FVector2D Size = Geometry.GetAbsoluteSize();
    const double LocalLength = Geometry.GetLocalSize().Size();
    // The ratio of the diagonals gives the scale from local to absolute units. A 1920x1080 widget
    // painted at 960x540 has scale 0.5, so a DrawWidth of 4 extends 2 to each side of the line.
    const double Scale = LocalLength > 0.0 ? Size.Size() / LocalLength : 0.0;
    const double HalfWidth = Scale * double(DrawWidth);
    const FColor Color{CourtLineChannel(ColorAndOpacity.R), CourtLineChannel(ColorAndOpacity.G), CourtLineChannel(ColorAndOpacity.B),
                       CourtLineChannel(ColorAndOpacity.A * GetRenderOpacity())};
    for (size_t Index = 0; Index < Connections.size(); ++Index)
    {
        const FCourtLayoutConnection& Connection = Connections[Index];
        // Anchors are fractions of the painted area: anchor (0.5, 0.25) in an 800x400 area at
        // (100, 50) lands on (500, 150).
        const FVector2D P0 = Origin + FVector2D(Connection.ParentAnchor.X * Size.X, Connection.ParentAnchor.Y * Size.Y);
        const FVector2D P1 = Origin + FVector2D(Connection.ChildAnchor.X * Size.X, Connection.ChildAnchor.Y * Size.Y);
        const FVector2D Delta = P1 - P0;
        const double Length = Delta.Size();
        // Two tiles at one anchor give a line of no direction: a degenerate quad.
        const FVector2D Direction = Delta.SizeSquared() > 1e-8 ? Delta * (1.0 / Length) : FVector2D(0.0, 0.0);
        // Turning the direction by a right angle gives the offset from the centre line to either
        // long edge.
        const FVector2D Half = FVector2D(Direction.Y, -Direction.X) * HalfWidth;
        const float V0 = float(Index) * ConnectionTextureOffsets[Index % 5];
        const struct
        {
            FVector2D Position;
            float U, V;
        } Corners[4] = {{P0 - Half, 0.0f, V0}, {P0 + Half, 1.0f, V0}, {P1 + Half, 1.0f, V0 + 1.0f}, {P1 - Half, 0.0f, V0 + 1.0f}};
        std::vector<FSlateVertex> Vertices(4);
        for (size_t Corner = 0; Corner < 4; ++Corner)
        {
            FSlateVertex& Vertex = Vertices[Corner];
            Vertex.Position = Corners[Corner].Position;
            Vertex.TexCoords[0] = Corners[Corner].U;
            Vertex.TexCoords[1] = Corners[Corner].V;
            Vertex.MaterialTexCoords = FVector2D(Corners[Corner].U, Corners[Corner].V);
            Vertex.Color = Color;
            Vertex.PixelSize[0] = CourtLinePixels(HalfWidth);
            Vertex.PixelSize[1] = CourtLinePixels(Scale * Length);
        }
        // A state with no matching brush gives a null resource instead of reading past the array.
        const UObject* Resource = Connection.BrushIndex < BrushResources.size() ? BrushResources[Connection.BrushIndex] : nullptr;
        // The six indices form two triangles that share the diagonal from corner 0 to corner 2.
        FSlateDrawElement::MakeCustomVerts(OutElements, LayerId, this, Resource, std::move(Vertices), {0, 1, 2, 2, 3, 0});
    }
}

// --- page ---

void UCourtWidgetBase::NativeConstruct()
{
    Super::NativeConstruct();
    if (UCommonUIActionRouterBase* Router = UCommonUIActionRouterBase::Get(*this))
    {
        // Registration is paired with the removal in NativeDestruct, so the router does not keep a
        // page that has been torn down.
        Router->RegisterScrollRecipientExternal(this);
    }
}

void UCourtWidgetBase::NativeDestruct()
{
    if (UCommonUIActionRouterBase* Router = UCommonUIActionRouterBase::Get(*this))
    {
        Router->UnregisterScrollRecipientExternal(this);
    }
    Super::NativeDestruct();
}

FReply UCourtWidgetBase::NativeOnAnalogValueChanged(const FGeometry& InGeometry, const FAnalogInputEvent& InAnalogEvent)
{
    UScrollBox* Scroll = Tooltip ? Tooltip->ScrollBox : nullptr;
    // The stick scrolls the tooltip only while its scroll box is live and visible.
    if (InAnalogEvent.GetKey() == EKeys::Gamepad_RightY && Scroll && Scroll->IsLive() && Scroll->IsVisible() && FSlateApplication::IsInitialized())
    {
        const UWorld* World = GetWorld();
        // Scaling by frame time keeps the scroll speed independent of frame rate; without a world
        // the time is 0.
        const float Delta = UCommonInputSubsystem::ConvertAnalogToWheelDelta(InAnalogEvent.GetAnalogValue(), World ? World->GetDeltaSeconds() : 0.0f);
        if (Delta != 0.0f)
        {
            FSlateApplication::Get().SendMouseWheelToWidget(*Scroll, Delta);
        }
    }
    // The base class receives the event even when it has already scrolled the tooltip.
    return Super::NativeOnAnalogValueChanged(InGeometry, InAnalogEvent);
}

void UCourtWidgetBase::DisableInputDuringDovorAnimation(const UWidgetAnimation* InDovorFadeAnimation)
{
    const float Length = InDovorFadeAnimation ? InDovorFadeAnimation->GetLength() : 0.0f;
    // A null animation still blocks input for the padding time.
    UOstraInputFunctionLibrary::DisableInputForDuration(Length + DovorInputDelayPaddingSeconds);
}
