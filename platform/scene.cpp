/*
 * Keeps the tree of game objects and drives the life of their behaviours. The scene owns objects
 * by id, objects own their components, and bit vectors record which behaviours are active and
 * which want Update or FixedUpdate. A behaviour goes through Awake, OnEnable and Start in that
 * order; during loading the first two wait for FinishLoading, and Start waits for
 * RunPendingStarts. World placement is worked out on demand from the parent chain and dropped when
 * a transform above changes. Destroy only marks and queues, so pointers stay valid through
 * callbacks until FlushDestroyed frees the objects.
 */
#include "platform/scene.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/audio.h"
#include "platform/colliders.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/journal.h"
#include "platform/links.h"
#include "platform/math.h"
#include "platform/pool.h"

namespace gf {

namespace {
Scene* g_current = nullptr;

// Index 70 is bit 6 of word 1. The word must already exist; RegisterBehaviour grows the vectors.
void SetBit(std::vector<uint64_t>& bits, size_t index, bool on) {
  const uint64_t bit = uint64_t{1} << (index % 64);
  uint64_t& word = bits[index / 64];
  word = on ? (word | bit) : (word & ~bit);
}
}  // namespace

// ---- Behaviour ----

void Behaviour::StartTask(Task task) {
  scene().tasks().Start(gameObject().id(), this, std::move(task));
}
void Behaviour::StopAllTasks() {
  scene().tasks().StopAll(this);
}
void Behaviour::Invoke(std::string name, float delay, std::function<void()> call) {
  scene().Invoke(*this, std::move(name), delay, std::move(call));
}
void Behaviour::CancelInvoke(std::string_view name) {
  scene().CancelInvoke(*this, name);
}
bool Behaviour::IsInvoking(std::string_view name) const {
  return scene().IsInvoking(*this, name);
}
Scene& Behaviour::scene() const {
  return gameObject().scene();
}
const Clock& Behaviour::clock() const {
  return gameObject().scene().clock();
}

// The id is looked up afresh in the current scene, so the reference turns null as soon as its
// object is marked for destruction, not only once it is freed.
GameObject* ObjectRef::get() const {
  if (id == 0 || !Scene::HasCurrent()) return nullptr;
  return Scene::Current().Resolve(id);
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, uint32_t id, std::string objectName)
    : name(std::move(objectName)), scene_(scene), id_(id) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component, bool isBehaviour) {
  // The owner is set before registration, because RegisterBehaviour asks the behaviour for its
  // object and may run Awake and OnEnable at once.
  component->owner_ = this;
  Component* raw = component.get();
  components_.push_back(std::move(component));
  lookups_.clear();  // a remembered "none" may no longer hold
  if (isBehaviour) {
    behaviours_.push_back(static_cast<Behaviour*>(raw));
    scene_.RegisterBehaviour(*static_cast<Behaviour*>(raw));
  }
  if (dynamic_cast<BoxCollider*>(raw) || dynamic_cast<SphereCollider*>(raw) ||
      dynamic_cast<Rigidbody*>(raw))
    scene_.physics().OnComponentsChanged(*this);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || pendingDestroy_) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

// Works out the effective state from the object's own flag and its parent's effective one. If it
// is unchanged, nothing below can change either, so the walk stops; a child switched off by itself
// stays off when its parent comes on.
void GameObject::RefreshActiveInHierarchy() {
  const bool now = activeSelf_ && !prototype_ && (parent_ ? parent_->activeInHierarchy_ : true) &&
                   !pendingDestroy_;
  if (now == activeInHierarchy_) return;
  // The flag and the bits change before any callback runs, so a callback that activates or
  // deactivates objects starts from the new state.
  activeInHierarchy_ = now;
  scene_.MarkBehaviours(*this, now);
  // Parents are activated before their children, and children deactivated before their parents.
  if (now) scene_.OnActivated(*this);
  // The list is copied because callbacks may re-parent children. Each child reads its parent's
  // flag again, so it comes out right even if a callback has just switched this object back.
  for (GameObject* child : std::vector<GameObject*>(children_)) child->RefreshActiveInHierarchy();
  if (!now) scene_.OnDeactivated(*this);
}

