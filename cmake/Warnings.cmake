# Warnings are errors on our own targets only; third-party headers come in as SYSTEM.
function(rushlane_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()
