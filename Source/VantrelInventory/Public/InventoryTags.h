#pragma once
// Native gameplay tags of the inventory package.
#include "Tags/NativeGameplayTags.h"

// Toasts of an equipment change refused under a combat lock, and under any other lock.
QS_DECLARE_NATIVE_TAG(TAG_UI_Toast_EquipmentChangeLocked_Combat);
QS_DECLARE_NATIVE_TAG(TAG_UI_Toast_EquipmentChangeLocked_Generic);
