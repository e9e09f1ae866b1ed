/*
 * Registers the plugin's reflected types and works out a preset's effective keys through
 * inheritance. A build checks the parent chain for a loop, recurses up to the root, then writes
 * each level's keys on the way back down, all into the caller's one map.
 */
#include "OstraInputPreset.h"
#include "OstraEnhancedInputUserSettings.h"
#include "OstraInputLog.h"
#include "OstraInputSettings.h"
#include "Content/DataTable.h"
#include "Input/InputMappingContext.h"
#include "Object/ClassRegistration.h"

#include <set>

QS_DEFINE_LOG_CATEGORY(LogOstraInput, Log);

QS_IMPLEMENT_STRUCT(FOstraInputRow, "OstraInput", [](auto& S) {
    QS_PROPERTY(S, DisplayName);
    QS_PROPERTY(S, Description);
    QS_PROPERTY(S, bIsMandatory);
    QS_PROPERTY(S, DisplayGroup);
    QS_PROPERTY(S, ConflictGroup);
    QS_PROPERTY(S, DisplayPriority);
    QS_PROPERTY(S, InputType);
    QS_PROPERTY(S, MappedActionNames);
})
QS_IMPLEMENT_STRUCT(FMappedOstraInput, "OstraInput", [](auto& S) {
    QS_PROPERTY(S, KeyboardKey);
    QS_PROPERTY(S, GamepadKey);
})
QS_IMPLEMENT_STRUCT(FOstraPresetMappingSettings, "OstraInput", [](auto& S) { QS_PROPERTY(S, Key); })
QS_IMPLEMENT_CLASS(UOstraInputPreset, "OstraInput", [](auto& C) {
    QS_PROPERTY(C, Identifier);
    QS_PROPERTY(C, DisplayName);
    QS_PROPERTY(C, Description);
    QS_PROPERTY(C, Type);
    QS_PROPERTY(C, Parent);
    QS_PROPERTY(C, PresetMapping);
})
QS_IMPLEMENT_CLASS(UOstraInputSettings, "OstraInput", [](auto& C) {
    C.Config("Input");
    QS_CONFIG_PROPERTY(C, MappedInputsTable);
    QS_CONFIG_PROPERTY(C, RebindableMappingContexts);
    QS_CONFIG_PROPERTY(C, DefaultKeyboardPreset);
    QS_CONFIG_PROPERTY(C, GamepadPresets);
})
QS_IMPLEMENT_CLASS(UOstraEnhancedInputUserSettings, "OstraInput")

const UOstraInputSettings* UOstraInputSettings::Get() { return GetDefault<UOstraInputSettings>(); }

bool UOstraInputPreset::HasParentCycle() const
{
    // Starting with this preset in the set catches a chain that returns here as well as one
    // looping higher up: in A, B, C, B the second insert of B fails.
    std::set<const UOstraInputPreset*> Visited{this};
    for (const UOstraInputPreset* Preset = Parent; Preset; Preset = Preset->Parent)
    {
        if (!Visited.insert(Preset).second)
        {
            return true;
        }
    }
    return false;
}

bool UOstraInputPreset::GetBuiltPresetMapping(std::map<FName, FOstraPresetMappingSettings>& Output) const
{
    // This must precede the recursion, which would not end on a loop. A parent's chain is part of
    // this one, so failure comes before the first write to Output.
    if (HasParentCycle())
    {
        QS_LOG(LogOstraInput, Warning, "Input preset %s: its parent chain loops; it gives no mapping", GetName().c_str());
        return false;
    }
    if (Parent && !Parent->GetBuiltPresetMapping(Output))
    {
        return false;
    }
    for (const auto& [Name, Setting] : PresetMapping)
    {
        // Assignment lets the child win where an insert would keep the parent's key: parent Jump
        // on Space, child Jump on F gives F.
        Output[Name] = Setting;
    }
    return true;
}
