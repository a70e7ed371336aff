// A behaviour without logic that the scene may put on any object, to mark it as a plain box.
#pragma once

#include "platform/scene.h"

class BoxBase : public gf::Behaviour {};
