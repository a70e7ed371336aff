// Keeps an object looking at a target and, if asked, circling it over the top.
#pragma once

#include "platform/scene.h"

class FollowCamera : public gf::Behaviour {
 public:
  static constexpr float kOrbitDegreesPerSecond = 15;

  gf::GameObject* target = nullptr;  // without one the behaviour does nothing
  bool orbitY = false;               // also turn about the target, around the world x axis

  void Update() override;

 private:
  // Where the last look was taken from: while neither end has moved since, looking again would
  // give the rotation the object already has.
  struct Look {
    const gf::GameObject* target = nullptr;
    gf::GameObject::TransformStamp self;
    gf::GameObject::TransformStamp targetStamp;
    bool operator==(const Look&) const = default;
  };
  Look LookNow() const;
  Look lastLook_;
  bool looked_ = false;
};
