/*
 * Records each address before trying the opener, so failures stay listed.
 */
#include "platform/links.h"

namespace gf {

bool Links::Open(const std::string& address) {
  opened_.push_back(address);
  return opener_ && opener_(address);
}

}  // namespace gf
