/*
 * Registers UCharDevAttributeSet with the VantrelStats module, listing no properties.
 */
#include "CharDevAttributeSet.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCharDevAttributeSet, "VantrelStats")
