/*
 * Passes the arguments, without the program name, and the standard streams to RunProgram.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/Program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunProgram(args, std::cin, std::cout, std::cerr);
}
