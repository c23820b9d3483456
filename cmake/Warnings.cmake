# Warnings on for the project's own targets; third-party code keeps its own flags.
function(punitama_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wsign-conversion -Wnon-virtual-dtor)
  if(PUNITAMA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
option(PUNITAMA_WERROR "Treat warnings as errors" ON)
