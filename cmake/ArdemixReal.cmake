# Which form the bench's extended reals take (bench/extended.h): long double
# where it is the x87 80-bit format, MPFR where it is not (aarch64, MSVC,
# Apple ARM) or where ARDEMIX_REAL_MPFR asks for it.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
#include <cfloat>
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64 && LDBL_MAX_EXP == 16384);
int main() { return 0; }
]] ARDEMIX_LONG_DOUBLE_IS_EXTENDED)

if(ARDEMIX_REAL_MPFR OR NOT ARDEMIX_LONG_DOUBLE_IS_EXTENDED)
  set(ARDEMIX_MODEL_USES_MPFR ON)
else()
  set(ARDEMIX_MODEL_USES_MPFR OFF)
endif()

# Where mpfr.h is when it is not in the compiler's own search path: the web
# build's MPFR (scripts/wasm-mpfr.sh), which also names the archives
# (ARDEMIX_MPFR_LIBRARY, ARDEMIX_GMP_LIBRARY), since emscripten's toolchain
# file confines find_library to its own folders.
set(ARDEMIX_MPFR_INCLUDE_DIR "" CACHE PATH "Folder holding mpfr.h, when not the compiler's own")

# ardemix_use_mpfr(<target> [PRIVATE]): the target computes its reals with
# MPFR; PUBLIC (the default) passes that on to whatever links it. mpfr.h is
# in the compiler's own search path (Debian's libmpfr-dev, also :arm64) or in
# ARDEMIX_MPFR_INCLUDE_DIR.
function(ardemix_use_mpfr target)
  set(scope PUBLIC)
  if(ARGC GREATER 1)
    set(scope ${ARGV1})
  endif()
  find_library(ARDEMIX_MPFR_LIBRARY mpfr REQUIRED)
  find_library(ARDEMIX_GMP_LIBRARY gmp REQUIRED)
  target_compile_definitions(${target} ${scope} ARDEMIX_REAL_MPFR=1)
  if(ARDEMIX_MPFR_INCLUDE_DIR)
    target_include_directories(${target} SYSTEM ${scope} ${ARDEMIX_MPFR_INCLUDE_DIR})
  endif()
  target_link_libraries(${target} ${scope} ${ARDEMIX_MPFR_LIBRARY} ${ARDEMIX_GMP_LIBRARY})
endfunction()
