#include "stage/BossHealthBar.h"

#include <algorithm>

#include "platform/render.h"
#include "stage/CubeBase.h"

namespace {
constexpr glm::vec4 kFull{0.3f, 1.0f, 0.45f, 1};
constexpr glm::vec4 kEmpty{1.0f, 0.2f, 0.25f, 1};
}  // namespace

// After the cube's own activation, which gives the new life its hit points: shown afresh.
void BossHealthBar::OnEnable() {
  shown_ = -1;
  Update();
}

void BossHealthBar::Update() {
  const auto* boss = gameObject().GetComponent<CubeBase>();
  if (!boss || !fill || !bar) return;
  const float share =
      boss->startHp > 0
          ? std::clamp(static_cast<float>(boss->hp) / static_cast<float>(boss->startHp), 0.0f, 1.0f)
          : 0.0f;
  if (share != shown_) Show(share);
}

void BossHealthBar::Show(float share) {
  shown_ = share;
  bar->SetActive(share > 0);
  // Seen from the turret's side world +x is the screen's left: the fill keeps to that end.
  fill->SetLocalScale({fillSize.x * share, fillSize.y, fillSize.z});
  fill->SetLocalPosition({0.5f * width * (1 - share), 0, 0});
  if (auto* look = fill->GetComponent<gf::MeshRenderer>())
    look->OwnMaterial().color = glm::mix(kEmpty, kFull, share);
}
