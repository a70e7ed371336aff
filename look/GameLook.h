// The game's look and sound, as the book every front end reads: how each kind of object is
// dressed, the models, the objects and controls treated apart, the clips and the icon words.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/look/book.h"

// The one book, built on first use.
const gf::look::LookBook& GameLook();

// The colour a play cube shows when the game leaves its material white: by kind, and for plain
// cubes by the hit points written on them (cool for few, hot for many).
glm::vec4 CubeColor(const std::string& tag, int hitPoints);
// The colour a kind shows to a player who chose the colour-safe look: every ball but a critical
// one shares a colour, and plain cubes keep a ramp by their hit points.
glm::vec4 SafeColour(const std::string& tag, int hitPoints);
