# The sound-fault cases of tests/harness/sound_faults.sh, registered the same
# way for each desktop:
#   punitama_sound_fault_tests(PREFIX COMMAND... [LABELS ...] [PROPERTIES ...] [EXTRA_CASES ...] [TOGETHER])
# adds PREFIX_sound_fault_CASE running COMMAND CASE for every case and the
# desktop's extra ones, labelled "reliability;e2e;sound-fault" and the LABELS
# given, with the PROPERTIES; with TOGETHER one test PREFIX_sound_faults
# running COMMAND CASE... (a COMMAND that runs them side by side). Each
# measures the ticks' pace and the birth window's delay: alone, on a busy machine.
set(PUNITAMA_SOUND_FAULTS missing garbage no-server changing)

function(punitama_sound_fault_tests prefix)
  cmake_parse_arguments(PARSE_ARGV 1 fault "TOGETHER" "" "LABELS;PROPERTIES;EXTRA_CASES")
  if(fault_TOGETHER)
    add_test(NAME ${prefix}_sound_faults
             COMMAND ${fault_UNPARSED_ARGUMENTS} ${PUNITAMA_SOUND_FAULTS} ${fault_EXTRA_CASES})
    set_tests_properties(${prefix}_sound_faults PROPERTIES LABELS "reliability;e2e;sound-fault;${fault_LABELS}"
                         TIMEOUT 600 RUN_SERIAL ON ${fault_PROPERTIES})
    return()
  endif()
  foreach(case IN LISTS PUNITAMA_SOUND_FAULTS fault_EXTRA_CASES)
    add_test(NAME ${prefix}_sound_fault_${case} COMMAND ${fault_UNPARSED_ARGUMENTS} ${case})
    set_tests_properties(${prefix}_sound_fault_${case} PROPERTIES LABELS "reliability;e2e;sound-fault;${fault_LABELS}"
                         TIMEOUT 240 RUN_SERIAL ON ${fault_PROPERTIES})
  endforeach()
endfunction()
