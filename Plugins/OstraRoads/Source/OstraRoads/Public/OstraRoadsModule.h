#pragma once
// What the roads module declares at start-up: its console variables, the road graph's custom version and the
// registry of asynchronous road query contexts.
#include "Core/Guid.h"
#include "Core/Locks.h"
#include "Core/Log.h"

#include <map>
#include <memory>

struct FOstraRoadsAsyncQueryContext;

QS_DECLARE_LOG_CATEGORY(LogOstraRoads);

namespace OstraRoads
{
// The custom version of the saved road graph layout ("RoadsGraph").
inline constexpr FGuid GraphCustomVersionKey{0xCE00448E, 0xCC004618, 0x9A171EBC, 0xE4107C63};
inline constexpr int32 GraphCustomVersion = 0;

// Asynchronous road path queries by their query identifier; guard every access with the lock (spin count 4000).
std::map<uint32, std::weak_ptr<FOstraRoadsAsyncQueryContext>>& GetAsyncQueryContexts();
FCriticalSection& GetAsyncQueryContextsLock();
} // namespace OstraRoads
