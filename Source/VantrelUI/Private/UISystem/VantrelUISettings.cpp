#include "UISystem/VantrelUISettings.h"
#include "UISystem/Dialogue/CinematicDialogueWidget.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelUISettings, "VantrelUI", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, ChapelInteractionWidget);
    QS_CONFIG_PROPERTY(C, ChapelHudPreset);
    QS_CONFIG_PROPERTY(C, DefaultCinematicDialogueWidget);
    QS_CONFIG_PROPERTY(C, VampireUrgeChoiceFadeInterval);
})
