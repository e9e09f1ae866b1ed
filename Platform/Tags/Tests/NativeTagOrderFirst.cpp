/*
 * Defines one tag and copies the other file's tag during static initialisation, in no fixed order
 * between the two.
 */
#include "TagTestTags.h"

QS_DEFINE_NATIVE_TAG(TAG_Order_First, "Order.First");

namespace
{
const FGameplayTag GCopyOfSecond = TAG_Order_Second;
}

FGameplayTag GetCopyOfSecondMadeByFirstFile() { return GCopyOfSecond; }
