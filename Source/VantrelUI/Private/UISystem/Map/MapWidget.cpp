/*
 * Runs the world map screen: a box of tiles that can be panned and zoomed, with pins and text
 * labels laid over it. Analog input is stored when it arrives and applied in NativeTick, which
 * moves the box and the cursor. Each pan then collects the pins near the cursor in
 * SelectableMappins, where SelectedMappinIndex marks the chosen one; a label can be hovered only
 * when no pin is chosen. RefreshMappinsAndGetPlayerId rebuilds the pins by passing widgets from
 * UsedMappins through MappinCache and back.
 */
#include "UISystem/Map/MapWidget.h"
#include "Framework/WorldContextSubsystem.h"
#include "MapScreen/MapPinRules.h"
#include "MapScreen/MapScreenPins.h"
#include "MapScreen/MapViewRules.h"
#include "MappinSystemInterface.h"
#include "NavigationConfigSubsystem.h"
#include "MappinSource.h"
#include "Regions/RegionTypes.h"
#include "UISystem/Widgets/QSTiledImage.h"
#include "UISystem/Widgets/QSWorldMapTile.h"
#include "Content/DataTable.h"
#include "Content/Texture2D.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/CommonInputSubsystem.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanel.h"
#include "UI/CanvasPanelSlot.h"
#include "UI/Image.h"
#include "UI/NavigationConfig.h"
#include "UI/SizeBox.h"
#include "UI/UniformGridPanel.h"
#include "UI/UniformGridSlot.h"

#include <algorithm>

QS_DECLARE_LOG_CATEGORY(LogMapWidget);
QS_DEFINE_LOG_CATEGORY(LogMapWidget, Log);

QS_IMPLEMENT_CLASS(UMapMappin, "VantrelUI")
QS_IMPLEMENT_CLASS(UMapLabel, "VantrelUI", [](auto& C) { QS_PROPERTY(C, HoveredZ); })
QS_IMPLEMENT_CLASS(UMapLegendWidget, "VantrelUI")
QS_IMPLEMENT_CLASS(UMapSidePanelWidget, "VantrelUI")
QS_IMPLEMENT_CLASS(UMapWidget, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, FastTravelEnabled);
    QS_BIND_WIDGET_OPTIONAL(C, MapCanvas);
    QS_PROPERTY(C, MapTiles);
    QS_PROPERTY(C, MappinClass);
    QS_PROPERTY(C, MapLabelClasses);
    QS_PROPERTY(C, ZoomToLabelScale);
    QS_PROPERTY(C, SnapToMappinRadius);
    QS_PROPERTY(C, OriginalMapSize);
    QS_PROPERTY(C, MinDistrictLabelVisibilityZoom);
    QS_PROPERTY(C, ControllerStickDeadZone);
    QS_PROPERTY(C, GamepadMovementSpeed);
    QS_PROPERTY(C, GamepadZoomSpeed);
    QS_PROPERTY(C, MovementAcceleration);
    QS_PROPERTY(C, MaxMovementSpeed);
    QS_PROPERTY(C, GamepadMovementSpeedMultiplierCurve);
    QS_PROPERTY(C, InitialNewMappinAnimationDelay);
    QS_PROPERTY(C, EachNewMappinAnimationDelay);
})

namespace
{
UMappinSystemInterface* MapWidgetMappins(const UWidget& Widget)
{
    return GetSubsystem<UMappinSystemInterface>(&Widget);
}

UNavigationConfigSubsystem* MapWidgetNavigation(const UWidget& Widget)
{
    const UWorld* World = Widget.GetWorld();
    return GetSubsystem<UNavigationConfigSubsystem>(World);
}

// A widget that does not sit in a canvas panel counts as level 0.
int32 MapWidgetZOrderOf(const UWidget* Widget)
{
    const auto* Slot = Widget ? Cast<UCanvasPanelSlot>(Widget->Slot) : nullptr;
    return Slot ? Slot->GetZOrder() : 0;
}

void MapWidgetPlaceInContainer(UWidget* Widget, UPanelWidget* Container)
{
    // A widget that already has a parent stays where it is, so recycled pins can pass through here
    // again without a second slot.
    if (Widget->GetParent() || !Container)
    {
        return;
    }
    if (auto* Slot = Cast<UCanvasPanelSlot>(Container->AddChild(Widget)))
    {
        Slot->SetAutoSize(true);
        // Anchors the widget by its centre, so that its render translation marks the middle of the
        // pin or label. Overlap tests and label hovering rely on this.
        Slot->SetAlignment(FVector2D(0.5, 0.5));
    }
}

// Compares by position in the enumeration, so the kinds from MainQuest to NanoPOIQuestStartAtNight
// must stay together. A value inserted between them is treated as a quest pin too.
bool IsMapWidgetQuestOrStartKind(EMappinType Type) { return uint8(Type) >= uint8(EMappinType::MainQuest) && uint8(Type) <= uint8(EMappinType::NanoPOIQuestStartAtNight); }
} // namespace

// --- the pin and the label ---

bool UMapMappin::IsTracked() const
{
    const UMappinSystemInterface* Mappins = MapWidgetMappins(*this);
    return Mappins && Mappins->IsTrackedMappin(GetMappinId());
}

void UMapMappin::Track()
{
    if (UMappinSystemInterface* Mappins = MapWidgetMappins(*this))
    {
        Mappins->SetTrackedMappin(GetMappinId());
    }
}

