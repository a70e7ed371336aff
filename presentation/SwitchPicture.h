// The on/off picture of a sound switch, shared by the effects and the music buttons.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/log.h"
#include "platform/ui.h"

// Logs the switch's value and shows the matching picture on each of its buttons.
inline void ShowSwitchPicture(bool on, std::initializer_list<gf::UiImage*> images,
                              const std::string& onSprite, const std::string& offSprite) {
  gf::Log::Info(std::string("Current Sound Value is:") + (on ? "True" : "False"));
  for (gf::UiImage* image : images)
    if (image) image->sprite = on ? onSprite : offSprite;
}
