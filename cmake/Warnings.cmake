# Warnings are errors in every target of ours, each target saying so for itself; the libraries
# we build on (their headers come in as system headers) are not held to them.
option(GF_WARNINGS_AS_ERRORS "Treat warnings in the project's own code as errors" ON)

function(gf_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion)
  # Clang's -Wconversion also takes in the sign changes that GCC's leaves out (container
  # indexes by int, mostly); both compilers hold the code to the same set.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-sign-conversion)
  endif()
  if(GF_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
