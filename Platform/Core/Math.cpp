/*
 * Implements the out-of-line part of the math types: scalar smoothing, vector normalisation, and
 * conversions between rotators, quaternions and transforms. Rotators hold degrees, while the
 * quaternion code works in radians and half angles. Rotators turn vectors by converting to a
 * quaternion first, and transforms build on the quaternion operations. Quaternion products apply
 * the right operand first, transform products the left one, so the order of operands matters when
 * moving between the two.
 */
#include "Core/Math.h"

#include <ostream>

int32 FMath::TruncToInt32(double Value, int32 Low, int32 High, int32 IfNaN)
{
    // NaN has to be caught before the cast, since converting it to an integer is undefined.
    if (std::isnan(Value))
    {
        return IfNaN;
    }
    // Clamping happens while the value is still a double, because casting an out-of-range double
    // is undefined too: 1e12 with High 100 gives 100.
    return int32(Clamp(std::trunc(Value), double(Low), double(High)));
}

// Covers the fraction DeltaTime * Speed of the remaining distance, so the motion slows as it nears
// the target: from 0 to 10 with DeltaTime 0.1 and Speed 2 it answers 2. Capping the fraction at 1
// keeps a long frame from overshooting. A Speed of zero or less jumps to the target.
double FMath::FInterpTo(double Current, double Target, double DeltaTime, double Speed)
{
    if (Speed <= 0.0)
    {
        return Target;
    }
    const double Dist = Target - Current;
    if (Dist * Dist < SmallNumber)
    {
        return Target;
    }
    const double Delta = Dist * Clamp(DeltaTime * Speed, 0.0, 1.0);
    return Current + Delta;
}

// Moves at most Speed * DeltaTime whatever the distance: from 0 to 10 with Speed 5 and DeltaTime
// 0.1 it answers 0.5. The last step is shortened to land on the target.
double FMath::FInterpConstantTo(double Current, double Target, double DeltaTime, double Speed)
{
    const double Dist = Target - Current;
    if (Speed <= 0.0 || Dist * Dist < SmallNumber)
    {
        return Target;
    }
    const double Step = Speed * DeltaTime;
    return Current + Clamp(Dist, -Step, Step);
}

void FMath::SpringDamperStep(double& InOutX, double& InOutV, double TargetX, double TargetV, double DeltaTime, double Frequency, double DampingRatio)
{
    // Written as negated comparisons so that NaN is rejected along with zero and negative values;
    // position and velocity then stay as they were.
    if (!(DeltaTime > 0.0) || !(Frequency > 0.0))
    {
        return;
    }
    // Frequency counts cycles per time unit. A DampingRatio of 1 is critical damping; below that
    // the spring overshoots. Negative ratios count as 0, which keeps the divisor of the velocity
    // step above 1.
    const double Omega = 2.0 * Pi * Frequency;
    const double Stiffness = Omega * Omega;
    const double Damping = 2.0 * std::max(0.0, DampingRatio) * Omega;
    // Implicit Euler: the new velocity already feels the spring at the new position.
    InOutV = (InOutV + DeltaTime * (Stiffness * (TargetX - InOutX) + Damping * TargetV)) / (1.0 + DeltaTime * Damping + DeltaTime * DeltaTime * Stiffness);
    // Must follow the velocity update: the implicit step moves by the new velocity, not the old
    // one.
    InOutX += DeltaTime * InOutV;
}

// Tolerance is compared with the squared length, so 1e-6 rejects vectors shorter than 0.001. A
// squared length of exactly 1 returns the vector unchanged, without rounding or a square root.
FVector FVector::GetSafeNormal(double Tolerance) const
{
    const double SquareSum = SizeSquared();
    if (SquareSum == 1.0)
    {
        return *this;
    }
    if (SquareSum < Tolerance)
    {
        return FVector();
    }
    return *this / std::sqrt(SquareSum);
}

