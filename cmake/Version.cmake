# Writes OUTPUT, a header defining GF_VERSION: the version that tells builds apart. Run at every
# build, so a new commit gives a new version without configuring again; the header is rewritten
# only when the text changes, so nothing rebuilds for nothing.
#
# From a git checkout: the nearest "vX.Y" tag as `git describe` gives it, or without a tag
# BASE.rN.gHASH (N commits, HASH the commit); "-dirty" when the work tree has changes. From a
# source tarball without git: BASE alone.
set(version "${BASE}")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --tags --match "v[0-9]*"
                          --dirty
                  OUTPUT_VARIABLE described RESULT_VARIABLE describeFailed
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT describeFailed)
    string(REGEX REPLACE "^v" "" version "${described}")
  else()
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-list --count HEAD
                    OUTPUT_VARIABLE count RESULT_VARIABLE countFailed
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty
                    OUTPUT_VARIABLE hash RESULT_VARIABLE hashFailed
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT countFailed AND NOT hashFailed)
      set(version "${BASE}.r${count}.g${hash}")
    endif()
  endif()
endif()
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "#define GF_VERSION \"${version}\"\n")
