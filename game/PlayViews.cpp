// The five play views the player picks from the pause menu. Each is a reference camera; picking
// one resumes the game and puts the rendering camera there, unless a glide between screens is
// still running, which then decides where the camera ends.
#include <algorithm>

#include "camera/CameraController.h"
#include "game/GameManager.h"

gf::Task GameManager::ChangeViewCamera(gf::GameObject* view) {
  Resume();
  PauseButton->SetActive(true);
  // The progress of the last glide between screens, on its own curve; 1 once it has arrived.
  const float p = std::min(1.0f, CameraGlide::Progress(timeCount, Curve::RootOf3t));
  CameraGlide::Pose(*mainCamera, *warpCamera, *view, -1, -1, p);
  // Shakes come back to the view in use, not to the standard view's spot.
  CameraController::Instance().originPos = view->position();
  ToggleWarpUI(true);
  co_await gf::NextFrame{};
}
