#pragma once
// The base of the dialogue system's cinematic anim instances (body and head). Sequences and the character do not
// play animations on them: they set an idle per kind here, which the instance's idle nodes loop and crossfade.
// Game thread writes the parameters; the game-thread update copies them into the proxy, and the idle nodes (run on
// animation workers) read only that copy.
#include "Animation/AnimInstance.h"
#include "Cinematic/CinematicIdleTypes.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <memory>
#include <vector>

class ULevelSequencePlayer;

// What the instance's idle nodes read: the game thread's idle parameters as of the last game-thread update.
struct FCinematicAnimInstanceBaseProxy
{
    std::map<ECinematicIdleType, FCinematicIdleParams> ParamsByType;
    // The line driving the character is paused (or stopped): idles hold their pose.
    bool bFreezeIdles = false;

    // The copy of the kind, null when it has none.
    const FCinematicIdleParams* FindIdleParams(ECinematicIdleType Type) const
    {
        const auto Found = ParamsByType.find(Type);
        return Found == ParamsByType.end() ? nullptr : &Found->second;
    }
};

// How far a character's cloth-like garments shift for the idle it plays (additive, in the garment's own units).
struct FGarmentAdditiveOffsets
{
    QS_STRUCT(FGarmentAdditiveOffsets)
    float XOffset = 0.0f;
    float YOffset = 0.0f;
    bool operator==(const FGarmentAdditiveOffsets&) const = default;
};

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
    // The sequence player of the dialogue line performed by the character, or none between lines; while it is
    // neither playing nor scrubbing, the idles freeze.
    void SetDrivingSequencePlayer(ULevelSequencePlayer* Player) { DrivingSequencePlayer = Player; }
    ULevelSequencePlayer* GetDrivingSequencePlayer() const { return DrivingSequencePlayer.Get(); }

    // The garment shift for what plays now: the idle-type override of the character (a notify state) if any,
    // else the Idle kind's two sequences' offsets by their weights. {0, 0} unless the owner is a cinematic
    // character using garment offsets with a garment. Game thread.
    FGarmentAdditiveOffsets CalculateGarmentAdditiveOffsets() const;
    // The dialogue resets its speakers' instances; the anim graph's own state is the designer's (nothing here).
    virtual void ResetDynamicCinematicState() {}

    // The copy the idle nodes read; made at initialisation.
    const FCinematicAnimInstanceBaseProxy* GetProxy() const { return Proxy.get(); }

    void NativeInitializeAnimation() override;
    void NativeUpdateAnimation(float DeltaSeconds) override;

    // Idle parameters by kind, written on the game thread by tracks and the character.
    std::map<ECinematicIdleType, FCinematicIdleParams> ParamsByType;

protected:
    // Brings the proxy up to the game thread's parameters and the driving player's status.
    void CopyToProxy();

private:
    std::unique_ptr<FCinematicAnimInstanceBaseProxy> Proxy;
    TWeakObjectPtr<ULevelSequencePlayer> DrivingSequencePlayer;
};

// The mesh's main instance when it is a T, else its first linked layer instance that is a T (a game class derived
// from it counts); null when neither is.
template <typename T>
T* FindCinematicAnimInstance(UAnimInstance* MainInstance)
{
    if (auto* Own = Cast<T>(MainInstance))
    {
        return Own;
    }
    for (UAnimInstance* Layer : MainInstance ? MainInstance->GetLinkedAnimLayerInstances() : std::vector<UAnimInstance*>())
    {
        if (auto* Typed = Cast<T>(Layer))
        {
            return Typed;
        }
    }
    return nullptr;
}

// The instance of a separate face mesh: face, face-overlay and eye idles.
class UCinematicHeadAnimInstance : public UCinematicAnimInstanceBase
{
    QS_CLASS(UCinematicHeadAnimInstance, UCinematicAnimInstanceBase)
};
