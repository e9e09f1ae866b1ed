#pragma once
// Vectors, rotators, quaternions and transforms in double precision, and the scalar helpers.
// Units: distances in centimetres (the world's units), angles of rotators in degrees.
#include "Core/CoreTypes.h"

#include <cmath>
#include <iosfwd>

namespace FMath
{
constexpr double Pi = 3.14159265358979323846;
constexpr double SmallNumber = 1.e-8;
constexpr double KindaSmallNumber = 1.e-4;
// The world's bounds: what is placed, built or asked about lies within ±WorldMax on each axis (centimetres, 2^21:
// about 21 km from the origin, where a float still keeps a quarter of a centimetre). Beyond it collision and
// navigation lose the precision they work in and their conversions to cells and tiles overflow, so content and
// queries beyond it are refused where they enter.
constexpr double WorldMax = 2097152.0;

template <typename T>
constexpr T Clamp(T Value, T Low, T High)
{
    return Value < Low ? Low : (Value > High ? High : Value);
}
template <typename T>
constexpr T Square(T Value)
{
    return Value * Value;
}
template <typename T>
constexpr T Abs(T Value)
{
    return Value < T(0) ? -Value : Value;
}
template <typename T>
constexpr T Max(T A, T B)
{
    return A < B ? B : A;
}
template <typename T>
constexpr T Min(T A, T B)
{
    return B < A ? B : A;
}
template <typename T, typename U>
constexpr T Lerp(const T& A, const T& B, const U& Alpha)
{
    return T(A + (B - A) * Alpha);
}
inline bool IsNearlyEqual(double A, double B, double Tolerance = SmallNumber) { return std::abs(A - B) <= Tolerance; }
inline bool IsNearlyZero(double A, double Tolerance = SmallNumber) { return std::abs(A) <= Tolerance; }
constexpr double DegreesToRadians(double Degrees) { return Degrees * (Pi / 180.0); }
constexpr double RadiansToDegrees(double Radians) { return Radians * (180.0 / Pi); }
// Moves Current towards Target at a rate proportional to the distance (Speed per second); Speed <= 0 snaps.
double FInterpTo(double Current, double Target, double DeltaTime, double Speed);
// Moves Current towards Target at a constant rate of Speed per second; Speed <= 0 snaps.
double FInterpConstantTo(double Current, double Target, double DeltaTime, double Speed);
// A number that came from outside the code (a save, a setting, a document) as an integer: truncated toward zero and
// held to [Low, High], so that a value beyond either end (infinities included) is that end and NaN is IfNaN. Every
// float-to-integer conversion of such a value goes through here: a plain cast is undefined once the value leaves
// the integer's range.
int32 TruncToInt32(double Value, int32 Low = INT32_MIN, int32 High = INT32_MAX, int32 IfNaN = 0);
// One implicit step of a damped spring pulling InOutX (with velocity InOutV) towards TargetX moving at TargetV;
// Frequency in Hz, DampingRatio 1 critical. Stable for any step; a step or frequency of 0 or less changes nothing.
void SpringDamperStep(double& InOutX, double& InOutV, double TargetX, double TargetV, double DeltaTime, double Frequency, double DampingRatio);
} // namespace FMath

// One of the three axes of a frame; None names none.
enum class EAxis : uint8
{
    None = 0,
    X = 1,
    Y = 2,
    Z = 3,
};

