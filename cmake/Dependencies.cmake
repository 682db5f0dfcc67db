# Every third-party library comes from Debian's packages; ./play.sh and ./test.sh install them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(glm REQUIRED)
# The test and benchmark frameworks are needed only when those programs are built; a play-only build
# (./play.sh on a machine without them) leaves both off.
if(RUSHLANE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(RUSHLANE_BENCH)
  find_package(benchmark REQUIRED)
endif()
find_package(CURL REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# Debian's BulletConfig.cmake is broken; its pkg-config file is not.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# sd-bus: desktop notifications and the user's systemd manager.
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)

# Dear ImGui ships as a static library with the SDL2 and OpenGL3 backends built in.
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
find_library(IMGUI_LIBRARY imgui REQUIRED)
add_library(imgui_lib INTERFACE)
target_include_directories(imgui_lib SYSTEM INTERFACE ${IMGUI_INCLUDE_DIR})
target_link_libraries(imgui_lib INTERFACE ${IMGUI_LIBRARY} PkgConfig::SDL2 PkgConfig::EPOXY)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
add_library(recast_lib INTERFACE)
target_include_directories(recast_lib SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recast_lib INTERFACE Detour Recast)
