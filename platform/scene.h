// Scene objects, their components and behaviours.
//
// Coordinates follow the common engine convention: x right, y up, z forward, left-handed;
// rotations are quaternions built from Euler angles in degrees applied z, then x, then y.
// Objects are owned by their scene and addressed by stable pointers for as long as they live;
// code that must survive an object's destruction or reuse holds an `ObjectRef` or a pool handle.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/clock.h"
#include "platform/task.h"

namespace gf {

class GameObject;
class Scene;
class Physics;
class Pool;
struct Input;
class Audio;
class Links;
class Device;

// A piece of data or behaviour attached to one object.
class Component {
 public:
  virtual ~Component() = default;
  GameObject& gameObject() const { return *owner_; }

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

// What one contact told an object.
struct Contact {
  GameObject* other = nullptr;
  glm::vec3 point{0};
  glm::vec3 normal{0};  // pointing away from the other object
};

// The base of every game behaviour. The scene calls these in the frame order of `Engine::RunFrame`.
class Behaviour : public Component {
 public:
  virtual void Awake() {}      // once, when the object first becomes active
  virtual void Start() {}      // once, before the first Update or FixedUpdate
  virtual void OnEnable() {}   // each time the object becomes active
  virtual void OnDisable() {}  // each time it stops being active
  // Each frame, and each physics step. A behaviour that does not override one of them is not
  // called for it again once the empty one here has run.
  virtual void Update() { updateIsEmpty_ = true; }
  virtual void FixedUpdate() { fixedUpdateIsEmpty_ = true; }
  virtual void OnTriggerEnter(GameObject&) {
  }  // a collider entered this trigger, or this entered one
  virtual void OnTriggerExit(GameObject&) {}
  virtual void OnCollisionEnter(const Contact&) {}     // a rebound or a touch between solid bodies
  virtual void OnApplicationPause(bool /*paused*/) {}  // the app goes to / returns from background
  virtual void OnApplicationQuit() {}

  // Starts a frame task owned by this behaviour and runs it up to its first wait.
  void StartTask(Task task);
  // Ends every frame task of this behaviour.
  void StopAllTasks();
  // Runs `call` once after `delay` seconds of game time, even if the object is deactivated
  // meanwhile; dropped only when the object is destroyed.
  void Invoke(std::string name, float delay, std::function<void()> call);
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;

  Scene& scene() const;
  const Clock& clock() const;

