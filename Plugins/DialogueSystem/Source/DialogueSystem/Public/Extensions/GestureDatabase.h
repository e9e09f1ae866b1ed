#pragma once
// The animation sets the gesture generator picks from, by base animation. Authoring data: nothing reads it while
// the game runs.
#include "Content/DataAsset.h"
#include "Object/SoftObjectPtr.h"

#include <map>
#include <vector>

class UAnimSequence;
class UStringTable;

QS_ENUM(EGestureIntensity, uint8, Low = 0, Medium = 1, High = 2)

// Where a gesture list comes from: the animation it is for and its spreadsheet.
struct FSpreadSheetSet
{
    QS_STRUCT(FSpreadSheetSet)
    FString AnimationName;
    FString GoogleSpreadSheet;
};

struct FGestureSetEntry
{
    QS_STRUCT(FGestureSetEntry)
    TSoftObjectPtr<UAnimSequence> Animation;
    EGestureIntensity Intensity = EGestureIntensity::Medium;
};

struct FGestureSet
{
    QS_STRUCT(FGestureSet)
    std::vector<FGestureSetEntry> EntrySet;
};

class UGestureDatabase : public UDataAsset
{
    QS_CLASS(UGestureDatabase, UDataAsset)
public:
    std::vector<FSpreadSheetSet> SourceSpreadSheets;
    std::map<TSoftObjectPtr<UAnimSequence>, FGestureSet> Gestures;
    TSoftObjectPtr<UStringTable> StringTable;
    TSoftObjectPtr<UAnimSequence> LoopAnimation;
    TSoftObjectPtr<UAnimSequence> GestureAnimation;
    int32 Priority = 1;
    FString WordsToAppend;
    FString WordsToOverride;
    bool bUpdateOnTextEntry = false;
};
