// The engine core: frame order, frame tasks, delayed calls, time scale, activation and the pool.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/colliders.h"
#include "platform/engine.h"
#include "platform/pool.h"
#include "platform/scene.h"

namespace {

// Drives a real engine one fixed frame at a time and checks what its objects recorded or hold
// against values worked out by hand. EngineTest gives a test its own engine with loading finished.
// Tests add small behaviours (Recorder, Named, Waiter, SelfStopper) that write to logs or counters
// when the engine calls them, then step time with Frames and compare. The transform tests need no
// frames: they change a small hierarchy and compare its answers with a plain recursion over the
// local values. Time is counted in frames of 1/60 s, so 0.1 s is 6 frames, 0.2 s is 12 and 0.5 s
// is 30.
constexpr double kFrame = 1.0 / 60.0;

// Writes what happened to it into a shared journal.
class Recorder : public gf::Behaviour {
 public:
  // The journal is borrowed, not owned, so several recorders could share one and their entries
  // would interleave in call order.
  explicit Recorder(std::vector<std::string>* journal) : journal_(journal) {}
  void Awake() override { journal_->push_back("awake"); }
  void Start() override { journal_->push_back("start"); }
  void OnEnable() override { journal_->push_back("enable"); }
  void OnDisable() override { journal_->push_back("disable"); }
  // Updates are counted rather than written down, so the journal holds lifecycle callbacks alone
  // and can be compared whole, however many frames ran.
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }
  int updates = 0;
  int fixedUpdates = 0;

 private:
  std::vector<std::string>* journal_;
};

class EngineTest : public ::testing::Test {
 protected:
  // Loading is finished before a test makes its objects, which is why AddComponent can be expected
  // to run Awake and OnEnable on the spot.
  void SetUp() override { engine.scene().FinishLoading(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  gf::Scene& scene() { return engine.scene(); }

  gf::Engine engine;
  std::vector<std::string> journal;
};

// Awake and OnEnable come during AddComponent, Start waits for the first frame, and switching an
// object off and on again adds just disable and enable, with no second awake.
TEST_F(EngineTest, CallbacksRunInLifecycleOrder) {
  gf::GameObject* o = scene().CreateObject("thing");
  auto* r = o->AddComponent<Recorder>(&journal);
  EXPECT_EQ(journal, (std::vector<std::string>{"awake", "enable"}));
  Frames(1);  // 1/60 s: no physics step is due yet, but Start runs before the first Update
  EXPECT_EQ(journal.back(), "start");
  EXPECT_EQ(r->updates, 1);
  EXPECT_EQ(r->fixedUpdates, 0);
  Frames(2);  // 3/60 s = 0.05 s: two steps of 0.02 s
  EXPECT_EQ(r->fixedUpdates, 2);
  o->SetActive(false);
  Frames(1);
  // One frame and then two made three updates; the fourth frame ran while the object was off and
  // must not count.
  EXPECT_EQ(r->updates, 3);
  o->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"awake", "enable", "start", "disable", "enable"}));
}

