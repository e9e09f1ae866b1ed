#pragma once
// Raises a material parameter of the player character for the dialogue. Nothing lowers it again when the dialogue
// ends; the parameter's own fading does.
#include "Characters/Components/CharacterMaterialParamsConfig.h"
#include "Cinematic/StartupTasks/OptionalDialogueStartupTaskBase.h"

class UApplyPlayerMaterialParamStartupTask : public UOptionalDialogueStartupTaskBase
{
    QS_CLASS(UApplyPlayerMaterialParamStartupTask, UOptionalDialogueStartupTaskBase)
public:
    ECharacterMaterialParamType MaterialParam = ECharacterMaterialParamType::BloodDrink;
    float Value = 1.0f;

    void StartTask(FOnStartupTaskFinished OnFinished) override;
};
