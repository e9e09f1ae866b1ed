/*
 * Keeps one record per collision body and answers line, sweep and overlap queries over them, with
 * the geometry itself left to Backend. Records is indexed by the backend's slot; SlotById leads
 * from a body's id to that slot, and IdByComponent from a component to the id of the body that
 * stands for it. AddBody and RemoveBody change these maps, the records and the key on the
 * component together under a write scope of Access, while queries hold a read scope. A query
 * resolves its filter, collects candidates by their bounds, drops ignored and unanswering bodies,
 * and only then runs the narrow phase. Hits are first made without a way out, which AddWayOut
 * works out later for those that are answered.
 */
#include "Physics/PhysScene.h"
#include "Core/ConsoleManager.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/CollisionProfile.h"
#include "Core/Log.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/World.h"

#include <algorithm>
#include <cmath>

// The engine's switch for initialising bodies off the game thread; the game's garment build reads it to mark its
// components (bodies here are always made on the game thread).
TAutoConsoleVariable<bool> CVarEnableAsyncInitBody("p.Chaos.EnableAsyncInitBody", false,
                                                   "[Experimental] Allow body instances to be initialized outside of game thread (default is false).");

namespace
{
// Every world gets its collision world as it begins its initialisation.
const FDelegateHandle InstallScene =
    FWorldDelegates::OnPreWorldInitialization().AddLambda([](UWorld* World) { World->SetCollisionScene(std::make_shared<FPhysScene>()); });

using FMath::IsFinite;

// The weaker response wins, which rests on the enumerators rising from Ignore through Overlap to
// Block: Block against Overlap gives Overlap, and anything against Ignore gives Ignore.
ECollisionResponse Lower(ECollisionResponse A, ECollisionResponse B) { return std::min(A, B); }

// Half extent of the box that holds the query shape at the rotation.
FVector QueryExtent(const FCollisionShape& Shape, const FQuat& Rotation)
{
    switch (Shape.Shape)
    {
    case FCollisionShape::EShape::Line:
        return FVector();
    case FCollisionShape::EShape::Sphere:
        return FVector(double(Shape.Radius));
    case FCollisionShape::EShape::Capsule:
    {
        // Only the core segment turns with the rotation; the radius reaches equally far on every
        // axis. With half height 90 and radius 30 the core is 60, so a capsule lying along X gets
        // the extent (90, 30, 30). A half height below the radius leaves a plain sphere.
        const FVector Axis = Rotation.RotateVector(FVector(0, 0, std::max(double(Shape.HalfHeight) - Shape.Radius, 0.0)));
        return FVector(std::abs(Axis.X), std::abs(Axis.Y), std::abs(Axis.Z)) + FVector(double(Shape.Radius));
    }
    case FCollisionShape::EShape::Box:
    {
        FVector Extent;
        // Each half axis of the box is rotated on its own and the absolute parts are summed, which
        // gives the tight box around all corners. Half extents (10, 20, 5) turned 90 degrees about
        // Z give (20, 10, 5).
        for (const FVector& Corner : {FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)})
        {
            const FVector Axis = Rotation.RotateVector(Corner * Shape.HalfExtent);
            Extent += FVector(std::abs(Axis.X), std::abs(Axis.Y), std::abs(Axis.Z));
        }
        return Extent;
    }
    }
    return FVector();
}

// The swept shape's own normal at a contact: from the contact towards the shape's core (its centre, its axis), or
// for a box its face at the contact turned inwards; at an edge or a corner of the box, of the faces the contact lies
// on, the one that leads the move.
FVector SweptShapeNormal(const FCollisionShape& Shape, const FQuat& Rotation, const FVector& Centre, const FVector& ImpactPoint, const FVector& ImpactNormal,
                         const FVector& Direction)
{
    FVector Core = Centre;
    if (Shape.Shape == FCollisionShape::EShape::Capsule)
    {
        const FVector Axis = Rotation.RotateVector(FVector(0, 0, 1));
        const double Half = std::max(double(Shape.HalfHeight) - Shape.Radius, 0.0);
        // The core point is the contact projected on the axis and held to the segment. With Half
        // 60, a contact 25 along the axis gives a normal square to it, while one 80 along it is
        // measured from the cap's centre at 60.
        Core = Centre + Axis * std::clamp((ImpactPoint - Centre).Dot(Axis), -Half, Half);
    }
    else if (Shape.Shape == FCollisionShape::EShape::Box)
    {
        // In the box's own frame a face test is one coordinate against one half extent.
        const FVector Local = Rotation.UnrotateVector(ImpactPoint - Centre);
        const double Coordinates[] = {Local.X, Local.Y, Local.Z};
        const double Halves[] = {Shape.HalfExtent.X, Shape.HalfExtent.Y, Shape.HalfExtent.Z};
        // The contact lies on a face within this much of its plane (the contact offset and rounding).
        constexpr double OnFace = 0.05;
        FVector Best;
        // The dot product of two unit vectors stays within -1 and 1, so the first face within
        // reach replaces this start value, and finding it unchanged afterwards means that no face
        // was near.
        double BestLead = -2.0;
        for (int32 Axis = 0; Axis < 3; ++Axis)
        {
            for (const double Sign : {-1.0, 1.0})
            {
                // Distance of the contact from the plane of the face on this side. With a half
                // extent of 50 and a coordinate of 49.97, the positive face is 0.03 away and kept,
                // the negative one 99.97 away and skipped.
                if (std::abs(Halves[Axis] - Sign * Coordinates[Axis]) > OnFace)
                {
                    continue;
                }
                FVector Outward;
                (Axis == 0 ? Outward.X : Axis == 1 ? Outward.Y : Outward.Z) = Sign;
                Outward = Rotation.RotateVector(Outward);
                const double Lead = Outward.Dot(Direction);
                if (Lead > BestLead)
                {
                    BestLead = Lead;
                    Best = Outward * -1.0;
                }
            }
        }
        // A contact that lies on no face of the box falls back to the normal of the surface that
        // was hit.
        return BestLead > -2.0 ? Best : ImpactNormal;
    }
    else if (Shape.Shape != FCollisionShape::EShape::Sphere)
    {
        return ImpactNormal;
    }
    const FVector Normal = (Core - ImpactPoint).GetSafeNormal();
    // A contact right at the core gives no direction to normalise, so the surface's normal stands
    // in.
    return Normal.IsNearlyZero() ? ImpactNormal : Normal;
}