// Writes its name when it updates; once, it runs a change to the scene after that.
class Named : public gf::Behaviour {
 public:
  Named(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  void Update() override {
    log_->push_back(name_);
    // The change is moved out of the member before it is called, so it cannot run a second time,
    // and the local copy keeps the callable alive while it runs. The name is logged first, so a
    // change takes effect after this behaviour's own entry.
    if (auto change = std::exchange(changeOnce, nullptr)) change();
  }
  std::function<void()> changeOnce;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

// Updates run in the order the behaviours were made, each looked at when its turn comes: one
// switched on during the frame further down the list still runs, one switched off there does
// not, one switched on further up waits for the next frame, and one made now starts next frame.
// Seventy behaviours, so the list spans more than one word of whatever keeps track of them.
TEST_F(EngineTest, UpdatesSeeActivationChangesMadeDuringTheFrame) {
  std::vector<std::string> log;
  std::vector<gf::GameObject*> objects;
  std::vector<Named*> named;
  auto name = [](int i) {
    std::string n = "n";
    return n += std::to_string(i);
  };
  for (int i = 0; i < 70; ++i) {
    objects.push_back(scene().CreateObject(name(i)));
    named.push_back(objects.back()->AddComponent<Named>(name(i), &log));
  }
  // Expands runs of indices, both ends included: {{0, 2}, {4, 5}} gives n0, n1, n2, n4, n5.
  auto names = [&](std::initializer_list<std::pair<int, int>> runs) {
    std::vector<std::string> out;
    for (auto [first, last] : runs)
      for (int i = first; i <= last; ++i) out.push_back(name(i));
    return out;
  };
  // A first frame with everything active sets the baseline: creation order, with no gaps.
  Frames(1);
  EXPECT_EQ(log, names({{0, 69}}));
  objects[3]->SetActive(false);
  objects[66]->SetActive(false);
  // Runs in the middle of the frame, at n10's turn. Index 3 has already been passed by then, while
  // 65 and 66 are still to come and lie beyond the first 64 entries. The captures are references
  // to locals, which is fine because the frames run inside this test.
  named[10]->changeOnce = [&] {
    objects[3]->SetActive(true);
    objects[66]->SetActive(true);
    objects[65]->SetActive(false);
    objects.push_back(scene().CreateObject("o70"));
    objects.back()->AddComponent<Named>("n70", &log);
  };
  log.clear();
  Frames(1);
  // n3 came back too late for this frame and n66 in time; n65 was switched off before its turn;
  // n70 did not exist when the frame began.
  EXPECT_EQ(log, names({{0, 2}, {4, 64}, {66, 69}}));
  log.clear();
  Frames(1);
  // With no further changes, n3 and n70 take their places in creation order and n65 stays out.
  EXPECT_EQ(log, names({{0, 64}, {66, 70}}));
}

// A component added under an inactive parent gets no callbacks until the parent is switched on.
// The child's own flag is true all along; it is the parent's that keeps it inactive in the
// hierarchy.
TEST_F(EngineTest, ObjectCreatedInactiveAwakensOnFirstActivation) {
  gf::GameObject* parent = scene().CreateObject("parent", nullptr, false);
  gf::GameObject* child = scene().CreateObject("child", parent);
  child->AddComponent<Recorder>(&journal);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(scene().Find("child"), nullptr);  // finds active objects only
  parent->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"awake", "enable"}));
  EXPECT_EQ(scene().Find("child"), child);
}

// SetParent by default keeps the world pose and rewrites the local one. Here b lies 5 units along
// world -z from a, which after a's 90 degree yaw is 5 along a's local +x.
TEST_F(EngineTest, ReparentingKeepsWorldPose) {
  gf::GameObject* a = scene().CreateObject("a");
  a->SetPosition({10, 0, 0});
  a->SetEulerAngles({0, 90, 0});
  gf::GameObject* b = scene().CreateObject("b");
  b->SetPosition({10, 0, -5});
  b->SetParent(a);
  EXPECT_NEAR(b->position().z, -5, 1e-5);
  EXPECT_NEAR(b->position().x, 10, 1e-5);
  EXPECT_NEAR(b->localPosition().x, 5, 1e-4);  // a's local +x points along world -z
  a->SetPosition({0, 0, 0});
  a->SetEulerAngles({0, 0, 0});
  EXPECT_NEAR(b->position().x, 5, 1e-4);  // the child follows its parent's move and turn
  EXPECT_NEAR(b->position().z, 0, 1e-4);
  a->SetEulerAngles({0, 90, 0});
  EXPECT_NEAR(a->forward().x, 1, 1e-5);  // yaw 90 turns +z towards +x
}

// The world matrix worked out from scratch, the way an object without any remembered state would.
glm::mat4 WorldFromScratch(const gf::GameObject& o) {
  // Scale is applied first, then rotation, then translation. Callers compare results exactly, so
  // the order and grouping of these products matter: float multiplication is not associative, and
  // another grouping could differ in the last bits.
  const glm::mat4 local = glm::translate(glm::mat4(1), o.localPosition()) *
                          glm::mat4_cast(o.localRotation()) *
                          glm::scale(glm::mat4(1), o.localScale());
  return o.parent() ? WorldFromScratch(*o.parent()) * local : local;
}

