/*
 * Looks the acceptance radius up in the config on each call, with 5 as fallback.
 */
#include "AI/AISystemSettings.h"
#include "Core/ConfigCache.h"

float FAISystemSettings::GetAcceptanceRadius()
{
    constexpr float DefaultAcceptanceRadius = 5.0f;
    return FConfigCache::Get().GetFloat("/Script/AIModule.AISystem", "AcceptanceRadius", "Engine").value_or(DefaultAcceptanceRadius);
}
