/*
 * Registers the abstract player definition with its sockets and its face, eye and control rig
 * animation defaults, and gives a new definition its look sockets.
 */
#include "Characters/Player/QuillstonePlayerDefinition.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimSequence.h"
#include "Characters/QuillstoneCharacterSocketConfig.h"
#include "Object/ClassRegistration.h"
#include "VantrelCharacterTags.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UQuillstonePlayerDefinition, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Sockets);
    QS_PROPERTY(C, DefaultLinkedFaceAnimLayer);
    QS_PROPERTY(C, DefaultFaceAnimLayer);
    QS_PROPERTY(C, DefaultGameplayFaceAnimLayer);
    QS_PROPERTY(C, ControlRigAnimLayer);
    QS_PROPERTY(C, DefaultFaceIdle);
    QS_PROPERTY(C, DefaultFaceIdleOverlay);
    QS_PROPERTY(C, DefaultEyeIdle);
})

UQuillstonePlayerDefinition::UQuillstonePlayerDefinition()
{
    // Source and target start from the same tag, so a look both leaves from and aims at the eyes
    // offset.
    DefaultLookSourceSocketTag = TAG_Character_Socket_EyesOffset;
    DefaultLookTargetSocketTag = TAG_Character_Socket_EyesOffset;
}