// The version counts changes to this object's own transform; descendants lose their kept values
// but their versions stay as they are.
void GameObject::TouchTransform(uint8_t stale) {
  ++transformVersion_;
  InvalidateWorld(stale);
}

// A child that keeps none of the stale values has none kept below it either: a matrix, inverse or
// place is worked out from the parent's matrix and a rotation from the parent's rotation, which
// are then kept, and a parent that drops one drops it below too. The walk stops there (a ball's
// look, not read since the last step, is passed over).
void GameObject::InvalidateWorld(uint8_t stale) {
  cachedWorld_ &= static_cast<uint8_t>(~stale);
  for (GameObject* child : children_)
    if (child->cachedWorld_ & stale) child->InvalidateWorld(stale);
}

void GameObject::WorkOutWorldMatrix() const {
  // Scale applies first, then rotation, then translation. Asking the parent for its matrix also
  // makes the parent keep it, which the early stop in InvalidateWorld relies on.
  const glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) *
                          glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1), localScale_);
  world_ = parent_ ? parent_->WorldMatrix() * local : local;
  constexpr glm::mat4 kIdentity(1);
  // The comparison is bit for bit, so a -0 where the identity has +0 counts as different. That
  // only costs the shortcut in KeepPositionUnderIdentity; the product is used instead.
  worldIsIdentity_ = std::memcmp(&world_, &kIdentity, sizeof world_) == 0;
  cachedWorld_ |= kMatrix;
}

void GameObject::WorkOutWorldInverse() const {
  worldInverse_ = glm::inverse(WorldMatrix());
  cachedWorld_ |= kInverse;
}

// A move leaves every world rotation below as it was; only a turn changes them.
void GameObject::SetLocalPosition(glm::vec3 p) {
  localPosition_ = p;
  TouchTransform(kMatrix | kInverse | kPosition);
  KeepPositionUnderIdentity();
}

// The balls and cubes sit in containers at the origin, unturned and unscaled: there the product
// with the parent's matrix is the local place plus +0 on each axis (which turns a -0 into +0),
// so it is kept at once instead of being worked out at the next read. A coordinate that is not
// finite is left to the product, where 0 times it is not 0.
void GameObject::KeepPositionUnderIdentity() {
  // The parent's identity flag means something only while its matrix is kept, so both are tested.
  if (!parent_ || !(parent_->cachedWorld_ & kMatrix) || !parent_->worldIsIdentity_) return;
  const glm::vec3 p = localPosition_;
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  worldPosition_ = p + glm::vec3(0);
  cachedWorld_ |= kPosition;
}
void GameObject::SetLocalRotation(glm::quat q) {
  // Normalizing keeps rounding errors of repeated turns from building up into a rotation that also
  // scales.
  localRotation_ = glm::normalize(q);
  TouchTransform(kEverything);
}
void GameObject::SetLocalScale(glm::vec3 s) {
  localScale_ = s;
  // Scale has no part in any world rotation, so those stay kept. The object's own position does
  // not depend on its scale either, but its children's positions do, and the same mask goes down
  // to them.
  TouchTransform(kMatrix | kInverse | kPosition);
}

// Needs a parent: it is read without a test.
glm::vec3 GameObject::WorkOutPosition() const {
  worldPosition_ = glm::vec3(parent_->WorldMatrix() * glm::vec4(localPosition_, 1));
  cachedWorld_ |= kPosition;
  return worldPosition_;
}

// For a root the local rotation is already the world one. Below that, only quaternions are
// multiplied, so no scale in the parents enters the result.
glm::quat GameObject::rotation() const {
  if (!parent_) return localRotation_;
  if (!(cachedWorld_ & kRotation)) {
    worldRotation_ = parent_->rotation() * localRotation_;
    cachedWorld_ |= kRotation;
  }
  return worldRotation_;
}

