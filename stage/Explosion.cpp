#include "stage/Explosion.h"

#include "platform/colliders.h"
#include "platform/pool.h"
#include "platform/render.h"

void Explosion::Start() {
  cubesPivotDistance = cubeSize * static_cast<float>(cubesInRow) * 0.5f;
  cubesPivot = glm::vec3(cubesPivotDistance);
}

void Explosion::OnEnable() {
  // A frame later: the block's pivot is set at start, which comes after the first activation.
  if (explodeOnEnable) Invoke("explode", 0, [this] { explode(); });
}

void Explosion::explode() {
  for (int x = 0; x < cubesInRow; ++x)
    for (int y = 0; y < cubesInRow; ++y)
      for (int z = 0; z < cubesInRow; ++z) createPiece(x, y, z);
  const glm::vec3 centre = gameObject().position();
  for (gf::GameObject* near : scene().physics().OverlapSphere(centre, explosionRadius))
    if (auto* body = near->GetComponent<gf::Rigidbody>())
      body->AddExplosionForce(explosionForce, centre, explosionRadius, explosionUpward);
}

void Explosion::createPiece(int x, int y, int z) {
  const glm::vec3 place = gameObject().position() + cubeSize * glm::vec3(x, y, z) - cubesPivot;
  if (!piece.build) {
    // Built inactive: the physics world takes the body's settings when the piece comes in.
    gf::GameObject* o = scene().CreateObject("Piece", nullptr, /*active=*/false);
    o->AddComponent<gf::BoxCollider>();
    o->AddComponent<gf::MeshRenderer>(gf::MeshKind::Cube);
    auto* body = o->AddComponent<gf::Rigidbody>();
    body->useGravity = true;
    body->mass = cubeSize;
    o->SetPosition(place);
    o->SetLocalScale(glm::vec3(cubeSize));
    o->SetActive(true);
    return;
  }
  gf::GameObject* o = scene().pool().Spawn(piece, place).get();
  if (!o) return;
  o->SetLocalScale(glm::vec3(cubeSize));
  if (auto* body = o->GetComponent<gf::Rigidbody>()) {
    body->mass = cubeSize;
    body->velocity = glm::vec3(0);  // a pooled piece comes back still moving from its last burst
  }
}