// Only X and Y count towards the length, and Z is dropped: (3, 4, 12) gives (0.6, 0.8, 0).
FVector FVector::GetSafeNormal2D(double Tolerance) const
{
    const double SquareSum = SizeSquared2D();
    if (SquareSum == 1.0)
    {
        return FVector(X, Y, 0.0);
    }
    if (SquareSum < Tolerance)
    {
        return FVector();
    }
    const double Scale = 1.0 / std::sqrt(SquareSum);
    return FVector(X * Scale, Y * Scale, 0.0);
}

// A direction says nothing about roll, so Roll keeps its default. Dividing by the horizontal
// length inside atan2 keeps pitch within -90 to 90, even straight up, where that length is 0.
FRotator FVector::Rotation() const
{
    FRotator R;
    R.Yaw = FMath::RadiansToDegrees(std::atan2(Y, X));
    R.Pitch = FMath::RadiansToDegrees(std::atan2(Z, std::sqrt(X * X + Y * Y)));
    return R;
}

// Compares wrapped differences, so 359 and -1 are equal and 179 and -179 are 2 apart. Each axis is
// tested alone: different angle triples for one orientation can still compare unequal.
bool FRotator::Equals(const FRotator& R, double Tolerance) const
{
    return std::abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance && std::abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance &&
           std::abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
}

double FRotator::ClampAxis(double Angle)
{
    // Most angles asked for are in range already; the remainder would give them back unchanged.
    if (Angle >= 0.0 && Angle < 360.0)
    {
        return Angle;
    }
    // fmod keeps the sign of its input, hence the extra turn below: -90 stays -90 and becomes 270,
    // while 450 becomes 90.
    Angle = std::fmod(Angle, 360.0);
    if (Angle < 0.0)
    {
        Angle += 360.0;
    }
    return Angle;
}

double FRotator::NormalizeAxis(double Angle)
{
    // Only [0, 180] comes back unchanged: a negative angle goes round through 360, which may round it.
    if (Angle >= 0.0 && Angle <= 180.0)
    {
        return Angle;
    }
    // Brings the angle to a positive one first, then takes the upper half down a turn: 270 gives
    // -90. The half turn comes out positive, so -180 gives 180.
    Angle = ClampAxis(Angle);
    if (Angle > 180.0)
    {
        Angle -= 360.0;
    }
    return Angle;
}

FQuat FRotator::Quaternion() const
{
    // Converts degrees to radians and halves them in one factor.
    const double DegToRadHalf = FMath::Pi / 360.0;
    const double SP = std::sin(Pitch * DegToRadHalf), CP = std::cos(Pitch * DegToRadHalf);
    const double SY = std::sin(Yaw * DegToRadHalf), CY = std::cos(Yaw * DegToRadHalf);
    const double SR = std::sin(Roll * DegToRadHalf), CR = std::cos(Roll * DegToRadHalf);
    FQuat Q;
    Q.X = CR * SP * SY - SR * CP * CY;
    // Positive pitch gives a negative Y here, because it raises the X axis towards +Z, as Vector()
    // does.
    Q.Y = -CR * SP * CY - SR * CP * SY;
    Q.Z = CR * CP * SY - SR * SP * CY;
    Q.W = CR * CP * CY + SR * SP * SY;
    return Q;
}

// The X axis after this rotation; Roll turns about that axis and so has no effect. Yaw 90 with
// Pitch 0 gives (0, 1, 0).
FVector FRotator::Vector() const
{
    const double CP = std::cos(FMath::DegreesToRadians(Pitch)), SP = std::sin(FMath::DegreesToRadians(Pitch));
    const double CY = std::cos(FMath::DegreesToRadians(Yaw)), SY = std::sin(FMath::DegreesToRadians(Yaw));
    return {CP * CY, CP * SY, SP};
}