// Multiplies the rotations alone instead of extracting one from the world matrix, since uneven
// scale on a turned parent would skew that matrix.
glm::quat RotationFromScratch(const gf::GameObject& o) {
  return o.parent() ? RotationFromScratch(*o.parent()) * o.localRotation() : o.localRotation();
}

TEST_F(EngineTest, WorldTransformsFollowEveryChangeUpTheHierarchy) {
  gf::GameObject* root = scene().CreateObject("root");
  gf::GameObject* middle = scene().CreateObject("middle", root);
  gf::GameObject* leaf = scene().CreateObject("leaf", middle);
  gf::GameObject* other = scene().CreateObject("other");
  leaf->SetLocalPosition({1, 2, 3});
  leaf->SetLocalRotation(glm::quat(glm::vec3(0.1f, 0.2f, 0.3f)));
  // The changes build on one another: each starts from the hierarchy the earlier ones left, so
  // their order is part of the test. By the end, turns, uneven scale and two changes of parent
  // have all been mixed.
  const std::vector<std::pair<std::string, std::function<void()>>> changes{
      {"root moves",
       [&] {
         root->SetPosition({4, 0, -2});
       }},
      {"root turns",
       [&] {
         root->SetEulerAngles({0, 90, 0});
       }},
      {"root grows",
       [&] {
         root->SetLocalScale({2, 1, 0.5f});
       }},
      {"middle moves",
       [&] {
         middle->SetLocalPosition({0, 1, 0});
       }},
      {"middle turns",
       [&] {
         middle->SetEulerAngles({30, 0, 10});
       }},
      {"leaf placed in world",
       [&] {
         leaf->SetPosition({7, 7, 7});
       }},
      {"middle moves under another", [&] { middle->SetParent(other, /*keepWorld=*/false); }},
      {"new parent moves",
       [&] {
         other->SetPosition({-3, 0, 1});
       }},
      {"new parent turns",
       [&] {
         other->SetEulerAngles({0, -45, 0});
       }},
      {"leaf leaves, keeping its place", [&] { leaf->SetParent(root); }},
      {"old grandparent moves",
       [&] {
         // By now the leaf hangs from root again while middle is still under other, so middle must
         // follow this move and the leaf must stay put.
         other->SetPosition({9, 9, 9});
       }},
  };
  for (const auto& [what, change] : changes) {
    // Reading everything first lets the objects remember their world values, so the change has
    // something to make stale. Without these reads a missed invalidation could go unnoticed.
    for (gf::GameObject* o : {root, middle, leaf}) (void)o->position(), (void)o->rotation();
    change();
    for (gf::GameObject* o : {root, middle, leaf, other}) {
      SCOPED_TRACE(what + ": " + o->name);
      const glm::mat4 expected = WorldFromScratch(*o);
      EXPECT_EQ(o->localToWorld(), expected);
      if (o->parent()) {
        // A world place is the parent's matrix applied to the local position as a point; the 1 in
        // w is what brings in the parent's translation. Objects with no parent are skipped, having
        // no such matrix.
        EXPECT_EQ(o->position(),
                  glm::vec3(WorldFromScratch(*o->parent()) * glm::vec4(o->localPosition(), 1)));
      }
      EXPECT_EQ(o->rotation(), RotationFromScratch(*o));
    }
  }
}

