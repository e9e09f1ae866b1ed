#pragma once
// A tile of the court board: a button showing one court entry, in the state its entry's power gives unless the board
// overrides it. Hovering and clicking play the board's UI sounds. It reaches the court through its owning player's
// game instance.
#include "Court/CourtEntry.h"
#include "UISystem/Widgets/QSButtonBase.h"

class UCourtSubsystem;
class UPaperSprite;

QS_ENUM(ECourtTileType, uint8, None = 0, Boss = 1, MiniBoss = 2, Activity = 3)

struct FCourtTileUISetup
{
    QS_STRUCT(FCourtTileUISetup)
    UPaperSprite* Background = nullptr;
    UPaperSprite* OutlineFrame = nullptr;
    UPaperSprite* HoverFrame = nullptr;
};

class UCourtTileWidget : public UQSButtonBase
{
    QS_CLASS(UCourtTileWidget, UQSButtonBase)
public:
    // The court's entry of the tag (none for a tag the court does not know, or without a court).
    void SetTargetEntry(const FGameplayTag& EntryTag);
    void SetOverrideState(bool bInOverride, ECourtEntryPowerState InOverrideState);
    // The override when set (also for a resolved entry), else the entry's power state, else Full.
    ECourtEntryPowerState GetTileState() const;
    // The court of the owning player's game; null without one.
    UCourtSubsystem* GetCourt() const;
    // What the tile stands for: Boss for the court's root, MiniBoss for another officer (an entry with entries of its
    // own), Activity for any other entry, None without an entry.
    ECourtTileType GetTileType() const;
    // Whether the entry is on the player's side; false without an entry.
    bool IsAllied() const;

    UCourtEntry* TargetEntry = nullptr;
protected:
    void NativeOnHovered() override;
    void NativeOnClicked() override;

public:
    FCourtTileUISetup TileSetup;
    bool bHasOverrideState = false;
    ECourtEntryPowerState OverrideState = ECourtEntryPowerState::Full;
};
