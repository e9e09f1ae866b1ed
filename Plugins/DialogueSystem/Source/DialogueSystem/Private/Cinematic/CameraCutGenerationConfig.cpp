/*
 * Registers the camera cut definitions, the sets that group them and the generation config with
 * the object system, listing the members exposed as properties. It holds no logic: the code here
 * neither picks a shot nor applies a duration or repetition.
 */
#include "Cinematic/CameraCutGenerationConfig.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FResponseCameraCutDefinition, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, Shot);
    QS_PROPERTY(S, Repetitions);
})
QS_IMPLEMENT_STRUCT(FResponseCameraCutsDefinitionSet, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, CutDefinitions);
    QS_PROPERTY(S, RepetitionMode);
})
QS_IMPLEMENT_STRUCT(FChoiceCameraCutDefinition, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, Shot);
    QS_PROPERTY(S, Duration);
})
QS_IMPLEMENT_CLASS(UCameraCutGenerationConfig, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, StartCutDefinitionSet);
    QS_PROPERTY(C, MiddleCutDefinitionSet);
    QS_PROPERTY(C, EndCutDefinitionSet);
    QS_PROPERTY(C, bMatchChoiceShotWithPrecedingNodes);
    QS_PROPERTY(C, bMatchChoiceShotWithFollowingNodes);
    QS_PROPERTY(C, ChoiceCutDefinitions);
})
