// The steering of a road follower: a desired velocity towards its aim point, matched over the reaction time,
// with separation from close neighbours and predictive avoidance of those that will come too close within the
// time horizon. Runs on a worker over its own copy of the state.
#include "GraphFollowing/OstraRoadsFollowState.h"
#include "GraphFollowing/OstraRoadsLanePiece.h"
#include "OstraRoadsSubsystemImpl.h"

#include <algorithm>
#include <cmath>

namespace
{
// Shortens a vector to MaxSize and keeps its direction. The test for a size above zero keeps the
// division defined even for a negative MaxSize.
FVector ClampSteerSize(const FVector& V, double MaxSize)
{
    const double Size = V.Size();
    return Size > MaxSize && Size > 0.0 ? V * (MaxSize / Size) : V;
}

FVector SteerHorizontal(const FVector& V) { return FVector(V.X, V.Y, 0.0); }

double SteerSquared(double X) { return X * X; }

// The acceleration of the state's agent, with the two force sums it holds.
void ComputeSteeringAcceleration(const FOstraRoadsFollowState& R, FOstraRoadsFollowResult& Q)
{
    const FOstraRoadsMovementParams& M = R.Movement.MovementParams;
    const bool bLastSegment = R.HasFlag(EOstraRoadsFollowStateFlags::OnLastSegment);
    const FVector Up = FVector::UpVector();

    // Speed along the way to the aim point.
    const double D = R.DesiredSpeed;
    // The length over which the speed corrections below fade; the floor of 1 keeps their divisions
    // defined when the desired speed is zero.
    const double L = std::max(D * double(M.MovingSteeringParams_LookAheadTime), 1.0);
    const double Z = bLastSegment ? std::clamp(double(R.DistanceToPathEnd) / L, 0.0, 1.0) : 1.0;
    const FVector Aim = R.HasFlag(EOstraRoadsFollowStateFlags::SteerAlongLane) ? R.MoveTargetLocation : R.DestinationLocation;
    const FVector ToAim = SteerHorizontal(Aim - R.AgentLocation);
    const double AimDistance = ToAim.Size();
    // Almost on the aim point the offset stays unnormalised, so the wanted velocity shrinks to
    // nearly nothing instead of following rounding noise.
    const FVector U = AimDistance > 0.0001 ? ToAim / AimDistance : ToAim;
    const FVector FromTarget = R.AgentLocation - R.MoveTargetLocation;
    const double Lateral = R.MoveDirection.Cross(Up).Dot(FromTarget);
    const double Longitudinal = FromTarget.Dot(R.MoveDirection);

    double Base = double(OstraRoads::DirectionalSpeedScale(R.Forward, U)) * D;
    if (R.HasFlag(EOstraRoadsFollowStateFlags::HasMoveTarget) && R.TargetDesiredSpeed > 0.0f)
        Base *= std::clamp(double(R.TargetCurrentSpeed) / double(R.TargetDesiredSpeed), 0.0, 2.0);
    double Speed = Base;
    // Ahead of the move target, speed falls with the square of the lead: half of L leaves a
    // quarter of Base. Behind it, speed rises linearly to the maximum: Base 200, maximum 600 and
    // half of L behind give 400.
    if (Longitudinal > 0.0)
        Speed = Base * SteerSquared(1.0 - std::min(Longitudinal / L, 1.0));
    else if (Longitudinal < 0.0)
        Speed = Base + std::min(-Longitudinal / L, 1.0) * (double(M.MovementParams_MaxSpeed) - Base);
    // A sideways offset sets a lower bound, so an agent ahead of its target but beside the line
    // can still steer back.
    Speed = std::max(std::min(std::abs(Lateral) / L, 1.0) * Base, Speed);
    // The square root makes a quarter of the distance leave half the speed. The larger ratio
    // counts, so slowing needs both the aim point and the path's end to be near.
    if (bLastSegment)
        Speed *= std::sqrt(std::max(std::clamp(AimDistance / L, 0.0, 1.0), Z));

    const double Reaction = M.MovingSteeringParams_ReactionTime;
    const FVector Wanted = U * Speed - R.Velocity;
    FVector G(Wanted.X / Reaction, Wanted.Y / Reaction, -R.Velocity.Z / Reaction);

    // Near the path's end the agent weighs its own course and the moving agents less.
    const double Y = bLastSegment ? std::clamp(double(R.DistanceToPathEnd) / std::max(D * double(M.MovingAvoidanceParams_EndOfPathDuration), 1.0), 0.0, 1.0) : 1.0;
    // Runs from 1 away from the end down to the scale at the end: a scale of 0.5 with Y at 0.5
    // gives 0.75.
    const double K = double(M.MovingAvoidanceParams_EndOfPathAvoidanceScale) + (1.0 - double(M.MovingAvoidanceParams_EndOfPathAvoidanceScale)) * Y;

    G = ClampSteerSize(G, M.MovementParams_MaxAcceleration);
    const double Dt = R.FrameDeltaTime;
    const FVector Predicted = ClampSteerSize(FVector(R.Velocity.X + Dt * G.X, R.Velocity.Y + Dt * G.Y, Dt * G.Z), M.MovementParams_MaxSpeed);

    const double P = R.PersonalSpaceRadius;
    const double SeparationDistance = M.MovingAvoidanceParams_ObstacleSeparationDistance;
    const double PredictiveDistance = M.MovingAvoidanceParams_PredictiveAvoidanceDistance;
    const double PredictiveTime = M.MovingAvoidanceParams_PredictiveAvoidanceTime;
    FVector Total = G;
    FVector Standing;
    for (const FOstraRoadsSteeringNeighbour& N : R.Neighbours)
    {
        const double SeparationRadius = N.bStanding ? P : P * double(M.MovingAvoidanceParams_SeparationRadiusScale);
        const double PredictionRadius = N.bStanding ? P : P * double(M.MovingAvoidanceParams_PredictiveAvoidanceRadiusScale);
        const double Weight = (N.bStanding || !N.Velocity.IsZero()) ? 1.0 : double(M.MovingAvoidanceParams_StandingObstacleAvoidanceScale);
        const FVector Rel = SteerHorizontal(R.AgentLocation - N.Location);
        const double E = Rel.Size();
        const FVector Normal = E > 0.0 ? Rel / E : FVector(1, 0, 0);
        const FVector RelVelocity = Predicted - N.Velocity;

        // Zero at SeparationDistance beyond the summed radii, one at contact, squared so that it
        // starts gently. Radii summing to 60, a distance of 50 and E of 85 give 0.5, squared 0.25.
        const double Ts = SteerSquared(std::clamp((SeparationRadius + N.Radius + SeparationDistance - E) / SeparationDistance, 0.0, 1.0));
        const FVector Separation = Normal * (double(M.MovingAvoidanceParams_ObstacleSeparationStiffness) * Ts * Weight);
        Total += Separation;
        Q.SeparationForce += Separation;

        const double Tau = OstraRoads::TimeToClosestApproach(Rel, RelVelocity, float(PredictionRadius + N.Radius), float(PredictiveTime));
        const FVector Closest = Rel + RelVelocity * Tau;
        const double Mc = Closest.Size();
        FVector AvoidNormal = Mc > 0.0 ? Closest / Mc : FVector(1, 0, 0);
        if (N.bStanding && Rel.Dot(SteerHorizontal(RelVelocity)) < 0.0)
        {
            // Step around a standing obstacle to the side the travel direction gives, instead of braking at it.
            const bool bHasDirection = std::abs(R.MoveDirection.X) > 0.0001 || std::abs(R.MoveDirection.Y) > 0.0001 || std::abs(R.MoveDirection.Z) > 0.0001;
            const FVector Travel = bHasDirection ? R.MoveDirection.GetSafeNormal2D() : RelVelocity.GetSafeNormal2D();
            // Picks the tangent that points along the travel direction. A dead-centre approach
            // gives zero and takes the positive side, so the agent still leaves the line.
            const double Side = Travel.Y * Normal.X - Travel.X * Normal.Y >= 0.0 ? 1.0 : -1.0;
            AvoidNormal = (AvoidNormal + FVector(-Normal.Y, Normal.X, 0.0) * Side).GetSafeNormal2D();
        }
        const double Tp = SteerSquared(std::clamp((PredictionRadius + N.Radius + PredictiveDistance - Mc) / PredictiveDistance, 0.0, 1.0));
        // A meeting due now counts in full, one at half the horizon counts half, and one at the
        // horizon adds nothing.
        const FVector Avoidance =
            AvoidNormal * (Tp * (1.0 - Tau / PredictiveTime) * double(M.MovingAvoidanceParams_ObstaclePredictiveAvoidanceStiffness) * Weight);
        Total += Avoidance;
        Q.AvoidanceForce += Avoidance;
        if (N.bStanding)
            Standing += Separation + Avoidance;
    }
    // Standing is already part of Total, so its weights add up to K + (1 - K) = 1: standing
    // obstacles keep their full force at the path's end while the rest is scaled by K. The sums
    // stored in the result are not scaled.
    Q.SteeringAcceleration = ClampSteerSize(Total * K + Standing * (1.0 - K), M.MovementParams_MaxAcceleration);
}
} // namespace

