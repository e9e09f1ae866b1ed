#pragma once
// A summoned creature of the focus abilities: a bare actor with a skeletal mesh on its root, which designers
// animate. The combat windows of its montages reach it as the two events below.
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Framework/Actor.h"

class UAnimSequenceBase;
class USceneComponent;
class USkeletalMeshComponent;
struct FCombatNotifyData;

class ASimpleSummon : public AActor, public ICombatNotifyWindowReceiver
{
    QS_CLASS(ASimpleSummon, AActor)
public:
    ASimpleSummon();

    // A combat window of the summon's montage opens or closes; nothing by default.
    void OnCombatAnimNotifyBegin(const FCombatNotifyData& NotifyData, UAnimSequenceBase* Animation) override {}
    void OnCombatAnimNotifyEnd(const FCombatNotifyData& NotifyData, UAnimSequenceBase* Animation) override {}

    USceneComponent* Root = nullptr;
    USkeletalMeshComponent* SkeletalMesh = nullptr;
};
