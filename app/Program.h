// The program: reads the command line, sets up the engine and the scene, and runs a mode.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs the program with `args` (without the program name); returns the exit status.
int RunProgram(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);
