#pragma once
// The world map screen, a hub page: the map picture of streamed tiles, the pins the mappin service shows on the map
// and the region and village labels, panned and zoomed with the mouse (the screen's layout calls the operations
// below) and the gamepad (analog input, applied once a tick). The layout gives the widgets the screen works on and
// converts world positions to map positions; the screen's rules are MapViewRules and MapPinRules. Game thread only.
#include "Content/Curves.h"
#include "MappinInstance.h"
#include "MappinTypes.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "UI/UserWidget.h"
#include "Input/InputEvents.h"

#include <map>
#include <memory>
#include <vector>

class FNavigationConfig;
class UCanvasPanel;
class UCanvasPanelSlot;
class UImage;
class UMappinSystemInterface;
class UPanelWidget;
class UQSWorldMapTile;
class USizeBox;
class UTexture2D;
class UUniformGridPanel;
struct FRegionData;

// Tile cells in row-major order.
struct FMapTileCellLess
{
    bool operator()(const FIntPoint& A, const FIntPoint& B) const { return A.Y != B.Y ? A.Y < B.Y : A.X < B.X; }
};

class UMapMappin;
using FMapMappinEvent = TMulticastDelegate<void(UMapMappin*)>;

// A pin on the map; its looks are the layout's. The mouse's enter and leave are told to the screen while the player
// uses mouse and keyboard.
class UMapMappin : public UUserWidget
{
    QS_CLASS(UMapMappin, UUserWidget)
public:
    FMapMappinEvent OnMappinMouseEnterDelegate;
    FMapMappinEvent OnMappinMouseLeaveDelegate;

    // The layout's; the native part keeps the identifier and answers no animation, not tracked and no area image.
    virtual void SetMappinId(FMappinInstanceId InstanceId) { MappinId = InstanceId; }
    virtual FMappinInstanceId GetMappinId() const { return MappinId; }
    virtual void Cleanup() {}
    virtual void PlayNewMappinAnimation(float Delay) {}
    virtual bool IsPlayingNewMappinAnimation() const { return false; }
    virtual bool IsTracked() const;
    virtual void Track();
    virtual UImage* GetAreaImage() const { return nullptr; }
    // The pin's place on the map: its render translation.
    FVector2D GetMapPosition() const;

protected:
    void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
    void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

private:
    bool IsUsingMouse() const;
    FMappinInstanceId MappinId;
};

// A region, district or village name on the map; its looks are the layout's.
class UMapLabel : public UUserWidget
{
    QS_CLASS(UMapLabel, UUserWidget)
public:
    // The z-order it takes while hovered.
    int32 HoveredZ = 0;
    EMapLabelType GetLabelType() const { return LabelType; }
    // Takes the row: its kind, text, allegiance and, when the region row is found, the region.
    void SetLabelData(const FMapLabelRow& Row);
    virtual void SetText(const FText& Text) {}
    virtual void SetAllegiance(ERegionAllegiance Allegiance) {}
    virtual void SetRegion(const FRegionData& Region) {}
    virtual void UpdateDifficultyLevel() {}
    // Whether the cursor hovering it selects it; a label does unless its layout says otherwise.
    virtual bool HandlesHover() const { return true; }
    // The cursor came onto it or left it.
    virtual void OnCursorEnter() {}
    virtual void OnCursorLeave() {}

private:
    EMapLabelType LabelType = EMapLabelType::Region;
};

// The map's key: a designer's screen; the native part hands every navigation to the layout first.
class UMapLegendWidget : public UCommonActivatableWidget
{
    QS_CLASS(UMapLegendWidget, UCommonActivatableWidget)
public:
    virtual void HandleNavigation(EUINavigation Navigation) {}

protected:
    FNavigationReply NativeOnNavigation(const FGeometry& InGeometry, const FNavigationEvent& InNavigationEvent, const FNavigationReply& InDefaultReply) override;
};

class UMapSidePanelWidget : public UQSActivatableWidget
{
    QS_CLASS(UMapSidePanelWidget, UQSActivatableWidget)
};

class UMapWidget : public UQSActivatableWidget
{
    QS_CLASS(UMapWidget, UQSActivatableWidget)
public:
    UMapWidget();

    bool FastTravelEnabled = false;
    UCanvasPanel* MapCanvas = nullptr;
    std::map<FMappinInstanceId, UMapMappin*> UsedMappins;
    std::vector<TSoftObjectPtr<UTexture2D>> MapTiles;
    TSubclassOf<UMapMappin> MappinClass;
    std::map<EMapLabelType, TSubclassOf<UMapLabel>> MapLabelClasses;
    FRuntimeFloatCurve ZoomToLabelScale;
    std::map<FMappinInstanceId, UMapMappin*> MappinCache;
    float SnapToMappinRadius = 40.0f;
    FVector2D OriginalMapSize{4096.0, 4096.0};
    UMapMappin* CustomMappin = nullptr;
    float MinDistrictLabelVisibilityZoom = 1.0f;
    float ControllerStickDeadZone = 0.1f;
    float GamepadMovementSpeed = 800.0f;
    float GamepadZoomSpeed = 0.05f;
    float MovementAcceleration = 0.5f;
    float MaxMovementSpeed = 16.0f;
    bool IsUserMappinInRange = false;
    FRuntimeFloatCurve GamepadMovementSpeedMultiplierCurve;
    float InitialNewMappinAnimationDelay = 0.5f;
    float EachNewMappinAnimationDelay = 0.2f;
    UMapLabel* SelectedLabel = nullptr;
    std::map<UMapLabel*, FVector2D> Labels;
    std::map<FIntPoint, UQSWorldMapTile*, FMapTileCellLess> MapTileWidgets;
    std::vector<UMapMappin*> SelectableMappins;

