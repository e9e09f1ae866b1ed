/*
 * Defines the native tags for the world outside combat and the player: system and game-state
 * facts, time, tutorials, the interface, the glossary, regions, loot, kill counters and a few
 * story matters. Many of the descriptions call their tag a fact, and some of those name a value
 * such as a level or an offset, not just a yes or no. Several groups repeat one another's names
 * under different roots, such as regions and glossary locations. Those groups have to be kept in
 * step by hand, because no definition refers to another.
 */
#include "VantrelWorldTags.h"

// System
QS_DEFINE_NATIVE_TAG(TAG_System, "System");
QS_DEFINE_NATIVE_TAG(TAG_System_Appearance, "System.Appearance", "Appearance Group Tag");
// AppearanceLoc is a sibling of System.Appearance and not a child, as no dot stands before Loc.
QS_DEFINE_NATIVE_TAG(TAG_System_AppearanceLoc, "System.AppearanceLoc", "Appearance Localization Tag");
QS_DEFINE_NATIVE_TAG(TAG_System_Community, "System.Community");
QS_DEFINE_NATIVE_TAG(TAG_System_Community_EditorPreview, "System.Community.EditorPreview");
QS_DEFINE_NATIVE_TAG(TAG_System_ForceCombatMode, "System.ForceCombatMode", "Fact that forces Combat Mode");
// The text asks for the biggest value set so far. If a node sets 3 and a later one sets 2, the
// value stays 3, so a writer has to compare before storing.
QS_DEFINE_NATIVE_TAG(TAG_System_ManualTriggerNotice, "System.ManualTriggerNotice", "Biggest time progression value set manually from ShotTriggerNotice nodes.");
// System.Player is a branch of System and separate from the root Player, whose tags describe the
// character's state and inputs.
QS_DEFINE_NATIVE_TAG(TAG_System_Player_Form, "System.Player.Form", "Player Form");
QS_DEFINE_NATIVE_TAG(TAG_System_Player_Police, "System.Player.Police");
// JailEnabled is a child of System.Player.Police, which is a tag as well, so both levels can be
// used on their own.
QS_DEFINE_NATIVE_TAG(TAG_System_Player_Police_JailEnabled, "System.Player.Police.JailEnabled");
QS_DEFINE_NATIVE_TAG(TAG_System_Player_Shrine, "System.Player.Shrine");
// The offset is counted in days.
QS_DEFINE_NATIVE_TAG(TAG_System_Quest_MainGoalOffset, "System.Quest.MainGoalOffset", "Day offset of the main goal");
// One tag chooses between two kinds of transition video: new ones based on the loading screen, or
// old ones based on quests.
QS_DEFINE_NATIVE_TAG(TAG_System_Time_UseNewTransitions, "System.Time.UseNewTransitions", "Use new (loading-screen based) or old (quest-based) transition videos");

// Gamestate: facts
QS_DEFINE_NATIVE_TAG(TAG_Gamestate, "Gamestate");
// The meaning is negative: looting is off when this holds, so absence is the normal state.
// ExperienceBlocked below works the same way.
QS_DEFINE_NATIVE_TAG(TAG_Gamestate_Inventory_LootingDisabled, "Gamestate.Inventory.LootingDisabled", "Looting disabling fact tag");
QS_DEFINE_NATIVE_TAG(TAG_Gamestate_Player_ExperienceBlocked, "Gamestate.Player.ExperienceBlocked", "Xp blocked fact tag");
// The source is kept in a separate tag beside ExperienceBlocked, so one says that experience is
// blocked and the other tells where the block comes from. Changing one does not change the other.
QS_DEFINE_NATIVE_TAG(TAG_Gamestate_Player_ExperienceBlockedSource, "Gamestate.Player.ExperienceBlockedSource", "Xp blocked source fact tag");
QS_DEFINE_NATIVE_TAG(TAG_Gamestate_Time_TimeDisplay, "Gamestate.Time.TimeDisplay", "Time display state fact tag");

// Time
QS_DEFINE_NATIVE_TAG(TAG_Time, "Time");
// Night has no tag of its own in this group, so it has to be read as the absence of Time.IsDay.
QS_DEFINE_NATIVE_TAG(TAG_Time_IsDay, "Time.IsDay", "Indicates it being daytime");