void GameObject::SetPosition(glm::vec3 world) {
  if (!parent_) return SetLocalPosition(world);
  // With an unturned, unscaled parent at (10, 0, 0), a world position of (12, 0, 0) becomes the
  // local (2, 0, 0).
  SetLocalPosition(glm::vec3(parent_->WorldInverse() * glm::vec4(world, 1)));
}

void GameObject::SetRotation(glm::quat world) {
  // Solves parent * local = world for local, the reverse of the product in rotation().
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void GameObject::SetEulerAngles(glm::vec3 degrees) {
  SetRotation(FromEuler(degrees));
}

// Local +z is forward, +x right and +y up; the results follow the world rotation and ignore scale.
glm::vec3 GameObject::forward() const {
  return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 GameObject::right() const {
  return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 GameObject::up() const {
  return rotation() * glm::vec3(0, 1, 0);
}

void GameObject::SetParent(GameObject* newParent, bool keepWorld) {
  if (newParent == parent_ || newParent == this) return;
  // A cycle would send the walks up and down the tree round without end.
  for (GameObject* p = newParent; p; p = p->parent_)
    assert(p != this && "re-parenting an object under its own child");
  // Both are read before the links change, since they depend on the old parent. Scale is not
  // carried over: the local scale stays, so the object may change size under a scaled parent even
  // with keepWorld.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  InvalidateWorld(kEverything);
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
  } else {
    TouchTransform(kEverything);
  }
  // Comes last, so activation callbacks see the final parent and placement.
  RefreshActiveInHierarchy();
}

// Direct children win over deeper ones; after them each child's subtree is searched in turn.
// Inactive children are found too.
GameObject* GameObject::FindChild(std::string_view childName) const {
  for (GameObject* child : children_)
    if (child->name == childName) return child;
  for (GameObject* child : children_)
    if (GameObject* deeper = child->FindChild(childName)) return deeper;
  return nullptr;
}

// ---- Scene ----

Scene::Scene()
    : physics_(std::make_unique<Physics>(*this)),
      pool_(std::make_unique<Pool>(*this)),
      input_(std::make_unique<Input>()),
      audio_(std::make_unique<Audio>()),
      links_(std::make_unique<Links>()),
      device_(std::make_unique<Device>()) {
  if (!g_current) g_current = this;
}

Scene::~Scene() {
  // Objects go first, while the services they unregister from still exist.
  instances_.clear();
  // Components go in a pass of their own, while every GameObject still stands, so one component's
  // destructor does not meet a freed object.
  for (auto& o : objects_)
    if (o) o->components_.clear();
  objects_.clear();
  if (g_current == this) g_current = nullptr;
}

Scene& Scene::Current() {
  assert(g_current && "no scene is running");
  return *g_current;
}
bool Scene::HasCurrent() {
  return g_current != nullptr;
}
void Scene::MakeCurrent() {
  g_current = this;
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent, bool active) {
  // Ids are the slot index plus one, which leaves 0 for "none". Slots are emptied but never
  // removed, so an id is never given to a second object.
  const auto id = static_cast<uint32_t>(objects_.size() + 1);
  objects_.push_back(std::make_unique<GameObject>(*this, id, std::move(name)));
  GameObject* object = objects_.back().get();
  object->activeSelf_ = active;
  if (parent) {
    object->parent_ = parent;
    parent->children_.push_back(object);
  }
  object->RefreshActiveInHierarchy();
  return object;
}

GameObject* Scene::CreateCube(std::string name, GameObject* parent) {
  GameObject* cube = CreateObject(std::move(name), parent);
  cube->AddComponent<BoxCollider>();
  return cube;
}

GameObject* Scene::Instantiate(const Template& t, GameObject* parent) {
  // Built and returned inactive, so no behaviour wakes on a half-built object; the caller
  // activates it when it is in place.
  GameObject* object = CreateObject(t.name, parent, /*active=*/false);
  t.build(*object);
  return object;
}

const GameObject& Scene::Prototype(const Template& t) {
  if (auto it = prototypes_.find(t.name); it != prototypes_.end())
    if (GameObject* found = Resolve(it->second)) return *found;
  GameObject* object = CreateObject(t.name, nullptr, /*active=*/false);
  // Set before building, so the prototype cannot become active even if the build function asks for
  // it.
  object->prototype_ = true;
  t.build(*object);
  prototypes_[t.name] = object->id();
  return *object;
}

void Scene::Destroy(GameObject* object) {
  if (!object || object->pendingDestroy_) return;
  // Children are queued ahead of their parent, so they are also freed first. An active object
  // keeps getting its updates until FlushDestroyed, though Resolve and the find calls already pass
  // it over.
  for (GameObject* child : object->children_) Destroy(child);
  object->pendingDestroy_ = true;
  pendingDestroys_.push_back(object);
}

void Scene::FinishLoading() {
  if (!loading_) return;
  loading_ = false;
  // Creation callbacks of everything built during loading, then their activation callbacks.
  std::vector<Behaviour*> built(behaviours_);
  // Two passes, so every active object's Awake has run before the first of these OnEnable calls.
  // Behaviours on inactive objects get theirs on first activation.
  for (Behaviour* b : built)
    if (b && b->gameObject().activeInHierarchy_) Awaken(*b);
  for (Behaviour* b : built)
    if (b && b->gameObject().activeInHierarchy_) {
      b->OnEnable();
      pendingStarts_.push_back(b);
    }
}

GameObject* Scene::Resolve(uint32_t id) const {
  if (id == 0 || id > objects_.size()) return nullptr;
  GameObject* o = objects_[id - 1].get();
  return o && !o->pendingDestroy_ ? o : nullptr;
}

GameObject* Scene::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (o && o->activeInHierarchy_ && !o->pendingDestroy_ && o->name == name) return o.get();
  return nullptr;
}

// Unlike Find, this also returns inactive objects, which is why prototypes have to be excluded by
// name of their flag.
GameObject* Scene::FindAny(std::string_view name) const {
  for (const auto& o : objects_)
    if (o && !o->prototype_ && !o->pendingDestroy_ && o->name == name) return o.get();
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o && o->activeInHierarchy_ && !o->pendingDestroy_ && o->tag == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& o : objects_)
    if (o && o->activeInHierarchy_ && !o->pendingDestroy_ && o->tag == tag)
      found.push_back(o.get());
  return found;
}