// The map position lives in the render translation, not in the canvas slot; PrepareMappin writes
// it.
FVector2D UMapMappin::GetMapPosition() const { return GetRenderTransform().Translation; }

// A missing controller, local player or input subsystem counts as not using the mouse.
bool UMapMappin::IsUsingMouse() const
{
    const APlayerController* Controller = GetOwningPlayer();
    const ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
    const auto* Input = Player ? Player->GetSubsystem<UCommonInputSubsystem>() : nullptr;
    return Input && Input->GetCurrentInputType() == ECommonInputType::MouseAndKeyboard;
}

void UMapMappin::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
    Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
    // Panning with a gamepad can slide pins under a resting mouse pointer. Without this check they
    // would report an enter that the player did not make.
    if (IsUsingMouse())
    {
        OnMappinMouseEnterDelegate.Broadcast(this);
    }
}

void UMapMappin::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
    Super::NativeOnMouseLeave(InMouseEvent);
    if (IsUsingMouse())
    {
        OnMappinMouseLeaveDelegate.Broadcast(this);
    }
}

void UMapLabel::SetLabelData(const FMapLabelRow& Row)
{
    LabelType = Row.Type;
    SetText(Row.LabelText);
    SetAllegiance(Row.Allegiance);
    // A label without a region, or whose row is not found, skips SetRegion and keeps what it had.
    if (const FRegionData* Region = Row.Region.IsNull() ? nullptr : Row.Region.GetRow<FRegionData>("UMapLabel::SetLabelData"))
    {
        SetRegion(FRegionData(*Region));
    }
}

FNavigationReply UMapLegendWidget::NativeOnNavigation(const FGeometry& InGeometry, const FNavigationEvent& InNavigationEvent, const FNavigationReply& InDefaultReply)
{
    // The legend sees the direction first; the reply itself is still the base class's decision.
    HandleNavigation(InNavigationEvent.GetNavigationType());
    return Super::NativeOnNavigation(InGeometry, InNavigationEvent, InDefaultReply);
}

// --- the screen: life ---

UMapWidget::UMapWidget() = default;

UMappinSystemInterface* UMapWidget::FindMappins() const { return MapWidgetMappins(*this); }

void UMapWidget::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    // D-pad up and down step through the side panel; left and right, the sticks and tab belong to the map.
    NavigationConfig = std::make_shared<FNavigationConfig>();
    NavigationConfig->bTabNavigation = false;
    NavigationConfig->bAnalogNavigation = false;
    NavigationConfig->AnalogNavigationHorizontalThreshold = 1.0f;
    NavigationConfig->AnalogNavigationVerticalThreshold = 1.0f;
    // Assigning the map replaces the default rules, so no other key navigates through
    // KeyEventRules.
    NavigationConfig->KeyEventRules = {{EKeys::Gamepad_DPad_Up, EUINavigation::Up}, {EKeys::Gamepad_DPad_Down, EUINavigation::Down}};
}

void UMapWidget::NativeOnActivated()
{
    Super::NativeOnActivated();
    // Labels are created once and kept, so their difficulty has to be brought up to date each time
    // the screen opens.
    for (const auto& [Label, Position] : Labels)
    {
        Label->UpdateDifficultyLevel();
    }
    if (UNavigationConfigSubsystem* Navigation = MapWidgetNavigation(*this); Navigation && NavigationConfig)
    {
        Navigation->PushNavigationConfig(NavigationConfig, ENavigationConfigPriority::Hub);
        // Remembers that the push took place, so that deactivation pops only a configuration that
        // was really pushed.
        bNavigationPushed = true;
    }
}

void UMapWidget::NativeOnDeactivated()
{
    Super::NativeOnDeactivated();
    for (const auto& [Id, Pin] : UsedMappins)
    {
        Pin->Cleanup();
    }
    if (bNavigationPushed)
    {
        if (UNavigationConfigSubsystem* Navigation = MapWidgetNavigation(*this))
        {
            Navigation->PopNavigationConfig(NavigationConfig);
        }
        // Cleared even when the subsystem is no longer there, so the next activation starts from a
        // clean state.
        bNavigationPushed = false;
    }
}

void UMapWidget::NativeDestruct()
{
    Super::NativeDestruct();
    // Moves the pins in use into MappinCache first, so that the loop below removes them from their
    // panel together with the idle ones.
    RecycleUsedMappins();
    for (const auto& [Id, Pin] : MappinCache)
    {
        if (IsValid(Pin))
        {
            Pin->RemoveFromParent();
        }
    }
    MappinCache.clear();
}

// --- view and navigation ---

float UMapWidget::GetCurrentZoom() const { return MapScreenPins::GetCurrentZoom(FindMappins()); }

// The overrides of the size box are the only record of the map size here; GetMapSize reads them
// back, so a change takes effect for calculations before the next layout.
void UMapWidget::SetMapSize(const FVector2D& Size)
{
    if (USizeBox* Box = GetMapSizeBox())
    {
        Box->SetWidthOverride(float(Size.X));
        Box->SetHeightOverride(float(Size.Y));
    }
}

FVector2D UMapWidget::GetMapSize() const
{
    const USizeBox* Box = GetMapSizeBox();
    return Box ? FVector2D(Box->GetWidthOverride(), Box->GetHeightOverride()) : FVector2D();
}

