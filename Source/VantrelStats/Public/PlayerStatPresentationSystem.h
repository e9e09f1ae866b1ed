#pragma once
// The character screen's statistics: named, formatted rows read from the presented-stat table of the stats
// settings, whose numbers come from small value objects evaluated against the player's pawn at every call.
#include "Abilities/AttributeSet.h"
#include "Content/DataTable.h"
#include "Content/PaperSprite.h"
#include "Content/StringTable.h"
#include "Content/Texture2D.h"
#include "Core/Text.h"
#include "Framework/Subsystems.h"
#include "Object/InstancedStruct.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <unordered_map>

QS_ENUM(EStatPresentationType, uint8, PlainValue = 0, ValuePerSecond = 1, ValueAsPercentage = 2, ValueWithMaximum = 3,
        ValueRange = 4, CalculatedPercentage = 5)
// The value is the number of fractional digits shown.
QS_ENUM(EStatDecimalDigits, uint8, None = 0, One = 1, Two = 2)
QS_ENUM(ECompoundStatOperand, uint8, Add = 0, Subtract = 1, Multiply = 2)

// The base of the value kinds a row holds in its instanced structures; it answers 0.
struct FPresentedStatValueType
{
    QS_STRUCT(FPresentedStatValueType)
    virtual ~FPresentedStatValueType() = default;
    virtual float GetValue(const UObject* WorldContext) const { return 0.0f; }

    // The value held by a row's instanced structure; 0 when it is unset or holds no value kind.
    static float Evaluate(const FInstancedStruct& Value, const UObject* WorldContext);
};

struct FStaticStatValue : public FPresentedStatValueType
{
    QS_DERIVED_STRUCT(FStaticStatValue, FPresentedStatValueType)
    float GetValue(const UObject* WorldContext) const override { return Value; }
    float Value = 0.0f;
};

struct FOneMinusStatValue : public FPresentedStatValueType
{
    QS_DERIVED_STRUCT(FOneMinusStatValue, FPresentedStatValueType)
    float GetValue(const UObject* WorldContext) const override;
    FInstancedStruct Stat;
};

// An attribute of the first player controller's pawn in the context's world.
struct FAttributeStatValue : public FPresentedStatValueType
{
    QS_DERIVED_STRUCT(FAttributeStatValue, FPresentedStatValueType)
    float GetValue(const UObject* WorldContext) const override;
    FGameplayAttribute Attribute;
};

struct FCompoundStatOperation
{
    QS_STRUCT(FCompoundStatOperation)
    ECompoundStatOperand Operand = ECompoundStatOperand::Add;
    FInstancedStruct Value;
};

// Folds the operations in order from 0; an unset operation is skipped.
struct FCompoundStatValue : public FPresentedStatValueType
{
    QS_DERIVED_STRUCT(FCompoundStatValue, FPresentedStatValueType)
    float GetValue(const UObject* WorldContext) const override;
    std::vector<FCompoundStatOperation> Operations;
};

struct FPresentedStat : public FTableRowBase
{
    QS_DERIVED_STRUCT(FPresentedStat, FTableRowBase)
    FGameplayTag StatTag;
    FText Name;
    TSoftObjectPtr<UPaperSprite> Sprite;
    TSoftObjectPtr<UTexture2D> Icon;
    EStatPresentationType PresentationType = EStatPresentationType::PlainValue;
    EStatDecimalDigits DecimalDigits = EStatDecimalDigits::None;
    FInstancedStruct CurrentValue;
    FInstancedStruct MinValue;
    FInstancedStruct MaxValue;
    FGameplayTagContainer ChildStats;
};

class UVantrelStatsSettings;

class UPlayerStatPresentationSystem : public UGameInstanceSubsystem
{
    QS_CLASS(UPlayerStatPresentationSystem, UGameInstanceSubsystem)
public:
    // Loads the settings' two tables and indexes the rows by tag; a later row of a tag replaces the earlier
    // one's content in its place.
    void Initialize(FSubsystemCollectionBase& Collection) override;

    // Every statistic that groups others, and every one that nobody groups, in table order.
    std::vector<FGameplayTag> GetTopLevelStats() const;
    // A copy of the row; an empty row with bFound false when the tag is unknown.
    FPresentedStat GetStat(const FGameplayTag& StatTag, bool& bFound) const;
    // "<INVALID STAT>" when the tag is unknown.
    FText GetStatName(const FGameplayTag& StatTag) const;
    // The row's value in its pattern; "<MISSING WORLD>" without a live context, "<INVALID STAT>" for an unknown
    // tag.
    FText GetStatAsLocalizedText(const FGameplayTag& StatTag, const UObject* WorldContext) const;

    // Initialize's work: loads the settings' tables synchronously and indexes the rows.
    void LoadTables(const UVantrelStatsSettings& Settings);
    // Indexes the rows of a table of FPresentedStat (or derived) rows; another row structure leaves nothing.
    void IndexStats(const UDataTable* Table);

    UDataTable* PresentedStatTable = nullptr;
    UStringTable* StatFormatTable = nullptr;

private:
    const FPresentedStat* FindStat(const FGameplayTag& StatTag) const;
    FText FormatPattern(std::string_view Key) const;

    std::vector<FPresentedStat> Stats;
    std::unordered_map<FGameplayTag, size_t> StatIndex;
};
