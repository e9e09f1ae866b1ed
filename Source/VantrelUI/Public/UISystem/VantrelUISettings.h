#pragma once
// The UI's project-wide configuration (configuration file "Game"), read through the default object. Every class,
// asset and input row is empty until the configuration names one.
#include "Content/DataTable.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UCinematicDialogueWidget;
class UHUDVisibilityPreset;
class UQSActivatableWidget;
class UUIFrontend;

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
    // The HUD preset pushed while a chapel scene runs.
    TSoftObjectPtr<UHUDVisibilityPreset> ChapelHudPreset;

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
    // Seconds of fade before a loading screen comes up.
    float FadeOutToLoadingDelaySeconds = 3.0f;
    // Seconds a subtitle stays after its line ends.
    float SubtitlesHideDelay = 1.0f;
};
