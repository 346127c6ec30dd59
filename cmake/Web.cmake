# The WebAssembly build with Debian's emscripten. Only header-only host libraries are used, through
# a folder of links to them (the host's /usr/include itself must stay out of reach: its C library
# headers are not emscripten's). Everything else comes with emscripten: WebGL 2, OpenAL, html5.h.
set(EC_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${EC_HOST_INCLUDE})
foreach(dir nlohmann glm CLI stb)
    if(NOT EXISTS /usr/include/${dir})
        message(FATAL_ERROR "web build: /usr/include/${dir} is missing (run tools/install-deps)")
    endif()
    if(NOT EXISTS ${EC_HOST_INCLUDE}/${dir})
        file(CREATE_LINK /usr/include/${dir} ${EC_HOST_INCLUDE}/${dir} SYMBOLIC)
    endif()
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES ${EC_HOST_INCLUDE})
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${EC_HOST_INCLUDE})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${EC_HOST_INCLUDE})
# stb headers are included both as <stb/…> and bare; their implementations are compiled in
# engine/platform/web/ (the desktop build links the host's libstb instead).
add_library(ec_web_stb INTERFACE IMPORTED)
set_target_properties(ec_web_stb PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES "${EC_HOST_INCLUDE};${EC_HOST_INCLUDE}/stb")

# C++ exceptions are part of the engine's error handling (routines keep a thrown error).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The engine's and game's static registrations need every object of their libraries (ec_whole).
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>"
                                           "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# Clang's notes on code that is fine as it stands: typeid of a dereferenced pointer, and the
# Coroutines TS names this library still uses (see engine/routine/CoroutineSupport.h).
target_compile_options(ec_options INTERFACE -Wno-potentially-evaluated-expression
                                            -Wno-deprecated-experimental-coroutine)
