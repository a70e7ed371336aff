// Initialises the advertising service with identifiers of its own, independently of ADManager.
#pragma once

#include <string>

#include "platform/scene.h"

class AdsService;

class InitializeAdsScript : public gf::Behaviour {
 public:
  std::string gameId;  // a setting of its own, never built in
  bool testMode = true;
  AdsService* ads = nullptr;

  void Start() override;
};