FVector2D UMapWidget::GetMapPosition() const
{
    const USizeBox* Box = GetMapSizeBox();
    const auto* Slot = Box ? Cast<UCanvasPanelSlot>(Box->Slot) : nullptr;
    return Slot ? Slot->GetPosition() : FVector2D();
}

// Measures the canvas that holds the size box, which is the window through which the larger map is
// seen.
FVector2D UMapWidget::GetMapVisibleSize() const
{
    const USizeBox* Box = GetMapSizeBox();
    const auto* Canvas = Box ? Cast<UCanvasPanel>(Box->GetParent()) : nullptr;
    return Canvas ? Canvas->GetCachedGeometry().GetLocalSize() : FVector2D();
}

// Taken from the last layout pass, so it has no useful value before the widget was first laid out.
FVector2D UMapWidget::GetMapCachedHalfSize() const { return GetCachedGeometry().GetLocalSize() * 0.5; }

FVector2D UMapWidget::GetGamepadCursorPosition() const
{
    const UCanvasPanelSlot* Cursor = GetGamepadCursorSlot();
    return Cursor ? Cursor->GetPosition() : FVector2D();
}

namespace
{
// Takes a new snapshot on each call, so the rules work with the size and position as they are
// after earlier steps of the same frame.
FMapViewGeometry MapWidgetView(const UMapWidget& Map)
{
    return {Map.GetMapSize(), Map.GetMapPosition(), Map.GetMapCachedHalfSize(), Map.GetMapVisibleSize(), Map.GetGamepadCursorPosition()};
}
} // namespace

FVector2D UMapWidget::LocalToMapPosition(const FVector2D& LocalPosition) const { return MapViewRules::LocalToMapPosition(MapWidgetView(*this), LocalPosition); }

FVector2D UMapWidget::GetGamepadCursorMapPosition() const { return MapViewRules::GetCursorMapPosition(MapWidgetView(*this)); }

// Position is both input and output: the caller gets back the clamped value, even when there is no
// slot to move.
void UMapWidget::SetMapPosition(FVector2D& Position)
{
    Position = MapViewRules::ClampToPanLimit(MapWidgetView(*this), Position);
    USizeBox* Box = GetMapSizeBox();
    if (auto* Slot = Box ? Cast<UCanvasPanelSlot>(Box->Slot) : nullptr)
    {
        Slot->SetPosition(Position);
    }
}

// Zooms by a relative step and keeps the map steady around ZoomPoint. A ZoomSpeed of 0.1 at zoom 2
// asks for 1.1 * 2 = 2.2, and a negative value zooms out.
void UMapWidget::Zoom(float ZoomSpeed, FVector2D ZoomPoint)
{
    UMappinSystemInterface* Mappins = FindMappins();
    const float OldZoom = MapScreenPins::GetCurrentZoom(Mappins);
    MapScreenPins::SetCurrentZoom(Mappins, (ZoomSpeed + 1.0f) * OldZoom);
    // Read back instead of reusing the requested value, so that the map size follows the level
    // that was actually stored.
    const float NewZoom = MapScreenPins::GetCurrentZoom(Mappins);
    SetMapSize(OriginalMapSize * double(NewZoom));
    if (USizeBox* Box = GetMapSizeBox())
    {
        // Recomputes the desired sizes now instead of waiting for the next layout pass.
        Box->ForceLayoutPrepass();
    }
    const FVector2D Position = GetMapPosition();
    const FVector2D Offset = GetMapCachedHalfSize() + Position;
    FVector2D Zoomed = MapViewRules::GetZoomedMapPosition(Position, ZoomPoint, Offset, OldZoom, NewZoom);
    // Has to follow SetMapSize, because the pan limit is worked out from the current map size.
    SetMapPosition(Zoomed);
    RefreshAndGetPlayerPosition();
}

FReply UMapWidget::NativeOnAnalogValueChanged(const FGeometry& InGeometry, const FAnalogInputEvent& InAnalogEvent)
{
    // Small deflections go to the base class and leave the pending slots untouched.
    if (!MapViewRules::IsAnalogValueHandled(InAnalogEvent.GetAnalogValue(), ControllerStickDeadZone))
    {
        return Super::NativeOnAnalogValueChanged(InGeometry, InAnalogEvent);
    }
    const FKey Key = InAnalogEvent.GetKey();
    // The right stick and both triggers share one slot, so the last of them to report before a
    // tick decides the zoom.
    FPendingAnalog* Pending = Key == EKeys::Gamepad_LeftX   ? &PendingHorizontal
                              : Key == EKeys::Gamepad_LeftY ? &PendingVertical
                              : Key == EKeys::Gamepad_RightY || Key == EKeys::Gamepad_RightTriggerAxis || Key == EKeys::Gamepad_LeftTriggerAxis
                                  ? &PendingZoom
                                  : nullptr;
    if (!Pending)
    {
        return Super::NativeOnAnalogValueChanged(InGeometry, InAnalogEvent);
    }
    // Only the newest event per slot survives until the tick. Several events in one frame
    // therefore cause one step, scaled by the tick's frame time, and the speed does not depend on
    // how often the device reports.
    Pending->bPending = true;
    Pending->Event = InAnalogEvent;
    return FReply::Handled();
}

void UMapWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
    Super::NativeTick(MyGeometry, InDeltaTime);
    if (const UUniformGridPanel* Tiles = GetTileContainer())
    {
        for (UWidget* Child : Tiles->GetAllChildren())
        {
            if (auto* Tile = Cast<UQSWorldMapTile>(Child))
            {
                Tile->UpdateMipStreaming();
            }
        }
    }
    for (FPendingAnalog* Pan : {&PendingHorizontal, &PendingVertical})
    {
        if (Pan->bPending)
        {
            // Each event is used up by one tick; a held stick moves the map on only as long as new
            // events arrive.
            Pan->bPending = false;
            GamepadPan(Pan->Event, InDeltaTime);
        }
    }
    if (PendingZoom.bPending)
    {
        PendingZoom.bPending = false;
        GamepadZoom(InDeltaTime);
    }
}

float UMapWidget::GetStickFactor(const FAnalogInputEvent& Event, float DeltaTime) const
{
    // Evaluates the curve on the size of the deflection, so both directions respond alike. The
    // callers bring the sign back with the raw analog value.
    return GamepadMovementSpeedMultiplierCurve.GetRichCurveConst()->Eval(std::abs(Event.GetAnalogValue()), 0.0f) * DeltaTime;
}

void UMapWidget::GamepadPan(const FAnalogInputEvent& Event, float DeltaTime)
{
    // With a curve value of 2, a frame of 0.02 seconds, a deflection of -0.5 and a speed of 1000,
    // the amount is 2 * 0.02 * -0.5 * 1000 = -20 units.
    const double Amount = double(GetStickFactor(Event, DeltaTime)) * Event.GetAnalogValue() * CurrentStickSpeed;
    // Stick up is positive while canvas Y grows downwards, hence the minus.
    const FVector2D Motion = Event.GetKey() == EKeys::Gamepad_LeftX ? FVector2D(Amount, 0.0) : FVector2D(0.0, -Amount);
    // A step can move the cursor, the map or both; the rules return the new position of each.
    const FMapPanStep Step = MapViewRules::GetGamepadPanStep(MapWidgetView(*this), Motion);
    if (UCanvasPanelSlot* Cursor = GetGamepadCursorSlot())
    {
        Cursor->SetPosition(Step.CursorPosition);
    }
    FVector2D Position = Step.MapPosition;
    SetMapPosition(Position);
    // Updated after the move, so the new speed counts from the next pan step on.
    CurrentStickSpeed = MapViewRules::GetNextStickSpeed(CurrentStickSpeed, MovementAcceleration, MaxMovementSpeed);
    // Cursor and map have moved against each other, so another pin may now be the nearest.
    TrySelectMappinClosestToCursor();
}

void UMapWidget::GamepadZoom(float DeltaTime)
{
    const FAnalogInputEvent& Event = PendingZoom.Event;
    // Triggers report no negative values, so the key has to tell the zoom direction for them.
    const float Step = MapViewRules::GetGamepadZoomStep(GetStickFactor(Event, DeltaTime), Event.GetAnalogValue(),
                                                        Event.GetKey() == EKeys::Gamepad_LeftTriggerAxis, GamepadZoomSpeed);
    // The cursor position is measured from the centre of the screen; adding the half size turns it
    // into a point measured from the top left corner.
    Zoom(Step, GetMapCachedHalfSize() + GetGamepadCursorPosition());
}

// --- pins ---

void UMapWidget::RecycleUsedMappins()
{
    for (const auto& [Id, Pin] : UsedMappins)
    {
        if (!IsValid(Pin))
        {
            continue;
        }
        // The pin stays in its panel, merely collapsed, so that a pin needed again in the same
        // refresh does not have to be added anew.
        Pin->SetVisibility(ESlateVisibility::Collapsed);
        // Filed under the identifier it last showed, so that the same mappin can get its own
        // widget back.
        MappinCache[Pin->GetMappinId()] = Pin;
        // Called for each recycled pin, selected or not, so that none carries a selected look over
        // to its next mappin.
        OnMappinDeselected(Pin);
    }
    UsedMappins.clear();
}

bool UMapWidget::PassesSelectedTrackedCheck(const UMapMappin& Pin) const
{
    const UMappinSystemInterface* Mappins = FindMappins();
    const FMappinInstanceId Id = Pin.GetMappinId();
    const EMappinType Type = Mappins ? Mappins->GetMappinInstanceType(Id) : EMappinType::None;
    // Without the mappin system the rule is asked with type and state None.
    return MapScreenPins::PassesFilterRule(Mappins, Id, Type, Mappins ? Mappins->GetMappinInstanceState(Id) : EMappinState::None, FastTravelEnabled);
}

