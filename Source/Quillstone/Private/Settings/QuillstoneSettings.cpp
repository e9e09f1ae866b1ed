/*
 * Registers the properties of the project's settings types with the reflection system and lets
 * console variables override the significance settings at run time. Values come from the
 * configuration first; a console change then writes over the matching member of a live settings
 * object. The link is made in the constructor by variable name, so the variables must be
 * registered before a settings object is built.
 */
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
    QS_PROPERTY(S, ParameterName);
    QS_PROPERTY(S, ParameterValue);
})

QS_IMPLEMENT_CLASS(UQuillstoneSettings, "Quillstone", [](auto& C) {
    // Only members listed here are registered as configuration properties, so a new setting needs
    // a line in this list as well as its declaration.
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, DefaultMainQuestSketch);
    QS_CONFIG_PROPERTY(C, ChickenTestSketch);
    QS_CONFIG_PROPERTY(C, ForcedFadeWidget);
    QS_CONFIG_PROPERTY(C, GlobalTimeInterpolationSpeed);
    QS_CONFIG_PROPERTY(C, ErrorCharacterAppearance);
    QS_CONFIG_PROPERTY(C, DefaultDialogueLayers);
    QS_CONFIG_PROPERTY(C, AppearanceRandomizerTestDistance);
    QS_CONFIG_PROPERTY(C, CharacterMaterialParamsConfig);
    QS_CONFIG_PROPERTY(C, GameplayDialoguePlayRange);
    QS_CONFIG_PROPERTY(C, PauseDialogueRange);
    QS_CONFIG_PROPERTY(C, DialogueInterruptReactionInputName);
    QS_CONFIG_PROPERTY(C, DialogueReturnReactionInputName);
    QS_CONFIG_PROPERTY(C, ControlRigLayerByLeaderMeshName);
    QS_CONFIG_PROPERTY(C, CinematicModeMPCValueOverrides);
    QS_CONFIG_PROPERTY(C, BaseNpcDefinitionToSpawn);
    QS_CONFIG_PROPERTY(C, DefaultLookAtTurnConfig);
    QS_CONFIG_PROPERTY(C, DefaultLookAtTargetTrackingConfig);
    QS_CONFIG_PROPERTY(C, DefaultRandomLookAtConfig);
    QS_CONFIG_PROPERTY(C, DefaultPasserbyLookAtConfig);
})

QS_IMPLEMENT_CLASS(UQuillstoneSignificanceSettings, "Quillstone", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, SignificanceEnabled);
    QS_CONFIG_PROPERTY(C, CastShadowEnabled);
    QS_CONFIG_PROPERTY(C, NPCAudioDistanceEnabled);
    QS_CONFIG_PROPERTY(C, NPCAudioDistance);
})

UQuillstoneSignificanceSettings::UQuillstoneSignificanceSettings()
{
    // A change of a variable overrides the configured value; until then the configuration stands.
    auto Bind = [this](const char* Name, void (*Apply)(UQuillstoneSignificanceSettings&, IConsoleVariable&)) {
        // A name that is not found is skipped without a message, and that setting then keeps its
        // configured value whatever is typed at the console.
        if (IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name))
        {
            // The weak binding ties the callback to this object's lifetime, which is what allows
            // the raw this to be captured. Apply is a plain function pointer, so the lambdas
            // handed to Bind cannot capture anything and get the object as an argument.
            Variable->OnChanged().AddWeakLambda(this, [this, Apply](IConsoleVariable* Changed) { Apply(*this, *Changed); });
        }
    };
    // Any non-zero value, negative ones included, switches the setting on.
    Bind("Quillstone.SignificanceCastShadowsEnabled", [](UQuillstoneSignificanceSettings& S, IConsoleVariable& V) { S.CastShadowEnabled = V.GetInt() != 0; });
    Bind("Quillstone.SignificanceNPCAudioDistanceEnabled",
         [](UQuillstoneSignificanceSettings& S, IConsoleVariable& V) { S.NPCAudioDistanceEnabled = V.GetInt() != 0; });
    // The variable is a whole number and the setting a float: 800 becomes 800.0.
    Bind("Quillstone.SignificanceNPCAudioMaxDistance", [](UQuillstoneSignificanceSettings& S, IConsoleVariable& V) { S.NPCAudioDistance = float(V.GetInt()); });
}
