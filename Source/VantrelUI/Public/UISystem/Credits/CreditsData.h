#pragma once
// What the credits roll: the flat list of lines (each of a kind, with its texts by role), the slides with their
// pictures per sales region, the backgrounds and the entry widget for each kind of line. Authored content.
#include "Content/DataAsset.h"
#include "Core/Name.h"
#include "Core/Text.h"
#include "Object/ObjectMacros.h"
#include "Object/SoftObjectPtr.h"

#include <map>
#include <vector>

class USlateBrushAsset;
class UTexture2D;
class UUserWidget;
enum class EOstraSKURegion : uint8;

QS_ENUM(ECreditsEntryType, uint8, None = 0, Intro = 1, Outro = 2, Header = 3, Section = 4, SubSection = 5, Text = 6, EntryTitled = 7, Entry = 8,
        EntryDouble = 9)

struct FCreditsEntry
{
    QS_STRUCT(FCreditsEntry)
    ECreditsEntryType Type = ECreditsEntryType::None;
    // The line's texts by role ("Title", "Name"…); the keys are the entry widget's of the line's kind.
    std::map<FName, FText> Content;
};

struct FCreditsSlide
{
    QS_STRUCT(FCreditsSlide)
    TSoftObjectPtr<USlateBrushAsset> DefaultImage;
    std::map<EOstraSKURegion, TSoftObjectPtr<USlateBrushAsset>> RegionImageOverrides;
    TSoftObjectPtr<UTexture2D> Background;
    std::vector<FCreditsEntry> Entries;
};

class UCreditsData : public UDataAsset
{
    QS_CLASS(UCreditsData, UDataAsset)
public:
    std::vector<FCreditsSlide> Slides;
    std::vector<TSoftObjectPtr<UTexture2D>> Backgrounds;
    std::map<ECreditsEntryType, TSoftClassPtr<UUserWidget>> WidgetEntryTypes;
    // The rolling list, in order.
    std::vector<FCreditsEntry> Entries;
};
