// Vector and rotation maths in the engine's convention: x right, y up, z forward (left-handed),
// angles in degrees unless a name says radians, Euler rotations applied z, then x, then y.
//
// Interpolations clamp t to [0, 1]; "Unclamped" variants extrapolate.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gf {

// Below this length a vector counts as zero and has no direction.
inline constexpr float kZeroLength = 1e-5f;

// t limited to [0, 1].
float Clamp01(float t);
// a + (b - a) * t with t clamped to [0, 1].
float Lerp(float a, float b, float t);
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t);
glm::vec4 Lerp(glm::vec4 a, glm::vec4 b, float t);
float LerpUnclamped(float a, float b, float t);
glm::vec3 LerpUnclamped(glm::vec3 a, glm::vec3 b, float t);

// Moves current towards target by at most maxDelta, without overshooting.
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDistanceDelta);

// The unit vector along v; zero stays zero.
glm::vec3 Normalized(glm::vec3 v);
// v mirrored off the plane with unit normal n.
glm::vec3 Reflect(glm::vec3 v, glm::vec3 n);
// The unsigned angle between two vectors, 0..180 degrees; 0 when either is zero.
float Angle(glm::vec3 a, glm::vec3 b);
// The angle from `from` to `to`, -180..180 degrees: positive when cross(from, to) points along
// `axis` (forward to right about up is +90).
float SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis);

// Spherical interpolation of vectors: the direction turns from a's towards b's by t of the angle
// between them, the length goes linearly from |a| to |b|. Opposite vectors turn about the axis
// closest to up; a zero vector falls back to a straight lerp.
glm::vec3 Slerp(glm::vec3 a, glm::vec3 b, float t);
// Turns current towards target by at most maxRadians (a negative value turns away, at most to
// the opposite direction) and moves its length towards target's by at most maxMagnitudeDelta.
glm::vec3 RotateTowards(glm::vec3 current, glm::vec3 target, float maxRadians,
                        float maxMagnitudeDelta);
// Where `point` ends up after turning `degrees` about the axis through `pivot`.
glm::vec3 RotateAround(glm::vec3 point, glm::vec3 pivot, glm::vec3 axis, float degrees);

// The rotation of `degrees` about `axis` (need not be unit length); identity for a zero axis.
glm::quat AngleAxis(float degrees, glm::vec3 axis);
// The rotation from Euler angles in degrees: z first, then x, then y (q = qy * qx * qz).
glm::quat FromEuler(glm::vec3 degrees);
// The Euler angles of a rotation, each in [0, 360); x is read within +-90 (so 270..360 or
// 0..90). At x = +-90 the z turn is folded into y and z is reported as 0.
glm::vec3 ToEuler(glm::quat q);
// The rotation that points z along `forward` with y as close to `up` as possible. Identity for
// a zero forward; when forward is parallel to up, the shortest turn from z to forward.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = glm::vec3(0, 1, 0));
// The shortest rotation taking direction `from` to direction `to`.
glm::quat FromToRotation(glm::vec3 from, glm::vec3 to);
// Shortest-path spherical interpolation of rotations, t clamped to [0, 1].
glm::quat Slerp(glm::quat a, glm::quat b, float t);
// The angle between two rotations, 0..180 degrees.
float Angle(glm::quat a, glm::quat b);
// Turns `from` towards `to` by at most maxDegrees, without overshooting; a negative maxDegrees
// turns away.
glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees);

}  // namespace gf
