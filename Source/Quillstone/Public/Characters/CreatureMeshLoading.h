#pragma once
// The mesh and anim class of a creature come from its definition as soft references and load in one asynchronous
// request, so that a creature streams in without a hitch.
#include "Object/SoftObjectPtr.h"

#include <memory>

class AQuillstoneCommonCharacterBase;
class FStreamableHandle;
class UAnimInstance;
class USkeletalMesh;

// When Mesh is set and differs from the creature's current mesh: cancels a load still running in InOutHandle and
// requests both assets together; on completion the mesh is set, the anim class applied and the anim instance picked
// up again. Nothing for a creature gone by then.
void LoadCreatureMeshAndAnimClass(AQuillstoneCommonCharacterBase& Creature, const TSoftObjectPtr<USkeletalMesh>& Mesh,
                                  const TSoftClassPtr<UAnimInstance>& AnimClass, std::shared_ptr<FStreamableHandle>& InOutHandle);

// Scales the creature's mesh (its root component without a mesh) uniformly to its relative X scale times the
// creature's drawn body scale.
void ScaleCreatureBody(AQuillstoneCommonCharacterBase& Creature);