// Results gathered by one query before they are ordered; this thread's own, grown once.
struct FRankedHit
{
    // Settles the order of hits at equal distance, so that it does not depend on the order in
    // which the tree yields bodies.
    uint32 BodyId = 0;
    int32 Slot = -1;
    FHitResult Hit;
};
} // namespace

// A filter worked out once per query, so that each candidate costs only a few lookups. It may
// point into the filter it was made of, which therefore has to be a named object that lives as
// long as this one.
struct FPhysScene::FResolvedFilter
{
    bool bValid = true;
    bool bObjectTypes = false;
    FCollisionObjectQueryParams ObjectTypes;
    ECollisionChannel Channel = ECollisionChannel::ECC_WorldStatic;
    // The filter's own or its profile's, read in place: both outlive the query.
    const FCollisionResponseContainer* Responses = nullptr;

    explicit FResolvedFilter(const FCollisionFilter& Filter)
    {
        switch (Filter.Kind)
        {
        case FCollisionFilter::EKind::Channel:
            Channel = Filter.Channel;
            Responses = &Filter.ResponseParams.CollisionResponse;
            break;
        case FCollisionFilter::EKind::ObjectType:
            // Responses stays null for this kind, so ResponseTo has to answer object types before
            // it reaches the response lookup.
            bObjectTypes = true;
            ObjectTypes = Filter.ObjectTypes;
            break;
        case FCollisionFilter::EKind::Profile:
            if (const FCollisionResponseTemplate* Profile = UCollisionProfile::Get()->FindProfile(Filter.ProfileName))
            {
                // A query by profile acts as a body of that profile would: it asks on the
                // profile's object type and brings the profile's responses. A profile that is
                // switched off for queries, or one that is not found, makes the filter invalid,
                // and the query then finds nothing.
                Channel = Profile->ObjectType;
                Responses = &Profile->ResponseToChannels;
                bValid = CollisionEnabledHasQuery(Profile->CollisionEnabled);
            }
            else
            {
                bValid = false;
            }
            break;
        }
    }

    // Both sides have a say: the body's response to the query's channel and the query's response
    // to the body's object type, the weaker of which counts. A body that is switched off for
    // queries is ignored whatever the filter.
    ECollisionResponse ResponseTo(const FBodyCollisionSettings& Body) const
    {
        if (!bValid || !CollisionEnabledHasQuery(Body.CollisionEnabled))
        {
            return ECollisionResponse::ECR_Ignore;
        }
        if (bObjectTypes)
        {
            // A matching type counts as a block whatever the body's responses are, so queries that
            // look only for blocks find it too.
            return ObjectTypes.Contains(Body.ObjectType) ? ECollisionResponse::ECR_Block : ECollisionResponse::ECR_Ignore;
        }
        return Lower(Body.Responses.GetResponse(Channel), Responses->GetResponse(Body.ObjectType));
    }
};

// Answers the new body's id, or 0 with the reason in OutError. Shapes and transform are checked
// before the lock is taken, so a refused body leaves the scene unchanged and holds up no query.
uint32 FPhysScene::AddBody(const UPrimitiveComponent* Component, const AActor* Owner, const std::vector<FPhysShape>& Shapes, const FTransform& Transform,
                           const FBodyCollisionSettings& Settings, std::string_view Document, FString& OutError)
{
    FString Problem;
    if (!ValidatePhysShapes(Shapes, Problem))
    {
        OutError = FString(Document) + ": " + Problem;
        return 0;
    }
    if (!IsFinite(Transform.GetLocation()) || !IsFinite(Transform.GetScale3D()))
    {
        OutError = FString(Document) + ": Transform: is not finite";
        return 0;
    }
    FBodyRecord Record;
    Record.Component = Component;
    Record.Owner = Owner;
    Record.Settings = Settings;
    Record.Transform = Transform;
    // Reads the scale out of Record.Transform, so the transform has to be set first.
    SetQueryShape(Record, Shapes);
    FReadMostlyLock::FWriteScope Lock(Access);
    Record.Id = NextBodyId++;
    Record.Slot = Backend.AddBody(Shapes, Transform);
    // The backend chooses the slot, and Records grows to reach it. Entries without a body hold a
    // default record, whose Id is 0.
    if (size_t(Record.Slot) >= Records.size())
    {
        Records.resize(size_t(Record.Slot) + 1);
    }
    Records[size_t(Record.Slot)] = Record;
    SlotById[Record.Id] = Record.Slot;
    // The first body of a component stands for it: a later one fails the try_emplace and can be
    // reached only through its id. The key on the component spares UpdateComponent a lookup, and
    // NumBodies counts the scenes that hold such an entry. A body without a component gets
    // neither.
    if (Component && IdByComponent.try_emplace(Record.Component, Record.Id).second)
    {
        UPrimitiveComponent::FCollisionBodyKey& Key = Component->CollisionBody;
        Key.Scene = this;
        Key.Id = Record.Id;
        ++Key.NumBodies;
    }
    return Record.Id;
}