// A change stops passing down at a child that keeps nothing it makes stale: whatever was read
// below beforehand, everything read afterwards must be worked out afresh.
TEST_F(EngineTest, WorldTransformsFollowChangesWhateverWasReadBefore) {
  // These take the root and reach middle as its first child, while the reads below take the leaf,
  // so both lists can be declared before any tree exists.
  const std::vector<std::pair<std::string, std::function<void(gf::GameObject&)>>> changes{
      {"root moves",
       [](gf::GameObject& root) {
         root.SetPosition({4, 0, -2});
       }},
      {"root turns",
       [](gf::GameObject& root) {
         root.SetEulerAngles({0, 90, 0});
       }},
      {"middle moves",
       [](gf::GameObject& root) {
         root.children()[0]->SetLocalPosition({0, 1, 0});
       }},
      {"middle turns",
       [](gf::GameObject& root) {
         root.children()[0]->SetEulerAngles({30, 0, 10});
       }},
  };
  // Each read leaves a different part of the tree worked out: nothing, one value of the leaf, or a
  // matrix of middle or the leaf. The change that follows must reach the leaf through any of these
  // states.
  const std::vector<std::pair<std::string, std::function<void(gf::GameObject&)>>> reads{
      {"nothing", [](gf::GameObject&) {}},
      {"the leaf's place", [](gf::GameObject& leaf) { (void)leaf.position(); }},
      {"the leaf's rotation", [](gf::GameObject& leaf) { (void)leaf.rotation(); }},
      {"the middle's matrix", [](gf::GameObject& leaf) { (void)leaf.parent()->localToWorld(); }},
      {"the leaf's matrix", [](gf::GameObject& leaf) { (void)leaf.localToWorld(); }},
  };
  // Before the reads: nothing kept yet, or everything kept and then the places dropped.
  for (const bool placesDropped : {false, true}) {
    for (const auto& [readWhat, read] : reads) {
      for (const auto& [what, change] : changes) {
        SCOPED_TRACE(readWhat + " read, then " + what + (placesDropped ? ", places dropped" : ""));
        // A new tree for every combination, 2 x 5 x 4 = 40 in all, so nothing remembered carries
        // over. The names repeat within the scene, which does no harm as the objects are used by
        // pointer.
        gf::GameObject* root = scene().CreateObject("root");
        gf::GameObject* middle = scene().CreateObject("middle", root);
        gf::GameObject* leaf = scene().CreateObject("leaf", middle);
        leaf->SetLocalPosition({1, 2, 3});
        leaf->SetLocalRotation(glm::quat(glm::vec3(0.1f, 0.2f, 0.3f)));
        if (placesDropped) {
          (void)leaf->localToWorld(), (void)leaf->rotation();
          // A move makes places and matrices below stale but leaves rotations valid, so the tree
          // enters the next read with some values good and others not.
          root->SetPosition({-1, 0, 5});
        }
        read(*leaf);
        change(*root);
        for (gf::GameObject* o : {middle, leaf}) {
          EXPECT_EQ(o->localToWorld(), WorldFromScratch(*o)) << o->name;
          EXPECT_EQ(o->rotation(), RotationFromScratch(*o)) << o->name;
          EXPECT_EQ(o->position(),
                    glm::vec3(WorldFromScratch(*o->parent()) * glm::vec4(o->localPosition(), 1)))
              << o->name;
        }
      }
    }
  }
}

// Balls and cubes live in containers at the origin, where a child's world place is kept as soon
// as it is set: it must be the product with the parent's matrix to the bit, signed zeros and
// coordinates that are not finite included, and follow the container once it moves.
TEST_F(EngineTest, PlacesUnderAContainerAtTheOriginAreTheMatrixProductToTheBit) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Copying the local position would be wrong even at the origin. For {inf, 1, -0}, the product's
  // y includes 0 * inf and so is NaN, not 1; and a -0 becomes +0 once a +0 is added to it.
  const std::vector<glm::vec3> places{
      {-0.f, 0, -0.f}, {1e-30f, -0.f, 7}, {1e30f, -1e-30f, -0.f}, {inf, 1, -0.f},
      {nan, -0.f, 2},  {3, -inf, -0.f},   {-2.5f, 0.125f, 4e5f}};
  // The container starts at the origin, tries it with a negative zero, moves away and comes back,
  // so a shortcut for the origin must switch off and on again.
  const std::vector<glm::vec3> containerPlaces{{0, 0, 0}, {-0.f, 0, 0}, {1, 0, -2}, {0, 0, 0}};
  gf::GameObject* container = scene().CreateObject("container");
  gf::GameObject* child = scene().CreateObject("child", container);
  // Bytes are compared because == would take -0 and +0 for equal and a NaN for different from
  // itself.
  auto sameBits = [](glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  auto expectProduct = [&](const std::string& what) {
    SCOPED_TRACE(what);
    const glm::vec3 product(WorldFromScratch(*container) * glm::vec4(child->localPosition(), 1));
    EXPECT_TRUE(sameBits(child->position(), product))
        << child->position().x << " " << child->position().y << " " << child->position().z;
  };
  for (const glm::vec3 at : containerPlaces) {
    container->SetPosition(at);
    (void)child->position();  // the container's matrix is worked out and kept
    for (const glm::vec3 p : places) {
      const std::string where = "container at " + std::to_string(at.x) + ", place " +
                                std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                                std::to_string(p.z);
      child->SetLocalPosition(p);
      expectProduct(where + " (local)");
      // The expected value is built from whatever local position this call stored, so the place
      // need not come back as exactly p; it must agree with the product.
      child->SetPosition(p);
      expectProduct(where + " (world)");
    }
  }
  child->SetLocalPosition({1, 2, 3});
  // Yaw 90 takes +z to +x and +x to -z, so the child at (1, 2, 3) should move to about (3, 2, -1).
  // A place kept from before the turn would fail here.
  container->SetEulerAngles({0, 90, 0});
  expectProduct("container turned after the child was placed");
}

