# Compiler flags shared by every target of the project.
add_library(nuvek_flags INTERFACE)
target_compile_options(nuvek_flags INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(NUVEK_WERROR)
  target_compile_options(nuvek_flags INTERFACE -Werror)
endif()
if(NUVEK_SANITIZE)
  target_compile_options(nuvek_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(nuvek_flags INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(nuvek_flags INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(nuvek_flags INTERFACE
  NUVEK_VERSION="${PROJECT_VERSION}"
  NUVEK_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/resources"
  NUVEK_BINARY_DIR="${CMAKE_BINARY_DIR}"
  NUVEK_FONT_PATH="${DEJAVU_SANS_TTF}"
  NUVEK_FONT_BOLD_PATH="${DEJAVU_SANS_BOLD_TTF}")

set(NUVEK_MODULES "" CACHE INTERNAL "")

# nuvek_module(name dir... DEPS libs...): the .cpp files below the folders, as an object library.
# Components register themselves by name from static objects in their own .cpp files; object
# libraries keep every one of those files in the final link, where a static archive would drop them.
# Object files do not travel along target_link_libraries, so executables link each module they need
# through nuvek_link_modules, which follows the module dependencies.
function(nuvek_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  set(sources "")
  foreach(dir ${M_UNPARSED_ARGUMENTS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PUBLIC nuvek_flags ${M_DEPS})
  set(module_deps "")
  foreach(d ${M_DEPS})
    if(d MATCHES "^nuvek_")
      list(APPEND module_deps ${d})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY NUVEK_MODULE_DEPS_${name} ${module_deps})
  set(NUVEK_MODULES ${NUVEK_MODULES} ${name} CACHE INTERNAL "")
endfunction()

# Links the given modules and every module they depend on.
function(nuvek_link_modules target)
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
  target_link_libraries(${target} PRIVATE ${done})
endfunction()

# The whole game: every module.
function(nuvek_link_game target)
  nuvek_link_modules(${target} ${NUVEK_MODULES})
endfunction()
