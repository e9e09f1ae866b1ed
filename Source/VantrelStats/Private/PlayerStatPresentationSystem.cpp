/*
 * Turns rows of a stat table into localized text for display. Initialize loads the row and format
 * tables named in the settings and indexes the rows by gameplay tag; the lookups and the formatter
 * then read that index. A row holds its numbers as polymorphic value structs, which may nest and
 * are evaluated against a world context at the moment the text is asked for, so results follow the
 * player's present attributes. Until the tables are loaded, lookups find nothing.
 */
#include "PlayerStatPresentationSystem.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "VantrelStatsSettings.h"

#include <unordered_set>

QS_IMPLEMENT_STRUCT(FPresentedStatValueType, "VantrelStats", [](auto&) {})
QS_IMPLEMENT_STRUCT(FStaticStatValue, "VantrelStats", [](auto& S) { QS_PROPERTY(S, Value); })
QS_IMPLEMENT_STRUCT(FOneMinusStatValue, "VantrelStats", [](auto& S) { QS_PROPERTY(S, Stat); })
QS_IMPLEMENT_STRUCT(FAttributeStatValue, "VantrelStats", [](auto& S) { QS_PROPERTY(S, Attribute); })
QS_IMPLEMENT_STRUCT(FCompoundStatOperation, "VantrelStats", [](auto& S) {
    QS_PROPERTY(S, Operand);
    QS_PROPERTY(S, Value);
})
QS_IMPLEMENT_STRUCT(FCompoundStatValue, "VantrelStats", [](auto& S) { QS_PROPERTY(S, Operations); })
QS_IMPLEMENT_STRUCT(FPresentedStat, "VantrelStats", [](auto& S) {
    QS_PROPERTY(S, StatTag);
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, Sprite);
    QS_PROPERTY(S, Icon);
    QS_PROPERTY(S, PresentationType);
    QS_PROPERTY(S, DecimalDigits);
    QS_PROPERTY(S, CurrentValue);
    QS_PROPERTY(S, MinValue);
    QS_PROPERTY(S, MaxValue);
    QS_PROPERTY(S, ChildStats);
})
QS_IMPLEMENT_CLASS(UPlayerStatPresentationSystem, "VantrelStats", [](auto& C) {
    QS_PROPERTY(C, PresentedStatTable);
    QS_PROPERTY(C, StatFormatTable);
})

float FPresentedStatValueType::Evaluate(const FInstancedStruct& Value, const UObject* WorldContext)
{
    // An empty or unrelated struct gives a null pointer here and counts as 0, so optional fields
    // such as MinValue can stay unset in a row.
    const FPresentedStatValueType* Kind = Value.GetPtr<FPresentedStatValueType>();
    return Kind ? Kind->GetValue(WorldContext) : 0.0f;
}

// Turns a fraction into its complement: a Stat of 0.25 gives 0.75. An unset Stat evaluates to 0
// and so gives 1.
float FOneMinusStatValue::GetValue(const UObject* WorldContext) const
{
    return 1.0f - Evaluate(Stat, WorldContext);
}

// Reads the attribute from the pawn of the world's first player controller, whichever object
// serves as context. Each link may be missing, for instance before a pawn is possessed, and the
// value is then 0.
float FAttributeStatValue::GetValue(const UObject* WorldContext) const
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    const UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Pawn);
    // A component can exist without the set that owns this attribute, so both are checked before
    // the read.
    if (!AbilitySystem || !AbilitySystem->HasAttributeSetForAttribute(Attribute))
    {
        return 0.0f;
    }
    return AbilitySystem->GetNumericAttribute(Attribute);
}

// Folds the operations strictly in list order, starting from 0 and with no operator precedence.
// Add 2, Add 3, Multiply 4 gives (0 + 2 + 3) * 4 = 20. A list that opens with Multiply still has 0
// after that step, so the first term should be an Add.
float FCompoundStatValue::GetValue(const UObject* WorldContext) const
{
    float Result = 0.0f;
    for (const FCompoundStatOperation& Operation : Operations)
    {
        // An unset value is skipped rather than evaluated, since its 0 would wipe out the running
        // result under Multiply.
        if (!Operation.Value.IsValid())
        {
            continue;
        }
        const float Operand = Evaluate(Operation.Value, WorldContext);
        switch (Operation.Operand)
        {
        case ECompoundStatOperand::Add: Result += Operand; break;
        case ECompoundStatOperand::Subtract: Result -= Operand; break;
        case ECompoundStatOperand::Multiply: Result *= Operand; break;
        }
    }
    return Result;
}

void UPlayerStatPresentationSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    LoadTables(*GetDefault<UVantrelStatsSettings>());
}

void UPlayerStatPresentationSystem::LoadTables(const UVantrelStatsSettings& Settings)
{
    StatFormatTable = Settings.StatDisplayFormatStringTable.LoadSynchronous();
    PresentedStatTable = Settings.PresentedStatTable.LoadSynchronous();
    IndexStats(PresentedStatTable);
}

// Rebuilds Stats and StatIndex from the table. Stats holds copies of the rows and StatIndex maps a
// tag to a position in it, so the two must change together. Pointers handed out earlier by
// FindStat don't survive a rebuild.
void UPlayerStatPresentationSystem::IndexStats(const UDataTable* Table)
{
    Stats.clear();
    StatIndex.clear();
    // Rows are read as FPresentedStat below, so a table of another row type is refused. The index
    // is already cleared by then and stays empty.
    if (!Table || !Table->GetRowStruct() || !Table->GetRowStruct()->IsChildOf(FPresentedStat::StaticStruct()))
    {
        return;
    }
    Table->ForeachRow<FPresentedStat>("UPlayerStatPresentationSystem::Initialize", [this](FName, const FPresentedStat& Row) {
        // Stats.size() is the position the push_back below will fill. If the tag is already known,
        // nothing is inserted and It points at the existing entry.
        const auto [It, bAdded] = StatIndex.try_emplace(Row.StatTag, Stats.size());
        if (bAdded)
        {
            Stats.push_back(Row);
        }
        else
        {
            // A later row with the same tag replaces the earlier one but keeps its place: rows A,
            // B, A2, with A2 sharing A's tag, leave A2, B.
            Stats[It->second] = Row;
        }
    });
}

