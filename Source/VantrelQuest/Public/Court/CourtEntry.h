#pragma once
// The court's entries as designers author them: one data asset per entry (name, description, allegiance, tile
// icon, portrait). The court service keeps each entry's changing state keyed by EntryTag and overrides the
// answers below in the entry classes it specifies; the base answers are given here.
#include "Core/Text.h"
#include "Content/DataAsset.h"
#include "Content/PaperSprite.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UQuest;

// The court factions an entry belongs to (the later ones come with the court).
QS_ENUM(ECourtAllegiance, uint8, None = 0, Corvant = 1)
QS_ENUM(ECourtEntryStatus, uint8, Hidden = 0, Revealed = 1, Resolved = 2)
QS_ENUM(ECourtEntryPowerState, uint8, Full = 0, Mid = 1, Low = 2, Depleted = 3)

class UCourtEntry : public UDataAsset
{
    QS_CLASS(UCourtEntry, UDataAsset)
public:
    const FGameplayTag& GetEntryTag() const { return EntryTag; }

    virtual double GetPowerLevel(const UObject* WorldContextObj) const { return 1.0; }
    virtual double GetAngerLevel(const UObject* WorldContextObj) const { return 0.0; }
    virtual int32 GetChildCount() const { return 0; }
    virtual int32 GetResolvedChildActivityCount(const UObject* WorldContextObj) const { return 0; }
    virtual int32 GetChildActivityCount() const { return 0; }
    // The game fact named by EntryTag (never set: Hidden); Revealed when no facts database can be reached.
    virtual ECourtEntryStatus GetCourtEntryStatus(const UObject* WorldContextObj) const;
    // Hidden: Full; Resolved: Depleted; otherwise by the power level: at least 0.67 Full, below 0.34 Low, else Mid.
    virtual ECourtEntryPowerState GetCourtEntryPowerState(const UObject* WorldContextObj) const;
    virtual bool IsAllied(const UObject* WorldContextObj) const { return false; }

    FText DisplayName;
    FText Description;
    ECourtAllegiance Allegiance = ECourtAllegiance::None;
    TSoftObjectPtr<UPaperSprite> TileIcon;
    TSoftObjectPtr<UPaperSprite> DetailsPortrait;
    // The entry's identity; the court keys its records by it.
    FGameplayTag EntryTag;
    ECourtEntryStatus DefaultStatus = ECourtEntryStatus::Hidden;
    double RevealThreshold = 0.0;
};

// An entry made of other entries.
class UCompoundCourtEntry : public UCourtEntry
{
    QS_CLASS(UCompoundCourtEntry, UCourtEntry)
public:
    UQuest* TargetQuest = nullptr;
    std::vector<UCourtEntry*> Children;
    int32 ChildEntryFactThreshold = 0;
    FGameplayTag ThresholdFactTag;
    FGameplayTag AlliedFactTag;
};

class UEncounterCourtEntry : public UCourtEntry
{
    QS_CLASS(UEncounterCourtEntry, UCourtEntry)
public:
    FGameplayTag EncounterTag;
    // How often the encounter can be completed; 1 unless authored otherwise.
    uint8 MaxCompletionCount = 1;
};

// An entry with one quest per activity sub-tag.
class UMultipleActivityCourtEntry : public UCourtEntry
{
    QS_CLASS(UMultipleActivityCourtEntry, UCourtEntry)
public:
    std::map<FGameplayTag, UQuest*> EntrySubTagsToQuests;
};