 private:
  friend class Scene;
  friend class GameObject;
  bool awoken_ = false;
  bool started_ = false;
  bool updateIsEmpty_ = false;
  bool fixedUpdateIsEmpty_ = false;
  uint32_t sceneIndex_ = 0;  // its place in the scene's list of behaviours
};

// A stable reference to an object by id; resolves to null once the object is destroyed.
struct ObjectRef {
  uint32_t id = 0;
  GameObject* get() const;
  explicit operator bool() const { return get() != nullptr; }
};

class GameObject {
 public:
  GameObject(Scene& scene, uint32_t id, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag;
  int layer = 0;
  // Never moves: its collider is fixed geometry (read when the object becomes active).
  bool isStatic = false;

  uint32_t id() const { return id_; }
  ObjectRef ref() const { return {id_}; }
  Scene& scene() const { return scene_; }

  // Activation: the own flag, and whether this and every parent are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool destroyed() const { return pendingDestroy_; }

  // Transform.
  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalPosition(glm::vec3 p);
  void SetLocalRotation(glm::quat q);
  void SetLocalScale(glm::vec3 s);
  glm::vec3 position() const {
    if (!parent_) return localPosition_;
    return (cachedWorld_ & kPosition) ? worldPosition_ : WorkOutPosition();
  }
  glm::quat rotation() const;
  void SetPosition(glm::vec3 world);
  void SetRotation(glm::quat world);
  void SetEulerAngles(glm::vec3 degrees);  // world rotation
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  glm::mat4 localToWorld() const { return WorldMatrix(); }
  // A counter that rises whenever this object's or a parent's transform changes.
  uint64_t transformVersion() const {
    uint64_t v = transformVersion_;
    for (const GameObject* p = parent_; p; p = p->parent_) v += p->transformVersion_;
    return v;
  }
  // Where the transform stood: equal stamps mean it has not changed in between, as the version
  // only rises under the same parent and a change of parent touches the object itself.
  struct TransformStamp {
    const GameObject* parent = nullptr;
    uint64_t version = 0;
    bool operator==(const TransformStamp&) const = default;
  };
  TransformStamp transformStamp() const { return {parent_, transformVersion()}; }

  // Hierarchy. Re-parenting keeps the world position and rotation.
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  void SetParent(GameObject* parent, bool keepWorld = true);
  GameObject* FindChild(std::string_view childName) const;  // direct or deeper child, any state

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component), std::is_base_of_v<Behaviour, T>);
    return raw;
  }
  // The first component that is a T. Each answer is remembered until a component is added, so
  // asking again costs a short scan instead of a cast per component.
  template <class T>
  T* GetComponent() const {
    const void* key = TypeKey<T>();
    for (const ComponentLookup& l : lookups_)
      if (l.type == key) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (const auto& c : components_)
      if ((found = dynamic_cast<T*>(c.get()))) break;
    lookups_.push_back({key, found});
    return found;
  }
  template <class T>
  T* GetComponentInChildren() const {  // this object first, then the children, any state
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : children_)
      if (T* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The behaviours among the components, in the order they were added.
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

  // Pool bookkeeping: rises on every spawn and despawn so old handles go stale.
  uint32_t spawnSerial() const { return spawnSerial_; }

 private:
  friend class Scene;
  friend class Pool;
  void Attach(std::unique_ptr<Component> component, bool isBehaviour);
  void RefreshActiveInHierarchy();
  void TouchTransform(uint8_t stale);
  // World transforms are worked out when first asked for and kept until this object's or a
  // parent's transform changes; the maths is the same as working them out every time. What is
  // kept is read inline: balls ask for it at every physics step.
  const glm::mat4& WorldMatrix() const {
    if (!(cachedWorld_ & kMatrix)) WorkOutWorldMatrix();
    return world_;
  }
  const glm::mat4& WorldInverse() const {
    if (!(cachedWorld_ & kInverse)) WorkOutWorldInverse();
    return worldInverse_;
  }
  void WorkOutWorldMatrix() const;
  void WorkOutWorldInverse() const;
  glm::vec3 WorkOutPosition() const;
  void KeepPositionUnderIdentity();
  void InvalidateWorld(uint8_t stale);
  template <class T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }
  struct ComponentLookup {
    const void* type;  // TypeKey<T>()
    void* found;       // a T*, or null
  };

  Scene& scene_;
  uint32_t id_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingDestroy_ = false;
  bool prototype_ = false;  // a template's look-up copy: never active, never found
  uint32_t spawnSerial_ = 0;
  glm::vec3 localPosition_{0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1};
  uint64_t transformVersion_ = 0;
  enum CachedWorld : uint8_t {
    kMatrix = 1,
    kInverse = 2,
    kRotation = 4,
    kPosition = 8,
    kEverything = 15
  };
  mutable uint8_t cachedWorld_ = 0;  // which of the world values below are current
  mutable glm::mat4 world_{1};
  mutable bool worldIsIdentity_ = false;  // world_ is the identity, bit for bit (while kept)
  mutable glm::mat4 worldInverse_{1};
  mutable glm::quat worldRotation_{1, 0, 0, 0};
  mutable glm::vec3 worldPosition_{0};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Behaviour*> behaviours_;
  mutable std::vector<ComponentLookup> lookups_;
};

// Builds an object of one kind. Pools spawn templates; the game reads a template's settings
// from its prototype, an inactive copy that is never found or activated.
struct Template {
  std::string name;
  std::function<void(GameObject&)> build;  // adds the components to a fresh, inactive object
};