// facts and global: day-night transition facts
QS_DEFINE_NATIVE_TAG(TAG_facts_day_to_night_transition_in_progress, "facts.day_to_night_transition_in_progress", "Day To Night transition is in progress");
// The underscores belong to the string itself, and the only dot is the one after facts. Turning
// every underscore of the variable name into a dot would give a different tag.
QS_DEFINE_NATIVE_TAG(TAG_facts_night_to_day_transition_in_progress, "facts.night_to_day_transition_in_progress", "Night To Day transition is in progress");
// This one does not tell the direction of the transition, while the two facts tags do. It also has
// its own root, global, so a search below facts does not reach it.
QS_DEFINE_NATIVE_TAG(TAG_global_time_transition_in_progress, "global.time_transition_in_progress", "Time transition is in progress");

// Tutorial: road-shrine tutorials
QS_DEFINE_NATIVE_TAG(TAG_Tutorial_Roadshrine_CharacterDevelopment_Open, "Tutorial.Roadshrine.CharacterDevelopment.Open");
// Open is a leaf below each shrine tutorial, which leaves room for further steps beside it.
QS_DEFINE_NATIVE_TAG(TAG_Tutorial_Roadshrine_FastTravel_Open, "Tutorial.Roadshrine.FastTravel.Open");

// UI: layers, tab groups and sounds
QS_DEFINE_NATIVE_TAG(TAG_UI, "UI");
QS_DEFINE_NATIVE_TAG(TAG_UI_Dashboard, "UI.Dashboard", "Dashboard Tabs Tag");
QS_DEFINE_NATIVE_TAG(TAG_UI_HUD, "UI.HUD", "HUB Tabs Tag");
QS_DEFINE_NATIVE_TAG(TAG_UI_HUD_Elements, "UI.HUD.Elements", "HUB Tabs Tag");
// Ten layers follow in alphabetical order. Their order here is no guide to which layer is drawn on
// top.
QS_DEFINE_NATIVE_TAG(TAG_UI_Layer, "UI.Layer", "UI Layers Tag");
QS_DEFINE_NATIVE_TAG(TAG_UI_Layer_CombatNotifications, "UI.Layer.CombatNotifications", "Floating damage notifications etc.");
QS_DEFINE_NATIVE_TAG(TAG_UI_Layer_Game, "UI.Layer.Game", "Primary game layer");
// GameMenu is the menu within the game, while UI.Layer.Menu is for pause, settings and the like.
// Each has a tutorial layer near it in name: MenuTutorial is for the game menu and Tutorial for
// the game itself.
QS_DEFINE_NATIVE_TAG(TAG_UI_Layer_GameMenu, "UI.Layer.GameMenu", "In-game menu UI layer");
QS_DEFINE_NATIVE_TAG(TAG_UI_Layer_GameOverlay, "UI.Layer.GameOverlay", "Fades and stuff that should cover in-game UI");
QS_DEFINE_NATIVE_TAG(TAG_UI_Layer_GameplayDialogues, "UI.Layer.GameplayDialogues", "Layer dedicated to displaying gameplay dialogue UI.");
QS_DEFINE_NATIVE_TAG(TAG_UI_Layer_Menu, "UI.Layer.Menu", "Menus that overlay game - pauses, settings etc.");
QS_DEFINE_NATIVE_TAG(TAG_UI_Layer_MenuTutorial, "UI.Layer.MenuTutorial", "Game Menu tutorial layer");
QS_DEFINE_NATIVE_TAG(TAG_UI_Layer_Modal, "UI.Layer.Modal", "Modal windows - confirmation dialogs, popups etc.");
QS_DEFINE_NATIVE_TAG(TAG_UI_Layer_PhotoMode, "UI.Layer.PhotoMode", "Photo Mode Layer");
QS_DEFINE_NATIVE_TAG(TAG_UI_Layer_Tutorial, "UI.Layer.Tutorial", "Game tutorial layer");
// HUB sits below UI.Menu and differs by one letter from the branch UI.HUD, and the descriptions
// are worded alike, so go by the string.
QS_DEFINE_NATIVE_TAG(TAG_UI_Menu_HUB, "UI.Menu.HUB", "HUB Tabs Tag");
QS_DEFINE_NATIVE_TAG(TAG_UI_Sound, "UI.Sound", "UI Sound Tag");

