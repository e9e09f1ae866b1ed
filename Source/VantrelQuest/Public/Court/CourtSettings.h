#pragma once
// The court's configuration (configuration file "Game"): the tree of entries, the alert level's range, its bars and
// stages, the amount of each named alert change, the edicts the guard enacts bar by bar, and the entries' icons.
#include "Core/Text.h"
#include "Content/PaperSprite.h"
#include "Content/StringTable.h"
#include "Court/CourtEntry.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "QuestRewardTypes.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

// How alert the town guard is.
QS_ENUM(EAlertStage, uint8, Low = 0, Medium = 1, High = 2)

// One fact an edict writes when it is enacted.
struct FDovorFact
{
    QS_STRUCT(FDovorFact)
    FGameplayTag Tag;
    int32 Value = 0;
};

// How an edict shows one of its effects.
struct FDovorEffect
{
    QS_STRUCT(FDovorEffect)
    TSoftObjectPtr<UPaperSprite> SpriteOverride;
    FText EffectName;
};

// The edict of one bar: enacted (its facts written) when the alert level first rises past that bar.
struct FDovorInfo
{
    QS_STRUCT(FDovorInfo)
    FText DovorName;
    FText DovorDescription;
    std::vector<FDovorEffect> Effects;
    std::vector<FDovorFact> DovorFacts;
};

class UCourtSettings : public UDeveloperSettings
{
    QS_CLASS(UCourtSettings, UDeveloperSettings)
public:
    // The fact holding the bar (threshold level) the alert level has reached.
    FGameplayTag AlertLevelTag;
    // The fact to which every change of the bar is added (down as well as up), for the quests that react to it.
    FGameplayTag AlertLevelsToHandleTag;
    // Edict i is enacted when the bar rises past i; nothing is undone on the way down.
    std::vector<FDovorInfo> Edicts;
    TSoftObjectPtr<UStringTable> EdictsStringTable;
    // The alert level's range is 0 to this, in alert points.
    int32 MaxAlertLevel = 1000;
    // The highest bar of each stage; the largest value is the number of bars.
    std::map<EAlertStage, int32> AlertStagesThresholds;
    // Alert points of each named change (truncated); ToMinimum and ToMaximum need no entry.
    std::map<EAlertChange, float> AlertChanges;
    // The root of the court tree.
    TSoftObjectPtr<UCompoundCourtEntry> CourtRoot;
    // The least share of a compound's power an unresolved child keeps, 0 to 1.
    float PowerFromUnresolvedChild = 0.5f;
    std::map<ECourtAllegiance, TSoftObjectPtr<UPaperSprite>> CourtAllegianceIcons;
    std::map<ECourtAllegiance, TSoftObjectPtr<UPaperSprite>> CourtAllegianceIconsTracked;
    std::map<ECourtAllegiance, TSoftObjectPtr<UPaperSprite>> CourtFinalQuestIcons;
    std::map<ECourtAllegiance, TSoftObjectPtr<UPaperSprite>> CourtFinalQuestIconsTracked;
};
