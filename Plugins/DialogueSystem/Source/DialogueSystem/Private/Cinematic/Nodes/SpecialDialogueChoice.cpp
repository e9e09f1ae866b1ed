/*
 * Supplies the text, icon, sprites and quantity display of a special dialogue choice from a
 * settings data table. Each getter calls FindRow, which scans the table for the row whose Type is
 * this object's class, and returns an empty value when there is none. Nothing is cached, so each
 * call repeats the scan.
 */
#include "Cinematic/Nodes/SpecialDialogueChoice.h"
#include "Content/PaperSprite.h"
#include "Content/Texture2D.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonTextStyle.h"
#include "Settings/CinematicSettings.h"

QS_IMPLEMENT_STRUCT(FSpecialChoiceQuantityInfo, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, FormatText);
    QS_PROPERTY(S, NonProgressingTextStyle);
    QS_PROPERTY(S, ProgressingTextStyle);
})
QS_IMPLEMENT_STRUCT(FSpecialDialogueChoiceRow, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, DisplayName);
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, Icon);
    QS_PROPERTY(S, Sprite);
    QS_PROPERTY(S, AlternativeSprite);
    QS_PROPERTY(S, DefaultText);
    QS_PROPERTY(S, bHasQuantity);
    QS_PROPERTY(S, QuantityInfo);
})

const FSpecialDialogueChoiceRow* USpecialDialogueChoice::FindRow() const
{
    // Uses the table only if it is already loaded; until then the getters behave as if there were
    // no row.
    const UDataTable* Table = GetDefault<UCinematicSettings>()->GetSpecialChoicesIfLoaded();
    const UScriptStruct* RowStruct = Table ? Table->GetRowStruct() : nullptr;
    // FindRowUnchecked returns an untyped row, so this test is what makes the cast below valid.
    // Row structures derived from the expected one also pass.
    if (!RowStruct || !RowStruct->IsChildOf(FSpecialDialogueChoiceRow::StaticStruct()))
    {
        return nullptr;
    }
    const FSpecialDialogueChoiceRow* Found = nullptr;
    for (const FName& RowName : Table->GetRowNames())
    {
        const auto* Row = static_cast<const FSpecialDialogueChoiceRow*>(Table->FindRowUnchecked(RowName));
        // The class must match exactly, so a subclass does not take over its parent's row.
        if (Row && Row->Type.Get() == GetClass())
        {
            // The loop runs on after a match, so with two rows for one class the later one wins.
            Found = Row;
        }
    }
    return Found;
}

FText USpecialDialogueChoice::GetText(const FText& InText) const
{
    // Text given by the caller takes precedence over the row's default.
    if (!InText.IsEmpty())
    {
        return InText;
    }
    const FSpecialDialogueChoiceRow* Row = FindRow();
    return Row ? Row->DefaultText : FText();
}

TSoftObjectPtr<UTexture2D> USpecialDialogueChoice::GetIcon() const
{
    const FSpecialDialogueChoiceRow* Row = FindRow();
    return Row ? Row->Icon : TSoftObjectPtr<UTexture2D>();
}

TSoftObjectPtr<UPaperSprite> USpecialDialogueChoice::GetSprite() const
{
    const FSpecialDialogueChoiceRow* Row = FindRow();
    return Row ? Row->Sprite : TSoftObjectPtr<UPaperSprite>();
}

bool USpecialDialogueChoice::HasQuantity() const
{
    const FSpecialDialogueChoiceRow* Row = FindRow();
    return Row && Row->bHasQuantity;
}

FText USpecialDialogueChoice::GetQuantityText(UObject* WorldContextObject) const
{
    const FSpecialDialogueChoiceRow* Row = FindRow();
    // The quantity is the only format argument, so with a format of "x{0}" a quantity of 3 reads
    // "x3". bHasQuantity is not consulted here; callers ask HasQuantity.
    return Row ? FText::Format(Row->QuantityInfo.FormatText, FText::AsNumber(GetQuantity(WorldContextObject))) : FText();
}

TSubclassOf<UCommonTextStyle> USpecialDialogueChoice::GetQuantityTextStyle(bool bProgressing) const
{
    const FSpecialDialogueChoiceRow* Row = FindRow();
    if (!Row)
    {
        return nullptr;
    }
    return bProgressing ? Row->QuantityInfo.ProgressingTextStyle : Row->QuantityInfo.NonProgressingTextStyle;
}