// Glossary: categories and entries
QS_DEFINE_NATIVE_TAG(TAG_Glossary, "Glossary");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Category, "Glossary.Category", "Glossary Category tag");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Category_Character, "Glossary.Category.Character");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Category_Location, "Glossary.Category.Location");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Category_Lore, "Glossary.Category.Lore");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Category_Monster, "Glossary.Category.Monster");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Category_Readable, "Glossary.Category.Readable");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Category_Tutorial, "Glossary.Category.Tutorial");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Entry, "Glossary.Entry", "Glossary Entry tag");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Entry_Location, "Glossary.Entry.Location");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Entry_Location_AldermoorCastle, "Glossary.Entry.Location.AldermoorCastle");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Entry_Location_Cindervale, "Glossary.Entry.Location.Cindervale");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Entry_Location_DravikCity, "Glossary.Entry.Location.DravikCity");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Entry_Location_EvermontGrove, "Glossary.Entry.Location.EvermontGrove");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Entry_Location_Fallowmere, "Glossary.Entry.Location.Fallowmere");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Entry_Location_Hollowtor, "Glossary.Entry.Location.Hollowtor");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Entry_Location_KestrinWealds, "Glossary.Entry.Location.KestrinWealds");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Entry_Location_LowennaWoods, "Glossary.Entry.Location.LowennaWoods");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Entry_Location_PennickGlen, "Glossary.Entry.Location.PennickGlen");
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Entry_Location_Wendmarsh, "Glossary.Entry.Location.Wendmarsh");
// Multiple is a stand-alone value directly below Glossary.Entry, for the case where one location
// tag would not be enough.
QS_DEFINE_NATIVE_TAG(TAG_Glossary_Entry_Multiple, "Glossary.Entry.Multiple", "Multiple glossary entries tag");

// Region
QS_DEFINE_NATIVE_TAG(TAG_Region_AldermoorCastle, "Region.AldermoorCastle");
// The ten places match the leaves of Glossary.Entry.Location one for one, for example
// Region.Hollowtor and Glossary.Entry.Location.Hollowtor. A new region needs a line in both groups
// to keep that.
QS_DEFINE_NATIVE_TAG(TAG_Region_Cindervale, "Region.Cindervale");
QS_DEFINE_NATIVE_TAG(TAG_Region_DravikCity, "Region.DravikCity");
QS_DEFINE_NATIVE_TAG(TAG_Region_EvermontGrove, "Region.EvermontGrove");
QS_DEFINE_NATIVE_TAG(TAG_Region_Fallowmere, "Region.Fallowmere");
QS_DEFINE_NATIVE_TAG(TAG_Region_Hollowtor, "Region.Hollowtor");
QS_DEFINE_NATIVE_TAG(TAG_Region_KestrinWealds, "Region.KestrinWealds");
QS_DEFINE_NATIVE_TAG(TAG_Region_LowennaWoods, "Region.LowennaWoods");
// None is a real tag, so a value of Region.None can be told apart from a value that was never set.
// It has no glossary partner.
QS_DEFINE_NATIVE_TAG(TAG_Region_None, "Region.None");
QS_DEFINE_NATIVE_TAG(TAG_Region_PennickGlen, "Region.PennickGlen");
QS_DEFINE_NATIVE_TAG(TAG_Region_Wendmarsh, "Region.Wendmarsh");

