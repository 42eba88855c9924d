# Installs the library twice into scratch prefixes, as the static library of this build and as a
# shared library built here from the same sources, then builds and runs examples/tour.cpp
# against each: through find_package(quor) and through pkg-config (`--static` for the static
# one), so that every dependency the library links reaches its consumers.
# Arguments: -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=...
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY ${WORK_DIR})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
  endif()
endfunction()

# Builds and runs the consumer against the installation in `prefix`.
function(check_consumer prefix label pc_flags)
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/consumer -B ${WORK_DIR}/${label}-cmake
      -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/${label}-cmake)
  run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/lib:${prefix}/lib64 ${WORK_DIR}/${label}-cmake/tour)

  file(GLOB pcdir ${prefix}/lib*/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} ${pcdir})
  execute_process(COMMAND pkg-config ${pc_flags} --cflags --libs quor OUTPUT_VARIABLE flags RESULT_VARIABLE rc
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config does not find quor.pc in ${pcdir}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(c++ ${SOURCE_DIR}/examples/tour.cpp ${flags} -o ${WORK_DIR}/${label}-tour-pc)
  run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/lib:${prefix}/lib64 ${WORK_DIR}/${label}-tour-pc)
endfunction()

# The static library of this build.
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/static)
check_consumer(${WORK_DIR}/static static --static)

# A shared library of the same sources (the library alone).
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/shared-build -DBUILD_SHARED_LIBS=ON
    -DQUOR_BUILD_TESTS=OFF -DQUOR_BUILD_TOOLS=OFF -DCMAKE_BUILD_TYPE=Release)
include(ProcessorCount)
ProcessorCount(jobs)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/shared-build -j ${jobs})
run(${CMAKE_COMMAND} --install ${WORK_DIR}/shared-build --prefix ${WORK_DIR}/shared)
check_consumer(${WORK_DIR}/shared shared "")
file(REMOVE_RECURSE ${WORK_DIR})
