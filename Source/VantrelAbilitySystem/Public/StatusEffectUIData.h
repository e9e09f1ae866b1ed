#pragma once
// How the status-effect display shows an effect: icon, sprite and name. Data only.
#include "Abilities/GameplayEffect.h"
#include "Content/PaperSprite.h"
#include "Content/Texture2D.h"
#include "Core/Text.h"
#include "Object/SoftObjectPtr.h"

class UStatusEffectUIData : public UGameplayEffectUIData
{
    QS_CLASS(UStatusEffectUIData, UGameplayEffectUIData)
public:
    TSoftObjectPtr<UTexture2D> Icon;
    TSoftObjectPtr<UPaperSprite> IconSprite;
    FText Name;
};
