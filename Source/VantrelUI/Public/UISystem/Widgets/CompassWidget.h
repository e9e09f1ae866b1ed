#pragma once
// The HUD's compass: a strip that turns with the player's view, with heading marks and a pin for every map pin the
// mappin service hands the compass, placed by the pin's direction from the camera, faded at the strip's edges, faded
// and scaled by distance, held inside the strip when it may be clamped; markers over the world for the tracked
// quest's pins; and a mode (combat, restricted area, pin area) the layout restyles itself by.
//
// Fed by events: the mappin service's pins, positions, states and areas; the combat service's guards and attackers
// (through ICombatHUDSignals); the AI's count of the player's restricted areas; the quest journal's tracking; the
// user setting that shows tracked objectives.
// Pin widgets come from a pool that grows by 32 and are never made or destroyed per frame. Game thread only.
#include "Core/ScriptDelegate.h"
#include "Core/Guid.h"
#include "MappinTypes.h"
#include "OstraAIEvent.h"
#include "Object/SubclassOf.h"
#include "OstraSettingsTypes.h"
#include "UISystem/VantrelUITypes.h"
#include "UI/UserWidget.h"

#include <map>
#include <unordered_set>
#include <vector>

class ICombatHUDSignals;
class UCanvasPanel;
class UCompassHeadingWidget;
class UCompassPinWidget;
class UMappinSystemInterface;
class UOstraAIStub;
class UQuest;
enum class EOstraSettingChangeMode : uint8;

// What the compass keeps of one pin: the pin's record and which of its two kinds may show and show now.
struct FCompassPinStub
{
    enum EFlags : uint8
    {
        CompassEnabled = 1,
        CompassVisible = 2,
        SpatialEnabled = 4,
        SpatialVisible = 8,
    };
    bool Has(uint8 Flag) const { return (PinFlags & Flag) != 0; }
    void Set(uint8 Flag, bool bOn) { PinFlags = bOn ? uint8(PinFlags | Flag) : uint8(PinFlags & ~Flag); }

    FWidgetMappinStub Stub;
    uint8 PinFlags = 0;
    // The last projection of the marker's place to the viewport.
    FVector2D ScreenPosition;
};

class UCompassWidget : public UUserWidget
{
    QS_CLASS(UCompassWidget, UUserWidget)
public:
    // Pins added at once: the pool's first size and its growth.
    static constexpr int32 PinPoolStep = 32;
    // Markers float this far (world units) above the pin's place.
    static constexpr double SpatialMarkerHeight = 140.0;

    // The strip, and the full-screen layer of the world markers (bound from the layout).
    UCanvasPanel* PinContainer = nullptr;
    UCanvasPanel* SpatialPinContainer = nullptr;
    TSubclassOf<UCompassHeadingWidget> HeadingWidgetClass;
    TSubclassOf<UCompassPinWidget> MapPinWidgetClass;
    // The share of the strip, centred, that clamped pins stay inside (0 to 1).
    float ClampedMappinPositionPercentage = 1.0f;
    TScriptMulticastDelegate<void(ECompassMode CurrentMode)> OnCompassModeChanged;

    // The strip position of a world direction: its planar angle over a full turn, +X at 0.5, -Y at 0.25, +Y at 0.75,
    // -X at 1.0; a direction without planar length is (0, 0), at 0.75.
    static float DirectionVectorToCompassYaw(const FVector& InVector);
    // One minus the strip position of the owning player's view direction; 0 without a player.
    float GetPlayerYaw() const;
    // A pin's strip position seen from View with the player yaw Yaw: the direction from the pin to the view, turned
    // by the yaw, in [0, 1).
    static double ComputePinPosition(const FVector& View, const FVector& Pin, float Yaw);

    ECompassMode GetCurrentCompassMode() const;
    // Computes the mode and tells OnCompassModeChanged and BP_OnCompassModeUpdated, on every call.
    void UpdateCompassMode();

    // --- from the mappin service ---
    // Nothing for a pin neither tracked nor of a kind the compass shows. bInEnabled is not consulted.
    void AddPin(FMappinInstanceId InID, EMappinType InType, EMappinState InState, bool bInEnabled, const FVector& InPinLocation);
    void AddSpatialPin(FMappinInstanceId InID, EMappinType InType, EMappinState InState, bool bInEnabled, const FVector& InPinLocation);
    void RemovePin(FMappinInstanceId Id);
    void RemoveSpatialPin(FMappinInstanceId Id);
    void UpdatePinPosition(FMappinInstanceId Id, const FVector& Position);
    void UpdatePinState(FMappinInstanceId Id, EMappinType InType, EMappinState InState);
    void OnPinAreaEntered(FMappinInstanceId Id);
    void OnPinAreaLeft(FMappinInstanceId Id);