struct FVector
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    constexpr FVector() = default;
    constexpr FVector(double InX, double InY, double InZ) : X(InX), Y(InY), Z(InZ) {}
    explicit constexpr FVector(double All) : X(All), Y(All), Z(All) {}

    static constexpr FVector ZeroVector() { return FVector(); }
    static constexpr FVector OneVector() { return FVector(1.0); }
    static constexpr FVector UpVector() { return FVector(0, 0, 1); }
    static constexpr FVector ForwardVector() { return FVector(1, 0, 0); }
    static constexpr FVector RightVector() { return FVector(0, 1, 0); }

    constexpr FVector operator+(const FVector& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
    constexpr FVector operator-(const FVector& V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
    constexpr FVector operator-() const { return {-X, -Y, -Z}; }
    constexpr FVector operator*(double S) const { return {X * S, Y * S, Z * S}; }
    constexpr FVector operator*(const FVector& V) const { return {X * V.X, Y * V.Y, Z * V.Z}; }
    constexpr FVector operator/(double S) const { return {X / S, Y / S, Z / S}; }
    FVector& operator+=(const FVector& V) { X += V.X; Y += V.Y; Z += V.Z; return *this; }
    FVector& operator-=(const FVector& V) { X -= V.X; Y -= V.Y; Z -= V.Z; return *this; }
    FVector& operator*=(double S) { X *= S; Y *= S; Z *= S; return *this; }
    constexpr bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
    constexpr bool operator!=(const FVector& V) const { return !(*this == V); }

    constexpr double Dot(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
    constexpr FVector Cross(const FVector& V) const { return {Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X}; }
    constexpr double SizeSquared() const { return X * X + Y * Y + Z * Z; }
    double Size() const { return std::sqrt(SizeSquared()); }
    constexpr double SizeSquared2D() const { return X * X + Y * Y; }
    double Size2D() const { return std::sqrt(SizeSquared2D()); }
    bool IsNearlyZero(double Tolerance = FMath::KindaSmallNumber) const
    {
        return std::abs(X) <= Tolerance && std::abs(Y) <= Tolerance && std::abs(Z) <= Tolerance;
    }
    constexpr bool IsZero() const { return X == 0.0 && Y == 0.0 && Z == 0.0; }
    bool Equals(const FVector& V, double Tolerance = FMath::KindaSmallNumber) const
    {
        return std::abs(X - V.X) <= Tolerance && std::abs(Y - V.Y) <= Tolerance && std::abs(Z - V.Z) <= Tolerance;
    }
    // The unit vector, or zero when the vector is too short to normalise.
    FVector GetSafeNormal(double Tolerance = FMath::SmallNumber) const;
    // The unit vector of the horizontal part (Z dropped), or zero when that part is shorter than the tolerance.
    FVector GetSafeNormal2D(double Tolerance = FMath::SmallNumber) const;
    static double Dist(const FVector& A, const FVector& B) { return (A - B).Size(); }
    static constexpr double DistSquared(const FVector& A, const FVector& B) { return (A - B).SizeSquared(); }
    static constexpr double DistSquared2D(const FVector& A, const FVector& B) { return (A - B).SizeSquared2D(); }
    static double Dist2D(const FVector& A, const FVector& B) { return (A - B).Size2D(); }
    struct FRotator Rotation() const;
};
inline constexpr FVector operator*(double S, const FVector& V) { return V * S; }

namespace FMath
{
// Within the world's bounds on every axis (NaN is not).
constexpr bool IsWithinWorld(double Coordinate) { return Coordinate >= -WorldMax && Coordinate <= WorldMax; }
constexpr bool IsWithinWorld(const FVector& Point) { return IsWithinWorld(Point.X) && IsWithinWorld(Point.Y) && IsWithinWorld(Point.Z); }
// Every component a finite number.
inline bool IsFinite(const FVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }
} // namespace FMath

// A plane n.p = W; for a view frustum the normals point out of the volume.
struct FPlane
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    double W = 0.0;
    constexpr FPlane() = default;
    constexpr FPlane(double InX, double InY, double InZ, double InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
    // From a point on the plane and its normal.
    FPlane(const FVector& Point, const FVector& Normal) : X(Normal.X), Y(Normal.Y), Z(Normal.Z), W(Point.Dot(Normal)) {}
    constexpr FVector GetNormal() const { return {X, Y, Z}; }
    // Signed distance (positive on the normal's side) for a unit normal.
    constexpr double PlaneDot(const FVector& P) const { return X * P.X + Y * P.Y + Z * P.Z - W; }
    constexpr bool operator==(const FPlane& O) const { return X == O.X && Y == O.Y && Z == O.Z && W == O.W; }
};

struct FVector2D
{
    double X = 0.0;
    double Y = 0.0;
    constexpr FVector2D() = default;
    constexpr FVector2D(double InX, double InY) : X(InX), Y(InY) {}
    constexpr FVector2D operator+(const FVector2D& V) const { return {X + V.X, Y + V.Y}; }
    constexpr FVector2D operator-(const FVector2D& V) const { return {X - V.X, Y - V.Y}; }
    constexpr FVector2D operator*(double S) const { return {X * S, Y * S}; }
    constexpr bool operator==(const FVector2D& V) const { return X == V.X && Y == V.Y; }
    constexpr double SizeSquared() const { return X * X + Y * Y; }
    double Size() const { return std::sqrt(SizeSquared()); }
};

struct FIntPoint
{
    int32 X = 0;
    int32 Y = 0;
    constexpr bool operator==(const FIntPoint& P) const { return X == P.X && Y == P.Y; }
};

struct FQuat;

// Degrees. Pitch turns about Y (nose up), Yaw about Z, Roll about X.
struct FRotator
{
    double Pitch = 0.0;
    double Yaw = 0.0;
    double Roll = 0.0;

    constexpr FRotator() = default;
    constexpr FRotator(double InPitch, double InYaw, double InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
    static constexpr FRotator ZeroRotator() { return FRotator(); }

    constexpr FRotator operator+(const FRotator& R) const { return {Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll}; }
    constexpr FRotator operator-(const FRotator& R) const { return {Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll}; }
    constexpr FRotator operator*(double S) const { return {Pitch * S, Yaw * S, Roll * S}; }
    FRotator& operator+=(const FRotator& R)
    {
        Pitch += R.Pitch;
        Yaw += R.Yaw;
        Roll += R.Roll;
        return *this;
    }
    constexpr bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
    constexpr bool operator!=(const FRotator& R) const { return !(*this == R); }
    constexpr bool IsZero() const { return Pitch == 0.0 && Yaw == 0.0 && Roll == 0.0; }
    bool Equals(const FRotator& R, double Tolerance = FMath::KindaSmallNumber) const;

    // Angle in [0, 360).
    static double ClampAxis(double Angle);
    // Angle in (-180, 180].
    static double NormalizeAxis(double Angle);
    FRotator GetNormalized() const { return {NormalizeAxis(Pitch), NormalizeAxis(Yaw), NormalizeAxis(Roll)}; }
    FRotator Clamp() const { return {ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)}; }

    FQuat Quaternion() const;
    FVector Vector() const; // the unit forward direction
    FVector RotateVector(const FVector& V) const;
    FVector UnrotateVector(const FVector& V) const;
};

struct FQuat
{
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    double W = 1.0;

    constexpr FQuat() = default;
    constexpr FQuat(double InX, double InY, double InZ, double InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
    static constexpr FQuat Identity() { return FQuat(); }
    // Rotation of Angle radians about a unit Axis.
    static FQuat FromAxisAngle(const FVector& Axis, double AngleRadians);
    // The rotation that turns the world's X, Y and Z axes into the given unit vectors (at right angles,
    // Z = X cross Y), normalised.
    static FQuat FromAxes(const FVector& X, const FVector& Y, const FVector& Z);
    // The rotation whose X axis is Forward and whose Z axis is Up (unit vectors at right angles). A zero
    // Forward, as when looking along Up, takes a forward at right angles to Up: along world X, or world Y when
    // Up is close to X.
    static FQuat FromXZ(FVector Forward, const FVector& Up);
    // The shortest rotation that takes unit vector A onto unit vector B; for opposite vectors half a turn about an
    // axis at right angles to A.
    static FQuat FindBetweenNormals(const FVector& A, const FVector& B);

    FQuat operator*(const FQuat& Q) const; // this after Q: (A*B).Rotate(v) == A.Rotate(B.Rotate(v))
    constexpr bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
    bool Equals(const FQuat& Q, double Tolerance = FMath::KindaSmallNumber) const;
    FQuat Inverse() const { return {-X, -Y, -Z, W}; }
    FQuat GetNormalized() const;
    FVector RotateVector(const FVector& V) const;
    FVector UnrotateVector(const FVector& V) const { return Inverse().RotateVector(V); }
    FRotator Rotator() const;
    bool IsIdentity(double Tolerance = FMath::SmallNumber) const { return Equals(FQuat(), Tolerance); }
    // The spherical interpolation from A (Alpha 0) to B (Alpha 1) the shorter way round, normalised.
    static FQuat Slerp(const FQuat& A, const FQuat& B, double Alpha);
};

namespace FMath
{
inline bool IsFinite(const FQuat& Q) { return std::isfinite(Q.X) && std::isfinite(Q.Y) && std::isfinite(Q.Z) && std::isfinite(Q.W); }
} // namespace FMath

struct FTransform
{
    FQuat Rotation;
    FVector Translation;
    FVector Scale3D{1.0, 1.0, 1.0};

    FTransform() = default;
    explicit FTransform(const FVector& InTranslation) : Translation(InTranslation) {}
    FTransform(const FRotator& InRotation, const FVector& InTranslation, const FVector& InScale = FVector(1.0))
        : Rotation(InRotation.Quaternion()), Translation(InTranslation), Scale3D(InScale)
    {
    }
    FTransform(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale = FVector(1.0))
        : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale)
    {
    }
    static FTransform Identity() { return FTransform(); }

    const FVector& GetLocation() const { return Translation; }
    const FVector& GetTranslation() const { return Translation; }
    void SetLocation(const FVector& V) { Translation = V; }
    void SetTranslation(const FVector& V) { Translation = V; }
    const FQuat& GetRotation() const { return Rotation; }
    void SetRotation(const FQuat& Q) { Rotation = Q; }
    FRotator Rotator() const { return Rotation.Rotator(); }
    const FVector& GetScale3D() const { return Scale3D; }
    void SetScale3D(const FVector& S) { Scale3D = S; }

    FVector TransformPosition(const FVector& V) const { return Rotation.RotateVector(V * Scale3D) + Translation; }
    FVector TransformVector(const FVector& V) const { return Rotation.RotateVector(V * Scale3D); }
    FVector InverseTransformPosition(const FVector& V) const;
    // The composition: first this, then Other (like the engine's A * B).
    FTransform operator*(const FTransform& Other) const;
    bool Equals(const FTransform& Other, double Tolerance = FMath::KindaSmallNumber) const;
    bool operator==(const FTransform& Other) const
    {
        return Rotation == Other.Rotation && Translation == Other.Translation && Scale3D == Other.Scale3D;
    }
};

std::ostream& operator<<(std::ostream& Stream, const FVector& V);
std::ostream& operator<<(std::ostream& Stream, const FRotator& R);
