#include "Settings/QuillstoneSettings.h"
#include "Settings/QuillstoneSignificanceSettings.h"
#include "Characters/Components/CharacterMaterialParamsConfig.h"
#include "Characters/LookAt/QuillstoneLookAtConfigs.h"
#include "Animation/AnimInstance.h"
#include "Appearance/AppearanceBase.h"
#include "Core/ConsoleManager.h"
#include "Definitions/PawnDefinitionBase.h"
#include "Framework/MaterialParameterCollection.h"
#include "Object/ClassRegistration.h"
#include "QuestSketch.h"
#include "UI/UserWidget.h"

QS_IMPLEMENT_STRUCT(FMPCParameterValue, "Quillstone", [](auto& S) {
    S.Property("ParameterName", &FMPCParameterValue::ParameterName);
    S.Property("ParameterValue", &FMPCParameterValue::ParameterValue);
})

QS_IMPLEMENT_CLASS(UQuillstoneSettings, "Quillstone", [](auto& C) {
    C.Config("Game");
    C.ConfigProperty("DefaultMainQuestSketch", &UQuillstoneSettings::DefaultMainQuestSketch);
    C.ConfigProperty("ChickenTestSketch", &UQuillstoneSettings::ChickenTestSketch);
    C.ConfigProperty("ForcedFadeWidget", &UQuillstoneSettings::ForcedFadeWidget);
    C.ConfigProperty("GlobalTimeInterpolationSpeed", &UQuillstoneSettings::GlobalTimeInterpolationSpeed);
    C.ConfigProperty("ErrorCharacterAppearance", &UQuillstoneSettings::ErrorCharacterAppearance);
    C.ConfigProperty("DefaultDialogueLayers", &UQuillstoneSettings::DefaultDialogueLayers);
    C.ConfigProperty("AppearanceRandomizerTestDistance", &UQuillstoneSettings::AppearanceRandomizerTestDistance);
    C.ConfigProperty("CharacterMaterialParamsConfig", &UQuillstoneSettings::CharacterMaterialParamsConfig);
    C.ConfigProperty("GameplayDialoguePlayRange", &UQuillstoneSettings::GameplayDialoguePlayRange);
    C.ConfigProperty("PauseDialogueRange", &UQuillstoneSettings::PauseDialogueRange);
    C.ConfigProperty("DialogueInterruptReactionInputName", &UQuillstoneSettings::DialogueInterruptReactionInputName);
    C.ConfigProperty("DialogueReturnReactionInputName", &UQuillstoneSettings::DialogueReturnReactionInputName);
    C.ConfigProperty("ControlRigLayerByLeaderMeshName", &UQuillstoneSettings::ControlRigLayerByLeaderMeshName);
    C.ConfigProperty("CinematicModeMPCValueOverrides", &UQuillstoneSettings::CinematicModeMPCValueOverrides);
    C.ConfigProperty("BaseNpcDefinitionToSpawn", &UQuillstoneSettings::BaseNpcDefinitionToSpawn);
    C.ConfigProperty("DefaultLookAtTurnConfig", &UQuillstoneSettings::DefaultLookAtTurnConfig);
    C.ConfigProperty("DefaultLookAtTargetTrackingConfig", &UQuillstoneSettings::DefaultLookAtTargetTrackingConfig);
    C.ConfigProperty("DefaultRandomLookAtConfig", &UQuillstoneSettings::DefaultRandomLookAtConfig);
    C.ConfigProperty("DefaultPasserbyLookAtConfig", &UQuillstoneSettings::DefaultPasserbyLookAtConfig);
})

QS_IMPLEMENT_CLASS(UQuillstoneSignificanceSettings, "Quillstone", [](auto& C) {
    C.Config("Game");
    C.ConfigProperty("SignificanceEnabled", &UQuillstoneSignificanceSettings::SignificanceEnabled);
    C.ConfigProperty("CastShadowEnabled", &UQuillstoneSignificanceSettings::CastShadowEnabled);
    C.ConfigProperty("NPCAudioDistanceEnabled", &UQuillstoneSignificanceSettings::NPCAudioDistanceEnabled);
    C.ConfigProperty("NPCAudioDistance", &UQuillstoneSignificanceSettings::NPCAudioDistance);
})

UQuillstoneSignificanceSettings::UQuillstoneSignificanceSettings()
{
    // A change of a variable overrides the configured value; until then the configuration stands.
    auto Bind = [this](const char* Name, void (*Apply)(UQuillstoneSignificanceSettings&, IConsoleVariable&)) {
        if (IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name))
        {
            Variable->OnChanged().AddWeakLambda(this, [this, Apply](IConsoleVariable* Changed) { Apply(*this, *Changed); });
        }
    };
    Bind("Quillstone.SignificanceCastShadowsEnabled", [](UQuillstoneSignificanceSettings& S, IConsoleVariable& V) { S.CastShadowEnabled = V.GetInt() != 0; });
    Bind("Quillstone.SignificanceNPCAudioDistanceEnabled",
         [](UQuillstoneSignificanceSettings& S, IConsoleVariable& V) { S.NPCAudioDistanceEnabled = V.GetInt() != 0; });
    Bind("Quillstone.SignificanceNPCAudioMaxDistance", [](UQuillstoneSignificanceSettings& S, IConsoleVariable& V) { S.NPCAudioDistance = float(V.GetInt()); });
}
