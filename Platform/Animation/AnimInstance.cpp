#include "Animation/AnimInstance.h"
#include "Animation/AnimSequence.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UAnimInstance, "Engine")

FAnimMontageInstance* UAnimInstance::PlayMontage(UAnimMontage* Montage, float PlayRate, float StartPosition)
{
    if (!Montage || !(PlayRate > 0.0f))
    {
        return nullptr;
    }
    auto Instance = std::make_unique<FAnimMontageInstance>();
    Instance->Montage = Montage;
    Instance->PlayRate = PlayRate;
    Instance->Position = StartPosition;
    Instance->Blend.BlendTime = Montage->BlendInTime;
    Instance->Blend.BlendedValue = Montage->BlendInTime > 0.0f ? 0.0f : 1.0f;
    MontageInstances.push_back(std::move(Instance));
    return MontageInstances.back().get();
}

FAnimMontageInstance* UAnimInstance::GetActiveInstanceForMontage(const UAnimMontage* Montage) const
{
    if (!Montage)
    {
        return nullptr;
    }
    const auto It = std::find_if(MontageInstances.rbegin(), MontageInstances.rend(), [Montage](const auto& Instance) { return Instance->Montage == Montage; });
    return It != MontageInstances.rend() ? It->get() : nullptr;
}
