/*
 * Keeps the warp targets that attack, finisher and camera animations move towards in step with the
 * current combat target. Each tick recomputes the points from the positions of both characters and
 * writes them to the pawn's motion warping component, or removes targets that no longer apply. A
 * logic tree decorator can hold the attack points still while its node runs, by raising a counter
 * in the service that the tick reads. The finisher and camera points are not affected by that
 * counter.
 */
#include "VantrelAIService_MotionWarpingTarget.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "VantrelAILogicNodeDecorator_DisableAttackMotionWarping.h"
#include "VantrelAIConfig.h"
#include "VantrelAISettings.h"
#include "VantrelCombatTypes.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FVantrelAIService_MotionWarpingTarget, "VantrelAI")
QS_IMPLEMENT_STRUCT(FVantrelAILogicNodeDecorator_DisableAttackMotionWarping, "VantrelAI")

const FName FVantrelAIService_MotionWarpingTarget::WarpTargetAttack{"WarpTargetAttack"};
const FName FVantrelAIService_MotionWarpingTarget::WarpTargetAttackLimited{"WarpTargetAttackLimited"};
const FName FVantrelAIService_MotionWarpingTarget::WarpTargetFinisher{"WarpTargetFinisher"};
const FName FVantrelAIService_MotionWarpingTarget::WarpTargetCamera04{"WarpTargetCamera04"};
const FName FVantrelAIService_MotionWarpingTarget::CameraSocket{"camera_04"};

namespace
{
UMotionWarpingComponent* WarpingOf(const ACharacter* Character) { return Character ? Character->FindComponentByClass<UMotionWarpingComponent>() : nullptr; }

// Gives 0 for a pawn that is not a character, so the attack reach then consists of the two
// standard distances alone.
float ScaledCapsuleRadius(const AActor* Pawn)
{
    const auto* Character = Cast<ACharacter>(Pawn);
    const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    return Capsule ? Capsule->GetScaledCapsuleRadius() : 0.0f;
}

// The yaw is not wrapped: 300 becomes 390, which is the same heading as 30.
FRotator TurnedByQuarterYaw(const FRotator& Rotation) { return FRotator(Rotation.Pitch, Rotation.Yaw + 90.0, Rotation.Roll); }

// Component by component; an axis of no scale is left as it is.
FVector Unscaled(const FVector& V, const FVector& Scale)
{
    const auto Axis = [](double Value, double By) { return By != 0.0 ? Value / By : Value; };
    return FVector(Axis(V.X, Scale.X), Axis(V.Y, Scale.Y), Axis(V.Z, Scale.Z));
}
} // namespace

// FindWarpingService looks the service up by this tag, so the decorator depends on it.
FVantrelAIService_MotionWarpingTarget::FVantrelAIService_MotionWarpingTarget() { Tag = TAG_OstraAI_Service_Combat_MotionWarpingTarget; }

void FVantrelAIService_MotionWarpingTarget::OnInitialize() { Stub = GetOwner(); }

