# Every target of the project links quorvel_options: one place for warnings and sanitizers.
add_library(quorvel_options INTERFACE)
add_library(Quorvel::options ALIAS quorvel_options)
target_compile_options(quorvel_options INTERFACE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
if(QUORVEL_WERROR)
  target_compile_options(quorvel_options INTERFACE -Werror)
endif()
if(QUORVEL_SANITIZE)
  target_compile_options(quorvel_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
    # Line numbers in the sanitizers' stack traces, whatever the build type; nothing more is needed.
    $<IF:$<CXX_COMPILER_ID:Clang>,-gline-tables-only,-g1>
    # A build that looks for faults checks the code's own assertions too.
    -UNDEBUG)
  target_link_options(quorvel_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
