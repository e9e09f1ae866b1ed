#pragma once
// Base of project settings classes: each is bound to a configuration file under its class's section and read
// through its class default object (GetDefault<T>()).
#include "Object/Object.h"

class UDeveloperSettings : public UObject
{
    QS_CLASS(UDeveloperSettings, UObject)
public:
    // The settings' category and section as an editor would group them.
    virtual FName GetCategoryName() const { return FName("Game"); }
    virtual FName GetSectionName() const { return GetClass()->GetFName(); }
};