// Radius of an ellipse around the facing direction, with a smaller one for the rear half. Unit
// vectors give 1 straight ahead, 0.5 sideways from either branch, and 0.25 backwards; a near-zero
// direction gives 0.
float OstraRoads::DirectionalSpeedScale(const FVector& Forward, const FVector& Direction)
{
    const double Alpha = Forward.Dot(Direction);
    const double Beta = Forward.Cross(FVector::UpVector()).Dot(Direction);
    const double R2 = Beta * Beta * (Alpha > 0.0 ? 1.0 : 0.0625) + 0.25 * Alpha * Alpha;
    return R2 > 1e-8 ? float((Alpha > 0.0 ? 0.5 : 0.125) / std::sqrt(R2)) : 0.0f;
}

// Takes the earlier root of |P + Q*t| = Radius, so for pairs that will touch this is the first
// contact: P (100,0), Q (-50,0) and Radius 20 give 1.6. A negative discriminant becomes zero,
// which leaves the time of the closest pass. Capping B at zero makes separating pairs return 0, as
// do pairs without relative motion.
float OstraRoads::TimeToClosestApproach(const FVector& P, const FVector& Q, float Radius, float Horizon)
{
    const double A = Q.Dot(Q);
    const double B = std::min(2.0 * Q.Dot(P), 0.0);
    const double C = P.Dot(P) - double(Radius) * double(Radius);
    const double Tau = (-B - std::sqrt(std::max(B * B - 4.0 * A * C, 0.0))) * (A > 1e-8 ? 0.5 / A : 0.0);
    return float(std::clamp(Tau, 0.0, double(Horizon)));
}

