#pragma once
// A special choice that a choice line may carry: it changes how the line is shown, decides whether it is shown and
// selectable, and acts when the line is picked. Its presentation comes from the game's special-choice kinds.
#include "Content/DataTable.h"
#include "Core/Math.h"
#include "Core/Text.h"
#include "Object/Object.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "UI/CommonTextStyle.h"

class UPaperSprite;
class UTexture2D;
class USpecialDialogueChoice;

// How a choice line stands for the player (values content compares).
QS_ENUM(EChoiceAvailability, uint8, Unlocked = 0, Locked = 1, Hidden = 2)

// How a kind shows its quantity: the pattern ("{0}" the quantity) and its text style on an ordinary line and on a
// line that moves the conversation on.
struct FSpecialChoiceQuantityInfo
{
    QS_STRUCT(FSpecialChoiceQuantityInfo)
    FText FormatText;
    TSubclassOf<UCommonTextStyle> NonProgressingTextStyle;
    TSubclassOf<UCommonTextStyle> ProgressingTextStyle;
};

// The presentation of one kind of special choice (a row of the settings' special-choice table).
struct FSpecialDialogueChoiceRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FSpecialDialogueChoiceRow, FTableRowBase)
    FText DisplayName;
    TSubclassOf<USpecialDialogueChoice> Type;
    TSoftObjectPtr<UTexture2D> Icon;
    TSoftObjectPtr<UPaperSprite> Sprite;
    TSoftObjectPtr<UPaperSprite> AlternativeSprite;
    FText DefaultText;
    bool bHasQuantity = false;
    FSpecialChoiceQuantityInfo QuantityInfo;
};

class USpecialDialogueChoice : public UObject
{
    QS_CLASS(USpecialDialogueChoice, UObject)
public:
    // Every line's special choice is prepared when its choice node starts; nothing here.
    virtual void PrepareForPresentation(UObject* WorldContextObject) {}
    // The choice's action when its line is selected. Empty here, so that a kind without an action of its own (the
    // paying choices) only continues the dialogue.
    virtual void OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced) {}
    virtual EChoiceAvailability GetAvailability(UObject* WorldContextObject) const { return EChoiceAvailability::Unlocked; }
    // The line is selected for the player (the choice node passes itself).
    virtual bool ShouldForceSelection(UObject* WorldContextObject) const { return false; }
    // A forced line is selected only after the node presented its lines; after a selection, the node stays
    // presenting.
    virtual bool ShouldPresentBeforeForcing(UObject* WorldContextObject) const { return false; }
    virtual bool ShouldDisplayAsNormalChoice(UObject* WorldContextObject) const { return false; }
    // For a kind whose line takes another line's button on the choice screen: the spans, least and most seconds, it
    // stays off that button and stays on it. False for a kind that takes no button.
    virtual bool GetReplacementSpans(UObject* WorldContextObject, FVector2D& OutNormalSpan, FVector2D& OutReplacedSpan) const { return false; }
    // The line's text, or the row's default text for a line without one.
    virtual FText GetText(const FText& InText) const;
    virtual TSoftObjectPtr<UTexture2D> GetIcon() const;
    virtual TSoftObjectPtr<UPaperSprite> GetSprite() const;
    virtual bool HasQuantity() const;
    // The row's quantity pattern with GetQuantity.
    virtual FText GetQuantityText(UObject* WorldContextObject) const;
    // The row's quantity text style for a progressing line or an ordinary one; null without a row.
    virtual TSubclassOf<UCommonTextStyle> GetQuantityTextStyle(bool bProgressing) const;
    virtual int32 GetQuantity(UObject* WorldContextObject) const { return -1; }

    // The last row of the settings' special-choice table whose Type is exactly this choice's class; none while the
    // table is not in memory (no load is started) or holds rows of another structure.
    const FSpecialDialogueChoiceRow* FindRow() const;
};