// Rebuilds the pins in three passes: areas, ordinary pins, quest pins. NextPinZOrder rises with
// each pin that has no fixed level, so later passes are drawn above earlier ones. The player's
// identifier is returned, or a default one when no player mappin exists.
FMappinInstanceId UMapWidget::RefreshMappinsAndGetPlayerId()
{
    FMappinInstanceId PlayerId;
    UMappinSystemInterface* Mappins = FindMappins();
    if (UMapMappin* Selected = GetSelectedMappin();
        Selected && Selected->IsTracked() && Mappins && !Mappins->IsAnyMappinTracked() && !PassesSelectedTrackedCheck(*Selected))
    {
        DeselectMappin(Selected);
    }
    // Must come before the passes below, which take their widgets from the cache this fills.
    RecycleUsedMappins();
    NextPinZOrder = 1;
    if (!Mappins)
    {
        return PlayerId;
    }
    Mappins->UpdatePlayerMappin();
    std::vector<FMappinInstanceId> Ids(Mappins->GetMappinInstancesForTarget(EMappinTarget::WorldMap).begin(),
                                       Mappins->GetMappinInstancesForTarget(EMappinTarget::WorldMap).end());
    // The set has no order of its own: identifier order keeps the stacking the same from refresh to refresh.
    std::sort(Ids.begin(), Ids.end());
    // The counter hands out at most one level per identifier, so with ten mappins it uses 1 to 10
    // at most. The fixed levels are derived from the same count.
    const FMapPinZOrders Fixed = MapPinRules::GetFixedZOrders(int32(Ids.size()));
    ZOrders = {Fixed.Player, Fixed.UserMarker, Fixed.Tracked, Fixed.HoveredLabel, Fixed.Tooltip};
    std::vector<FMappinInstanceId> HeldBack;
    for (const FMappinInstanceId Id : Ids)
    {
        // Areas are prepared at once and get the lowest levels, so that their wide images do not
        // cover the point pins.
        Mappins->IsAreaMappinInstance(Id) ? PrepareMappin(Id) : HeldBack.push_back(Id);
    }
    std::vector<FMappinInstanceId> QuestPins;
    for (const FMappinInstanceId Id : HeldBack)
    {
        const EMappinType Type = Mappins->GetMappinInstanceType(Id);
        if (IsMapWidgetQuestOrStartKind(Type))
        {
            QuestPins.push_back(Id);
            continue;
        }
        PrepareMappin(Id);
        if (Type == EMappinType::Player)
        {
            // Recorded whether or not PrepareMappin found the pin fit to be shown.
            PlayerId = Id;
        }
    }
    for (const FMappinInstanceId Id : QuestPins)
    {
        PrepareMappin(Id);
    }
    // What is left in the cache was not needed this time. These widgets leave the panel but stay
    // cached, and AcquireMappinWidget puts them back into the container when they are reused.
    for (const auto& [Id, Pin] : MappinCache)
    {
        if (IsValid(Pin))
        {
            Pin->RemoveFromParent();
        }
    }
    PlayNewMappinAnimations();
    return PlayerId;
}

// Looks for a widget in three places: the one that last showed this identifier, then the first
// valid one in the cache, then a newly created one. Returns null if no class is set or creation
// fails. A mappin prepared later may find its own widget already taken and falls back in the same
// way.
UMapMappin* UMapWidget::AcquireMappinWidget(FMappinInstanceId Id)
{
    UMapMappin* Pin = nullptr;
    if (const auto Found = MappinCache.find(Id); Found != MappinCache.end() && IsValid(Found->second))
    {
        Pin = Found->second;
        // Taken out of the cache so that the same widget cannot be handed out twice in one
        // refresh.
        MappinCache.erase(Found);
        Pin->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
        // The widget returns to the same mappin, so an animation still running may finish; Cleanup
        // would reset the pin in the middle of it.
        if (!Pin->IsPlayingNewMappinAnimation())
        {
            Pin->Cleanup();
        }
    }
    else
    {
        // The step expression erases the entry just examined before the condition is tested again.
        // Invalid entries are dropped on the way, and the entry that supplied the pin is gone when
        // the loop ends.
        for (auto First = MappinCache.begin(); !Pin && First != MappinCache.end(); First = MappinCache.erase(First))
        {
            if (IsValid(First->second))
            {
                Pin = First->second;
                Pin->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
                Pin->Cleanup();
            }
        }
        if (!Pin && MappinClass)
        {
            Pin = Cast<UMapMappin>(CreateWidgetOfClass(GetOwningPlayer(), MappinClass.Get(), UMapMappin::StaticClass()));
        }
    }
    if (Pin)
    {
        MapWidgetPlaceInContainer(Pin, GetMappinContainer());
    }
    return Pin;
}

