#pragma once
// The notification that follows each garbage collection (CollectGarbage), on the thread that collected, once the
// freed objects are gone: holders of weak references purge their stale entries in bulk from it.
#include "Core/Delegate.h"

using FPostGarbageCollectDelegate = TMulticastDelegate<void()>;
FPostGarbageCollectDelegate& GetPostGarbageCollectDelegate();
