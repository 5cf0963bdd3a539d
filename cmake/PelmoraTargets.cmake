# Flags belong to targets: link pelmora_warnings into everything we write and
# pelmora_sanitize where the sanitizer build applies.
add_library(pelmora_warnings INTERFACE)
target_compile_options(pelmora_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror
  -Wshadow -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual
  -Wconversion -Wsign-conversion -Wimplicit-fallthrough)

# Every string literal of the program that becomes a QString says how it is
# encoded. Tests keep the implicit conversion for their ASCII tables.
add_library(pelmora_strict_strings INTERFACE)
target_compile_definitions(pelmora_strict_strings INTERFACE QT_NO_CAST_FROM_ASCII)

add_library(pelmora_sanitize INTERFACE)
if(PELMORA_SANITIZE)
  # -O1 keeps the stacks readable and runs the suite several times faster than -O0.
  target_compile_options(pelmora_sanitize INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -O1)
  target_link_options(pelmora_sanitize INTERFACE -fsanitize=address,undefined)
endif()

# pelmora_target(<target>): our warnings and, in the sanitizer build, the sanitizers.
function(pelmora_target target)
  target_link_libraries(${target} PRIVATE pelmora_warnings pelmora_strict_strings pelmora_sanitize)
endfunction()

# pelmora_test_target(<target>): the same for test code.
function(pelmora_test_target target)
  target_link_libraries(${target} PRIVATE pelmora_warnings pelmora_sanitize)
endfunction()
