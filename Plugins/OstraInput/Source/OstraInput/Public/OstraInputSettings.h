#pragma once
// The input module's project settings ("Input" configuration): the input table, the keyboard and gamepad presets and
// the mapping contexts the player may rebind.
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class UDataTable;
class UInputMappingContext;
class UOstraInputPreset;

class UOstraInputSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraInputSettings, UDeveloperSettings)
public:
    static const UOstraInputSettings* Get();

    TSoftObjectPtr<UDataTable> MappedInputsTable;
    std::vector<TSoftObjectPtr<UInputMappingContext>> RebindableMappingContexts;
    TSoftObjectPtr<UOstraInputPreset> DefaultKeyboardPreset;
    // In the order the controller-preset picker shows them.
    std::vector<TSoftObjectPtr<UOstraInputPreset>> GamepadPresets;
};