size_t Scene::NextInstanceSlot() {
  // The counter is shared by all scenes, so a slot may lie beyond the end of one scene's table;
  // CachedInstance and CacheInstance both allow for that.
  static size_t next = 0;
  return next++;
}

Component* Scene::CachedInstance(size_t slot) const {
  if (slot >= instances_.size()) return nullptr;
  const CachedInstanceRef& cached = instances_[slot];
  // The id is resolved before the stored pointer is handed out, so a component of a destroyed
  // object is not returned.
  return Resolve(cached.objectId) ? cached.component : nullptr;
}

void Scene::CacheInstance(size_t slot, Component* instance) {
  if (slot >= instances_.size()) instances_.resize(slot + 1);
  instances_[slot] = {instance->gameObject().id(), instance};
}

void Scene::RegisterBehaviour(Behaviour& behaviour) {
  behaviour.sceneIndex_ = static_cast<uint32_t>(behaviours_.size());
  behaviours_.push_back(&behaviour);
  // The 65th behaviour needs a second word, as 1 * 64 < 65. The three vectors grow together
  // because NextCaller reads them with one word index.
  if (activeBehaviours_.size() * 64 < behaviours_.size()) {
    for (auto* bits : {&activeBehaviours_, &updateCallers_, &fixedUpdateCallers_})
      bits->push_back(0);
  }
  SetBit(activeBehaviours_, behaviour.sceneIndex_, behaviour.gameObject().activeInHierarchy_);
  if (loading_ || !behaviour.gameObject().activeInHierarchy_) return;
  Awaken(behaviour);
  behaviour.OnEnable();
  pendingStarts_.push_back(&behaviour);
}

void Scene::Awaken(Behaviour& behaviour) {
  if (behaviour.awoken_) return;
  // Marked before the call, so an Awake that leads back here through another activation does not
  // run twice.
  behaviour.awoken_ = true;
  behaviour.Awake();
}

