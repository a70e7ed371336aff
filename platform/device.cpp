/*
 * Counts a vibration, then runs the motor if one is set.
 */
#include "platform/device.h"

namespace gf {

void Device::Vibrate() {
  ++vibrations_;
  if (motor_) motor_();
}

}  // namespace gf