// Shows one mappin: gets a widget, then sets its level, events, position and area size. The mappin
// system must exist, which the refresh checks before its passes.
void UMapWidget::PrepareMappin(FMappinInstanceId MappinInstanceId)
{
    UMappinSystemInterface* Mappins = FindMappins();
    if (!MapScreenPins::ShouldShowOnWorldMap(Mappins, MappinInstanceId, FastTravelEnabled, this))
    {
        return;
    }
    UMapMappin* Pin = AcquireMappinWidget(MappinInstanceId);
    if (!Pin)
    {
        return;
    }
    const EMappinType Type = Mappins->GetMappinInstanceType(MappinInstanceId);
    int32 ZOrder = 0;
    // The order of the cases matters: a user marker that is also tracked gets the user marker
    // level, not the tracked one.
    if (Type == EMappinType::User)
    {
        ZOrder = ZOrders.UserMarker;
    }
    else if (Type == EMappinType::Player)
    {
        ZOrder = ZOrders.Player;
    }
    else if (Mappins->IsTrackedMappin(MappinInstanceId))
    {
        ZOrder = ZOrders.Tracked;
    }
    else
    {
        // Only pins without a fixed level use up a number, so the counter has no gaps.
        ZOrder = NextPinZOrder++;
    }
    if (auto* Slot = Cast<UCanvasPanelSlot>(Pin->Slot))
    {
        Slot->SetZOrder(ZOrder);
    }
    UsedMappins[MappinInstanceId] = Pin;
    Pin->SetMappinId(MappinInstanceId);
    // A recycled widget may still be bound from its last use. Removing before adding keeps one
    // hover from being reported twice.
    Pin->OnMappinMouseEnterDelegate.RemoveAll(this);
    Pin->OnMappinMouseLeaveDelegate.RemoveAll(this);
    Pin->OnMappinMouseEnterDelegate.AddUObject(this, &UMapWidget::OnMappinMouseEnter);
    Pin->OnMappinMouseLeaveDelegate.AddUObject(this, &UMapWidget::OnMappinMouseLeave);
    const FVector Location = Mappins->GetMappinInstanceLocation(MappinInstanceId);
    // Height is dropped; the map is a plain view from above.
    Pin->SetRenderTranslation(WorldToMapPosition(FVector2D(Location.X, Location.Y)));
    if (Type == EMappinType::User)
    {
        CustomMappin = Pin;
    }
    else if (Type == EMappinType::Player)
    {
        Pin->ForceLayoutPrepass();
    }
    // Only circular areas are sized here; another area shape keeps the image size it has.
    if (const auto* Circle = Mappins->IsAreaMappinInstance(MappinInstanceId) ? Cast<UCircleMappinAreaType>(Mappins->GetMappinInstanceArea(MappinInstanceId)) : nullptr)
    {
        if (UImage* Area = Pin->GetAreaImage())
        {
            // The radius is converted to map units before doubling: one that maps to 30 units
            // gives an image of 60 by 60.
            const double Diameter = 2.0 * double(WorldToMapDistance(Circle->Radius));
            Area->SetDesiredSizeOverride(FVector2D(Diameter, Diameter));
        }
    }
    // Only queued here; the pin is marked as seen when PlayNewMappinAnimations starts its
    // animation.
    if (!MapScreenPins::IsPreviouslySeen(Mappins, MappinInstanceId) && MapScreenPins::IsAnimatedWhenFirstSeen(Type))
    {
        NewMappins.push_back({Location, Pin});
    }
}

void UMapWidget::PlayNewMappinAnimations()
{
    const APlayerController* Controller = GetOwningPlayer();
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    // The zero vector is only a placeholder: without a pawn the rules below receive a null pointer
    // instead of this location.
    const FVector PawnLocation = Pawn ? Pawn->GetActorLocation() : FVector::ZeroVector();
    std::vector<FVector> Locations;
    Locations.reserve(NewMappins.size());
    for (const FNewMappin& New : NewMappins)
    {
        // Locations keeps the order of NewMappins, so the index in Animation.Pin fits both lists.
        Locations.push_back(New.Location);
    }
    UMappinSystemInterface* Mappins = FindMappins();
    for (const FNewMapPinAnimation& Animation :
         MapPinRules::GetNewPinAnimations(Locations, Pawn ? &PawnLocation : nullptr, InitialNewMappinAnimationDelay, EachNewMappinAnimationDelay))
    {
        UMapMappin* Pin = NewMappins[size_t(Animation.Pin)].Widget;
        Pin->PlayNewMappinAnimation(Animation.Delay);
        // Keeps the next refresh from queueing the same pin as new once more.
        MapScreenPins::MarkPreviouslySeen(Mappins, Pin->GetMappinId());
    }
    NewMappins.clear();
}

// --- selection ---

bool UMapWidget::Overlaps(const UMapMappin* A, const UMapMappin* B) const
{
    // Compares squared distances between pin centres, which saves a square root; pins exactly at
    // the limit do not overlap.
    return IsValid(A) && IsValid(B) && (A->GetMapPosition() - B->GetMapPosition()).SizeSquared() < MapPinRules::OverlapDistanceSquared;
}

UMapMappin* UMapWidget::GetSelectedMappin() const
{
    // The index may lie outside the list after entries were removed, or be negative before the
    // first choice; both mean that nothing is selected.
    return SelectedMappinIndex >= 0 && SelectedMappinIndex < int32(SelectableMappins.size()) ? SelectableMappins[size_t(SelectedMappinIndex)] : nullptr;
}

// Tells the old and the new pin about a change of selection. The caller must fetch Previous before
// it touches the list or the index, since afterwards GetSelectedMappin already gives the new
// answer.
void UMapWidget::UpdateSelection(UMapMappin* Previous)
{
    UMapMappin* Current = GetSelectedMappin();
    if (Current == Previous)
    {
        return;
    }
    if (IsValid(Previous))
    {
        OnMappinDeselected(Previous);
    }
    if (IsValid(Current))
    {
        OnMappinSelected(Current);
    }
    SelectedMappinIndex = SelectableMappins.empty() ? 0 : std::clamp(SelectedMappinIndex, 0, int32(SelectableMappins.size()) - 1);
}

