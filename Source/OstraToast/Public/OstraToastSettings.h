#pragma once
// The toasts' settings, from the "Game" configuration.
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UDataTable;

class UOstraToastSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraToastSettings, UDeveloperSettings)
public:
    // Seconds a toast is on screen, its fade-out included; shorter than the fade-out starts the fade-out at once.
    float ToastDuration = 3.0f;
    // The messages (rows of FToastMessage), loaded when the game starts. Unset: every toast shows "<Missing Message>".
    TSoftObjectPtr<UDataTable> ToastMessageTable;
};