FOstraRoadsFollowResult OstraRoads::ComputeSteering(const FOstraRoadsFollowState& State)
{
    FOstraRoadsFollowResult Result;
    Result.RequestNumber = State.RequestNumber;
    Result.Serial = State.Serial;
    Result.SegmentIndex = State.SegmentIndex;
    if (!State.GraphLock)
        return Result;
    // Held until the function returns, because Data refers into the shared list and the lane
    // searches below read it.
    FReadScopeLock Read(State.GraphLock->Lock);
    const std::vector<FOstraRoadsGraphDataEntry>& Graphs = State.GraphLock->GraphDataList;
    if (Graphs.empty() || !Graphs.front().Data)
        return Result;
    const FOstraRoadsGraphData& Data = *Graphs.front().Data;

    Result.bValid = true;
    Result.bHasRoadData = true;
    Result.bSegmentChange = State.FindNearestLanePiece(Data, Result.CurrentLanePoint, Result.NearestLanePoint, Result.NearestSegmentIndex);

    const FOstraRoadsPathView Path(State.PathPoints, State.RoadPointInfos);
    FVector Projected;
    if (!FindPointAheadOnLane(Data, Path, State.StartIndex, State.EndIndex, 1, State.AgentLocation, State.Movement.AheadDistance, Result.AheadTarget, Projected))
        Result.AheadTarget = State.DestinationLocation;
    if (!FindPointAheadOnLane(Data, Path, State.StartIndex, State.EndIndex, 1, State.AgentLocation, State.Movement.LookAtAheadDistance, Result.LookAtTarget,
                              Projected))
        Result.LookAtTarget = State.DestinationLocation;

    ComputeSteeringAcceleration(State, Result);
    return Result;
}
