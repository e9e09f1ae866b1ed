#pragma once
// One row of the UI sound table: the page, the widget kind and the action it answers, and the event it posts. A row
// of context ItemMaterial plays the row of the item's material instead (rows of page ItemMaterial, keyed by
// ItemMaterialSound). Rows without an event and without a context are never looked at.
#include "Content/DataTable.h"
#include "Items/ItemTypes.h"
#include "UISystem/Audio/VantrelUIAudio.h"

class UAkAudioEvent;

struct FUiAudioConnection : public FTableRowBase
{
    QS_DERIVED_STRUCT(FUiAudioConnection, FTableRowBase)
    EUIAudioCategory UiAudioCategory = EUIAudioCategory::None;
    EUIAudioWidgetType WidgetType = EUIAudioWidgetType::None;
    EUIAudioWidgetAction WidgetAction = EUIAudioWidgetAction::None;
    EUIAudioWidgetContext WidgetContext = EUIAudioWidgetContext::None;
    // The material this row sounds for (rows of page ItemMaterial).
    EItemMaterialType ItemMaterialSound = EItemMaterialType::None;
    EAbilityCategory AbilitySound = EAbilityCategory::None;
    UAkAudioEvent* AudioEvent = nullptr;
};