// Picks the shape the body uses when it is itself the one that queries, in FindTeleportSpot and
// ComponentOverlapMulti. The first sphere, capsule or box is taken and later shapes play no part.
// A body of only convexes, meshes or planes has none, and bHasQueryShape stays false.
void FPhysScene::SetQueryShape(FBodyRecord& Record, const std::vector<FPhysShape>& Shapes)
{
    Record.bHasQueryShape = false;
    const FVector& S = Record.Transform.GetScale3D();
    // Sizes take the absolute scale, since a mirrored body must not get a negative radius or
    // extent. The local offset below keeps the sign: an offset of 10 on X at scale -2 lands at
    // -20.
    const FVector AbsScale(std::abs(S.X), std::abs(S.Y), std::abs(S.Z));
    for (const FPhysShape& Shape : Shapes)
    {
        if (Shape.Type == FPhysShape::EType::Convex || Shape.Type == FPhysShape::EType::TriangleMesh || Shape.Type == FPhysShape::EType::Plane)
        {
            continue;
        }
        // Round shapes stay round under an uneven scale by taking the largest factor. A sphere of
        // radius 50 at scale (1, 2, 1) becomes 100; a capsule takes the larger of X and Y for its
        // radius and Z for its half height.
        if (Shape.Type == FPhysShape::EType::Sphere)
            Record.QueryShape = FCollisionShape::MakeSphere(float(Shape.Radius * std::max({AbsScale.X, AbsScale.Y, AbsScale.Z})));
        else if (Shape.Type == FPhysShape::EType::Capsule)
            Record.QueryShape = FCollisionShape::MakeCapsule(float(Shape.Radius * std::max(AbsScale.X, AbsScale.Y)), float(Shape.HalfHeight * AbsScale.Z));
        else
            Record.QueryShape = FCollisionShape::MakeBox(Shape.HalfExtent * AbsScale);
        // The scale is already worked into the shape and its offset, so queries add only a
        // rotation and a location to this transform.
        Record.QueryShapeLocal = FTransform(Shape.Local.GetRotation(), Shape.Local.GetLocation() * S);
        Record.bHasQueryShape = true;
        return;
    }
}

FBodyCollisionSettings FPhysScene::SettingsOf(const UPrimitiveComponent& Component)
{
    FBodyCollisionSettings Settings;
    Settings.ObjectType = Component.GetCollisionObjectType();
    Settings.CollisionEnabled = Component.GetCollisionEnabled();
    Settings.Responses = Component.GetCollisionResponseToChannels();
    return Settings;
}

void FPhysScene::AddComponent(const UPrimitiveComponent* Component)
{
    // Adding a component that already has a body here changes nothing. FindBody has let go of its
    // read scope by the time AddBody asks for the write scope.
    if (!Component || FindBody(Component) != 0)
    {
        return;
    }
    std::vector<FPhysShape> Shapes;
    Component->GetBodyShapes(Shapes);
    // A component without shapes simply gets no body; this is not logged as an error.
    if (Shapes.empty())
    {
        return;
    }
    FString Error;
    if (!AddBody(Component, Component->GetOwner(), Shapes, Component->GetComponentTransform(), SettingsOf(*Component), Component->GetBodyDocument(), Error))
    {
        QS_LOG(LogCollision, Error, "%s: %s", __func__, Error.c_str());
    }
}

void FPhysScene::UpdateComponent(const UPrimitiveComponent* Component)
{
    // The count on the component lets one without a body in any scene return before a lock is
    // taken.
    if (!Component || Component->CollisionBody.NumBodies == 0)
    {
        return;
    }
    const UPrimitiveComponent::FCollisionBodyKey& Key = Component->CollisionBody;
    // The key holds one scene at a time, the last one to register the component, so when it names
    // another scene the id comes from this scene's own map.
    const uint32 Id = Key.Scene == this ? Key.Id : FindBody(Component);
    if (Id == 0)
    {
        return;
    }
    const FTransform Transform = Component->GetComponentTransform();
    bool bScaleChanged = false;
    {
        FReadMostlyLock::FWriteScope Lock(Access);
        FBodyRecord& Record = Records[size_t(FindRecordLocked(Id)->Slot)];
        Record.Settings = SettingsOf(*Component);
        // The backend works the scale into the shapes when a body is added, and MoveBody cannot
        // change it. With a tolerance of 0, even the smallest change of scale leads to a rebuild.
        bScaleChanged = !Record.Transform.GetScale3D().Equals(Transform.GetScale3D(), 0.0);
        if (!bScaleChanged)
        {
            Record.Transform = Transform;
            Backend.MoveBody(Record.Slot, Transform);
        }
    }
    // Waits until the write scope above has closed, because both calls take Access themselves. The
    // body comes back under a new id, so an id kept from before no longer finds it.
    if (bScaleChanged)
    {
        RemoveComponent(Component);
        AddComponent(Component);
    }
}