// The returned pointer aims into Stats and is null for an unknown tag.
const FPresentedStat* UPlayerStatPresentationSystem::FindStat(const FGameplayTag& StatTag) const
{
    const auto It = StatIndex.find(StatTag);
    return It == StatIndex.end() ? nullptr : &Stats[It->second];
}

// Lists tags in table order. The child tags are gathered in a first pass because a parent row may
// come after its children.
std::vector<FGameplayTag> UPlayerStatPresentationSystem::GetTopLevelStats() const
{
    std::unordered_set<FGameplayTag> Children;
    for (const FPresentedStat& Stat : Stats)
    {
        Children.insert(Stat.ChildStats.begin(), Stat.ChildStats.end());
    }
    std::vector<FGameplayTag> TopLevel;
    for (const FPresentedStat& Stat : Stats)
    {
        // A stat with children is listed even when it is itself a child of another; a stat without
        // children is listed when no row names it as a child.
        if (!Stat.ChildStats.IsEmpty() || !Children.contains(Stat.StatTag))
        {
            TopLevel.push_back(Stat.StatTag);
        }
    }
    return TopLevel;
}

FPresentedStat UPlayerStatPresentationSystem::GetStat(const FGameplayTag& StatTag, bool& bFound) const
{
    const FPresentedStat* Stat = FindStat(StatTag);
    bFound = Stat != nullptr;
    return Stat ? *Stat : FPresentedStat();
}

FText UPlayerStatPresentationSystem::GetStatName(const FGameplayTag& StatTag) const
{
    const FPresentedStat* Stat = FindStat(StatTag);
    return Stat ? Stat->Name : FText::FromString("<INVALID STAT>");
}

FText UPlayerStatPresentationSystem::FormatPattern(std::string_view Key) const
{
    if (!StatFormatTable)
    {
        return FText::GetEmpty();
    }
    return FText::FromStringTable(StatFormatTable->GetStringTableId(), FString(Key));
}

// Formats a stat in two stages: the presentation type picks a pattern key and a scale, then the
// evaluated numbers are put into that pattern by name. A bad context or an unknown tag gives a
// visible placeholder instead of a number.
FText UPlayerStatPresentationSystem::GetStatAsLocalizedText(const FGameplayTag& StatTag, const UObject* WorldContext) const
{
    if (!IsValid(WorldContext))
    {
        return FText::FromString("<MISSING WORLD>");
    }
    const FPresentedStat* Stat = FindStat(StatTag);
    if (!Stat)
    {
        return FText::FromString("<INVALID STAT>");
    }

    std::string_view Key = "PlainValue";
    float Scale = 1.0f;
    switch (Stat->PresentationType)
    {
    case EStatPresentationType::PlainValue: break;
    case EStatPresentationType::ValuePerSecond: Key = "ValuePerSecond"; break;
    // Both percentage types work on fractions, so 0.25 is scaled to 25 before it is formatted.
    case EStatPresentationType::ValueAsPercentage:
    case EStatPresentationType::CalculatedPercentage:
        Key = "ValueAsPercentage";
        Scale = 100.0f;
        break;
    case EStatPresentationType::ValueWithMaximum: Key = "ValueWithMaximum"; break;
    case EStatPresentationType::ValueRange: Key = "Range"; break;
    }
    const FText Pattern = FormatPattern(Key);

    const int32 Digits = int32(Stat->DecimalDigits);
    FNumberFormattingOptions Options;
    // Equal minimum and maximum fractional digits fix the number of decimals, and half-to-even
    // rounding shows 2.5 as 2 with no decimals.
    Options.SetUseGrouping(true)
        .SetRoundingMode(ERoundingMode::HalfToEven)
        .SetMinimumIntegralDigits(1)
        .SetMaximumIntegralDigits(8)
        .SetMinimumFractionalDigits(Digits)
        .SetMaximumFractionalDigits(Digits);
    const auto Number = [&Options](float Value) { return FText::AsNumber(Value, &Options); };

    // The percentage is derived from two values, so 30 out of 120 shows as 25. MinValue plays no
    // part and isn't evaluated.
    if (Stat->PresentationType == EStatPresentationType::CalculatedPercentage)
    {
        const float Current = FPresentedStatValueType::Evaluate(Stat->CurrentValue, WorldContext);
        const float Maximum = FPresentedStatValueType::Evaluate(Stat->MaxValue, WorldContext);
        // A share of nothing shows as 0 rather than as an infinity.
        const float Percentage = Maximum != 0.0f ? Current / Maximum * Scale : 0.0f;
        return FText::FormatNamed(Pattern, {{"Value", Number(Percentage)}});
    }
    const float Maximum = FPresentedStatValueType::Evaluate(Stat->MaxValue, WorldContext);
    const float Minimum = FPresentedStatValueType::Evaluate(Stat->MinValue, WorldContext);
    const float Current = FPresentedStatValueType::Evaluate(Stat->CurrentValue, WorldContext);
    // The same three arguments are passed for each remaining type. Scale applies to Value alone;
    // Min and Max go in as evaluated.
    return FText::FormatNamed(Pattern, {{"Value", Number(Current * Scale)}, {"Min", Number(Minimum)}, {"Max", Number(Maximum)}});
}
