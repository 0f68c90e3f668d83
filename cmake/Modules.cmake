# Compiler flags shared by every target of the project.
add_library(nuvek_flags INTERFACE)
target_compile_options(nuvek_flags INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(NUVEK_WERROR)
  target_compile_options(nuvek_flags INTERFACE -Werror)
endif()
# GCC 12 at -O3 (Release) reports std::string's own inlined memcpy in `"R" + text` and the like as
# overlapping (-Wrestrict, GCC bug 105329, mended in GCC 13). It is the library's code, not ours,
# and it comes and goes with inlining, so that one warning is off for GCC 12 only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(nuvek_flags INTERFACE -Wno-restrict)
endif()
if(NUVEK_SANITIZE)
  # -O1 and line tables only (-g1), as the sanitizers advise: stack traces keep functions, files
  # and lines, and the build takes about half the time of -O2 -g.
  target_compile_options(nuvek_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    -O1 -g1)
  target_link_options(nuvek_flags INTERFACE -fsanitize=address,undefined)
endif()
target_compile_definitions(nuvek_flags INTERFACE
  NUVEK_VERSION="${PROJECT_VERSION}"
  NUVEK_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/resources"
  NUVEK_BINARY_DIR="${CMAKE_BINARY_DIR}"
  NUVEK_FONT_PATH="${DEJAVU_SANS_TTF}"
  NUVEK_FONT_BOLD_PATH="${DEJAVU_SANS_BOLD_TTF}")

# nuvek_module(name dir... [DEPS modules...] [PUBLIC libs...] [PRIVATE libs...] [EXCLUDE files...]):
# the .cpp files below the folders (but the EXCLUDE ones), as an object library.
# - DEPS: the modules below this one (docs/ARCHITECTURE.md draws the arrows). Only their folders
#   and this module's own are include roots here: an include against the arrows does not build.
# - PUBLIC: third-party libraries whose headers this module's own headers include.
# - PRIVATE: third-party libraries only this module's .cpp files see; they are linked into every
#   executable that links the module, but their headers stay out of reach of the modules above.
# Each module's include root is build/include/<name>, holding a link per folder at its path below
# src/ (build/include/nuvek_vehicle/vehicle -> src/vehicle), so that "vehicle/..." includes work
# there and nowhere that does not link the module.
# Components register themselves by name from static objects in their own .cpp files; object
# libraries keep every one of those files in the final link, where a static archive would drop them.
# Object files do not travel along target_link_libraries, so executables link each module they need
# through nuvek_link_modules, which follows the module dependencies.
function(nuvek_module name)
  cmake_parse_arguments(M "" "" "DEPS;PUBLIC;PRIVATE;EXCLUDE" ${ARGN})
  set(sources "")
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  foreach(dir ${M_UNPARSED_ARGUMENTS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
    foreach(x ${M_EXCLUDE})
      list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${dir}/${x})
    endforeach()
    string(REGEX REPLACE "^src/" "" rel ${dir})
    get_filename_component(parent ${root}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${root}/${rel} SYMBOLIC)
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} OBJECT ${sources})
  if(NUVEK_UNITY AND NOT name STREQUAL "nuvek_app")
    # CI's sanitizer pass: the game's files compiled eight to a unit, so the standard and JSON
    # headers are parsed an eighth as often. Names at file scope must then differ between the
    # files of one folder (the build says so when they do not); the application's scenarios are
    # scripts that each keep their own constants, so they stay one file to a unit.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC nuvek_flags ${M_DEPS} ${M_PUBLIC})
  # Linked, not seen: the executables need the libraries, the modules above must not include them.
  foreach(lib ${M_PRIVATE})
    target_link_libraries(${name} PRIVATE ${lib} INTERFACE $<LINK_ONLY:${lib}>)
  endforeach()
  set_property(GLOBAL PROPERTY NUVEK_MODULE_DEPS_${name} ${M_DEPS})
endfunction()

# The given modules and every module they depend on, in `out`, each before the ones below it.
function(nuvek_module_closure out)
  set(todo ${ARGN})
  set(done "")
  while(todo)
    list(POP_FRONT todo m)
    if(NOT m IN_LIST done)
      list(APPEND done ${m})
      get_property(deps GLOBAL PROPERTY NUVEK_MODULE_DEPS_${m})
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${done} PARENT_SCOPE)
endfunction()

# Links the given modules and every module they depend on.
function(nuvek_link_modules target)
  nuvek_module_closure(all ${ARGN})
  target_link_libraries(${target} PRIVATE ${all})
endfunction()

# The include roots of the given modules and the ones below them, without linking them (for a
# static library of test helpers, which must not take copies of the modules' object files).
function(nuvek_module_includes target)
  nuvek_module_closure(all ${ARGN})
  foreach(m ${all})
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/include/${m})
  endforeach()
endfunction()

# The whole game without the application: the top game libraries and everything below them.
function(nuvek_link_game target)
  nuvek_link_modules(${target} ${NUVEK_GAME_LIBRARIES})
endfunction()
