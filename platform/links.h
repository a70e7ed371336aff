// Opening an external address, such as the game's page in the app store. The front end installs
// what the platform does with it; without one (headless) the address is only recorded.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gf {

class Links {
 public:
  using Opener = std::function<bool(const std::string& address)>;

  // Records `address` and hands it to the platform's opener, if any; false when nothing opened
  // it. The opener starts no shell, so the address is never read as a command.
  bool Open(const std::string& address);
  void SetOpener(Opener opener) { opener_ = std::move(opener); }
  // Every address asked for since the scene began, in order.
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  Opener opener_;
  std::vector<std::string> opened_;
};

}  // namespace gf
