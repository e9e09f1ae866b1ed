#pragma once
// The project's AI settings of "[/Script/AIModule.AISystem]" (Engine configuration) that game moves read.
namespace FAISystemSettings
{
// "AcceptanceRadius": cm around a goal within which the AI's own goal tests count it reached; 5 when not configured.
float GetAcceptanceRadius();
} // namespace FAISystemSettings
