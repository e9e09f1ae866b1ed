#pragma once
// The base of the dialogue system's cinematic anim instances (body and head). Sequences and the character do not
// play animations on them: they set an idle per kind here, which the instance's idle nodes loop and crossfade.
// Game thread writes the parameters; the worker-thread update reads only the copy made at the game-thread update.
#include "Animation/AnimInstance.h"
#include "Cinematic/CinematicIdleTypes.h"

#include <map>

class UCinematicAnimInstanceBase : public UAnimInstance
{
    QS_CLASS(UCinematicAnimInstanceBase, UAnimInstance)
public:
    // Sets (adds or replaces) the idle of the kind.
    void SetIdleParams(ECinematicIdleType Type, const FCinematicIdleParams& Params) { ParamsByType[Type] = Params; }
    // Drops the idle of the kind; nothing when it has none.
    void RemoveIdleParams(ECinematicIdleType Type) { ParamsByType.erase(Type); }
    // The idle of the kind, null when it has none.
    const FCinematicIdleParams* FindIdleParams(ECinematicIdleType Type) const
    {
        const auto Found = ParamsByType.find(Type);
        return Found == ParamsByType.end() ? nullptr : &Found->second;
    }
    // Idle parameters by kind, written on the game thread by tracks and the character.
    std::map<ECinematicIdleType, FCinematicIdleParams> ParamsByType;
};

// The instance of a separate face mesh: face, face-overlay and eye idles.
class UCinematicHeadAnimInstance : public UCinematicAnimInstanceBase
{
    QS_CLASS(UCinematicHeadAnimInstance, UCinematicAnimInstanceBase)
};
