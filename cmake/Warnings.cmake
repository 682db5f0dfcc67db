# Warnings are errors on our own targets only; third-party headers come in as SYSTEM. The fuzz build uses
# another compiler (clang) whose extra warnings are reported there but do not stop it: the gcc builds keep
# the tree warning-free.
function(rushlane_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror -Wno-missing-field-initializers)
  if(RUSHLANE_FUZZ)
    target_compile_options(${target} PRIVATE -Wno-error)
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()
