#pragma once
// The court service: the town guard's alert level (the player's infamy), its bars with their edicts and its stages,
// and the statuses of the court's entries. It keeps no state of its own beyond caches: every value is a fact of the
// quest runtime, so it is saved and loaded with the facts. Game thread only.
#include "Core/Delegate.h"
#include "Court/CourtSettings.h"
#include "Interfaces/ServiceInterfaces.h"
#include "QuestRewardTypes.h"

#include <map>

class UFactsDB;
class UQuestSketch;
class UStringTable;

// Which kind of record an entry tag has in the court's map.
QS_ENUM(ECourtEntryType, uint8, None = 0, Compound = 1, MultipleActivity = 2, SubEntry = 3)

// What the court's two events carry: the alert level and bar before and after, and the court activity behind the
// change (none for a plain change) with its power state before it.
struct FAlertLevelChangeInfo
{
    QS_STRUCT(FAlertLevelChangeInfo)
    float PreviousAlertLevel = 0.0f;
    float NewAlertLevel = 0.0f;
    int32 PreviousDovorIndex = 0;
    int32 NewDovorIndex = 0;
    FGameplayTag ActivityTag;
    ECourtEntryPowerState PreviousPowerState = ECourtEntryPowerState::Full;
};

// One entry of the court's map: a compound, a multiple-activity entry, the owning multiple-activity entry of a
// sub-activity tag (SubEntry), or any other entry (None: its status is only ever its own fact).
struct FCourtEntryData
{
    QS_STRUCT(FCourtEntryData)
    ECourtEntryType EntryType = ECourtEntryType::None;
    UCourtEntry* LoadedEntry = nullptr;
};

class UCourtSubsystem : public UCourtSystemInterface
{
    QS_CLASS(UCourtSubsystem, UCourtSystemInterface)
public:
    using FAlertLevelChangedEvent = TMulticastDelegate<void(const FAlertLevelChangeInfo&)>;

    // Builds the entry map from the configured root (none: an empty court, reported) and loads the icons.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // At the begin of play: a new game writes every entry's default status and starts the court's sketch (when it is
    // a quest sketch class, without an owner); a loaded game keeps its facts and its sketch. Then the compound
    // thresholds are brought up to date.
    void StartCourt(TSubclassOf<UQuestSketch> CourtSketchClass);

    // The alert level in points (0 to MaxAlertLevel); -1 without a facts database.
    int32 GetAlertLevel() const;
    float GetAlertLevelPercentage() const;
    // The value as a share of the maximum, clamped to 0..1.
    float GetAlertLevelPercentageForArbitraryValue(float InAlertValue) const;
    // The alert points of one bar; infinite when no stage has a threshold.
    float GetSingleAlertThresholdBarValue() const;
    // The bar reached; 0 when no stage has a threshold.
    int32 GetCurrentAlertThresholdLevel() const;
    int32 GetThresholdLevelForArbitraryValue(float InAlertValue) const;
    // The stage with the smallest threshold not below the current bar, whatever order the thresholds were configured
    // in; High above every threshold and when none is configured. Virtual for the services' doubles.
    virtual EAlertStage GetAlertStage() const;

    // Moves the level by the named change's amount (virtual for the services' doubles).
    virtual void ChangeAlertLevel(EAlertChange Change);
    void ChangeAlertLevelByInt(int32 Amount, FAlertLevelChangeInfo ChangeInfo = {});
    void DropAlertLevelByInt(int32 Amount) { ChangeAlertLevelByInt(-Amount); }
    // Sets the level (clamped to 0..MaxAlertLevel); crossing bars upwards enacts their edicts. Always broadcasts
    // OnAlertLevelChanged, also when the level stays.
    void SetAlertLevelByInt(int32 NewAlertLevel, FAlertLevelChangeInfo ChangeInfo = {});
    // Sets the level to that many bars; without thresholds, 0 for Bars ≤ 0 and the maximum otherwise.
    void SetAlertLevel(int32 Bars);
    // The alert points of a named change: minus or plus the maximum for ToMinimum and ToMaximum, else the configured
    // amount truncated (0 when not configured).
    int32 GetAlertChangeAmount(EAlertChange Change) const;

    UCompoundCourtEntry* GetRootEntry() const { return CourtEntryRoot; }
    ECourtEntryType GetEntryType(const FGameplayTag& EntryTag) const;
    ECourtEntryStatus GetEntryStatus(const FGameplayTag& EntryTag) const;
    // The tag's fact taken as a status; Revealed without a facts database.
    ECourtEntryStatus GetEntryStatusDirectlyFromFact(const FGameplayTag& EntryTag) const;
    // For a sub-activity tag, its multiple-activity entry's tag; none otherwise.
    FGameplayTag GetSubEntryParentTag(const FGameplayTag& EntryTag) const;
    // Writes the status of a known, typed entry (false, nothing written, otherwise) and answers whether it changed;
    // then brings the compound thresholds up to date.
    bool SetEntryStatus(const FGameplayTag& EntryTag, ECourtEntryStatus NewStatus);
    // SetEntryStatus, then: a status that turned Resolved changes the level by AlertChange as that activity's change;
    // otherwise an AlertChange of 1 or more still raises the level.
    bool SetEntryStatusComplete(const FGameplayTag& EntryTag, ECourtEntryStatus NewStatus, int32 AlertChange);
    UPaperSprite* GetCourtIcon(const FGameplayTag& CourtEntryTag, bool IsFinalQuest, bool IsTracked) const override;
    // The record of the tag, or an empty one.
    FCourtEntryData FindEntryData(const FGameplayTag& EntryTag) const;
    // The compound-threshold update: a compound whose resolved activities reach its threshold gets its threshold fact
    // set to 1 (else 0) and, when it turns 1, OnOfficerAngered fires once.
    void ApplyEntryStatusFacts();
    // Every entry by its tag, for tests and the console.
    const std::map<FGameplayTag, FCourtEntryData>& GetEntriesDataMap() const { return EntriesDataMap; }

    // Raised at every change of the level (also one that clamps to the same level).
    FAlertLevelChangedEvent OnAlertLevelChanged;
    // Raised when a compound's resolved activities first reach its threshold.
    FAlertLevelChangedEvent OnOfficerAngered;

private:
    UFactsDB* GetFacts() const;
    void AddChildren(UCompoundCourtEntry& Compound);
    int32 ThresholdLevelOf(float AlertValue) const;

    UCompoundCourtEntry* CourtEntryRoot = nullptr;
    std::map<FGameplayTag, FCourtEntryData> EntriesDataMap;
    int32 MaxPossibleThresholdLevel = 0;
    std::map<ECourtAllegiance, UPaperSprite*> CourtAllegianceIcons;
    std::map<ECourtAllegiance, UPaperSprite*> CourtAllegianceIconsTracked;
    std::map<ECourtAllegiance, UPaperSprite*> CourtFinalQuestIcons;
    std::map<ECourtAllegiance, UPaperSprite*> CourtFinalQuestIconsTracked;
    UStringTable* LoadedEdictsStringTable = nullptr;
};