// Each call rebuilds the quaternion, six sines and cosines included. For many vectors, convert
// once and use the quaternion.
FVector FRotator::RotateVector(const FVector& V) const { return Quaternion().RotateVector(V); }
FVector FRotator::UnrotateVector(const FVector& V) const { return Quaternion().UnrotateVector(V); }

// Axis must have unit length, as nothing is normalised here. Half a turn about Z gives (0, 0, 1,
// 0).
FQuat FQuat::FromAxisAngle(const FVector& Axis, double AngleRadians)
{
    const double S = std::sin(AngleRadians * 0.5);
    return {Axis.X * S, Axis.Y * S, Axis.Z * S, std::cos(AngleRadians * 0.5)};
}

// Expects unit axes at right angles that form a rotation, with Z equal to X cross Y. Normalising
// at the end removes small rounding errors, not a skewed or mirrored set.
FQuat FQuat::FromAxes(const FVector& X, const FVector& Y, const FVector& Z)
{
    // The rotation matrix has the axes as its columns; each branch divides by the largest of the four
    // components, so that none loses precision to a small divisor.
    const double R00 = X.X, R10 = X.Y, R20 = X.Z;
    const double R01 = Y.X, R11 = Y.Y, R21 = Y.Z;
    const double R02 = Z.X, R12 = Z.Y, R22 = Z.Z;
    const double Trace = R00 + R11 + R22;
    // A positive trace means |W| is above 0.5. For the identity the trace is 3, S is 0.25 and W
    // comes out as 1.
    if (Trace > 0.0)
    {
        const double S = 0.5 / std::sqrt(Trace + 1.0);
        return FQuat((R21 - R12) * S, (R02 - R20) * S, (R10 - R01) * S, 0.25 / S).GetNormalized();
    }
    // Half turns land in these branches, where W is 0: about X the diagonal is 1, -1, -1, so S is
    // 4 and X is 1.
    if (R00 > R11 && R00 > R22)
    {
        const double S = 2.0 * std::sqrt(1.0 + R00 - R11 - R22);
        return FQuat(0.25 * S, (R01 + R10) / S, (R02 + R20) / S, (R21 - R12) / S).GetNormalized();
    }
    if (R11 > R22)
    {
        const double S = 2.0 * std::sqrt(1.0 + R11 - R00 - R22);
        return FQuat((R01 + R10) / S, 0.25 * S, (R12 + R21) / S, (R02 - R20) / S).GetNormalized();
    }
    const double S = 2.0 * std::sqrt(1.0 + R22 - R00 - R11);
    return FQuat((R02 + R20) / S, (R12 + R21) / S, 0.25 * S, (R10 - R01) / S).GetNormalized();
}

// Up must have unit length, and a nonzero Forward must be a unit vector perpendicular to it; only
// a zero Forward is replaced.
FQuat FQuat::FromXZ(FVector Forward, const FVector& Up)
{
    if (Forward.IsZero())
    {
        // Picks a world axis that isn't nearly parallel to Up, since removing the part along Up
        // would otherwise leave almost nothing to normalise. Up (0, 0, 1) gives Forward (1, 0, 0),
        // and so the identity.
        Forward = std::abs(Up.X) < 0.9 ? FVector(1, 0, 0) : FVector(0, 1, 0);
        Forward = (Forward - Up * Forward.Dot(Up)).GetSafeNormal();
    }
    return FromAxes(Forward, Up.Cross(Forward), Up);
}

// The product turns by Q first and by this one second; swapping the operands generally gives
// another rotation.
FQuat FQuat::operator*(const FQuat& Q) const
{
    return {W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y, W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
            W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W, W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z};
}

bool FQuat::Equals(const FQuat& Q, double Tolerance) const
{
    // q and -q are the same rotation.
    const bool bSame = std::abs(X - Q.X) <= Tolerance && std::abs(Y - Q.Y) <= Tolerance &&
                       std::abs(Z - Q.Z) <= Tolerance && std::abs(W - Q.W) <= Tolerance;
    const bool bOpposite = std::abs(X + Q.X) <= Tolerance && std::abs(Y + Q.Y) <= Tolerance &&
                           std::abs(Z + Q.Z) <= Tolerance && std::abs(W + Q.W) <= Tolerance;
    return bSame || bOpposite;
}

