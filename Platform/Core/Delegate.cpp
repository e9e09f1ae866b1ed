/*
 * Issues delegate handle ids and raises the fatal error for executing an unbound delegate.
 */
#include "Core/Delegate.h"
#include "Core/Log.h"

#include <atomic>

FDelegateHandle FDelegateHandle::Generate()
{
    // Starts at 1 because id 0 marks an invalid handle.
    static std::atomic<uint64> Next{1};
    FDelegateHandle Handle;
    Handle.Id = Next.fetch_add(1, std::memory_order_relaxed);
    return Handle;
}

void QSFatalUnboundDelegate() { QSFatalError("Executed a delegate that is not bound"); }
