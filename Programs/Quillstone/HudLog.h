#pragma once
// The in-game HUD in a run: the demo HUD on the game layer, every change of what its element containers show, the
// preset on top of the HUD manager's stack, the saving indicator appearing and going, the hub's active tab and its
// locked and blocked tabs, and the title card's end; at the end of a run that dumps its widgets, the HUD's containers
// by tag with their visibility.
//
// Beside it, the demo's designer script (a stand-in until the game's HUD script and the UI-lock and title-card quest
// nodes exist): at the start of play it pushes the demo HUD (Content/UI/WBP_GameHUD.json) onto "UI.Layer.Game"; F9
// locks the hub's journal tab and F10 shows a title card on the front end; the player's health goes into the HUD's
// health bar and the compass's mode changes are printed. The hub opens and closes by its own key
// (the HUD's and the hub's bindings of the launch row); all the work is the HUD's, the hub's and the card's.
class UGameInstance;
class UWorld;

namespace QuillstoneHudLog
{
// Once, before the first map loads: the hub's events.
void WatchGame(UGameInstance* GameInstance);
// After each map load, once the player controller has begun play.
void Watch(UWorld* World);
void Report();
// The player's health and stamina bars as they show now (after each hit of a fight).
void PrintBars();
// At the end of a run that dumps its widgets: the compass's mode, its headings in strip order and its pins with
// their place and look, and the two bars.
void ReportCombatHud();
} // namespace QuillstoneHudLog
