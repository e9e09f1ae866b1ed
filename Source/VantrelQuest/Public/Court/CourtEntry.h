#pragma once
// The court's entries as designers author them: one data asset per entry (name, description, allegiance, tile
// icon, portrait). Entries are read-only: every answer is computed on demand from the facts named by their tags and
// from the court and encounter services reached through the world context.
#include "Core/Text.h"
#include "Content/DataAsset.h"
#include "Content/PaperSprite.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UQuest;

// The court factions an entry belongs to.
QS_ENUM(ECourtAllegiance, uint8, None = 0, Corvant = 1, Allegiance2 = 2, Allegiance3 = 3, Allegiance4 = 4)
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

// An officer or group: an entry made of other entries.
class UCompoundCourtEntry : public UCourtEntry
{
    QS_CLASS(UCompoundCourtEntry, UCourtEntry)
public:
    // 0 once resolved; else each unresolved child adds (1 - F) × its power + F (F: the settings'
    // PowerFromUnresolvedChild), divided by the number of children; 1 without children.
    double GetPowerLevel(const UObject* WorldContextObj) const override;
    // Resolved activities over the threshold (ChildEntryFactThreshold, or all activities when below 1), 0 to 1.
    double GetAngerLevel(const UObject* WorldContextObj) const override;
    int32 GetChildCount() const override { return int32(Children.size()); }
    int32 GetResolvedChildActivityCount(const UObject* WorldContextObj) const override;
    int32 GetChildActivityCount() const override;
    // The allied fact is above 0.
    bool IsAllied(const UObject* WorldContextObj) const override;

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
    // 1 - completions / MaxCompletionCount, clamped (0 when MaxCompletionCount is 0). The completions are the world's
    // encounter record, else the fact named by EncounterTag that the encounter service writes at each completion.
    double GetPowerLevel(const UObject* WorldContextObj) const override;

    FGameplayTag EncounterTag;
    // How often the encounter can be completed; 1 unless authored otherwise.
    uint8 MaxCompletionCount = 1;
};

// An entry with one quest per activity sub-tag.
class UMultipleActivityCourtEntry : public UCourtEntry
{
    QS_CLASS(UMultipleActivityCourtEntry, UCourtEntry)
public:
    int32 GetChildActivityCount() const override { return int32(EntrySubTagsToQuests.size()); }
    // Sub-activities whose fact says Resolved; 0 without the court service.
    int32 GetResolvedChildActivityCount(const UObject* WorldContextObj) const override;
    // The share of sub-activities not resolved; 1 without sub-activities or facts.
    double GetPowerLevel(const UObject* WorldContextObj) const override;
    // Resolved without power or when every sub-activity is; Revealed once its own fact or any sub-activity's is not
    // Hidden; Resolved when the court service cannot be reached.
    ECourtEntryStatus GetCourtEntryStatus(const UObject* WorldContextObj) const override;

    std::map<FGameplayTag, UQuest*> EntrySubTagsToQuests;
};