// Rebuilds the list of selectable pins around the gamepad cursor and returns the offset reported
// by the choice.
FVector2D UMapWidget::TrySelectMappinClosestToCursor()
{
    UMapMappin* Previous = GetSelectedMappin();
    const UMappinSystemInterface* Mappins = FindMappins();
    std::vector<UMapMappin*> Pins;
    std::vector<FMapPinCandidate> Candidates;
    for (const auto& [Id, Pin] : UsedMappins)
    {
        if (IsValid(Pin))
        {
            // Pins and Candidates grow together, so the indices the rules return for candidates
            // also pick the right widgets.
            Pins.push_back(Pin);
            Candidates.push_back({Pin->GetMapPosition(), MapWidgetZOrderOf(Pin), Mappins && Mappins->GetMappinInstanceType(Id) == EMappinType::User});
        }
    }
    const FMapPinChoice Choice = MapPinRules::ChoosePinUnderCursor(Candidates, GetGamepadCursorMapPosition(), SnapToMappinRadius);
    IsUserMappinInRange = Choice.bUserMarkerInRange;
    SelectableMappins.clear();
    for (const int32 Index : Choice.Selectable)
    {
        SelectableMappins.push_back(Pins[size_t(Index)]);
    }
    // A negative index means that nothing was chosen so far; the first entry of the list is taken.
    if (SelectedMappinIndex < 0 && !SelectableMappins.empty())
    {
        SelectedMappinIndex = 0;
    }
    UpdateSelection(Previous);
    // Pins have priority: labels are examined only when no pin is selected, and a label hovered
    // before is released as soon as a pin takes over.
    if (!GetSelectedMappin())
    {
        SelectLabelUnderCursor();
    }
    else if (SelectedLabel)
    {
        SelectedLabel->OnCursorLeave();
        SelectedLabel = nullptr;
    }
    return Choice.Offset;
}

void UMapWidget::SelectSelectableMappin(int32 SelectableMappinIndex)
{
    UMapMappin* Previous = GetSelectedMappin();
    // Requests beyond either end stop at the edge: with three pins, 5 becomes 2 and -1 becomes 0.
    SelectedMappinIndex = SelectableMappins.empty() ? 0 : std::clamp(SelectableMappinIndex, 0, int32(SelectableMappins.size()) - 1);
    UpdateSelection(Previous);
}

void UMapWidget::ClearSelectableMappins()
{
    UMapMappin* Previous = GetSelectedMappin();
    SelectableMappins.clear();
    // The list is empty now, so a pin selected before gets its deselection here.
    UpdateSelection(Previous);
}

void UMapWidget::DeselectMappin(UMapMappin* Mappin)
{
    UMapMappin* Previous = GetSelectedMappin();
    bool bSelectedRemoved = false;
    // Runs from back to front, because erasing shifts only the entries behind Index. Those still
    // to be visited keep their places, and the comparison with SelectedMappinIndex stays correct.
    for (int32 Index = int32(SelectableMappins.size()) - 1; Index >= 0; --Index)
    {
        UMapMappin* Entry = SelectableMappins[size_t(Index)];
        // Pins lying on top of the given one are removed along with it.
        if (Entry == Mappin || Overlaps(Entry, Mappin))
        {
            bSelectedRemoved = bSelectedRemoved || Index == SelectedMappinIndex;
            SelectableMappins.erase(SelectableMappins.begin() + Index);
        }
    }
    if (bSelectedRemoved)
    {
        UpdateSelection(Previous);
    }
}

void UMapWidget::OnMappinMouseEnter(UMapMappin* Mappin)
{
    SelectableMappins.push_back(Mappin);
    // Pins stacked on the hovered one join the list after it, where SelectSelectableMappin can
    // reach them by index.
    for (const auto& [Id, Pin] : UsedMappins)
    {
        if (Pin != Mappin && Overlaps(Pin, Mappin))
        {
            SelectableMappins.push_back(Pin);
        }
    }
    OnMappinSelected(Mappin);
}

FVector2D UMapWidget::GetSelectedMappinViewPosition() const
{
    const UMapMappin* Selected = GetSelectedMappin();
    if (!Selected || !MapCanvas)
    {
        return {};
    }
    const FGeometry Canvas = MapCanvas->GetCachedGeometry();
    const FVector2D Local = Canvas.AbsoluteToLocal(Selected->GetCachedGeometry().GetAbsolutePosition());
    const FVector2D Size = Canvas.GetLocalSize();
    // Gives the position as a share of the canvas: 480 units across a width of 1920 is 0.25. A
    // canvas not laid out yet has size 0 and yields 0 instead of a division by zero.
    return {Size.X != 0.0 ? Local.X / Size.X : 0.0, Size.Y != 0.0 ? Local.Y / Size.Y : 0.0};
}

// --- labels ---

void UMapWidget::CreateLabels()
{
    const UMappinSystemInterface* Mappins = FindMappins();
    // Creates the labels only while there are none; later calls just place them again. If the
    // system was missing, the next call tries once more.
    if (Labels.empty() && Mappins)
    {
        std::vector<FMapLabelRow> Rows;
        Mappins->GetMapLabels(Rows);
        for (const FMapLabelRow& Row : Rows)
        {
            const auto Class = MapLabelClasses.find(Row.Type);
            // A label type without a widget class is left out.
            if (Class == MapLabelClasses.end() || !Class->second)
            {
                continue;
            }
            auto* Label = Cast<UMapLabel>(CreateWidgetOfClass(GetOwningPlayer(), Class->second.Get(), UMapLabel::StaticClass()));
            if (!Label)
            {
                continue;
            }
            Label->SetLabelData(Row);
            MapWidgetPlaceInContainer(Label, GetMappinContainer());
            // The world position is kept with the label so that RefreshLabelPositions can place it
            // again.
            Labels[Label] = Row.WorldPosition;
        }
    }
    RefreshLabelPositions();
}