void FVantrelAIService_MotionWarpingTarget::OnTick(float DeltaSeconds)
{
    const UOstraAIStub* Own = Stub.Get();
    auto* Character = Own ? Cast<ACharacter>(Own->GetPawn()) : nullptr;
    UMotionWarpingComponent* Warping = WarpingOf(Character);
    const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
    if (!Warping || !Mesh)
    {
        return;
    }
    const FVector MeshLocation = Mesh->GetComponentLocation();
    // The start follows the mesh only while no warp modifier exists. During a warp it stays where
    // the mesh was last seen before, so the attack range is measured from the start of the move
    // and does not run ahead with the agent.
    if (!Warping->HasModifiers())
    {
        WarpStartLocation = MeshLocation;
    }
    const UOstraAIBoard* Board = Own->GetAIBoard();
    const UOstraAIStub* Target = Board ? Board->GetTarget() : nullptr;
    const AActor* TargetPawn = Target && IsValid(Target) ? Target->GetPawn() : nullptr;
    if (!TargetPawn)
    {
        Warping->RemoveWarpTarget(WarpTargetAttack);
        Warping->RemoveWarpTarget(WarpTargetFinisher);
        Warping->RemoveWarpTarget(WarpTargetAttackLimited);
        return;
    }
    const FVector Root = Character->GetActorLocation();
    const FVector TargetRoot = TargetPawn->GetActorLocation();
    // While suspended, the attack points are neither updated nor removed, so a running attack
    // keeps the last ones it was given.
    if (SuspensionCount < 1)
    {
        const FVector Direction = (TargetRoot - Root).GetSafeNormal2D();
        const UVantrelAIConfig* Config = UVantrelAIConfig::FindForStub(Own);
        const float StandardAttackDistance = Config ? Config->SlidingConfig.StandardAttackDistance : FSlidingConfig().StandardAttackDistance;
        // Distance to keep between the two roots. With a target capsule of 40, a standard attack
        // distance of 100 and a standard capsule of 35, the agent should stop 175 short of the
        // target's root.
        const double Reach = double(ScaledCapsuleRadius(TargetPawn)) + StandardAttackDistance + UVantrelAISettings::Get()->StandardCapsuleRadius;
        // The attack point stands for the NPC's root; the warp moves the mesh, so it is carried over by the mesh's offset.
        const FVector AttackRoot = TargetRoot - Direction * Reach;
        const FVector AttackPoint = MeshLocation + (AttackRoot - Root);
        // The dot product is the flat distance minus the reach. With a reach of 175, a target 300
        // away gives 125 and the point lies ahead; a target 150 away gives -25, and the targets
        // are removed so that the warp cannot pull the agent backwards. A target straight above or
        // below has a zero direction and also ends in removal.
        if ((AttackRoot - Root).Dot(Direction) > 0.0)
        {
            const FRotator Facing = Direction.Rotation();
            Warping->AddOrUpdateWarpTargetFromLocationAndRotation(WarpTargetAttack, AttackPoint, Facing);
            const FFloatRange& Range = Board->Combat.AttackRange;
            // Without an upper bound there is no range end to limit the attack to.
            if (!Range.IsEmpty() && Range.HasUpperBound())
            {
                const FVector RangeEnd = WarpStartLocation + Direction * double(Range.UpperBound.Value);
                // The nearer point wins, so the limited target never lies beyond the attack point.
                // If the range end is 150 from the mesh, an attack point at 125 is used as it is,
                // but one at 180 gives way to the range end.
                const bool bAttackPointNearer = FVector::DistSquared(AttackPoint, MeshLocation) <= FVector::DistSquared(RangeEnd, MeshLocation);
                Warping->AddOrUpdateWarpTargetFromLocationAndRotation(WarpTargetAttackLimited, bAttackPointNearer ? AttackPoint : RangeEnd, Facing);
            }
        }
        else
        {
            Warping->RemoveWarpTarget(WarpTargetAttack);
            Warping->RemoveWarpTarget(WarpTargetAttackLimited);
        }
    }
    const auto* TargetCharacter = Cast<ACharacter>(TargetPawn);
    const USkeletalMeshComponent* TargetMesh = TargetCharacter ? TargetCharacter->GetMesh() : nullptr;
    if (!TargetMesh)
    {
        return;
    }
    if (TargetMesh->DoesSocketExist(CameraSocket))
    {
        const FTransform Camera = TargetMesh->GetSocketTransform(CameraSocket);
        Warping->AddOrUpdateWarpTargetFromLocationAndRotation(WarpTargetCamera04, Camera.GetLocation(), TurnedByQuarterYaw(Camera.Rotator()));
    }
    if (Mesh->DoesSocketExist(CameraSocket))
    {
        // Placed so that the NPC's camera socket lands on the target mesh's origin once the NPC faces the target.
        const FVector TargetMeshLocation = TargetMesh->GetComponentLocation();
        const FRotator Facing = (TargetMeshLocation - MeshLocation).GetSafeNormal2D().Rotation();
        // Takes the socket's world offset into the actor's own frame, so that it can be turned to
        // the new facing below. At scale 1 and a yaw of 90, an offset of (0, 100, 0) becomes (100,
        // 0, 0); facing yaw 0, the agent is then placed 100 before the target mesh's origin along
        // X.
        const FVector SocketOffset = Unscaled(Character->GetActorQuat().UnrotateVector(Mesh->GetSocketLocation(CameraSocket) - MeshLocation), Mesh->GetComponentScale());
        Warping->AddOrUpdateWarpTargetFromLocationAndRotation(WarpTargetFinisher, TargetMeshLocation - Facing.RotateVector(SocketOffset), Facing);
    }
}

namespace
{
// Returns null when the pawn has no motion warping component or when the service found under the
// tag is of another type, so the decorator then does nothing.
FVantrelAIService_MotionWarpingTarget* FindWarpingService(const FOstraAILogicTree_ExecutionContext& Context)
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    const auto* Character = Stub ? Cast<ACharacter>(Stub->GetPawn()) : nullptr;
    if (!WarpingOf(Character))
    {
        return nullptr;
    }
    return dynamic_cast<FVantrelAIService_MotionWarpingTarget*>(Stub->FindService(TAG_OstraAI_Service_Combat_MotionWarpingTarget));
}
} // namespace

FString FVantrelAILogicNodeDecorator_DisableAttackMotionWarping::GetDescription() const { return "Disable Attack Motion Warping"; }

void FVantrelAILogicNodeDecorator_DisableAttackMotionWarping::OnPreBeginExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (FVantrelAIService_MotionWarpingTarget* Service = FindWarpingService(Context))
    {
        // A count rather than a flag, because decorated nodes can overlap: after two begins the
        // attack points stay frozen until both nodes have ended. The decorator's methods are const
        // and keep nothing themselves.
        ++Service->SuspensionCount;
    }
}

void FVantrelAILogicNodeDecorator_DisableAttackMotionWarping::OnPostEndExecuteNode(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionContext& Context) const
{
    if (FVantrelAIService_MotionWarpingTarget* Service = FindWarpingService(Context))
    {
        // Must match one increment from OnPreBeginExecuteNode; the tick resumes its updates when
        // the count is below 1.
        --Service->SuspensionCount;
    }
}
