#include "OstraSettingsUIDeveloperSettings.h"
#include "Content/StringTable.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraSettingsUIDeveloperSettings, "OstraSettings", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, GenericOptionsStringTable);
})

FName UOstraSettingsUIDeveloperSettings::GetGenericOptionsStringTableId() const
{
    if (const UStringTable* Table = GenericOptionsStringTable.Get())
    {
        return Table->GetStringTableId();
    }
    return FName(GenericOptionsStringTable.ToSoftObjectPath().ToString());
}
