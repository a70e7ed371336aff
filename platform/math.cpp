#include "platform/math.h"

#include <algorithm>
#include <cmath>

namespace gf {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Unit vectors whose cross product is shorter than this are treated as parallel or opposite.
constexpr float kParallel = 1e-6f;

const glm::vec3 kUp(0, 1, 0);
const glm::vec3 kRight(1, 0, 0);
const glm::vec3 kForward(0, 0, 1);

// The unsigned angle in radians. atan2 of sine and cosine stays accurate for tiny angles, where
// acos of the dot product loses most of its digits.
float AngleRadians(glm::vec3 a, glm::vec3 b) {
  return std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b));
}

// A unit axis perpendicular to unit direction d, as close to up as possible: turning a
// horizontal direction half round then stays horizontal.
glm::vec3 PerpendicularAxis(glm::vec3 d) {
  glm::vec3 axis = kUp - d * d.y;
  if (glm::length(axis) < 1e-3f) axis = kRight - d * d.x;
  return glm::normalize(axis);
}

// The unit axis that turns unit direction a towards unit direction b.
glm::vec3 TurnAxis(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 cross = glm::cross(a, b);
  const float length = glm::length(cross);
  return length < kParallel ? PerpendicularAxis(a) : cross / length;
}

// Unit direction a turned by `radians` towards unit direction b.
glm::vec3 TurnTowards(glm::vec3 a, glm::vec3 b, float radians) {
  return glm::angleAxis(radians, TurnAxis(a, b)) * a;
}

// GLM's slerp takes the shorter way round and falls back to a straight mix for nearly equal
// rotations; normalizing keeps that mix a unit rotation.
glm::quat SlerpUnclamped(glm::quat a, glm::quat b, float t) {
  return glm::normalize(glm::slerp(a, b, t));
}

// Degrees wrapped into [0, 360), with no -0 and no 360 after rounding to float.
float WrapDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0) wrapped += 360.0;
  const auto result = static_cast<float>(wrapped);
  return (result >= 360.0f || result == 0.0f) ? 0.0f : result;
}

}  // namespace

float Clamp01(float t) {
  return std::clamp(t, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
  return LerpUnclamped(a, b, Clamp01(t));
}
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) {
  return LerpUnclamped(a, b, Clamp01(t));
}
glm::vec4 Lerp(glm::vec4 a, glm::vec4 b, float t) {
  return glm::mix(a, b, Clamp01(t));
}
float LerpUnclamped(float a, float b, float t) {
  return glm::mix(a, b, t);
}
glm::vec3 LerpUnclamped(glm::vec3 a, glm::vec3 b, float t) {
  return glm::mix(a, b, t);
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDistanceDelta) {
  const glm::vec3 toTarget = target - current;
  const float distance = glm::length(toTarget);
  if (distance == 0 || (maxDistanceDelta >= 0 && distance <= maxDistanceDelta)) return target;
  return current + toTarget / distance * maxDistanceDelta;
}

glm::vec3 Normalized(glm::vec3 v) {
  const float length = glm::length(v);
  return length > kZeroLength ? v / length : glm::vec3(0);
}

glm::vec3 Reflect(glm::vec3 v, glm::vec3 n) {
  return glm::reflect(v, n);
}

float Angle(glm::vec3 a, glm::vec3 b) {
  return glm::degrees(AngleRadians(a, b));
}

float SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis) {
  const float angle = Angle(from, to);
  return glm::dot(axis, glm::cross(from, to)) < 0 ? -angle : angle;
}

glm::vec3 Slerp(glm::vec3 a, glm::vec3 b, float t) {
  t = Clamp01(t);
  const float lengthA = glm::length(a);
  const float lengthB = glm::length(b);
  if (lengthA < kZeroLength || lengthB < kZeroLength) return LerpUnclamped(a, b, t);
  const glm::vec3 dirA = a / lengthA;
  const glm::vec3 dirB = b / lengthB;
  const glm::vec3 direction = TurnTowards(dirA, dirB, AngleRadians(dirA, dirB) * t);
  return direction * LerpUnclamped(lengthA, lengthB, t);
}

