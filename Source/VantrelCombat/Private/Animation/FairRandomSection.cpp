/*
 * Chooses montage sections at random without repeating one until as many have been used as there
 * are candidates. PickFairRandomIndex goes through the owner's combat component when there is one
 * and otherwise makes a plain draw. Pick removes used sections from Candidates in place and
 * returns a position in that shortened list, so the caller must index the same vector after the
 * call.
 */
#include "Animation/FairRandomSection.h"
#include "Components/PlayerCombatComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Core/Random.h"
#include "Framework/Actor.h"

#include <algorithm>

int32 FairSectionDraw(int32 Count)
{
    if (Count <= 0)
    {
        return 0;
    }
    // R lies in 0..32767, so the top value scales to exactly Count. With Count 4, 32767 gives 4,
    // and the minimum brings it back to 3.
    const int32 R = FMath::Rand() & 0x7FFF;
    return std::min(int32(double(R) * double(Count) / 32767.0), Count - 1);
}

int32 FFairSectionHistory::Pick(FName Montage, std::vector<int32>& Candidates, bool bAvoidGlobalLast, const std::function<int32(int32)>& Draw)
{
    std::vector<uint8>& Sections = Used[Montage];
    if (!Sections.empty())
    {
        if (Sections.size() >= Candidates.size())
        {
            // A full round: start again, but not with the section that ended it.
            const int32 Last = Sections.back();
            Sections.clear();
            if (Candidates.size() > 1)
            {
                std::erase(Candidates, Last);
            }
        }
        else
        {
            // With candidates {0, 1, 2} and used {2, 0}, {1} is left: the draw returns position 0
            // and section 1 is recorded.
            std::erase_if(Candidates, [&](int32 C) { return std::find(Sections.begin(), Sections.end(), uint8(C)) != Sections.end(); });
        }
    }
    if (bAvoidGlobalLast && Candidates.size() > 1)
    {
        std::erase(Candidates, LastIndex);
    }
    const int32 Position = Draw(int32(Candidates.size()));
    const int32 Section = Candidates[size_t(Position)];
    Sections.push_back(uint8(Section));
    if (bAvoidGlobalLast)
    {
        LastIndex = Section;
    }
    return Position;
}

int32 PickFairRandomIndex(const UAnimMontage* Montage, const UAnimInstance* AnimInstance, std::vector<int32>& Candidates, bool bAvoidGlobalLast)
{
    const AActor* Owner = AnimInstance ? AnimInstance->GetOwningActor() : nullptr;
    auto* Combat = Owner ? Owner->FindComponentByClass<UPlayerCombatComponent>() : nullptr;
    // Nothing to choose from is no use of a section either.
    if (!Combat || !Montage || Candidates.empty())
    {
        return FairSectionDraw(int32(Candidates.size()));
    }
    return Combat->PickFairSection(Montage->GetFName(), Candidates, bAvoidGlobalLast);
}