    // --- world markers ---
    // Adds a marker for every pin of the tracked quest not marked yet.
    void EnableSpatialMappins();
    // Nothing while the tracked-objectives setting is on; otherwise drops every marker.
    void DisableSpatialMappins();
    void OnSettingChanged(EOstraSetting InSetting, float InVal, EOstraSettingChangeMode InSettingChangeMode);
    // Every pin re-reads its state, so each finds again whether it belongs to the tracked quest.
    void OnQuestTracked(UQuest* Quest, const FGuid& Objective, bool bSilent);

    // --- from the combat service ---
    void OnAttackerRegistered(UOstraAIStub* Attacker, UOstraAIStub* Defender);
    void OnAttackerUnregistered(UOstraAIStub* Attacker, UOstraAIStub* Defender);
    // A guard may be listed more than once; ending removes every entry.
    void PreCombatSignal(UOstraAIStub* Guard);
    void PreCombatSignalAggressive(bool bState, UOstraAIStub* Guard);
    void PreCombatEnded(UOstraAIStub* Guard);
    // From the AI: an agent's count of entered restricted areas changed; the player's changes the mode.
    void OnRestrictedAreaEvent(UOstraAIStub* Recipient, FOstraAIEvent Event);

    // --- for the pins, the dump and tests ---
    const std::map<int64, FCompassPinStub>& GetPinStubs() const { return PinStubs; }
    const std::vector<UCompassHeadingWidget*>& GetHeadingWidgets() const { return SpawnedHeadingWidgets; }
    // The free pin widgets, and every pin widget the compass made.
    int32 GetPooledPinCount() const { return int32(PinWidgetPool.size()); }
    int32 GetCreatedPinCount() const { return CreatedPinCount; }
    // Whether the tracked quest's pins, as of the last tick, hold the pin.
    bool IsInTrackedQuestPins(FMappinInstanceId Id) const;
    const std::vector<TWeakObjectPtr<UOstraAIStub>>& GetPreCombatGuards() const { return PreCombatGuards; }
    const std::vector<TWeakObjectPtr<UOstraAIStub>>& GetPreCombatAggressiveGuards() const { return PreCombatAggresiveGuards; }
    bool AreSpatialMappinsEnabled() const { return bSpatialMappinsEnabled; }
    const FVector& GetViewLocation() const { return ViewLocation; }

protected:
    // The layout's reaction to a mode.
    virtual void BP_OnCompassModeUpdated(ECompassMode Mode) {}

    void NativeConstruct() override;
    void NativeDestruct() override;
    void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
    UMappinSystemInterface* FindMappins() const;
    ICombatHUDSignals* FindCombat() const;
    void AddPinOfKind(FMappinInstanceId InID, EMappinType InType, EMappinState InState, const FVector& InPinLocation, bool bSpatial);
    // Whether a world marker may be added for the pin: a quest pin, or the tracked one, not marked yet.
    bool AcceptsSpatialPin(const UMappinSystemInterface& Mappins, FMappinInstanceId Id) const;
    bool IsTrackedObjectiveDisplayOn() const;
    void BindEvents();
    void UnbindEvents();
    void RefreshTrackedObjectives(const UMappinSystemInterface& Mappins);
    void UpdatePinVisibility(const UMappinSystemInterface& Mappins);
    void UpdateHeadingWidgets(float Yaw);
    void UpdatePinPositions(const UMappinSystemInterface& Mappins, float Yaw);
    bool IsPinForced(const UMappinSystemInterface& Mappins, FMappinInstanceId Id, EMappinType Type) const;
    UCompassPinWidget* AcquirePin(FCompassPinStub& Pin, bool bSpatial);
    void ReleasePin(FCompassPinStub& Pin, bool bSpatial);
    void GrowPool();
    double PlanarDistanceTo(const FVector& Position) const;

    double ClampMin = 0.0;
    double ClampMax = 1.0;
    FVector ViewLocation = FVector::ZeroVector();
    std::map<int64, FCompassPinStub> PinStubs;
    std::vector<UCompassHeadingWidget*> SpawnedHeadingWidgets;
    std::vector<UCompassPinWidget*> PinWidgetPool;
    // Every pin widget made, so that the compass keeps them alive and can let them go at the end.
    std::vector<UCompassPinWidget*> AllPinWidgets;
    int32 CreatedPinCount = 0;
    std::unordered_set<int64> PinAreaIds;
    std::vector<TWeakObjectPtr<UOstraAIStub>> PreCombatGuards;
    std::vector<TWeakObjectPtr<UOstraAIStub>> PreCombatAggresiveGuards;
    std::unordered_set<FGuid> TrackedObjectiveGuids;
    std::vector<FMappinInstanceId> SpatialCandidateIds;
    bool bSpatialMappinsEnabled = false;
    bool bBound = false;
    // Where the events were bound, to unbind from the same services.
    TWeakObjectPtr<UMappinSystemInterface> BoundMappins;
    TWeakObjectPtr<UObject> BoundCombat;
    TWeakObjectPtr<UObject> BoundJournal;
    TWeakObjectPtr<UObject> BoundAI;
    int32 RestrictedAreaSubscription = 0;
    FScopedDelegateBinding MappinHandles[6];
    FScopedDelegateBinding SettingHandle;
};
