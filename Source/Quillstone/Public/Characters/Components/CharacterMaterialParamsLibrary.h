#pragma once
// Asks for character material parameters from anywhere: the component is added to the character on first need.
#include "Characters/Components/CharacterMaterialParamsConfig.h"
#include "Object/BlueprintFunctionLibrary.h"

class AActor;
class UCharacterMaterialParamsComponent;

class UCharacterMaterialParamsLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UCharacterMaterialParamsLibrary, UBlueprintFunctionLibrary)
public:
    static UCharacterMaterialParamsComponent* FindMaterialParamsComponent(const AActor* InCharacter);
    // A new registered component owned by the character when it has none; null for no character.
    static UCharacterMaterialParamsComponent* FindOrAddMaterialParamsComponent(AActor* InCharacter);
    static void RequestCharacterMaterialParamValue(UObject* InRequester, AActor* InCharacter, ECharacterMaterialParamType InMaterialParam, float InValue,
                                                   float InIncreaseDuration, bool bIncreaseOnly);
    static void IncreaseCharacterMaterialParamValue(AActor* InCharacter, ECharacterMaterialParamType InMaterialParam, float InValue);
    // Only on a component the character already has.
    static void ReleaseCharacterMaterialParamValue(UObject* InRequester, AActor* InCharacter, ECharacterMaterialParamType InMaterialParam);
    static void ForceClearCharacterMaterialParam(AActor* InCharacter, ECharacterMaterialParamType InMaterialParam);
};