TEST_F(EngineTest, ComponentLookupsSeeComponentsAddedLater) {
  gf::GameObject* o = scene().CreateObject("thing");
  // Asking before the components exist matters: a remembered miss must not hide a component added
  // afterwards.
  EXPECT_EQ(o->GetComponent<gf::Rigidbody>(), nullptr);
  EXPECT_EQ(o->GetComponent<gf::Behaviour>(), nullptr);
  auto* body = o->AddComponent<gf::Rigidbody>();
  auto* recorder = o->AddComponent<Recorder>(&journal);
  EXPECT_EQ(o->GetComponent<gf::Rigidbody>(), body);
  EXPECT_EQ(o->GetComponent<gf::Behaviour>(), recorder);  // found by its base class too
  EXPECT_EQ(o->GetComponent<Recorder>(), recorder);
  // The rigidbody is not listed, so behaviours() holds the behaviours and not every component.
  EXPECT_EQ(o->behaviours(), (std::vector<gf::Behaviour*>{recorder}));
}

// A behaviour whose frame tasks record when they resume.
class Waiter : public gf::Behaviour {
 public:
  std::vector<std::string> log;
  gf::Task WaitGame(float s) {
    // Logged before the first wait, which shows that StartTask runs the body at once instead of
    // waiting for a frame.
    log.push_back("begin");
    co_await gf::WaitSeconds{s};
    log.push_back("game:" + std::to_string(scene().clock().frameCount));
  }
  gf::Task WaitReal(float s) {
    co_await gf::WaitRealSeconds{s};
    log.push_back("real:" + std::to_string(scene().clock().frameCount));
  }
  gf::Task WaitStep() {
    co_await gf::NextPhysicsStep{};
    log.push_back("step:" + std::to_string(scene().clock().physicsStepCount));
  }
  gf::Task Inner() {
    co_await gf::WaitSeconds{0.1f};
    log.push_back("inner");
  }
  gf::Task Outer() {
    // Awaiting another task suspends this one until Inner finishes, so stopping the outer task has
    // to end the inner wait as well.
    co_await Inner();
    log.push_back("outer");
  }
  gf::Task Spin() {
    for (;;) {
      ++spins;
      // Even a wait of zero gives control back to the engine; without it this loop would never
      // return. The task has no end of its own and lasts until something stops it.
      co_await gf::WaitSeconds{0};
    }
  }
  int spins = 0;
};

class TaskTest : public EngineTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, since the owner must be made in a scene that has finished
    // loading.
    EngineTest::SetUp();
    owner = scene().CreateObject("owner");
    waiter = owner->AddComponent<Waiter>();
  }
  gf::GameObject* owner = nullptr;
  Waiter* waiter = nullptr;
};