// A null or unknown component gives id 0, for which RemoveBody finds no record and does nothing.
void FPhysScene::RemoveComponent(const UPrimitiveComponent* Component) { RemoveBody(FindBody(Component)); }

// Components may outlive the scene, so their keys must stop pointing at it. Components that are
// already gone are skipped through the weak pointer.
FPhysScene::~FPhysScene()
{
    for (const auto& [Weak, Id] : IdByComponent)
    {
        if (const UPrimitiveComponent* Component = Weak.Get())
        {
            ForgetComponentBody(*Component, Id);
        }
    }
}

// Undoes what AddBody wrote on the component. The count drops in any case, but the scene and id
// are cleared only if they name this very body, so a key that another scene has since taken over
// is kept.
void FPhysScene::ForgetComponentBody(const UPrimitiveComponent& Component, uint32 BodyId) const
{
    UPrimitiveComponent::FCollisionBodyKey& Key = Component.CollisionBody;
    --Key.NumBodies;
    if (Key.Scene == this && Key.Id == BodyId)
    {
        Key.Scene = nullptr;
        Key.Id = 0;
    }
}

// The caller holds Access, and the pointer is good only until Records changes. Id 0 and unknown
// ids give null. The record comes back const, so writers reach theirs through Records and its
// slot.
const FPhysScene::FBodyRecord* FPhysScene::FindRecordLocked(uint32 BodyId) const
{
    const auto Found = BodyId == 0 ? SlotById.end() : SlotById.find(BodyId);
    return Found == SlotById.end() ? nullptr : &Records[size_t(Found->second)];
}

const FPhysScene::FBodyRecord* FPhysScene::FindRecordLocked(const UPrimitiveComponent* Component) const
{
    if (!Component)
    {
        return nullptr;
    }
    const auto Found = IdByComponent.find(TWeakObjectPtr<UPrimitiveComponent>(Component));
    return Found == IdByComponent.end() ? nullptr : FindRecordLocked(Found->second);
}

void FPhysScene::MoveBody(uint32 BodyId, const FTransform& Transform)
{
    FReadMostlyLock::FWriteScope Lock(Access);
    // An unknown id or a location that is not finite leaves the body where it was.
    if (const FBodyRecord* Found = FindRecordLocked(BodyId); Found && IsFinite(Transform.GetLocation()))
    {
        FBodyRecord& Record = Records[size_t(Found->Slot)];
        // Location and rotation are copied one by one so that the record keeps the scale its
        // shapes were built with; a different scale in Transform is ignored.
        Record.Transform.SetLocation(Transform.GetLocation());
        Record.Transform.SetRotation(Transform.GetRotation());
        Backend.MoveBody(Record.Slot, Record.Transform);
    }
}

void FPhysScene::SetBodyCollision(uint32 BodyId, const FBodyCollisionSettings& Settings)
{
    FReadMostlyLock::FWriteScope Lock(Access);
    if (const FBodyRecord* Found = FindRecordLocked(BodyId))
    {
        // Queries read the settings from the record for each candidate, so the backend need not be
        // told.
        Records[size_t(Found->Slot)].Settings = Settings;
    }
}

void FPhysScene::RemoveBody(uint32 BodyId)
{
    FReadMostlyLock::FWriteScope Lock(Access);
    if (const FBodyRecord* Found = FindRecordLocked(BodyId))
    {
        // Copied because Found points into the very record that is cleared at the end.
        const int32 Slot = Found->Slot;
        Backend.RemoveBody(Slot);
        // The component's entry goes only if it names this body: removing a further body of the
        // same component leaves the first one registered. The entry is erased even when the
        // component itself is already gone.
        if (const auto Owned = IdByComponent.find(Found->Component); Owned != IdByComponent.end() && Owned->second == BodyId)
        {
            if (const UPrimitiveComponent* Component = Found->Component.Get())
            {
                ForgetComponentBody(*Component, BodyId);
            }
            IdByComponent.erase(Owned);
        }
        SlotById.erase(BodyId);
        // The slot's record goes back to Id 0, which is how NumBodies knows an empty entry.
        Records[size_t(Slot)] = FBodyRecord();
    }
}

uint32 FPhysScene::FindBody(const UPrimitiveComponent* Component) const
{
    FReadMostlyLock::FReadScope Lock(Access);
    const FBodyRecord* Record = FindRecordLocked(Component);
    return Record ? Record->Id : 0;
}

int32 FPhysScene::NumBodies() const
{
    FReadMostlyLock::FReadScope Lock(Access);
    // Records keeps entries for slots without a body, so its size would count too many.
    return int32(std::count_if(Records.begin(), Records.end(), [](const FBodyRecord& Record) { return Record.Id != 0; }));
}

bool FPhysScene::IsIgnored(const FBodyRecord& Record, const FCollisionQueryParams& Params, const FBodyRecord* Self) const
{
    // Handles only: nothing here may resolve objects, since queries run on workers too.
    if (Self && Self->Id == Record.Id)
    {
        return true;
    }
    const auto SameComponent = [&Record](const TWeakObjectPtr<UPrimitiveComponent>& Ignored) { return Ignored.GetHandle() == Record.Component.GetHandle(); };
    const auto SameActor = [&Record](const TWeakObjectPtr<AActor>& Ignored) { return Ignored.GetHandle() == Record.Owner.GetHandle(); };
    // The checks for an explicit null keep a body without a component or owner from matching an
    // empty entry in the ignore lists, since two null handles compare equal.
    return (!Record.Component.IsExplicitlyNull() && std::any_of(Params.IgnoredComponents.begin(), Params.IgnoredComponents.end(), SameComponent)) ||
           (!Record.Owner.IsExplicitlyNull() && std::any_of(Params.IgnoredActors.begin(), Params.IgnoredActors.end(), SameActor));
}