FQuat FQuat::GetNormalized() const
{
    const double SquareSum = X * X + Y * Y + Z * Z + W * W;
    if (SquareSum < FMath::SmallNumber)
    {
        return FQuat();
    }
    const double Scale = 1.0 / std::sqrt(SquareSum);
    return {X * Scale, Y * Scale, Z * Scale, W * Scale};
}

// For unit vectors the cross product and 1 + dot are proportional to the sine and cosine of half
// the angle, so normalising gives the rotation without trigonometry. From X to Y, (0, 0, 1, 1)
// becomes a quarter turn about Z.
FQuat FQuat::FindBetweenNormals(const FVector& A, const FVector& B)
{
    const double W = 1.0 + A.Dot(B);
    // Opposite vectors have no usable cross product, so this makes a half turn about an axis
    // perpendicular to A. The seed is chosen never to be parallel to A: for A (0, 0, 1) it is X.
    if (W < 1e-6)
    {
        const double NX = std::abs(A.X);
        const double NY = std::abs(A.Y);
        const double NZ = std::abs(A.Z);
        const FVector Seed = (NZ > NX && NZ > NY) ? FVector(1, 0, 0) : FVector(0, 0, 1);
        const FVector Axis = (Seed - A * Seed.Dot(A)).GetSafeNormal();
        return FQuat(Axis.X, Axis.Y, Axis.Z, 0.0);
    }
    const FVector Axis = A.Cross(B);
    return FQuat(Axis.X, Axis.Y, Axis.Z, W).GetNormalized();
}

FQuat FQuat::Slerp(const FQuat& A, const FQuat& B, double Alpha)
{
    const double RawCosom = A.X * B.X + A.Y * B.Y + A.Z * B.Z + A.W * B.W;
    // q and -q are one rotation: take the one nearer A.
    const double Sign = RawCosom >= 0.0 ? 1.0 : -1.0;
    const double Cosom = RawCosom * Sign;
    double ScaleA = 1.0 - Alpha;
    double ScaleB = Alpha;
    // Close to 1 the sine of the angle nears 0 and the division would blow up. The linear weights
    // are accurate enough there, and the final normalisation restores unit length.
    if (Cosom < 0.9999)
    {
        const double Omega = std::acos(Cosom);
        const double InvSin = 1.0 / std::sin(Omega);
        ScaleA = std::sin((1.0 - Alpha) * Omega) * InvSin;
        ScaleB = std::sin(Alpha * Omega) * InvSin;
    }
    ScaleB *= Sign;
    return FQuat(ScaleA * A.X + ScaleB * B.X, ScaleA * A.Y + ScaleB * B.Y, ScaleA * A.Z + ScaleB * B.Z, ScaleA * A.W + ScaleB * B.W).GetNormalized();
}

FVector FQuat::RotateVector(const FVector& V) const
{
    // v' = v + 2w(q x v) + 2 q x (q x v)
    const FVector Q(X, Y, Z);
    // The doubled cross product serves both remaining terms. For a quarter turn about Z and V (1,
    // 0, 0), T is (0, 1.414, 0); T * W adds (0, 1, 0) and Q x T adds (-1, 0, 0), which leaves (0,
    // 1, 0).
    const FVector T = Q.Cross(V) * 2.0;
    return V + T * W + Q.Cross(T);
}

