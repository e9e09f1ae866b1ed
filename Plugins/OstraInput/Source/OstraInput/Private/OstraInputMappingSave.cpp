#include "OstraInputMappingSave.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraInputMappingSave, "OstraInput", [](auto& C) { QS_PROPERTY(C, SavedKeyboardBindings, EPropertyFlags::SaveGame); })