// Tests one body: first whether the shape starts inside it, then where it first touches on the
// way. The caller holds Access, sets bBlockingHit itself and calls AddWayOut if it wants the
// depth. A false answer means no hit, and OutHit is then left as it was.
bool FPhysScene::MakeHit(FHitResult& OutHit, const FBodyRecord& Record, const FVector& Start, const FVector& End, const FQuat& Rotation,
                         const FBulletQueryShape& QueryShape, bool bComplex) const
{
    const FCollisionShape& Shape = QueryShape.GetShape();
    // Inside or not is all a query's choice of hit needs; the way out is worked out once, for the hits it answers.
    if (Backend.Overlaps(Record.Slot, QueryShape, Rotation, Start, bComplex, PenetrationTolerance))
    {
        OutHit = FHitResult(Start, End);
        OutHit.Component = Record.Component;
        OutHit.Actor = Record.Owner;
        OutHit.bStartPenetrating = true;
        OutHit.Time = 0.0;
        OutHit.Distance = 0.0;
        OutHit.Location = Start;
        OutHit.ImpactPoint = Start;
        // Until AddWayOut finds the real way out, the normal points back against the move.
        OutHit.Normal = (Start - End).GetSafeNormal();
        OutHit.ImpactNormal = OutHit.Normal;
        return true;
    }
    const FVector Delta = End - Start;
    const double Length = Delta.Size();
    if (Length <= FMath::SmallNumber)
    {
        return false; // a zero-length sweep is its start test alone
    }
    FRawHit Raw;
    if (Shape.IsLine() ? !Backend.Raycast(Record.Slot, Start, End, bComplex, Raw)
                       : !Backend.Sweep(Record.Slot, QueryShape, Rotation, Start, End, bComplex, Raw))
    {
        return false;
    }
    OutHit = FHitResult(Start, End);
    OutHit.Component = Record.Component;
    OutHit.Actor = Record.Owner;
    const FVector Direction = Delta / Length;
    // A swept shape stops ContactOffset short of the touch so that it does not end in contact, and
    // not before Start. With an offset of 0.1, a touch at 0.5 of a 200 long sweep gives distance
    // 99.9 and Time 0.4995. A line keeps its exact distance.
    OutHit.Distance = Shape.IsLine() ? Raw.Time * Length : std::max(Raw.Time * Length - ContactOffset, 0.0);
    OutHit.Time = OutHit.Distance / Length;
    OutHit.Location = Start + Direction * OutHit.Distance;
    OutHit.ImpactPoint = Raw.ImpactPoint;
    OutHit.ImpactNormal = Raw.ImpactNormal;
    // The shape's centre is taken at the touch itself, not at the shortened Location, because
    // ImpactPoint belongs to that pose.
    OutHit.Normal = Shape.IsLine() ? Raw.ImpactNormal
                                   : SweptShapeNormal(Shape, Rotation, Start + Direction * (Raw.Time * Length), Raw.ImpactPoint, Raw.ImpactNormal, Direction);
    OutHit.FaceIndex = bComplex ? Raw.FaceIndex : -1;
    return true;
}

void FPhysScene::AddWayOut(FHitResult& Hit, const FBodyRecord& Record, const FQuat& Rotation, const FBulletQueryShape& QueryShape, bool bComplex) const
{
    // A depth search that finds the shapes no deeper than the tolerance after all leaves the plain answer.
    FRawPenetration Penetration;
    // The search runs at the start of the trace, so shape, rotation and bComplex have to be those
    // the hit was made with. Hits met on the way pass through unchanged.
    if (Hit.bStartPenetrating && Backend.Penetration(Record.Slot, QueryShape, Rotation, Hit.TraceStart, bComplex, PenetrationTolerance, Penetration))
    {
        Hit.ImpactPoint = Penetration.ImpactPoint;
        Hit.Normal = Penetration.Direction;
        Hit.ImpactNormal = Penetration.Direction;
        Hit.PenetrationDepth = Penetration.Depth;
    }
}

