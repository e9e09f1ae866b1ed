#pragma once
// The settings screens' project settings (configuration file "Game").
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UStringTable;

class UOstraSettingsUIDeveloperSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraSettingsUIDeveloperSettings, UDeveloperSettings)
public:
    // The options' shared texts ("Option_Difficulty_Custom", ...).
    TSoftObjectPtr<UStringTable> GenericOptionsStringTable;

    // The id under which that table's texts are found: the loaded table's own, else its path (a table without its
    // own id registers under its path).
    FName GetGenericOptionsStringTableId() const;
};
