#pragma once
// The UI's project-wide configuration (configuration file "Game"), read through the default object. Every class,
// asset and input row is empty until the configuration names one.
//
// Classes and assets of kinds the UI does not define yet (the watermark, the dialogs, the video player, the comic
// viewers, the credits data) are named with the nearest base that exists; their screens check the loaded class.
// Localised names of other subsystems' enumerations are keyed by the enumerator's name ("CharDev"), since those
// enumerations live in modules above the UI.
#include "Abilities/AttributeSet.h"
#include "Content/DataTable.h"
#include "Core/Text.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <map>
#include <unordered_map>
#include <unordered_set>

class UCinematicDialogueWidget;
class UHUDVisibilityPreset;
class UQSActivatableWidget;
class UStringTable;
class UTextureRenderTarget2D;
class UUIFrontend;
class UUserWidget;

// How an attribute's value is shown.
QS_ENUM(EAttributeValueDisplayType, uint8, Integral = 0, Percentage = 1, PercentageUnsigned = 2, Hidden = 3, HiddenValue = 4)

class UVantrelUISettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelUISettings, UDeveloperSettings)
public:
    // Screens the front end pushes.
    TSoftClassPtr<UQSActivatableWidget> CreditsWidgetClass;
    TSoftClassPtr<UUIFrontend> DefaultFrontendWidget;
    // The pause menu, pushed on "UI.Layer.Menu" when the pause key is tapped.
    TSoftClassPtr<UQSActivatableWidget> PauseMenuWidgetClass;
    // The chapel widget that a shrine opens on the game-menu layer.
    TSoftClassPtr<UQSActivatableWidget> ChapelInteractionWidget;
    // The screen a dialogue opens (its choices, for a gameplay dialogue); no screen while unset.
    TSoftClassPtr<UCinematicDialogueWidget> DefaultCinematicDialogueWidget;
    TSoftClassPtr<UQSActivatableWidget> KeyBindingWidget;
    TSoftClassPtr<UQSActivatableWidget> GammaAdjustmentWidget;
    // The build's watermark over the game.
    TSoftClassPtr<UUserWidget> WatermarkWidget;
    // The dialogs: the plain one, the quantity one and the one of many choices.
    TSoftClassPtr<UQSActivatableWidget> DefaultDialogWidget;
    TSoftClassPtr<UQSActivatableWidget> QuantityDialogClass;
    TSoftClassPtr<UQSActivatableWidget> DefaultMultiChoiceDialogWidget;
    TSoftClassPtr<UQSActivatableWidget> DefaultVideoPlayerWidget;
    // The comic and artbook viewers of the extras.
    TSoftClassPtr<UUserWidget> ComicViewer;
    TSoftClassPtr<UUserWidget> ArtbookViewer;
    // The HUD preset pushed while a chapel scene runs.
    TSoftObjectPtr<UHUDVisibilityPreset> ChapelHudPreset;
    // What the credits roll.
    FSoftObjectPath CreditsData;
    // String tables: the compass's marks, the day phases' names and the generic option labels ("YesPrompt",
    // "NoPrompt").
    TSoftObjectPtr<UStringTable> CompassStringTable;
    TSoftObjectPtr<UStringTable> DayPhasesTable;
    TSoftObjectPtr<UStringTable> GenericOptionsStringTable;
    // The paperdoll's picture of the player.
    TSoftObjectPtr<UTextureRenderTarget2D> PaperdollRenderTarget;

    // Attribute display: how each attribute's value shows, its name, its full-restore text, which attributes show as
    // negative, and the factor a value is shown with.
    std::unordered_map<FGameplayAttribute, EAttributeValueDisplayType> GameplayAttributeDisplayType;
    std::unordered_map<FGameplayAttribute, FText> GameplayAttributeToLocalizedText;
    std::unordered_map<FGameplayAttribute, FText> GameplayAttributeFullRestoreLocalizedText;
    std::unordered_set<FGameplayAttribute> NegativeGameplayAttributes;
    std::unordered_map<FGameplayAttribute, float> GameplayAttributesDisplayMultiplier;

    // Localised names by enumerator: item types, equipment slots, crafting results, item-use results, ability
    // activation failures, ability cost outcomes, weapon kinds and armour kinds.
    std::map<FName, FText> ItemTypeToLocalizedText;
    std::map<FName, FText> EquipmentSlotTypeToLocalizedText;
    std::map<FName, FText> CraftingResultToLocalizedText;
    std::map<FName, FText> ItemUsableResultTypeToLocalizedText;
    std::map<FName, FText> AbilityActivationFailureTypeToLocalizedText;
    std::map<FName, FText> AbilityCostOutcomeMaskToLocalizedText;
    std::map<FName, FText> WeaponTypeToLocalizedText;
    std::map<FName, FText> ArmorTypeToLocalizedText;
    // Seconds a notification of a type (by the type's name) stays up, beside DefaultNotificationDuration.
    std::map<FName, float> NotificationDurationByType;

    // Input rows: the pause key of every pausable screen, and the dialog buttons.
    FDataTableRowHandle PauseActionHandle;
    FDataTableRowHandle DialogConfirmAction;
    FDataTableRowHandle DialogDeclineAction;
    FDataTableRowHandle DialogCancelAction;

    // World units the compass strip spans.
    float CompassScaleSize = 3000.0f;
    // Seconds a notification stays up, and the seconds added while it waits for the player's input.
    float DefaultNotificationDuration = 1.0f;
    float InputNotificationTimeExtension = 1.0f;
    bool ShowDamageNotifications = true;
    // Pixels added to the size of input icons inside rich text.
    float RichTextBlockInputSizeOffset = 0.0f;
    // Overhead dialogue placement: padding and overlap in pixels, follow speed, and the world distances beyond which
    // a line is not shown over the speaker.
    float OverheadDialoguePadding = 5.0f;
    float OverheadDialogueHorizontalOverlap = 5.0f;
    float OverheadDialogueInterpSpeed = 10.0f;
    float OverheadDialogueMaxHorizontalDistance = 10000.0f;
    float OverheadDialogueMaxVerticalDistance = 2000.0f;
    // Seconds between the fade-outs of the other choice lines while a forced vampire urge is presented.
    float VampireUrgeChoiceFadeInterval = 0.3f;
    // Seconds the picture stays faded out before the fade overlay shows its loading spinner (a value that is not
    // finite counts as the default).
    static constexpr float DefaultFadeOutToLoadingDelay = 3.0f;
    float FadeOutToLoadingDelaySeconds = DefaultFadeOutToLoadingDelay;
    // Seconds a subtitle stays after its line ends.
    float SubtitlesHideDelay = 1.0f;
};
