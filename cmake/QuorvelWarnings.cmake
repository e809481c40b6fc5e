# Every target of the project links quorvel_options: one place for warnings and sanitizers.
add_library(quorvel_options INTERFACE)
add_library(Quorvel::options ALIAS quorvel_options)
target_compile_options(quorvel_options INTERFACE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
if(QUORVEL_WERROR)
  target_compile_options(quorvel_options INTERFACE -Werror)
endif()
if(QUORVEL_SANITIZE)
  target_compile_options(quorvel_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quorvel_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
