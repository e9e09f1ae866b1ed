#pragma once
// Content classes of a kind of their own: a loader that makes a UClass subclass for its documents (one carrying
// compiled graphs, say) registers it here, as UClass::CreateContentClass does for a plain one.
#include "Object/Class.h"

#include <memory>

namespace QSPrivate
{
// Makes the class findable under Path ("/Game/BP/BP_X.BP_X_C") with its own defaults, taking it over. Refused
// (null, with the reason; the class is deleted) when another class has its name.
UClass* RegisterContentClass(std::unique_ptr<UClass> Class, FString Path, FString& OutError);
} // namespace QSPrivate