// The scene: every object, the frame tasks and delayed calls, and the engine services.
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene the game runs in; single-instance accessors look here.
  static Scene& Current();
  static bool HasCurrent();
  void MakeCurrent();

  // Objects. While the scene is loading, creation callbacks wait for `FinishLoading`.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr, bool active = true);
  GameObject* CreateCube(std::string name, GameObject* parent = nullptr);    // unit cube, collider
  GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);  // inactive
  const GameObject& Prototype(const Template& t);
  void Destroy(GameObject* object);  // deferred to the end of the frame, with its children
  void FinishLoading();
  bool loading() const { return loading_; }
  GameObject* Resolve(uint32_t id) const;

  // Finds among active objects only.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  // Finds among all objects, active or not (the scene's own wiring, automation).
  GameObject* FindAny(std::string_view name) const;
  template <class T>
  T* FindComponent() const {
    for (const auto& o : objects_)
      if (o && o->activeInHierarchy_ && !o->pendingDestroy_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> found;
    ForEachComponent<T>([&found](T& t) { found.push_back(&t); }, includeInactive);
    return found;
  }
  // The same components in the same order, without a list: for what runs every frame.
  template <class T, class F>
  void ForEachComponent(F&& f, bool includeInactive = false) const {
    for (const auto& o : objects_)
      if (o && !o->prototype_ && !o->pendingDestroy_ && (includeInactive || o->activeInHierarchy_))
        for (const auto& c : o->components_)
          if (T* t = dynamic_cast<T*>(c.get())) f(*t);
  }
  template <class F>
  void ForEachObject(F&& f) const {
    for (const auto& o : objects_)
      if (o && !o->prototype_) f(*o);
  }

  // Single instances: the one in the scene, or a new object of that name carrying one.
  template <class T>
  T& Instance(std::string_view objectName) {
    const size_t slot = InstanceSlot<T>();
    if (Component* cached = CachedInstance(slot)) return *static_cast<T*>(cached);
    T* found = FindComponent<T>();
    if (!found) found = CreateObject(std::string(objectName))->AddComponent<T>();
    CacheInstance(slot, found);
    return *found;
  }

  // The frame, in the engine's order (see `Engine::RunFrame`).
  void RunPendingStarts();
  void CallFixedUpdate();
  void CallUpdate();
  void RunDelayedCalls();
  void FlushDestroyed();
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();

  // Delayed calls (see `Behaviour::Invoke`).
  void Invoke(const Behaviour& owner, std::string name, float delay, std::function<void()> call);
  void CancelInvoke(const Behaviour& owner, std::string_view name);
  bool IsInvoking(const Behaviour& owner, std::string_view name) const;

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  TaskScheduler& tasks() { return tasks_; }
  Physics& physics() { return *physics_; }
  Pool& pool() { return *pool_; }
  Input& input() { return *input_; }
  Audio& audio() { return *audio_; }
  Links& links() { return *links_; }
  Device& device() { return *device_; }

  // Called by objects when their state changes.
  void OnActivated(GameObject& object);
  void OnDeactivated(GameObject& object);

 private:
  struct DelayedCall {
    uint32_t ownerId;
    const Behaviour* owner;
    std::string name;
    double due;
    uint64_t sinceFrame;
    std::function<void()> call;
  };
  friend class GameObject;
  void MarkBehaviours(const GameObject& object, bool active);
  // The first behaviour at or after `from` whose object is active and whose bit is set in
  // `callers`; `end` when there is none.
  size_t NextCaller(const std::vector<uint64_t>& callers, size_t from, size_t end) const;
  // Single instances are kept by a number per type, handed out on first use.
  static size_t NextInstanceSlot();
  template <class T>
  static size_t InstanceSlot() {
    static const size_t slot = NextInstanceSlot();
    return slot;
  }
  struct CachedInstanceRef {
    uint32_t objectId = 0;
    Component* component = nullptr;  // lives as long as its object
  };
  Component* CachedInstance(size_t slot) const;
  void CacheInstance(size_t slot, Component* instance);
  void Awaken(Behaviour& behaviour);
  void RegisterBehaviour(Behaviour& behaviour);
  void DestroyNow(GameObject& object);

  Clock clock_;
  TaskScheduler tasks_{clock_};
  std::vector<std::unique_ptr<GameObject>> objects_;  // index = id - 1; null once destroyed
  std::vector<Behaviour*> behaviours_;                // in creation order; null once destroyed
  // Bits per behaviour, so the frame's calls pass over the rest a word at a time without
  // touching them: most of a long game's behaviours sit on pooled objects put away, and most
  // of the others have nothing to do each frame. A behaviour is called while its bit is set in
  // the active set (its object is active) and in the phase's set (started, and not yet seen to
  // have an empty Update or FixedUpdate).
  std::vector<uint64_t> activeBehaviours_;
  std::vector<uint64_t> updateCallers_;
  std::vector<uint64_t> fixedUpdateCallers_;
  std::vector<Behaviour*> pendingStarts_;
  std::vector<GameObject*> pendingDestroys_;
  std::vector<DelayedCall> delayedCalls_;
  std::vector<CachedInstanceRef> instances_;  // by instance slot
  std::unordered_map<std::string, uint32_t> prototypes_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Pool> pool_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Links> links_;
  std::unique_ptr<Device> device_;
  bool loading_ = true;
};

}  // namespace gf
