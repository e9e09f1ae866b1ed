#pragma once
// Designers' settings of the quest runtime (configuration file "Game").
#include "Object/DeveloperSettings.h"

class UQuestSettings : public UDeveloperSettings
{
    QS_CLASS(UQuestSettings, UDeveloperSettings)
public:
    // Days the main goal lies ahead of its offset.
    int32 DaysToPass = 0;
};
