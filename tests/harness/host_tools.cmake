# The harness's programs that run on the host, beside the program under test:
# the checker of the game's rules from a trace, the analyser of recordings, the
# maker of MPEG-framed cues and the X probe. The Linux builds make them with everything else; a Windows build
# makes them in a host build of its own (cmake/HostTools.cmake).
set(host_tools_dir ${CMAKE_BINARY_DIR}/tests/harness)

add_executable(trace_check ${PROJECT_SOURCE_DIR}/tests/harness/trace_check.cpp)
target_link_libraries(trace_check PRIVATE punitama_pet punitama_ui)
punitama_warnings(trace_check)

# The one X probe: every desktop test drives and reads X through it.
find_package(X11 REQUIRED COMPONENTS Xtst XRes)
add_executable(x-probe ${PROJECT_SOURCE_DIR}/tests/harness/x-probe/x_probe.cpp)
punitama_warnings(x-probe)
target_link_libraries(x-probe PRIVATE X11::X11 X11::Xtst X11::XRes)
set_target_properties(trace_check x-probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${host_tools_dir})

# The sanitizer build's suites record nothing and play no MPEG cues.
if(PUNITAMA_SANITIZER_SUITE)
  return()
endif()

add_executable(tone-track ${PROJECT_SOURCE_DIR}/tests/harness/tone_track.cpp)
punitama_warnings(tone-track)

# Cues whose samples are MPEG frames, made with the host's libsndfile.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MPEG_ENCODE_LIBS REQUIRED IMPORTED_TARGET sndfile)
add_executable(mpeg-encode ${PROJECT_SOURCE_DIR}/tests/harness/mpeg_encode.cpp)
target_link_libraries(mpeg-encode PRIVATE PkgConfig::MPEG_ENCODE_LIBS)
punitama_warnings(mpeg-encode)

set_target_properties(tone-track mpeg-encode PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${host_tools_dir})
