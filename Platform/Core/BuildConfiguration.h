#pragma once
// What kind of build this is. A shipping build is made with -DQS_BUILD_SHIPPING=1; every other build is a
// development build.
#include "Core/CoreTypes.h"

#ifndef QS_BUILD_SHIPPING
#define QS_BUILD_SHIPPING 0
#endif

// The changelist the build was made from (-DQS_BUILD_CHANGELIST=N); 0 for a local build.
#ifndef QS_BUILD_CHANGELIST
#define QS_BUILD_CHANGELIST 0
#endif

// The engine's build version text, which names the changelist after "CL-" (-DQS_BUILD_VERSION="...").
#ifndef QS_BUILD_VERSION
#define QS_BUILD_VERSION "++Quillstone+Main-CL-0"
#endif

namespace FBuildConfiguration
{
constexpr bool IsShippingBuild() { return QS_BUILD_SHIPPING != 0; }
constexpr const char* GetBuildVersion() { return QS_BUILD_VERSION; }
} // namespace FBuildConfiguration

namespace FNetworkVersion
{
// Builds that may play together share this number: the changelist the build was made from.
constexpr uint32 GetNetworkCompatibleChangelist() { return uint32(QS_BUILD_CHANGELIST); }
} // namespace FNetworkVersion
