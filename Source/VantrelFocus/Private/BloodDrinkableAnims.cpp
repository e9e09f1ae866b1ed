/*
 * Keeps a pair of montages, for instigator and target, per blood drinking stage and hands out an
 * empty pair for a stage without an entry.
 */
#include "BloodDrinkableAnims.h"
#include "Animation/AnimMontage.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FSynchronisedAnimation, "VantrelFocus", [](auto& S) {
    QS_PROPERTY(S, InstigatorMontage);
    QS_PROPERTY(S, TargetMontage);
})
QS_IMPLEMENT_CLASS(UBloodDrinkableAnims, "VantrelFocus", [](auto& C) { QS_PROPERTY(C, Animations); })

UBloodDrinkableAnims::UBloodDrinkableAnims()
{
    // Covers BackAttack to StruggleToEscape, both included, and relies on consecutive enum values.
    for (uint8 Stage = uint8(EBloodDrinkingStage::BackAttack); Stage <= uint8(EBloodDrinkingStage::StruggleToEscape); ++Stage)
    {
        Animations.emplace(EBloodDrinkingStage(Stage), FSynchronisedAnimation());
    }
}

const FSynchronisedAnimation& UBloodDrinkableAnims::GetAnimationsForStage(EBloodDrinkingStage Stage) const
{
    // Static, so the returned reference outlives the call.
    static const FSynchronisedAnimation Empty;
    const auto It = Animations.find(Stage);
    return It != Animations.end() ? It->second : Empty;
}
