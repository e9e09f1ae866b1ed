#pragma once
// The UI's sound scheme: sounds chosen by page category, widget kind and action. Declared with what the world
// objects ask of it (an item's material sound when the player picks something up); the service that reads the
// sound table comes with the UI's own screens, and until then nothing plays. Game thread only.
#include "Framework/Subsystems.h"

QS_ENUM(EUIAudioCategory, uint8, None = 0, InitialSettings = 1, TitleScreen = 2, Main = 3, Death = 4, Load = 5, Save = 6, Pause = 7, HUD = 8,
        ActiveAbilities = 9, Character = 10, CharacterStats = 11, Court = 12, Crafting = 13, Glossary = 14, Inventory = 15, Journal = 16, Map = 17,
        Nexus = 18, GameHUB = 19, Shrine = 20, ShrineWait = 21, BOI = 22, GameplayToolbar = 23, Dialogue = 24, ItemUpgrade = 25, Looting = 26,
        Shop = 27, Storage = 28, ItemMaterial = 29, Ability = 30, Popup = 31, Settings = 32, DifficultySelect = 33, DifficultyCustomise = 34,
        NUM_PAGES = 35)

QS_ENUM(EUIAudioWidgetAction, uint8, None = 0, Hover = 1, Select = 2, Change = 3, Open = 4, Close = 5, Event = 6, Confirm = 7, Cancel = 8)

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

protected:
    virtual void PlaySound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, const UWidget* Widget,
                           const UObject* WorldContextObject) = 0;
    virtual void PlayItemMaterialSound(EUIAudioCategory Category, EUIAudioWidgetType WidgetType, EUIAudioWidgetAction Action, int32 ItemHandle,
                                       const UObject* Context) = 0;
};
