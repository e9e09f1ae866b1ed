#include "Appearance/AppearanceReceiver.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAppearanceReceiver, "VantrelInventory")