TEST_F(TaskTest, StartRunsToFirstWaitAndGameWaitsEndOnTime) {
  waiter->StartTask(waiter->WaitGame(0.5f));
  EXPECT_EQ(waiter->log, (std::vector<std::string>{"begin"}));
  Frames(29);
  // After 29 frames about 0.483 s have passed, so the log still holds just "begin".
  EXPECT_EQ(waiter->log.size(), 1u);
  Frames(1);  // 30 frames of 1/60 s = 0.5 s
  EXPECT_EQ(waiter->log.back(), "game:30");
}

TEST_F(TaskTest, ZeroWaitResumesOncePerFrame) {
  waiter->StartTask(waiter->Spin());
  // The first spin happens inside StartTask; three frames then add one each, giving 4.
  EXPECT_EQ(waiter->spins, 1);
  Frames(3);
  EXPECT_EQ(waiter->spins, 4);
}

TEST_F(TaskTest, TimeScaleZeroHoldsGameWaitsButNotRealWaits) {
  scene().clock().timeScale = 0;
  waiter->StartTask(waiter->WaitGame(0.1f));
  waiter->StartTask(waiter->WaitReal(0.1f));
  waiter->StartTask(waiter->WaitStep());
  Frames(120);
  // In 120 frames, 2 s of real time, the 0.1 s real wait ends at frame 6. Frames are still counted
  // at time scale 0, but game time stands still, so the game wait and the physics step stay
  // pending.
  EXPECT_EQ(waiter->log, (std::vector<std::string>{"begin", "real:6"}));
  EXPECT_EQ(scene().clock().physicsStepCount, 0u);
  scene().clock().timeScale = 1;
  // Six frames at normal speed give 0.1 s of game time, enough for both the held wait and a
  // physics step. Only the number of entries is checked, not which came first.
  Frames(6);
  EXPECT_EQ(waiter->log.size(), 4u);
}