// Single answers the nearest block, AnyTest the first block it comes across, and Multi the touches
// up to the nearest block and then that block. The return value tells only whether something
// blocks, so a Multi query may answer false with touches in OutHits.
bool FPhysScene::SweepQuery(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rotation, const FCollisionShape& Shape,
                            const FCollisionFilter& Filter, const FCollisionQueryParams& Params, ECollisionQueryMode Mode) const
{
    OutHits.clear();
    const FResolvedFilter Resolved(Filter);
    if (!Resolved.bValid || !IsFinite(Start) || !IsFinite(End) || (Shape.IsLine() && (End - Start).Size() <= FMath::SmallNumber))
    {
        return false; // a zero-length line hits nothing
    }
    const bool bWantTouches = Mode == ECollisionQueryMode::Multi && !Params.bIgnoreTouches;
    const FBulletQueryShape QueryShape(Shape);
    thread_local std::vector<FBulletBackend::FCandidate> Candidates = WithQueryRoom<FBulletBackend::FCandidate>();
    thread_local std::vector<FRankedHit> Ranked = WithQueryRoom<FRankedHit>();
    Ranked.clear();
    // Single and AnyTest keep only the best block so far: two hits on the stack, the best and the one being made.
    FHitResult Made[2];
    int32 Best = -1;
    uint32 BestId = 0;
    int32 BestSlot = -1;
    // A hit answered from inside a body gets its way out, unless the caller only asks whether and where it is blocked.
    const auto Answer = [&](FHitResult& Hit, int32 Slot) {
        if (Params.bFindPenetrationDepth)
        {
            AddWayOut(Hit, Records[size_t(Slot)], Rotation, QueryShape, Params.bTraceComplex);
        }
        OutHits.push_back(Hit);
    };
    // Held to the end of the query, because candidates are slots and the records behind them are
    // read until the last way out is worked out.
    FReadMostlyLock::FReadScope Lock(Access);
    Backend.FindCandidates(Start, End, QueryExtent(Shape, Rotation), Candidates);
    const double Length = (End - Start).Size();
    if (Mode == ECollisionQueryMode::Single)
    {
        // Nearest bounds first: once a block is nearer than where the next bounds begin, nothing further can beat it.
        std::sort(Candidates.begin(), Candidates.end(), [](const auto& A, const auto& B) { return A.Enter < B.Enter; });
    }
    for (const FBulletBackend::FCandidate& Candidate : Candidates)
    {
        // Only Single gets here with a best hit. The offset is taken off because hit distances are
        // shortened by it too. With Length 1000, offset 0.1 and a block at 300, bounds entered at
        // 0.31 give 309.9 and end the loop, while those at 0.3 give 299.9 and are still tested.
        if (Best >= 0 && Candidate.Enter * Length - ContactOffset > Made[Best].Distance)
        {
            break;
        }
        const FBodyRecord& Record = Records[size_t(Candidate.Slot)];
        // Nothing is nearer than a block at the start: only a body added earlier can take its place.
        if (IsIgnored(Record, Params, nullptr) || (Best >= 0 && Made[Best].Distance <= 0.0 && Record.Id > BestId))
        {
            continue;
        }
        const ECollisionResponse Response = Resolved.ResponseTo(Record.Settings);
        if (Response == ECollisionResponse::ECR_Ignore || (Response == ECollisionResponse::ECR_Overlap && !bWantTouches))
        {
            continue;
        }
        if (Mode != ECollisionQueryMode::Multi)
        {
            // Only blocks reach here.
            FHitResult& Hit = Made[Best == 0 ? 1 : 0];
            if (!MakeHit(Hit, Record, Start, End, Rotation, QueryShape, Params.bTraceComplex))
            {
                continue;
            }
            Hit.bBlockingHit = true;
            if (Mode == ECollisionQueryMode::AnyTest)
            {
                Answer(Hit, Candidate.Slot);
                return true;
            }
            // At equal distance the lower id wins, which keeps the answer independent of the order
            // of the candidates.
            if (Best < 0 || Hit.Distance < Made[Best].Distance || (Hit.Distance == Made[Best].Distance && Record.Id < BestId))
            {
                // The next hit is made in the other of the two places, so the best one is kept
                // without being copied.
                Best = &Hit == &Made[0] ? 0 : 1;
                BestId = Record.Id;
                BestSlot = Candidate.Slot;
            }
            continue;
        }
        // The hit is made in place in the list and taken off again on a miss.
        FRankedHit& Entry = Ranked.emplace_back();
        if (!MakeHit(Entry.Hit, Record, Start, End, Rotation, QueryShape, Params.bTraceComplex))
        {
            Ranked.pop_back();
            continue;
        }
        Entry.BodyId = Record.Id;
        Entry.Slot = Candidate.Slot;
        Entry.Hit.bBlockingHit = Response == ECollisionResponse::ECR_Block;
    }
    if (Mode != ECollisionQueryMode::Multi)
    {
        if (Best >= 0)
        {
            Answer(Made[Best], BestSlot);
        }
        return Best >= 0;
    }
    std::sort(Ranked.begin(), Ranked.end(), [](const FRankedHit& A, const FRankedHit& B) {
        return A.Hit.Distance != B.Hit.Distance ? A.Hit.Distance < B.Hit.Distance : A.BodyId < B.BodyId;
    });
    const auto FirstBlock = std::find_if(Ranked.begin(), Ranked.end(), [](const FRankedHit& Entry) { return Entry.Hit.bBlockingHit; });
    for (auto It = Ranked.begin(); It != FirstBlock; ++It)
    {
        Answer(It->Hit, It->Slot);
    }
    // Without a block the loop above has already answered every touch.
    if (FirstBlock == Ranked.end())
    {
        return false;
    }
    // Touches at the block's own distance come with it, before it.
    for (auto It = FirstBlock + 1; It != Ranked.end() && It->Hit.Distance <= FirstBlock->Hit.Distance; ++It)
    {
        // Of several blocks at the same distance only the first, with the lowest id, is answered.
        if (!It->Hit.bBlockingHit)
        {
            Answer(It->Hit, It->Slot);
        }
    }
    FHitResult& Block = FirstBlock->Hit;
    // For callers that let a block pass when its way out leans along the move. WayOutLean can tell
    // this without the depth search, so the hit gets the move's direction as its normal and no
    // depth. An answer of 0 or -1 goes on to the full search.
    if (Params.bPassBlocksLeaningOut && Block.bStartPenetrating && !Shape.IsLine() &&
        Backend.WayOutLean(FirstBlock->Slot, QueryShape, Rotation, Start, Params.bTraceComplex, PenetrationTolerance, End - Start) > 0)
    {
        Block.Normal = (End - Start).GetSafeNormal();
        Block.ImpactNormal = Block.Normal;
        OutHits.push_back(Block);
        return true;
    }
    Answer(Block, FirstBlock->Slot);
    return true;
}