void Scene::OnActivated(GameObject& object) {
  physics_->OnActivated(object);
  if (loading_) return;
  // Copy: a callback may add components or activate other objects.
  const std::vector<Behaviour*> own(object.behaviours_);
  for (Behaviour* b : own) Awaken(*b);
  for (Behaviour* b : own) {
    if (!object.activeInHierarchy_) return;  // deactivated again by a callback
    b->OnEnable();
    // A behaviour switched off and on before its Start is queued twice; RunPendingStarts skips the
    // second entry by started_.
    if (!b->started_) pendingStarts_.push_back(b);
  }
}

void Scene::OnDeactivated(GameObject& object) {
  // Tasks end with the activity, but delayed calls are kept: RunDelayedCalls only asks that the
  // owner still exists.
  tasks_.StopAll(object.id());
  physics_->OnDeactivated(object);
  if (loading_) return;
  // Copy: a callback may add components.
  for (Behaviour* b : std::vector<Behaviour*>(object.behaviours_))
    if (b->awoken_) b->OnDisable();
}

void Scene::RunPendingStarts() {
  // Repeats until the queue is empty, because a Start may create or activate objects whose
  // behaviours then start in this same call.
  while (!pendingStarts_.empty()) {
    std::vector<Behaviour*> batch;
    batch.swap(pendingStarts_);
    for (Behaviour* b : batch) {
      if (b->started_ || b->gameObject().pendingDestroy_) continue;
      if (!b->gameObject().activeInHierarchy_) continue;  // starts when next activated
      b->started_ = true;
      // Only from here on can the update passes reach the behaviour, which keeps Update from
      // running before Start.
      SetBit(updateCallers_, b->sceneIndex_, true);
      SetBit(fixedUpdateCallers_, b->sceneIndex_, true);
      b->Start();
    }
  }
}

void Scene::MarkBehaviours(const GameObject& object, bool active) {
  for (const Behaviour* b : object.behaviours_) SetBit(activeBehaviours_, b->sceneIndex_, active);
}

// Read afresh at every step: a call may activate or deactivate objects, or add behaviours.
size_t Scene::NextCaller(const std::vector<uint64_t>& callers, size_t from, size_t end) const {
  // Shifting drops the bits below from: with from = 70 and bit 75 set, word 1 shifted by 6 has 5
  // trailing zeros, giving 70 + 5 = 75. The cap at end hides behaviours added to the last word
  // during a pass.
  while (from < end) {
    const size_t w = from / 64;
    const uint64_t word = (activeBehaviours_[w] & callers[w]) >> (from % 64);
    if (word) return std::min(end, from + static_cast<size_t>(std::countr_zero(word)));
    from = (w + 1) * 64;
  }
  return end;
}

// The bits stand for the tests the calls need (a live, started behaviour on an active object),
// so a behaviour is looked at only when it is called. One found to have nothing to do is
// dropped from its phase for good.
void Scene::CallFixedUpdate() {
  const size_t count = behaviours_.size();
  // Goes by index, since a call may add behaviours and move the list's storage; those added now
  // lie past count and wait for the next pass.
  for (size_t i = NextCaller(fixedUpdateCallers_, 0, count); i < count;
       i = NextCaller(fixedUpdateCallers_, i + 1, count)) {
    Behaviour* b = behaviours_[i];
    assert(b && b->started_ && b->gameObject().activeInHierarchy_);
    b->FixedUpdate();
    if (b->fixedUpdateIsEmpty_) SetBit(fixedUpdateCallers_, i, false);
  }
}

void Scene::CallUpdate() {
  const size_t count = behaviours_.size();
  for (size_t i = NextCaller(updateCallers_, 0, count); i < count;
       i = NextCaller(updateCallers_, i + 1, count)) {
    Behaviour* b = behaviours_[i];
    assert(b && b->started_ && b->gameObject().activeInHierarchy_);
    b->Update();
    if (b->updateIsEmpty_) SetBit(updateCallers_, i, false);
  }
}

