/*
 * Streams in a creature's mesh, with its anim class if one is set, and puts both on the character
 * once loaded; a separate function scales its body evenly.
 */
#include "Characters/CreatureMeshLoading.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"

void LoadCreatureMeshAndAnimClass(AQuillstoneCommonCharacterBase& Creature, const TSoftObjectPtr<USkeletalMesh>& Mesh,
                                  const TSoftClassPtr<UAnimInstance>& AnimClass, std::shared_ptr<FStreamableHandle>& InOutHandle)
{
    USkeletalMeshComponent* Component = Creature.GetMesh();
    if (Mesh.IsNull() || !Component || Component->GetSkeletalMeshAsset() == Mesh.Get())
    {
        return;
    }
    if (InOutHandle)
    {
        // Otherwise the earlier request could finish later and put its mesh over the newer one.
        InOutHandle->CancelHandle();
    }
    std::vector<FSoftObjectPath> Paths{Mesh.ToSoftObjectPath()};
    if (!AnimClass.IsNull())
    {
        Paths.push_back(AnimClass.ToSoftObjectPath());
    }
    InOutHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(
        std::move(Paths), [Weak = TWeakObjectPtr<AQuillstoneCommonCharacterBase>(&Creature), Mesh, AnimClass]() {
            // The load ends later, when the creature may be gone, so it is held weakly and checked
            // here.
            AQuillstoneCommonCharacterBase* Loaded = Weak.Get();
            USkeletalMeshComponent* Target = Loaded ? Loaded->GetMesh() : nullptr;
            if (!Target)
            {
                return;
            }
            Target->SetSkeletalMesh(Mesh.Get());
            if (UClass* Class = AnimClass.Get())
            {
                Target->SetAnimInstanceClass(Class);
            }
            Loaded->RefreshAnimInstance();
        });
}

void ScaleCreatureBody(AQuillstoneCommonCharacterBase& Creature)
{
    USceneComponent* Body = Creature.GetMesh() ? Creature.GetMesh() : Creature.GetRootComponent();
    if (Body)
    {
        const double Scale = Body->GetRelativeTransform().GetScale3D().X * Creature.GetCharacterScale();
        Body->SetRelativeScale3D(FVector(Scale, Scale, Scale));
    }
}
