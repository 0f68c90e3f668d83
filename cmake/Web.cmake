# The browser build (emscripten): the same libraries as the desktop, as targets of the same names.
# SDL2, Bullet and SQLite come from NUVEK_WEB_PREFIX (scripts/web builds them from Debian's source
# packages); OpenAL, WebGL 2 and IndexedDB storage are emscripten's own; header-only libraries
# are Debian's headers, linked into a folder of their own so /usr/include stays off the path.
set(NUVEK_WEB_PREFIX "" CACHE PATH "Static SDL2, Bullet and SQLite for the browser (scripts/web)")
if(NOT EXISTS "${NUVEK_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "NUVEK_WEB_PREFIX (${NUVEK_WEB_PREFIX}) holds no libSDL2.a: build the web libraries with scripts/web")
endif()
set(NUVEK_WEB_SHIMS ${PROJECT_SOURCE_DIR}/web/shims)
set(NUVEK_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)

function(nuvek_web_link target path)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "The web build needs ${path} (scripts/web installs its packages)")
  endif()
  get_filename_component(parent ${NUVEK_WEB_INCLUDE}/${target} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${path} ${NUVEK_WEB_INCLUDE}/${target} SYMBOLIC)
endfunction()
nuvek_web_link(nlohmann /usr/include/nlohmann)
nuvek_web_link(fmt /usr/include/fmt)
foreach(h stb_image.h stb_image_write.h stb_truetype.h)
  nuvek_web_link(${h} /usr/include/stb/${h})
endforeach()
# OpenAL: emscripten's al.h and alc.h, OpenAL Soft's extension headers (the game checks at run
# time which extensions the device has; the browser's has none of them).
foreach(h al.h alc.h)
  nuvek_web_link(AL/${h} ${EMSCRIPTEN_SYSROOT}/include/AL/${h})
endforeach()
foreach(h efx.h alext.h efx-creative.h)
  nuvek_web_link(AL/${h} /usr/include/AL/${h})
endforeach()

# C++20 and GL shims, and the one-thread task groups.
include_directories(SYSTEM ${NUVEK_WEB_SHIMS} ${NUVEK_WEB_INCLUDE})
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

add_library(Threads::Threads INTERFACE IMPORTED)
add_library(TBB::tbb INTERFACE IMPORTED)
add_library(OpenGL::OpenGL INTERFACE IMPORTED)
add_library(OpenGL::EGL INTERFACE IMPORTED)
add_library(nuvek_glad INTERFACE)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(fmt::fmt INTERFACE IMPORTED)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION ${NUVEK_WEB_PREFIX}/lib/libSDL2.a
  INTERFACE_INCLUDE_DIRECTORIES ${NUVEK_WEB_PREFIX}/include/SDL2)
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${NUVEK_WEB_PREFIX}/lib/libsqlite3.a
  INTERFACE_INCLUDE_DIRECTORIES ${NUVEK_WEB_PREFIX}/include)
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE ${NUVEK_WEB_PREFIX}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${NUVEK_WEB_PREFIX}/lib/libBulletDynamics.a
  ${NUVEK_WEB_PREFIX}/lib/libBulletCollision.a ${NUVEK_WEB_PREFIX}/lib/libLinearMath.a)
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_compile_definitions(OpenAL::OpenAL INTERFACE AL_APIENTRY= ALC_APIENTRY=)
target_link_libraries(OpenAL::OpenAL INTERFACE openal)
add_library(nuvek_web_stb STATIC ${NUVEK_WEB_SHIMS}/stb_impl.c)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_link_libraries(PkgConfig::STB INTERFACE nuvek_web_stb)

# The page ships one font, a subset of DejaVu Sans (scripts/web makes it), for plain and bold text.
set(DEJAVU_SANS_TTF /fonts/nuvek-sans.ttf)
set(DEJAVU_SANS_BOLD_TTF /fonts/nuvek-sans.ttf)
