#pragma once
// A summoned creature of the focus abilities: a bare actor with a skeletal mesh on its root, which designers
// animate. The combat windows of its montages reach it as the two events below.
#include "Framework/Actor.h"

class UAnimSequenceBase;
class USceneComponent;
class USkeletalMeshComponent;
struct FCombatNotifyData;

class ASimpleSummon : public AActor
{
    QS_CLASS(ASimpleSummon, AActor)
public:
    ASimpleSummon();

    // A combat window of the summon's montage opens or closes; nothing by default.
    virtual void OnCombatAnimNotifyBegin(const FCombatNotifyData& NotifyData, UAnimSequenceBase* Animation) {}
    virtual void OnCombatAnimNotifyEnd(const FCombatNotifyData& NotifyData, UAnimSequenceBase* Animation) {}

    USceneComponent* Root = nullptr;
    USkeletalMeshComponent* SkeletalMesh = nullptr;
};
