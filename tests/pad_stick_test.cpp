// A controller's stick on screens without the joystick: one focus step per push.
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desktop/PadFocus.h"

namespace {

using gf::desktop::StickSteps;

struct StickCase {
  const char* what;
  std::vector<glm::vec2> readings;       // one a frame
  std::vector<glm::vec2> expectedSteps;  // the steps they make, in order
};

// The readings mark out two levels: pushes of 0.8 and more make a step while 0.55 makes none, and
// a return to 0.1 arms the stick again where 0.4 does not.
TEST(StickSteps, OneStepPerPushAlongTheAxisPushedTheFurthest) {
  const StickCase cases[] = {
      {"a push held over frames steps once", {{0.9f, 0}, {1, 0}, {1, 0.1f}}, {{1, 0}}},
      {"back to the centre between pushes steps twice",
       {{0, 0.8f}, {0, 0.1f}, {0, 0.8f}},
       {{0, 1}, {0, 1}}},
      {"a half return does not re-arm", {{-0.8f, 0}, {-0.4f, 0}, {-0.9f, 0}}, {{-1, 0}}},
      {"a light touch steps nothing", {{0.5f, 0.5f}, {0.2f, -0.55f}}, {}},
      {"the larger axis wins a diagonal", {{0.7f, -0.9f}}, {{0, -1}}},
      {"a push across after the centre steps that way",
       {{0.95f, 0}, {0, 0}, {0, -0.95f}},
       {{1, 0}, {0, -1}}},
  };
  for (const StickCase& c : cases) {
    // Each case gets a fresh stick, because StickSteps remembers between readings that a push is
    // already spent; with a shared one, a push still held at the end of a case could swallow the
    // next case's first step.
    StickSteps stick;
    std::vector<glm::vec2> steps;
    for (glm::vec2 reading : c.readings)
      if (std::optional<glm::vec2> step = stick.Update(reading)) steps.push_back(*step);
    EXPECT_EQ(steps, c.expectedSteps) << c.what;
  }
}

}  // namespace