// Leaves the locking to the caller, so that FindTeleportSpot can call it again and again within
// one read scope. Self, if given, is the querying body, which must not find itself.
bool FPhysScene::OverlapLocked(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation, const FBulletQueryShape& Shape,
                               const FResolvedFilter& Filter, const FCollisionQueryParams& Params, ECollisionQueryMode Mode, const FBodyRecord* Self) const
{
    OutOverlaps.clear();
    if (!Filter.bValid || !IsFinite(Position))
    {
        return false;
    }
    thread_local std::vector<FBulletBackend::FCandidate> Candidates = WithQueryRoom<FBulletBackend::FCandidate>();
    thread_local std::vector<std::pair<uint32, FOverlapResult>> Found = WithQueryRoom<std::pair<uint32, FOverlapResult>>();
    Found.clear();
    // A sweep from a point to itself gives the bodies whose bounds the resting shape's box meets.
    Backend.FindCandidates(Position, Position, QueryExtent(Shape.GetShape(), Rotation), Candidates);
    bool bBlocking = false;
    for (const FBulletBackend::FCandidate& Candidate : Candidates)
    {
        const int32 Slot = Candidate.Slot;
        const FBodyRecord& Record = Records[size_t(Slot)];
        if (IsIgnored(Record, Params, Self))
        {
            continue;
        }
        const ECollisionResponse Response = Filter.ResponseTo(Record.Settings);
        // Single looks for blocks alone, while AnyTest also accepts a touch unless touches are
        // ignored.
        if (Response == ECollisionResponse::ECR_Ignore ||
            (Response == ECollisionResponse::ECR_Overlap && (Params.bIgnoreTouches || Mode == ECollisionQueryMode::Single)))
        {
            continue;
        }
        if (!Backend.Overlaps(Slot, Shape, Rotation, Position, Params.bTraceComplex, PenetrationTolerance))
        {
            continue;
        }
        const bool bBlock = Response == ECollisionResponse::ECR_Block;
        bBlocking |= bBlock;
        Found.push_back({Record.Id, FOverlapResult{Record.Owner, Record.Component, bBlock, -1}});
        // One accepted body settles Single and AnyTest, and it is whichever the tree yields first.
        if (Mode != ECollisionQueryMode::Multi)
        {
            break;
        }
    }
    // Sorted by id, so that the order of the answer does not depend on the tree.
    std::sort(Found.begin(), Found.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    for (const auto& Entry : Found)
    {
        OutOverlaps.push_back(Entry.second);
    }
    // Multi answers false when it found touches but no block, although OutOverlaps is then not
    // empty.
    return Mode == ECollisionQueryMode::AnyTest ? !OutOverlaps.empty() : bBlocking;
}

bool FPhysScene::OverlapQuery(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation, const FCollisionShape& Shape,
                              const FCollisionFilter& Filter, const FCollisionQueryParams& Params, ECollisionQueryMode Mode) const
{
    const FResolvedFilter Resolved(Filter);
    const FBulletQueryShape QueryShape(Shape);
    FReadMostlyLock::FReadScope Lock(Access);
    return OverlapLocked(OutOverlaps, Position, Rotation, QueryShape, Resolved, Params, Mode, nullptr);
}

bool FPhysScene::OverlapMultiByChannel(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation, ECollisionChannel Channel,
                                       const FCollisionShape& Shape, const FCollisionQueryParams& Params)
{
    return OverlapQuery(OutOverlaps, Position, Rotation, Shape, FCollisionFilter::ByChannel(Channel), Params, ECollisionQueryMode::Multi);
}

// Looks for a free place near the wanted one by testing the root's query shape there and pushing
// it out of what blocks it, up to eight times. InOutLocation changes only on success.
bool FPhysScene::FindTeleportSpot(const AActor* TestActor, FVector& InOutLocation, const FRotator& Rotation)
{
    const auto* Root = TestActor ? Cast<UPrimitiveComponent>(TestActor->GetRootComponent()) : nullptr;
    FReadMostlyLock::FReadScope Lock(Access);
    const FBodyRecord* Self = FindRecordLocked(Root);
    // A root without a body or a simple shape has nothing to test, so the place is accepted as it
    // is.
    if (!Self || !Self->bHasQueryShape)
    {
        return true;
    }
    // This thread's own, kept between calls, so that a search allocates nothing once they have grown.
    thread_local FCollisionQueryParams Params;
    thread_local std::vector<FOverlapResult> Overlaps = WithQueryRoom<FOverlapResult>();
    // The list lives on between calls, so without the reset the actors of earlier searches would
    // still be ignored.
    Params.IgnoredActors.Reset();
    Params.AddIgnoredActor(TestActor);
    // Named, not passed as a temporary, because Filter keeps a pointer to the responses inside it.
    const FCollisionFilter ByChannel = FCollisionFilter::ByChannel(Self->Settings.ObjectType, FCollisionResponseParams(Self->Settings.Responses));
    const FResolvedFilter Filter(ByChannel);
    const FBulletQueryShape QueryShape(Self->QueryShape);
    const FQuat Quat = Rotation.Quaternion() * Self->QueryShapeLocal.GetRotation();
    FVector Spot = InOutLocation;
    constexpr int32 MaxTries = 8;
    for (int32 Try = 0; Try < MaxTries; ++Try)
    {
        // Spot is where the root goes, while the shape may sit off it: with a local offset of (0,
        // 0, 90) and no rotation, a spot at the origin tests the shape at (0, 0, 90).
        const FVector ShapeAt = Spot + Rotation.Quaternion().RotateVector(Self->QueryShapeLocal.GetLocation());
        if (!OverlapLocked(Overlaps, ShapeAt, Quat, QueryShape, Filter, Params, ECollisionQueryMode::Single, Self))
        {
            InOutLocation = Spot;
            return true;
        }
        // Out of the deepest blocking shape, a little further than it reaches.
        const FBodyRecord* Blocker = FindRecordLocked(Overlaps.front().Component.Get());
        FRawPenetration Penetration;
        // Gives up when the blocker cannot be looked up by its component or the depth search finds
        // no way out.
        if (!Blocker || !Backend.Penetration(Blocker->Slot, QueryShape, Quat, ShapeAt, false, PenetrationTolerance, Penetration))
        {
            break;
        }
        // A depth of 12 along X with an offset of 0.1 moves the spot by 12.1. The push may end in
        // another body, so the next round tests again; the place after the eighth push is not
        // tested and the search fails.
        Spot += Penetration.Direction * (Penetration.Depth + ContactOffset);
    }
    return false;
}

bool FPhysScene::ComponentOverlapMulti(std::vector<FOverlapResult>& OutOverlaps, const UPrimitiveComponent* Component, const FVector& Position,
                                       const FQuat& Rotation, const FCollisionQueryParams& Params, const FCollisionObjectQueryParams& ObjectTypes) const
{
    FReadMostlyLock::FReadScope Lock(Access);
    const FBodyRecord* Self = FindRecordLocked(Component);
    if (!Self || !Self->bHasQueryShape)
    {
        // OverlapLocked is not reached on this path, so old results have to be dropped here.
        OutOverlaps.clear();
        return false;
    }
    // Without object types the component asks as its own body would, with its channel and
    // responses. With them every match counts as a block, so one match is enough for true.
    const FCollisionFilter ByType = ObjectTypes.IsValid() ? FCollisionFilter::ByObjectType(ObjectTypes)
                                                          : FCollisionFilter::ByChannel(Self->Settings.ObjectType, FCollisionResponseParams(Self->Settings.Responses));
    const FResolvedFilter Filter(ByType);
    const FBulletQueryShape QueryShape(Self->QueryShape);
    // The shape is tested at the given pose, not at the one in the record, so a place can be tried
    // before the component moves there.
    const FVector ShapeAt = Position + Rotation.RotateVector(Self->QueryShapeLocal.GetLocation());
    return OverlapLocked(OutOverlaps, ShapeAt, Rotation * Self->QueryShapeLocal.GetRotation(), QueryShape, Filter, Params, ECollisionQueryMode::Multi, Self);
}

// Traces one component's body alone and does not look at its collision settings, so any hit counts
// as blocking, even on a body that other queries would ignore.
bool FPhysScene::LineTraceComponent(FHitResult& OutHit, const UPrimitiveComponent* Component, const FVector& Start, const FVector& End,
                                    const FCollisionQueryParams& Params) const
{
    OutHit = FHitResult(Start, End);
    FReadMostlyLock::FReadScope Lock(Access);
    const FBodyRecord* Record = FindRecordLocked(Component);
    if (!Record || (End - Start).Size() <= FMath::SmallNumber)
    {
        return false;
    }
    // A default shape is a line. It needs a name because QueryShape keeps a reference to it.
    const FCollisionShape Line;
    const FBulletQueryShape QueryShape(Line);
    if (!MakeHit(OutHit, *Record, Start, End, FQuat(), QueryShape, Params.bTraceComplex))
    {
        return false;
    }
    if (Params.bFindPenetrationDepth)
    {
        AddWayOut(OutHit, *Record, FQuat(), QueryShape, Params.bTraceComplex);
    }
    OutHit.bBlockingHit = true;
    return true;
}

bool FPhysScene::ComputePenetration(FVector& OutDirection, double& OutDistance, const UPrimitiveComponent* Component, const FCollisionShape& Shape,
                                    const FVector& Position, const FQuat& Rotation) const
{
    FReadMostlyLock::FReadScope Lock(Access);
    const FBodyRecord* Record = FindRecordLocked(Component);
    FRawPenetration Penetration;
    // The temporary query shape lives until the condition has been worked out, which covers the
    // call. Simple collision is used, and without a body or a way out the two outputs stay
    // untouched.
    if (!Record || !Backend.Penetration(Record->Slot, FBulletQueryShape(Shape), Rotation, Position, false, PenetrationTolerance, Penetration))
    {
        return false;
    }
    OutDirection = Penetration.Direction;
    OutDistance = Penetration.Depth;
    return true;
}

double FPhysScene::GetSquaredDistanceToCollision(const UPrimitiveComponent* Component, const FVector& Point, FVector& OutClosestPoint) const
{
    FReadMostlyLock::FReadScope Lock(Access);
    const FBodyRecord* Record = FindRecordLocked(Component);
    if (!Record || !Backend.ClosestPoint(Record->Slot, Point, OutClosestPoint))
    {
        // A squared distance cannot be negative, so -1 marks a component without a body or a body
        // without shapes. A point 3 away gives 9, and one inside a solid shape gives 0.
        return -1.0;
    }
    return FVector::DistSquared(Point, OutClosestPoint);
}