glm::vec3 RotateTowards(glm::vec3 current, glm::vec3 target, float maxRadians,
                        float maxMagnitudeDelta) {
  const float lengthC = glm::length(current);
  const float lengthT = glm::length(target);
  if (lengthC < kZeroLength || lengthT < kZeroLength)
    return MoveTowards(current, target, maxMagnitudeDelta);
  const glm::vec3 dirC = current / lengthC;
  const glm::vec3 dirT = target / lengthT;
  const float angle = AngleRadians(dirC, dirT);
  const float length = MoveTowards(lengthC, lengthT, maxMagnitudeDelta);
  if (maxRadians >= angle) return dirT * length;
  // Turning away stops at the opposite direction.
  const float turn = std::max(maxRadians, angle - kPi);
  return TurnTowards(dirC, dirT, turn) * length;
}

glm::vec3 RotateAround(glm::vec3 point, glm::vec3 pivot, glm::vec3 axis, float degrees) {
  return pivot + AngleAxis(degrees, axis) * (point - pivot);
}

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
  const float length = glm::length(axis);
  if (length < kZeroLength) return glm::quat(1, 0, 0, 0);
  return glm::angleAxis(glm::radians(degrees), axis / length);
}

glm::quat FromEuler(glm::vec3 degrees) {
  return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

glm::vec3 ToEuler(glm::quat q) {
  // Elements of the rotation matrix R = Ry * Rx * Rz, in double so near-gimbal cases keep their
  // digits: R(1,2) = -sin x, R(1,0) = cos x sin z, R(1,1) = cos x cos z,
  // R(0,2) = sin y cos x, R(2,2) = cos y cos x.
  double w = q.w, x = q.x, y = q.y, z = q.z;
  const double norm = std::sqrt(w * w + x * x + y * y + z * z);
  if (norm < 1e-12) return glm::vec3(0);
  w /= norm, x /= norm, y /= norm, z /= norm;
  const double m12 = 2 * (y * z - w * x);
  const double m10 = 2 * (x * y + w * z);
  const double m11 = 1 - 2 * (x * x + z * z);
  const double cosX = std::hypot(m10, m11);
  const double ex = std::atan2(-m12, cosX);
  double ey = 0, ez = 0;
  if (cosX > 1e-6) {
    ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
    ez = std::atan2(m10, m11);
  } else {
    // x = +-90: y and z turn about the same axis, so all of it goes to y. With z = 0,
    // R(2,0) = -sin y and R(0,0) = cos y.
    ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
  }
  constexpr double kToDegrees = 180.0 / 3.14159265358979323846;
  return glm::vec3(WrapDegrees(ex * kToDegrees), WrapDegrees(ey * kToDegrees),
                   WrapDegrees(ez * kToDegrees));
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
  const float length = glm::length(forward);
  if (length < kZeroLength) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = forward / length;
  const glm::vec3 right = glm::cross(up, f);
  const float rightLength = glm::length(right);
  if (rightLength < kZeroLength) return FromToRotation(kForward, f);
  const glm::vec3 r = right / rightLength;
  return glm::normalize(glm::quat_cast(glm::mat3(r, glm::cross(f, r), f)));
}

glm::quat FromToRotation(glm::vec3 from, glm::vec3 to) {
  const glm::vec3 a = Normalized(from);
  const glm::vec3 b = Normalized(to);
  if (a == glm::vec3(0) || b == glm::vec3(0)) return glm::quat(1, 0, 0, 0);
  return glm::angleAxis(AngleRadians(a, b), TurnAxis(a, b));
}

glm::quat Slerp(glm::quat a, glm::quat b, float t) {
  return SlerpUnclamped(a, b, Clamp01(t));
}

float Angle(glm::quat a, glm::quat b) {
  const glm::quat relative = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
  const float sine = glm::length(glm::vec3(relative.x, relative.y, relative.z));
  return glm::degrees(2 * std::atan2(sine, std::abs(relative.w)));
}

glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace gf
