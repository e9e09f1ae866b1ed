#pragma once
// The icon of one map pin, on the world map and on the compass: the kind's icon for the pin's state (the quest's own
// icon for quest pins), turned and tinted as the pin is, with its elevation and day-phase markers. The layout calls
// the updates; SetupMappin and UpdateOverlays are its own.
#include "MappinTypes.h"
#include "UI/UserWidget.h"

class UImage;
class UMappinSystemInterface;
class UPaperSprite;

class UMappinWidget : public UUserWidget
{
    QS_CLASS(UMappinWidget, UUserWidget)
public:
    // Bound when the layout has them.
    UImage* MappinIcon = nullptr;
    UImage* ElevationIcon = nullptr;
    UImage* DayPhaseIcon = nullptr;

    void SetMappinInstanceId(FMappinInstanceId NewId) { MappinInstanceId = NewId; }
    FMappinInstanceId GetMappinInstanceId() const { return MappinInstanceId; }
    void SetIsTrackedQuest(bool bValue) { bIsTrackedQuest = bValue; }
    bool GetIsTrackedQuest() const { return bIsTrackedQuest; }
    void SetMappinTarget(EMappinTarget InMappinTarget) { MappinTarget = InMappinTarget; }
    EMappinTarget GetMappinTarget() const { return MappinTarget; }

    // The pin's state in the service (None without one).
    EMappinState GetMappinState() const;
    EMappinGroupType GetMappinGroupType() const;
    // Quest pins (and court quest starts) take their quest's icon; the others the kind's icon for the state, or the
    // missing-icon when the kind has none.
    const UPaperSprite* GetIcon(EMappinState State) const;
    // A completed pin without a completed icon shows its regular one.
    void UpdateIcon();
    // Hidden on the world map and for a pin level with the player.
    void UpdateElevationIcon();
    // Hidden for an Unknown pin or one without a day phase; a completed pin other than a fast-travel point shows the
    // completed marker.
    void UpdateDayPhaseIcon();

    // The layout's: show the pin. Records the pin it shows.
    virtual void SetupMappin(FMappinInstanceId Id) { ShownMappinId = Id; }
    virtual void UpdateOverlays(FMappinInstanceId Id) {}
    FMappinInstanceId ShownMappinId;

private:
    UMappinSystemInterface* FindMappins() const;

    EMappinTarget MappinTarget = EMappinTarget::Compass;
    FMappinInstanceId MappinInstanceId;
    bool bIsTrackedQuest = false;
};
