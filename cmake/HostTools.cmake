# A Windows build's tests judge and drive the program with host programs (the
# trace checker, the recording analyser, the MPEG cue maker, the X probe): this
# build makes them in build/windows/host, a host build of the harness alone, and
# names them
#   PUNITAMA_TRACE_CHECK, PUNITAMA_TONE_TRACK, PUNITAMA_MPEG_ENCODE, PUNITAMA_X_PROBE
include(ExternalProject)
set(host_dir ${CMAKE_BINARY_DIR}/host)
set(PUNITAMA_TRACE_CHECK ${host_dir}/tests/harness/trace_check)
set(PUNITAMA_TONE_TRACK ${host_dir}/tests/harness/tone-track)
set(PUNITAMA_MPEG_ENCODE ${host_dir}/tests/harness/mpeg-encode)
set(PUNITAMA_X_PROBE ${host_dir}/tests/harness/x-probe)
ExternalProject_Add(punitama_host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_dir}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DPUNITAMA_HOST_TOOLS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
  # The Linux build's code without its debug information, which nothing here
  # reads: a third of the compile time.
  CMAKE_CACHE_ARGS "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO:STRING=-O2 -DNDEBUG"
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${PUNITAMA_TRACE_CHECK} ${PUNITAMA_TONE_TRACK} ${PUNITAMA_MPEG_ENCODE} ${PUNITAMA_X_PROBE})
