# Every library comes from Debian's packages (scripts/setup installs them).
if(EMSCRIPTEN)
  include(cmake/Web.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 2.26 REQUIRED CONFIG)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(OpenAL 1.19 REQUIRED)
find_package(SQLite3 3.40 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED CONFIG)
find_package(fmt 9 REQUIRED CONFIG)
# Worker-thread pool (task groups with cancellation) for background mesh rebuilds.
find_package(TBB 2021 REQUIRED CONFIG)
# Bullet through pkg-config: its CMake config is broken on Debian. Single precision only.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet=3.24)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_file(DEJAVU_SANS_TTF DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
find_file(DEJAVU_SANS_BOLD_TTF DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)

if(NUVEK_BUILD_TESTS)
  find_package(GTest 1.12 REQUIRED CONFIG)
endif()
if(NUVEK_BUILD_BENCH)
  find_package(benchmark 1.7 REQUIRED CONFIG)
endif()

# GL loader: glad 2, generated at build time from the XML python3-glad ships.
# --reproducible keeps it from ever reaching the network.
find_program(GLAD_EXE glad PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(GLAD_DIR ${CMAKE_BINARY_DIR}/glad)
add_custom_command(
  OUTPUT ${GLAD_DIR}/src/gl.c ${GLAD_DIR}/include/glad/gl.h
  COMMAND ${GLAD_EXE} --reproducible --quiet --api gl:core=3.3 --extensions= --out-path ${GLAD_DIR} c
  COMMENT "Generating the GL 3.3 core loader"
  VERBATIM)
add_library(nuvek_glad STATIC ${GLAD_DIR}/src/gl.c)
target_include_directories(nuvek_glad SYSTEM PUBLIC ${GLAD_DIR}/include)
set_target_properties(nuvek_glad PROPERTIES POSITION_INDEPENDENT_CODE ON)
