#include "camera/CameraController.h"

CameraController& CameraController::Instance() {
  return gf::Scene::Current().Instance<CameraController>("Camera");
}

// Placeholder until the camera work lands: the request is kept and the shake ends at once.
gf::Task CameraController::Shake(float /*_amount*/, float /*_duration*/) {
  co_return;
}

void CameraController::CameraOrigin() {}
