#pragma once
// The UI's sound scheme: every UI sound is chosen from one table by the page category of the screen, the kind of
// widget or event and what happened to it. The static entry points reach the game instance's one sound service,
// which holds the table's index by category, the UI-audio switch and the page opened last.
//
// Game thread only: the index, the switch and the last opened page are unguarded, so the service checks the thread
// at every entry (fatal).
#include "Framework/Subsystems.h"

QS_ENUM(EUIAudioCategory, uint8, None = 0, InitialSettings = 1, TitleScreen = 2, Main = 3, Death = 4, Load = 5, Save = 6, Pause = 7, HUD = 8,
        ActiveAbilities = 9, Character = 10, CharacterStats = 11, Court = 12, Crafting = 13, Glossary = 14, Inventory = 15, Journal = 16, Map = 17,
        Nexus = 18, GameHUB = 19, Shrine = 20, ShrineWait = 21, BOI = 22, GameplayToolbar = 23, Dialogue = 24, ItemUpgrade = 25, Looting = 26,
        Shop = 27, Storage = 28, ItemMaterial = 29, Ability = 30, Popup = 31, Settings = 32, DifficultySelect = 33, DifficultyCustomise = 34,
        NUM_PAGES = 35)

QS_ENUM(EUIAudioWidgetAction, uint8, None = 0, Hover = 1, Select = 2, Change = 3, Open = 4, Close = 5, Event = 6, Confirm = 7, Cancel = 8)

// What a table row's sound depends on beyond its keys: an item's material picks the row of the material.
QS_ENUM(EUIAudioWidgetContext, uint8, None = 0, Page = 1, Ability = 2, ItemMaterial = 3)

QS_ENUM(EAbilityCategory, uint8, None = 0, Swordmastery = 1, Witchcraft = 2, Vampirism = 3)

QS_ENUM(EUIAudioWidgetType, uint8, None, GenericWidget, Open, Close, Back, Reset, Apply, PopupConfirm, PopupCancel, SubPageSelector, ExitToMainMenu,
        Sort, Quickslot, LootAll, Unavailable, Preview, NewGame, LoadSaveBack, LoadSaveDeleteSave, LoadSaveLoadSave, ConfirmDifficulty,
        CustomiseDifficulty, PauseMenuResume, HoverCharacterPage, HoverCourtPage, HoverCraftingPage, HoverJournalPage, HoverGlossaryPage,
        HoverInventoryPage, HoverMapPage, CharacterTrait, CharacterAbility, CharacterEquip, CharacterUnequip, CraftingCraftAll,
        CraftingMarkForRefill, CraftingUnmarkForRefill, CraftingMarkAllForRefill, CraftingRefillAllMarked, CraftingUnlockAbility,
        JournalTrackObjective, InventoryEquippedItem, InventoryUseEquipRead, InventoryUnequip, InventoryPresetSwitch, InventoryConsumeItem,
        ConsumePaper, ConsumeFood, ConsumeDrink, ConsumePotion, ConsumeSalve, ConsumeManual, ConsumeRecipe, ShopSellAllJunk, ExecuteOnOne,
        ExecuteOnAll, GlossaryMarkAllAsRead, ActiveAbilityChangeActiveAbility, ActiveAbilityEquip, ActiveAbilityUnequip,
        ActiveAbilityUnavailable, AbilityUse, CooldownTimeout, MapScroll, MapZoomIn, MapZoomOut, MapPoiAppear, MapPoiHighlight,
        MapPoiTrackObjective, MapPoiUntrackObjective, MapPoiFastTravel, MapPoiShowInJournal, MapMarkerCreate, MapMarkerDestroy,
        MapShowHideCompleted, MapShowSidePanel, MapHideSidePanel, MapToggleFilterOn, MapToggleFilterOff, MapFilterPageLeftRight,
        DialogueSelectUnimportantLine, DialogueSelectImportantLine, DialogueSelectTimeAdvanceLine, DialogueSelectDrinkBloodLine,
        DialogueSelectVampireUrgeLine, DialogueSelectPayMoneyLine, DialogueSelectExitLine, DialogueSelectUseCatalyst,
        DialogueSelectExtractInformation, DialogueTimeToDecideStart, DialogueTimeToDecideEnd, UpgradeItemSetMax, SettingsNavBar,
        CorvantAlertRaised, VideoDay, VideoNight, Controller_Connected, Controller_Disconnected, HudIncrease, HudDecrease, ShrineWaitWait,
        ShrineWaitCancel, ShrineExit, LongPressShortBegin, LongPressShortComplete, LongPressLongBegin, LongPressLongComplete, LongPressCancel,
        ItemMaterial, Page, Ability, Swordmastery, Witchcraft, Vampirism)

class UWidget;

inline constexpr int32 NumUIAudioPages = int32(EUIAudioCategory::NUM_PAGES);

class UVantrelUIAudio : public UGameInstanceSubsystem
{
    QS_CLASS(UVantrelUIAudio, UGameInstanceSubsystem)
public:
    // Plays the sound of the page, widget and action (a screen opening or closing, a button hovered or clicked)
    // through the context's game instance's service; the widget may be null. Nothing without a context, a game
    // instance or the service.
    static void PlayUISound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, const UWidget* Widget,
                            const UObject* WorldContextObject);
    // Plays the sound of the item's material for the page, widget and action through the context's game instance's
    // service; nothing without a context, a game instance or the service. ItemHandle is the inventory's item handle.
    static void PlayUIItemMaterialSound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, int32 ItemHandle,
                                        const UObject* Context);
    // Switch every UI sound of the game's game instance on or off (initially on); while off nothing plays and no page
    // is remembered as opened. Nothing without a game instance or the service.
    static void EnableUIAudio();
    static void DisableUIAudio();

    // How many table rows the index holds for the page (0 before the index is built, or outside 0 to 34).
    virtual int32 GetNumIndexedRows(EUIAudioCategory Category) const = 0;

protected:
    virtual void SetUIAudioEnabled(bool bEnabled) = 0;
    virtual void PlaySound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, const UWidget* Widget,
                           const UObject* WorldContextObject) = 0;
    virtual void PlayItemMaterialSound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, int32 ItemHandle,
                                       const UObject* Context) = 0;

private:
    static void SetEngineUIAudioEnabled(bool bEnabled);
};
