/*
 * Lets the base sight check run only while the instigator's character carries a BloodDrink
 * material parameter above zero. A missing stub, character, component or parameter ends the check
 * early.
 */
#include "AI/Reactions/Processors/QuillstoneAISituationProcessor_PlayerHasBloodFace.h"

#include "Characters/Components/CharacterMaterialParamsComponent.h"
#include "Characters/Components/CharacterMaterialParamsLibrary.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"

QS_IMPLEMENT_CLASS(UQuillstoneAISituationProcessor_PlayerHasBloodFace, "Quillstone")

void UQuillstoneAISituationProcessor_PlayerHasBloodFace::CheckSight()
{
    const UOstraAIStub* Source = InstigatorPtr.Get();
    auto* Character = Source ? Cast<ACharacter>(Source->GetActor()) : nullptr;
    const UCharacterMaterialParamsComponent* Params = Character ? UCharacterMaterialParamsLibrary::FindOrAddMaterialParamsComponent(Character) : nullptr;
    if (!Params)
    {
        return;
    }
    // Exactly 0 is a clean face.
    if (const auto Blood = Params->MaterialParams.find(ECharacterMaterialParamType::BloodDrink); Blood != Params->MaterialParams.end() && Blood->second.Value > 0.0f)
    {
        // This call is the only way on to a reaction, so a value of 0.2 reaches the base check
        // while 0 does not.
        Super::CheckSight();
    }
}