// Loot and LootRegion: rarity pools and loot regions
QS_DEFINE_NATIVE_TAG(TAG_Loot_RarityPool, "Loot.RarityPool");
QS_DEFINE_NATIVE_TAG(TAG_Loot_RarityPool_Ingredients, "Loot.RarityPool.Ingredients");
// Premium and Regular exist three times: plain, for POI and for NanoPOI. The prefix is joined
// without a dot, so all of them are direct children of Loot.RarityPool.
QS_DEFINE_NATIVE_TAG(TAG_Loot_RarityPool_NanoPOIPremium, "Loot.RarityPool.NanoPOIPremium");
QS_DEFINE_NATIVE_TAG(TAG_Loot_RarityPool_NanoPOIRegular, "Loot.RarityPool.NanoPOIRegular");
QS_DEFINE_NATIVE_TAG(TAG_Loot_RarityPool_POIPremium, "Loot.RarityPool.POIPremium");
QS_DEFINE_NATIVE_TAG(TAG_Loot_RarityPool_POIRegular, "Loot.RarityPool.POIRegular");
QS_DEFINE_NATIVE_TAG(TAG_Loot_RarityPool_Premium, "Loot.RarityPool.Premium");
QS_DEFINE_NATIVE_TAG(TAG_Loot_RarityPool_Regular, "Loot.RarityPool.Regular");
QS_DEFINE_NATIVE_TAG(TAG_Loot_RarityPool_VendorBasic, "Loot.RarityPool.VendorBasic");
// The vendor pools have their own steps, Basic, Premium and Extreme, so the Premium and Regular
// pair does not carry over to them.
QS_DEFINE_NATIVE_TAG(TAG_Loot_RarityPool_VendorExtreme, "Loot.RarityPool.VendorExtreme");
QS_DEFINE_NATIVE_TAG(TAG_Loot_RarityPool_VendorPremium, "Loot.RarityPool.VendorPremium");
// LootRegion is a root of its own, not a child of Loot. Its six leaves equal none of the Region
// leaves, for example Pennick against PennickGlen, so going from a region to its loot region needs
// an explicit mapping.
QS_DEFINE_NATIVE_TAG(TAG_LootRegion, "LootRegion");
QS_DEFINE_NATIVE_TAG(TAG_LootRegion_Castle, "LootRegion.Castle");
QS_DEFINE_NATIVE_TAG(TAG_LootRegion_City, "LootRegion.City");
QS_DEFINE_NATIVE_TAG(TAG_LootRegion_Ilvane, "LootRegion.Ilvane");
QS_DEFINE_NATIVE_TAG(TAG_LootRegion_Mirosh, "LootRegion.Mirosh");
QS_DEFINE_NATIVE_TAG(TAG_LootRegion_Pennick, "LootRegion.Pennick");
QS_DEFINE_NATIVE_TAG(TAG_LootRegion_Teodric, "LootRegion.Teodric");

// KillCount: kill counters per kind of creature
QS_DEFINE_NATIVE_TAG(TAG_KillCount_Bear, "KillCount.Bear");
// Each of the twelve kinds is a separate counter, and no tag here stands for the total. A new kind
// of creature needs its own line.
QS_DEFINE_NATIVE_TAG(TAG_KillCount_Boar, "KillCount.Boar");
QS_DEFINE_NATIVE_TAG(TAG_KillCount_Gargoyle, "KillCount.Gargoyle");
QS_DEFINE_NATIVE_TAG(TAG_KillCount_Grevoth, "KillCount.Grevoth");
QS_DEFINE_NATIVE_TAG(TAG_KillCount_Human, "KillCount.Human");
QS_DEFINE_NATIVE_TAG(TAG_KillCount_Kobold, "KillCount.Kobold");
QS_DEFINE_NATIVE_TAG(TAG_KillCount_Mare, "KillCount.Mare");
QS_DEFINE_NATIVE_TAG(TAG_KillCount_Muron, "KillCount.Muron");
QS_DEFINE_NATIVE_TAG(TAG_KillCount_Psoglav, "KillCount.Psoglav");
QS_DEFINE_NATIVE_TAG(TAG_KillCount_Undead, "KillCount.Undead");
QS_DEFINE_NATIVE_TAG(TAG_KillCount_Vidmo, "KillCount.Vidmo");
QS_DEFINE_NATIVE_TAG(TAG_KillCount_Wolf, "KillCount.Wolf");

// Court
QS_DEFINE_NATIVE_TAG(TAG_Court, "Court");
QS_DEFINE_NATIVE_TAG(TAG_Court_Officer, "Court.Officer", "Officer of the Corvant's Court");
QS_DEFINE_NATIVE_TAG(TAG_Court_POI, "Court.POI", "POIs related to theCorvant's Court");
// This names a stored level, so it is a value to read and compare, unlike Court.Officer and
// Court.POI, which mark what something is.
QS_DEFINE_NATIVE_TAG(TAG_Court_StoredAlertLevel, "Court.StoredAlertLevel", "Alert Level Fact Tag");

// Dovor
QS_DEFINE_NATIVE_TAG(TAG_Dovor_IsCorvantSoldier, "Dovor.IsCorvantSoldier");

// Inventory
QS_DEFINE_NATIVE_TAG(TAG_Inventory_CanExceedWeightLimit, "Inventory.CanExceedWeightLimit");
