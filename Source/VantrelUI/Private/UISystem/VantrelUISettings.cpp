/*
 * Registers the UI settings class with the object system and ties its properties to the game
 * configuration. The registration lambda names the config category first and then hands over the
 * properties one by one: widget classes, the HUD preset, input actions and tuning numbers. Other
 * widgets read them from the class default object, as the combat notifications do with
 * ShowDamageNotifications before they bind anything.
 */
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Dialogue/CinematicDialogueWidget.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelUISettings, "VantrelUI", [](auto& C) {
    // Puts the class under the Game configuration category. A new setting needs a
    // QS_CONFIG_PROPERTY line below as well as its member.
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, CreditsWidgetClass);
    QS_CONFIG_PROPERTY(C, DefaultFrontendWidget);
    QS_CONFIG_PROPERTY(C, PauseMenuWidgetClass);
    QS_CONFIG_PROPERTY(C, ChapelInteractionWidget);
    QS_CONFIG_PROPERTY(C, DefaultCinematicDialogueWidget);
    QS_CONFIG_PROPERTY(C, KeyBindingWidget);
    QS_CONFIG_PROPERTY(C, GammaAdjustmentWidget);
    QS_CONFIG_PROPERTY(C, ChapelHudPreset);
    QS_CONFIG_PROPERTY(C, PauseActionHandle);
    QS_CONFIG_PROPERTY(C, DialogConfirmAction);
    QS_CONFIG_PROPERTY(C, DialogDeclineAction);
    QS_CONFIG_PROPERTY(C, DialogCancelAction);
    QS_CONFIG_PROPERTY(C, CompassScaleSize);
    QS_CONFIG_PROPERTY(C, DefaultNotificationDuration);
    QS_CONFIG_PROPERTY(C, InputNotificationTimeExtension);
    QS_CONFIG_PROPERTY(C, ShowDamageNotifications);
    QS_CONFIG_PROPERTY(C, RichTextBlockInputSizeOffset);
    QS_CONFIG_PROPERTY(C, OverheadDialoguePadding);
    QS_CONFIG_PROPERTY(C, OverheadDialogueHorizontalOverlap);
    QS_CONFIG_PROPERTY(C, OverheadDialogueInterpSpeed);
    QS_CONFIG_PROPERTY(C, OverheadDialogueMaxHorizontalDistance);
    QS_CONFIG_PROPERTY(C, OverheadDialogueMaxVerticalDistance);
    QS_CONFIG_PROPERTY(C, VampireUrgeChoiceFadeInterval);
    QS_CONFIG_PROPERTY(C, FadeOutToLoadingDelaySeconds);
    QS_CONFIG_PROPERTY(C, SubtitlesHideDelay);
})
