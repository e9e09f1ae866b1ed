#pragma once
// Where the UI's sound table lives (configuration file "Game"), read through the default object.
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"

class UDataTable;

class UVantrelUIAudioSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelUIAudioSettings, UDeveloperSettings)
public:
    // The table of UI sounds: rows of page, widget kind, action and event. Nothing sounds while it is unset.
    FSoftObjectPath UIAudioConnection;
    // The table once loaded (not configured; held weakly, so a table that goes is loaded again).
    TWeakObjectPtr<UDataTable> UIAudioConnectionTable;
    // The loading screen's videos that sound as the day's and the night's start (HUD VideoDay, VideoNight) when they
    // begin; empty: none does.
    FString DayVideoName;
    FString NightVideoName;

    // The default object's table, loaded from UIAudioConnection when the path is set and the table is not loaded yet;
    // null when the path is unset or names no data table (the caller reports it).
    static UDataTable* LoadConnectionTable();
};
