#include "Animation/FairRandomSection.h"
#include "Components/PlayerCombatComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Core/Random.h"
#include "Framework/Actor.h"

#include <algorithm>

namespace
{
// min(trunc(r n / 32767), n - 1) with r a draw of the shared generator; 0 for no choice.
int32 RandHelper(int32 Count)
{
    if (Count <= 0)
    {
        return 0;
    }
    const int32 R = FMath::Rand() & 0x7FFF;
    return std::min(int32(double(R) * double(Count) / 32767.0), Count - 1);
}
} // namespace

int32 PickFairRandomIndex(const UAnimMontage* Montage, const UAnimInstance* AnimInstance, std::vector<int32>& Candidates, bool bAvoidGlobalLast)
{
    const AActor* Owner = AnimInstance ? AnimInstance->GetOwningActor() : nullptr;
    auto* Combat = Owner ? Owner->FindComponentByClass<UPlayerCombatComponent>() : nullptr;
    // Nothing to choose from is no use of a section either.
    if (!Combat || !Montage || Candidates.empty())
    {
        return RandHelper(int32(Candidates.size()));
    }
    std::vector<uint8>& Used = Combat->UsedMontageSections[Montage->GetFName()];
    if (!Used.empty())
    {
        if (Used.size() >= Candidates.size())
        {
            // A full round: start again, but not with the section that ended it.
            const int32 Last = Used.back();
            Used.clear();
            if (Candidates.size() > 1)
            {
                std::erase(Candidates, Last);
            }
        }
        else
        {
            std::erase_if(Candidates, [&](int32 C) { return std::find(Used.begin(), Used.end(), uint8(C)) != Used.end(); });
        }
    }
    if (bAvoidGlobalLast && Candidates.size() > 1)
    {
        std::erase(Candidates, Combat->LastMontageSectionIndex);
    }
    const int32 Pick = RandHelper(int32(Candidates.size()));
    const int32 Section = Candidates[size_t(Pick)];
    Used.push_back(uint8(Section));
    if (bAvoidGlobalLast)
    {
        Combat->LastMontageSectionIndex = Section;
    }
    return Pick;
}