void UMapWidget::RefreshLabelPositions()
{
    const UMappinSystemInterface* Mappins = FindMappins();
    // The scale follows the normalised zoom, while the visibility limit below is compared with the
    // actual zoom level.
    const float Scale = ZoomToLabelScale.GetRichCurveConst()->Eval(MapScreenPins::GetNormalisedZoom(Mappins), 0.0f);
    const float Zoom = MapScreenPins::GetCurrentZoom(Mappins);
    for (const auto& [Label, WorldPosition] : Labels)
    {
        // Region labels keep their visibility at every zoom. The others collapse below the limit:
        // with a limit of 0.5 they are hidden at 0.49 and shown at 0.5.
        if (Label->GetLabelType() != EMapLabelType::Region)
        {
            Label->SetVisibility(Zoom < MinDistrictLabelVisibilityZoom ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
        }
        Label->SetRenderTranslation(WorldToMapPosition(WorldPosition));
        // The level comes from the last pin refresh and changes with the number of mappins, so it
        // is handed on each time.
        Label->HoveredZ = ZOrders.HoveredLabel;
        Label->SetRenderScale(FVector2D(Scale, Scale));
    }
}

void UMapWidget::SelectLabelUnderCursor()
{
    UMapLabel* Previous = SelectedLabel;
    SelectedLabel = nullptr;
    const FVector2D Cursor = GetGamepadCursorMapPosition();
    const double RadiusSquared = double(SnapToMappinRadius) * SnapToMappinRadius;
    for (const auto& [Label, WorldPosition] : Labels)
    {
        if (!Label->HandlesHover())
        {
            continue;
        }
        const FVector2D Centre = Label->GetRenderTransform().Translation;
        const FVector2D Half = Label->GetCachedGeometry().GetLocalSize() * 0.5;
        // Measures the distance from the cursor to the edge of the label's box, which is 0 inside
        // it. With a centre at 500, a half width of 100 and the cursor at 630, DX is 130 - 100 =
        // 30; with a DY of 40 the squared distance is 2500, so the label is hit when the radius is
        // above 50.
        const double DX = std::max(std::abs(Cursor.X - Centre.X) - Half.X, 0.0);
        const double DY = std::max(std::abs(Cursor.Y - Centre.Y) - Half.Y, 0.0);
        if (DX * DX + DY * DY < RadiusSquared)
        {
            SelectedLabel = Label;
            // Resting on the same label must not trigger its enter reaction again.
            if (Label != Previous)
            {
                Label->OnCursorEnter();
            }
            // The first label within reach wins, in the order of the container, even if another is
            // nearer.
            break;
        }
    }
    // The old label is left after the new one was entered, or when the cursor is over none.
    if (Previous && Previous != SelectedLabel)
    {
        Previous->OnCursorLeave();
    }
}

// --- tiles ---

void UMapWidget::LoadMapTiles()
{
    UUniformGridPanel* Grid = GetTileContainer();
    if (!Grid)
    {
        return;
    }
    // Creates one tile widget per texture but assigns no image yet; FillMapTiles does that later
    // through MapTileWidgets.
    for (const TSoftObjectPtr<UTexture2D>& Texture : MapTiles)
    {
        const std::optional<FIntPoint> Cell = UQSTiledImage::ParseTileCell(Texture.GetAssetName());
        if (!Cell)
        {
            QS_LOG(LogMapWidget, Warning, "%s: map tile %s does not end in _X_Y with two whole numbers; skipped", GetName().c_str(),
                   Texture.ToSoftObjectPath().ToString().c_str());
            continue;
        }
        auto* Tile = NewObject<UQSWorldMapTile>(this);
        MapTileWidgets[*Cell] = Tile;
        // The grid takes the row before the column: a texture named Map_3_1 has X 3 and Y 1 and
        // lands in row 1, column 3.
        if (UUniformGridSlot* Placement = Grid->AddChildToUniformGrid(Tile, Cell->Y, Cell->X))
        {
            Placement->SetHorizontalAlignment(EHorizontalAlignment::HAlign_Fill);
            Placement->SetVerticalAlignment(EVerticalAlignment::VAlign_Fill);
        }
    }
}

void UMapWidget::FillMapTiles()
{
    for (const TSoftObjectPtr<UTexture2D>& Texture : MapTiles)
    {
        const std::optional<FIntPoint> Cell = UQSTiledImage::ParseTileCell(Texture.GetAssetName());
        // An unreadable name and a cell without a widget both end up as end(), so one check below
        // covers them.
        const auto Tile = Cell ? MapTileWidgets.find(*Cell) : MapTileWidgets.end();
        if (Tile != MapTileWidgets.end() && IsValid(Tile->second))
        {
            Tile->second->SetBrushFromLazyTexture(Texture, false);
        }
    }
}

void UMapWidget::ClearMapTiles()
{
    // Replaces the images with an empty reference but keeps the widgets in the grid, so
    // FillMapTiles can fill them again without another LoadMapTiles.
    for (const auto& [Cell, Tile] : MapTileWidgets)
    {
        if (IsValid(Tile))
        {
            Tile->SetBrushFromLazyTexture(TSoftObjectPtr<UTexture2D>(), false);
        }
    }
}
