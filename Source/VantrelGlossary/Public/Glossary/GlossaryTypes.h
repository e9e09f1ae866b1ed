#pragma once
// The glossary's content: entries and their sections as rows of the glossary tables, the categories, the records of
// the readables page, and the look of readables (paper, decals, seals) as rows the settings map.
#include "Content/DataTable.h"
#include "Core/Text.h"
#include "Input/CommonInputTypes.h"
#include "Object/ObjectMacros.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"
#include "UI/WidgetTypes.h"

#include <vector>

class UCommonTextStyle;
class UPaperSprite;
class UTexture2D;

QS_ENUM(EReadableCategory, uint8, None = 0, Letter = 1, Book = 2, Note = 3, Max = 4)
QS_ENUM(EReadableOrientationType, uint8, None = 0, Vertical = 1, Horizontal = 2, Max = 3)
QS_ENUM(EReadableSectionType, uint8, None = 0, Text = 1, Image = 2)
QS_ENUM(EReadableSectionAlignment, uint8, Left = 0, Right = 1, Center = 2)
QS_ENUM(EReadableDecalType, uint8, None = 0, Blood_decal_01 = 1, Blood_decal_02 = 2, Blood_decal_03 = 3, Blood_decal_04 = 4, Dirt_decal_01 = 5,
        Dirt_decal_02 = 6, Dirt_decal_03 = 7, Dirt_decal_04 = 8, Blood_dirt_decal_01 = 9, Blood_dirt_decal_02 = 10, Blood_dirt_decal_03 = 11,
        Blood_dirt_decal_04 = 12, Max = 13)
QS_ENUM(EReadableBackgroundType, uint8, None = 0, Letter_01 = 1, Letter_02 = 2, Letter_burned_01 = 3, Letter_burned_02 = 4, Letter_soggy_01 = 5,
        Letter_soggy_02 = 6, Book_new_01 = 7, Book_new_02 = 8, Book_burned_01 = 9, Book_burned_02 = 10, Book_soggy_01 = 11, Book_soggy_02 = 12,
        Poster_01 = 13, Poster_02 = 14, Card_folded_01 = 15, Card_folded_02 = 16, Clay_Tablet_01 = 17, Book_Dirty_01 = 18, Letter_Dirty_01 = 19,
        Max = 20)
// The seven seals are the houses' and factions' of the world; content names what each looks like.
QS_ENUM(EReadableSealType, uint8, None = 0, Seal_01 = 1, Seal_02 = 2, Seal_03 = 3, Seal_04 = 4, Seal_05 = 5, Seal_06 = 6, Seal_07 = 7, Max = 8)

// A label and its value on an entry's page ("Habitat: marshes").
struct FGlossaryCharacteristic
{
    QS_STRUCT(FGlossaryCharacteristic)
    FText Type;
    FText Value;
};

// A paragraph of an entry; one that requires unlocking shows once its UnlockTag is unlocked, one that requires an
// input type only while the player uses that device.
struct FGlossaryUnlockableSection
{
    QS_STRUCT(FGlossaryUnlockableSection)
    FText Content;
    bool bRequiresUnlocking = false;
    FGameplayTag UnlockTag;
    bool bRequiresInputType = false;
    ECommonInputType RequiredInputType = ECommonInputType::MouseAndKeyboard;
};

// A glossary entry, a row of the glossary tables; content addresses entries by the row's tag.
struct FGlossaryEntry : public FTableRowBase
{
    QS_DERIVED_STRUCT(FGlossaryEntry, FTableRowBase)
    // The category the entry is listed under.
    FGameplayTag CategoryTag;
    // The entry's identity, and the tag that unlocks it.
    FGameplayTag EntryTag;
    // False: open from the start.
    bool bRequiresUnlocking = true;
    // The title, and the key the category's list is sorted by.
    FText EntryName;
    TSoftObjectPtr<UObject> ImageResource;
    std::vector<FGlossaryCharacteristic> Characteristics;
    std::vector<FGlossaryUnlockableSection> Contents;
};

// The entries of one category, sorted by name.
struct FGlossaryCategoryContainer
{
    QS_STRUCT(FGlossaryCategoryContainer)
    std::vector<FGlossaryEntry> Entries;
};

// A category's title and icon, a row of the screens' category table.
struct FGlossaryCategoryTypeRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FGlossaryCategoryTypeRow, FTableRowBase)
    FText CategoryName;
    TSoftObjectPtr<UPaperSprite> CategoryIconSprite;
    FGameplayTag CategoryTag;
};

// A readable as the readables page lists it.
struct FGlossaryReadableEntry
{
    QS_STRUCT(FGlossaryReadableEntry)
    FText EntryName;
    EReadableCategory EntryCategory = EReadableCategory::None;
};

// One page part of a readable: a text or an image.
struct FReadableSection
{
    QS_STRUCT(FReadableSection)
    EReadableSectionType SectionType = EReadableSectionType::Text;
    FText Text;
    TSoftObjectPtr<UTexture2D> Image;
    float Scale = 1.0f;
    EReadableSectionAlignment Alignment = EReadableSectionAlignment::Center;
};

// Where and how large a decal sits on the paper.
struct FReadableDecalSlotConfig
{
    QS_STRUCT(FReadableDecalSlotConfig)
    float Scale = 1.0f;
    bool bDoScale = false;
    EHorizontalAlignment HorizontalAlignment = EHorizontalAlignment::HAlign_Fill;
    EVerticalAlignment VerticalAlignment = EVerticalAlignment::VAlign_Fill;
    FMargin Padding;
};

// A stain on a readable: one of the settings' decals, or an image of its own.
struct FReadableDecal
{
    QS_STRUCT(FReadableDecal)
    bool bCustomImage = false;
    EReadableDecalType Decal = EReadableDecalType::None;
    // Shown instead of the decal's texture when bCustomImage.
    TSoftObjectPtr<UTexture2D> Image;
    bool bOverrideSlotConfig = false;
    FReadableDecalSlotConfig SlotConfigOverride;
};

struct FReadableBackgroundTypeRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FReadableBackgroundTypeRow, FTableRowBase)
    TSoftObjectPtr<UTexture2D> BackgroundTexture;
};

struct FReadableDecalTypeRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FReadableDecalTypeRow, FTableRowBase)
    TSoftObjectPtr<UTexture2D> DecalTexture;
    FReadableDecalSlotConfig SlotConfig;
};

struct FReadableSealTypeRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FReadableSealTypeRow, FTableRowBase)
    TSoftObjectPtr<UTexture2D> SealTexture;
};

// The text style of a readable's font, for the reader screen.
struct FReadableFontTypeRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FReadableFontTypeRow, FTableRowBase)
    TSubclassOf<UCommonTextStyle> TextStyle;
};