TEST_F(TaskTest, SubTaskRunsInsideItsCaller) {
  waiter->StartTask(waiter->Outer());
  Frames(6);
  // Both entries appear after the six frames of the inner wait: the caller goes on in the same
  // frame in which its sub-task ends.
  EXPECT_EQ(waiter->log, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(TaskTest, DeactivatingOrStoppingTheOwnerEndsItsTasks) {
  // The unary plus turns each lambda into a plain function pointer; two lambdas have different
  // types and could not otherwise share one list.
  for (auto stop : {+[](Waiter& w) { w.gameObject().SetActive(false); },
                    +[](Waiter& w) { w.StopAllTasks(); }}) {
    // The first way of stopping leaves the owner inactive, so it is switched on again for the
    // second.
    owner->SetActive(true);
    waiter->log.clear();
    waiter->StartTask(waiter->Outer());
    Frames(1);
    stop(*waiter);
    // Well past the 6 frames the inner wait needed, so an empty log means that neither the task
    // nor its sub-task resumed.
    Frames(20);
    EXPECT_TRUE(waiter->log.empty());
    EXPECT_EQ(scene().tasks().Count(owner->id()), 0);
  }
}

// A task that deactivates its own object: the frame must not be destroyed while it runs.
class SelfStopper : public gf::Behaviour {
 public:
  gf::Task Run() {
    co_await gf::NextFrame{};
    // This stops the very task that is running. The lines after it still execute from the
    // coroutine's frame, so that frame has to live until the next co_await hands control back.
    gameObject().SetActive(false);
    reachedEnd = true;
    co_await gf::NextFrame{};
    resumedAfterStop = true;
  }
  bool reachedEnd = false;
  bool resumedAfterStop = false;
};

TEST_F(EngineTest, TaskMayDeactivateItsOwnObject) {
  auto* s = scene().CreateObject("self")->AddComponent<SelfStopper>();
  s->StartTask(s->Run());
  // The task resumes in the first frame and stops itself; the other two give it the chance to
  // resume wrongly.
  Frames(3);
  EXPECT_TRUE(s->reachedEnd);
  EXPECT_FALSE(s->resumedAfterStop);
}

TEST_F(EngineTest, DelayedCallsSurviveDeactivationButNotDestruction) {
  gf::GameObject* o = scene().CreateObject("caller");
  auto* w = o->AddComponent<Waiter>();
  int calls = 0;
  w->Invoke("Count", 0.2f, [&] { ++calls; });
  o->SetActive(false);
  // 12 frames of 1/60 s make up the 0.2 s, all of them with the object inactive. Frame tasks would
  // have ended there; delayed calls do not.
  Frames(12);
  EXPECT_EQ(calls, 1);

  o->SetActive(true);
  w->Invoke("Count", 0.2f, [&] { ++calls; });
  // Shows the second call is really pending, so the unchanged count below is due to the
  // destruction and not to a call that was never made.
  EXPECT_TRUE(w->IsInvoking("Count"));
  scene().Destroy(o);
  Frames(20);
  EXPECT_EQ(calls, 1);
}

TEST_F(EngineTest, ZeroDelayCallWaitsForTheNextFrame) {
  auto* w = scene().CreateObject("caller")->AddComponent<Waiter>();
  int calls = 0;
  w->Invoke("Now", 0, [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(EngineTest, PhysicsStepsFollowScaledGameTime) {
  struct Case {
    float timeScale;
    int frames;
    uint64_t steps;
  };
  // With steps of 0.02 s, 60 frames at normal speed are 1 s and 50 steps, and half speed gives 25.
  // Three frames at double speed cover 0.1 s, so 5 steps are spread over fewer frames than steps.
  for (const Case& c : {Case{1, 60, 50}, Case{0.5f, 60, 25}, Case{0, 60, 0}, Case{2, 3, 5}}) {
    // A new engine for each case starts its clock and step count from zero.
    gf::Engine fresh;
    fresh.scene().FinishLoading();
    fresh.scene().clock().timeScale = c.timeScale;
    for (int i = 0; i < c.frames; ++i) fresh.RunFrame(kFrame);
    EXPECT_EQ(fresh.scene().clock().physicsStepCount, c.steps) << "time scale " << c.timeScale;
  }
  // Other engines were made and destroyed in the loop, so the fixture's own scene is made current
  // again before the test ends.
  engine.scene().MakeCurrent();
}

// The counter goes up when a copy is built, not when one is reused, which is how the pool test
// tells the two apart. The template keeps the pointer, so the counter must outlive it.
gf::Template CountingTemplate(int* builds) {
  return {"Thing", [builds](gf::GameObject& o) {
            ++*builds;
            o.tag = "Thing";
          }};
}

TEST_F(EngineTest, PoolReusesCopiesAndHandlesGoStale) {
  int builds = 0;
  const gf::Template t = CountingTemplate(&builds);
  gf::PoolHandle first = scene().pool().Spawn(t, {1, 2, 3});
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get()->position(), glm::vec3(1, 2, 3));
  scene().pool().Despawn(*first.get());
  EXPECT_FALSE(first);  // stale at once

  gf::PoolHandle second = scene().pool().Spawn(t, {4, 5, 6});
  EXPECT_EQ(builds, 1);  // the kept copy was reused...
  // The same object is handed out again under the same id, so the id alone cannot tell a stale
  // handle from a live one.
  EXPECT_EQ(second.id, first.id);
  EXPECT_FALSE(first);  // ...and the old handle does not see its new life
  EXPECT_TRUE(second);
  // The one copy made so far is in use, so the pool has to build another. The handle is dropped,
  // yet the object stays in the scene and is counted below.
  scene().pool().Spawn(t, {0, 0, 0});
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(scene().FindAllWithTag("Thing").size(), 2u);
}

TEST_F(EngineTest, SingleInstanceIsFoundOrCreated) {
  Waiter& created = scene().Instance<Waiter>("Waiter Object");
  EXPECT_EQ(created.gameObject().name, "Waiter Object");
  // The name matters just when an instance has to be created; an existing one is found by type and
  // keeps its name.
  EXPECT_EQ(&scene().Instance<Waiter>("Other Name"), &created);
  scene().Destroy(&created.gameObject());
  // Flushing completes the destruction without running a frame, so the next lookup has to create a
  // new object under its own name.
  scene().FlushDestroyed();
  Waiter& again = scene().Instance<Waiter>("Second Waiter");
  EXPECT_EQ(again.gameObject().name, "Second Waiter");  // the destroyed one is not handed out
}

}  // namespace
