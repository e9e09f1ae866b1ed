/*
 * Registers UQuillstoneAudioBoneVelocities with the VantrelAudio module, listing no properties.
 */
#include "QuillstoneAudioBoneVelocities.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneAudioBoneVelocities, "VantrelAudio")