void Scene::SendApplicationPause(bool paused) {
  JournalApp(paused ? "pause" : "resume");
  for (Behaviour* b : std::vector<Behaviour*>(behaviours_))
    if (b && b->awoken_) b->OnApplicationPause(paused);
}

void Scene::SendApplicationQuit() {
  for (Behaviour* b : std::vector<Behaviour*>(behaviours_))
    if (b && b->awoken_) b->OnApplicationQuit();
}

void Scene::Invoke(const Behaviour& owner, std::string name, float delay,
                   std::function<void()> call) {
  // The frame number is kept so that even a call with no delay waits for a later frame.
  delayedCalls_.push_back({owner.gameObject().id(), &owner, std::move(name),
                           clock_.gameTime + delay, clock_.frameCount, std::move(call)});
}

void Scene::CancelInvoke(const Behaviour& owner, std::string_view name) {
  std::erase_if(delayedCalls_, [&](const DelayedCall& d) {
    // An empty name cancels all of the owner's calls.
    return d.owner == &owner && (name.empty() || d.name == name);
  });
}

bool Scene::IsInvoking(const Behaviour& owner, std::string_view name) const {
  return std::any_of(delayedCalls_.begin(), delayedCalls_.end(),
                     [&](const DelayedCall& d) { return d.owner == &owner && d.name == name; });
}

void Scene::RunDelayedCalls() {
  constexpr double kTolerance = 1e-6;  // delays are single precision
  // Take the due calls out first: a call may schedule or cancel others.
  std::vector<DelayedCall> due;
  std::erase_if(delayedCalls_, [&](DelayedCall& d) {
    // A delay of 0.1f is slightly more than 0.1, so without the tolerance a call made at time 0
    // would miss a frame at exactly 0.1.
    if (clock_.frameCount <= d.sinceFrame || clock_.gameTime + kTolerance < d.due) return false;
    due.push_back(std::move(d));
    return true;
  });
  // Stable, so calls due at the same time run in the order they were scheduled. The owner is
  // checked just before each call because an earlier one may have destroyed it.
  std::stable_sort(due.begin(), due.end(),
                   [](const DelayedCall& a, const DelayedCall& b) { return a.due < b.due; });
  for (DelayedCall& d : due)
    if (Resolve(d.ownerId)) d.call();
}

void Scene::FlushDestroyed() {
  tasks_.Sweep();
  // An OnDisable run by DestroyNow may destroy more objects, so batches are taken until none are
  // left.
  while (!pendingDestroys_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(pendingDestroys_);
    for (GameObject* o : batch) DestroyNow(*o);
  }
}

void Scene::DestroyNow(GameObject& object) {
  const uint32_t id = object.id();
  // OnDisable runs while the object still has its components and its place in the tree.
  if (object.activeInHierarchy_) {
    object.activeInHierarchy_ = false;
    MarkBehaviours(object, false);
    OnDeactivated(object);
  }
  // Needed again after OnDeactivated: OnDisable may have started a task, and an object already
  // inactive skipped that step.
  tasks_.StopAll(id);
  std::erase_if(delayedCalls_, [id](const DelayedCall& d) { return d.ownerId == id; });
  physics_->OnDestroyed(object);
  pool_->OnDestroyed(object);
  for (Behaviour* b : object.behaviours_) {
    SetBit(updateCallers_, b->sceneIndex_, false);
    SetBit(fixedUpdateCallers_, b->sceneIndex_, false);
    assert(behaviours_[b->sceneIndex_] == b);
    // The slot is emptied, not erased, because every later behaviour's sceneIndex_ and bits depend
    // on its position.
    behaviours_[b->sceneIndex_] = nullptr;
    std::erase(pendingStarts_, b);
  }
  if (object.parent_) std::erase(object.parent_->children_, &object);
  // Children still listed joined after Destroy had queued the tree. They become roots, and world
  // values worked out from this parent are dropped.
  for (GameObject* child : object.children_) {
    child->parent_ = nullptr;
    child->InvalidateWorld(GameObject::kEverything);
  }
  objects_[id - 1].reset();
  tasks_.Sweep();
}

}  // namespace gf
