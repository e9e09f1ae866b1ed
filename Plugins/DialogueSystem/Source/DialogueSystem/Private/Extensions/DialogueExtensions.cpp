/*
 * Registers the gesture database and its supporting structs with reflection, along with the asset
 * manager and localization classes, which list no properties here. There is no logic beyond the
 * registrations.
 */
#include "Animation/AnimSequence.h"
#include "Content/StringTable.h"
#include "Extensions/DialogueAssetManager.h"
#include "Extensions/GestureDatabase.h"
#include "Extensions/LocalizationStatics.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FSpreadSheetSet, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, AnimationName);
    QS_PROPERTY(S, GoogleSpreadSheet);
})
QS_IMPLEMENT_STRUCT(FGestureSetEntry, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, Animation);
    QS_PROPERTY(S, Intensity);
})
QS_IMPLEMENT_STRUCT(FGestureSet, "DialogueSystem", [](auto& S) { QS_PROPERTY(S, EntrySet); })
QS_IMPLEMENT_CLASS(UGestureDatabase, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, SourceSpreadSheets);
    QS_PROPERTY(C, Gestures);
    QS_PROPERTY(C, StringTable);
    QS_PROPERTY(C, LoopAnimation);
    QS_PROPERTY(C, GestureAnimation);
    QS_PROPERTY(C, Priority);
    QS_PROPERTY(C, WordsToAppend);
    QS_PROPERTY(C, WordsToOverride);
    QS_PROPERTY(C, bUpdateOnTextEntry);
})
QS_IMPLEMENT_CLASS(UDialogueAssetManager, "DialogueSystem")
QS_IMPLEMENT_CLASS(ULocalizationStatics, "DialogueSystem")
