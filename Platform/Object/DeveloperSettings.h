#pragma once
// UDeveloperSettings: base of the settings classes whose values live in a configuration file and are read
// into the class default object (declare the file with C.Config(...) and each value with C.ConfigProperty).
// Settings are read through GetDefault<T>(); nothing writes them at run time.
#include "Object/Object.h"

class UDeveloperSettings : public UObject
{
    QS_CLASS(UDeveloperSettings, UObject)
public:
    // The settings' category and section as an editor would group them.
    virtual FName GetCategoryName() const { return FName("Game"); }
    virtual FName GetSectionName() const { return GetClass()->GetFName(); }
};
