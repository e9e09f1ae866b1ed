#pragma once
// The process's memory services that game code calls on.
#include "Core/Delegate.h"

struct FMemory
{
    // Gives memory the allocator holds but no one uses back to the system, after OnTrim. bTrimThreadCaches: also
    // what the allocator keeps per thread. Game thread; work for a long pause (a level change, a fast travel).
    static void Trim(bool bTrimThreadCaches = true);
    // How many trims this process has made (for logs and tests).
    static int32 GetTrimCount();
    // Raised by Trim before the allocator gives its unused memory back: caches drop what they can. Game thread.
    static TMulticastDelegate<void()>& OnTrim();
};