    // --- the layout's widgets and conversions ---
    virtual USizeBox* GetMapSizeBox() const { return nullptr; }
    virtual UPanelWidget* GetMappinContainer() const { return nullptr; }
    virtual UUniformGridPanel* GetTileContainer() const { return nullptr; }
    virtual UCanvasPanelSlot* GetGamepadCursorSlot() const { return nullptr; }
    // A world position in the pin container's coordinates at the current map size, and a world distance so scaled.
    virtual FVector2D WorldToMapPosition(const FVector2D& WorldPosition) const { return WorldPosition; }
    virtual float WorldToMapDistance(float InDistance) const { return InDistance; }
    virtual FVector2D RefreshAndGetPlayerPosition() { return {}; }
    virtual void OnMappinSelected(UMapMappin* Mappin) {}
    virtual void OnMappinDeselected(UMapMappin* Mappin) {}

    // --- view and navigation ---
    // A relative zoom step (0.05: 5 % in) about the screen-local point, which stays over the same map point.
    void Zoom(float ZoomSpeed, FVector2D ZoomPoint);
    // Held to the panning limit; the held position is written back.
    void SetMapPosition(FVector2D& Position);
    void SetMapSize(const FVector2D& Size);
    FVector2D GetMapSize() const;
    FVector2D GetMapPosition() const;
    FVector2D GetMapVisibleSize() const;
    FVector2D GetMapCachedHalfSize() const;
    FVector2D LocalToMapPosition(const FVector2D& LocalPosition) const;
    FVector2D GetGamepadCursorMapPosition() const;
    FVector2D GetGamepadCursorPosition() const;
    float GetCurrentZoom() const;
    int32 GetTooltipZOrder() const { return ZOrders.Tooltip; }
    float GetCurrentStickSpeed() const { return CurrentStickSpeed; }
    const std::shared_ptr<FNavigationConfig>& GetNavigationConfig() const { return NavigationConfig; }

    // --- pins, selection and labels ---
    // Shows the pins the rules allow; answers the player's pin (0 for none).
    FMappinInstanceId RefreshMappinsAndGetPlayerId();
    void PrepareMappin(FMappinInstanceId MappinInstanceId);
    // Selects the pin nearest the gamepad cursor and answers the offset to it (meaningful only when one is taken).
    FVector2D TrySelectMappinClosestToCursor();
    void SelectSelectableMappin(int32 SelectableMappinIndex);
    void ClearSelectableMappins();
    void DeselectMappin(UMapMappin* Mappin);
    void OnMappinMouseEnter(UMapMappin* Mappin);
    void OnMappinMouseLeave(UMapMappin* Mappin) { DeselectMappin(Mappin); }
    UMapMappin* GetSelectedMappin() const;
    int32 GetSelectedMappinIndex() const { return SelectedMappinIndex; }
    int32 GetSelectableMappinCount() const { return int32(SelectableMappins.size()); }
    FVector2D GetSelectedMappinViewPosition() const;
    void CreateLabels();
    void RefreshLabelPositions();

    // --- tiles ---
    // One tile per entry of MapTiles in the cell its name ends in ("…_column_row"); a name without two whole numbers
    // is skipped with a warning.
    void LoadMapTiles();
    void FillMapTiles();
    void ClearMapTiles();

protected:
    void NativeOnInitialized() override;
    void NativeOnActivated() override;
    void NativeOnDeactivated() override;
    void NativeDestruct() override;
    void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
    FReply NativeOnAnalogValueChanged(const FGeometry& InGeometry, const FAnalogInputEvent& InAnalogEvent) override;
    // The pin service of the screen's game instance; null outside a game.
    UMappinSystemInterface* FindMappins() const;

private:
    struct FPendingAnalog
    {
        bool bPending = false;
        FAnalogInputEvent Event;
    };
    struct FNewMappin
    {
        FVector Location;
        UMapMappin* Widget = nullptr;
    };
    float GetStickFactor(const FAnalogInputEvent& Event, float DeltaTime) const;
    void GamepadPan(const FAnalogInputEvent& Event, float DeltaTime);
    void GamepadZoom(float DeltaTime);
    UMapMappin* AcquireMappinWidget(FMappinInstanceId Id);
    void RecycleUsedMappins();
    void PlayNewMappinAnimations();
    void UpdateSelection(UMapMappin* Previous);
    bool Overlaps(const UMapMappin* A, const UMapMappin* B) const;
    void SelectLabelUnderCursor();
    bool PassesSelectedTrackedCheck(const UMapMappin& Pin) const;

    struct FZOrderCounters
    {
        int32 Player = -1;
        int32 UserMarker = -1;
        int32 Tracked = -1;
        int32 HoveredLabel = -1;
        int32 Tooltip = -1;
    };
    float UserMarkerPenalty = 1500.0f;
    float CurrentStickSpeed = 1.0f;
    int32 NextPinZOrder = 1;
    FZOrderCounters ZOrders;
    FPendingAnalog PendingHorizontal;
    FPendingAnalog PendingVertical;
    FPendingAnalog PendingZoom;
    int32 SelectedMappinIndex = 0;
    std::vector<FNewMappin> NewMappins;
    std::shared_ptr<FNavigationConfig> NavigationConfig;
    bool bNavigationPushed = false;
};
