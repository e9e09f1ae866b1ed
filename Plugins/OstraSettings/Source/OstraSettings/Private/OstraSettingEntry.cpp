#include "OstraSettingEntry.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraSettingCustomHandler, "OstraSettings")
QS_IMPLEMENT_STRUCT(FClickCustomHandler, "OstraSettings")
QS_IMPLEMENT_STRUCT(FOstraSettingEntry, "OstraSettings", [](auto& S) {
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, DisplayName);
    QS_PROPERTY(S, SettingDescription);
    QS_PROPERTY(S, CustomHandler);
})