FRotator FQuat::Rotator() const
{
    // Half the sine of the pitch for a unit quaternion, so it runs from -0.5 to 0.5.
    const double SingularityTest = Z * X - W * Y;
    const double YawY = 2.0 * (W * Z + X * Y);
    const double YawX = 1.0 - 2.0 * (Y * Y + Z * Z);
    // Reached within about 0.08 degrees of straight up or down. There yaw and roll turn about the
    // same line, so pitch snaps to 90 or -90 and roll is worked out from the chosen yaw. It also
    // keeps the asin argument below 1.
    const double Threshold = 0.4999995;
    FRotator R;
    if (SingularityTest < -Threshold)
    {
        R.Pitch = -90.0;
        R.Yaw = FMath::RadiansToDegrees(std::atan2(YawY, YawX));
        R.Roll = FRotator::NormalizeAxis(-R.Yaw - 2.0 * FMath::RadiansToDegrees(std::atan2(X, W)));
    }
    else if (SingularityTest > Threshold)
    {
        R.Pitch = 90.0;
        R.Yaw = FMath::RadiansToDegrees(std::atan2(YawY, YawX));
        R.Roll = FRotator::NormalizeAxis(R.Yaw - 2.0 * FMath::RadiansToDegrees(std::atan2(X, W)));
    }
    else if (X == 0.0 && Y == 0.0)
    {
        // A turn about the vertical alone (every upright character, many times a frame): asin and atan2 of a
        // signed zero over 1 are that zero, so pitch and roll come out bit for bit as below without either call.
        R.Pitch = FMath::RadiansToDegrees(2.0 * SingularityTest);
        R.Yaw = FMath::RadiansToDegrees(std::atan2(YawY, YawX));
        R.Roll = FMath::RadiansToDegrees(-2.0 * (W * X + Y * Z));
    }
    else
    {
        R.Pitch = FMath::RadiansToDegrees(std::asin(2.0 * SingularityTest));
        R.Yaw = FMath::RadiansToDegrees(std::atan2(YawY, YawX));
        R.Roll = FMath::RadiansToDegrees(std::atan2(-2.0 * (W * X + Y * Z), 1.0 - 2.0 * (X * X + Y * Y)));
    }
    return R;
}

// Undoes translation, rotation and scale in the reverse order of their application. An axis with
// zero scale answers 0 instead of infinity. With Translation (10, 0, 0), no rotation and a scale
// of 2, (14, 0, 0) gives (2, 0, 0).
FVector FTransform::InverseTransformPosition(const FVector& V) const
{
    const FVector Unrotated = Rotation.UnrotateVector(V - Translation);
    auto SafeDiv = [](double A, double B) { return B == 0.0 ? 0.0 : A / B; };
    return {SafeDiv(Unrotated.X, Scale3D.X), SafeDiv(Unrotated.Y, Scale3D.Y), SafeDiv(Unrotated.Z, Scale3D.Z)};
}

// Applies this transform first and Other second, which is why the quaternions are multiplied in
// swapped order. This translation is a point in Other's space, so it is scaled, turned and moved
// by Other. Scales multiply per axis, which matches applying both in turn when Other's scale is
// uniform.
FTransform FTransform::operator*(const FTransform& Other) const
{
    FTransform Result;
    Result.Rotation = Other.Rotation * Rotation;
    Result.Scale3D = Scale3D * Other.Scale3D;
    Result.Translation = Other.Rotation.RotateVector(Other.Scale3D * Translation) + Other.Translation;
    return Result;
}

// One Tolerance serves quaternion components, distances and scales alike, so choose it with all
// three in mind.
bool FTransform::Equals(const FTransform& Other, double Tolerance) const
{
    return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance) &&
           Scale3D.Equals(Other.Scale3D, Tolerance);
}

std::ostream& operator<<(std::ostream& Stream, const FVector& V)
{
    return Stream << "X=" << V.X << " Y=" << V.Y << " Z=" << V.Z;
}

// Y is the yaw here, not a coordinate as in a vector's output.
std::ostream& operator<<(std::ostream& Stream, const FRotator& R)
{
    return Stream << "P=" << R.Pitch << " Y=" << R.Yaw << " R=" << R.Roll;
}
