/*
 * Makes the opposite copy, so one of the two copies runs before its source file's initialisers,
 * whatever the link order.
 */
#include "TagTestTags.h"

QS_DEFINE_NATIVE_TAG(TAG_Order_Second, "Order.Second");

namespace
{
const FGameplayTag GCopyOfFirst = TAG_Order_First;
}

FGameplayTag GetCopyOfFirstMadeBySecondFile() { return GCopyOfFirst; }
