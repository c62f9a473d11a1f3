# zarvio_windows_resources(<rc_var> <ico_var>): ZarvioPlayer's resource script, configured
# from project(VERSION), and the icon it names, drawn from packaging/icons at build time by
# zarvio_ico_maker (Qt Svg, built for the machine that builds). The custom target
# zarvio_windows_icon makes the icon; whoever compiles the script depends on it.
function(zarvio_windows_resources rc_var ico_var)
  set(dir ${CMAKE_BINARY_DIR}/windows-resources)
  set(svg ${PROJECT_SOURCE_DIR}/packaging/icons/zarvio-player.svg)
  set(ico ${dir}/ZarvioPlayer.ico)
  if(NOT TARGET zarvio_ico_maker)
    find_package(Qt6 REQUIRED COMPONENTS Gui Svg)
    add_executable(zarvio_ico_maker ${PROJECT_SOURCE_DIR}/tools/ico-maker/main.cpp)
    target_link_libraries(zarvio_ico_maker PRIVATE Qt6::Gui Qt6::Svg)
    # The sizes Explorer and the taskbar ask for, 100 % to 200 %, and the large view.
    add_custom_command(OUTPUT ${ico}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      # A sanitizer build's leak report about Qt's caches would fail the build.
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
              $<TARGET_FILE:zarvio_ico_maker> ${svg} ${ico} 16 24 32 48 64 256
      DEPENDS zarvio_ico_maker ${svg}
      COMMENT "Drawing ZarvioPlayer.ico" VERBATIM)
    add_custom_target(zarvio_windows_icon DEPENDS ${ico})
  endif()
  set(ZARVIO_ICO_FILE ${ico})
  set(ZARVIO_MANIFEST_FILE ${PROJECT_SOURCE_DIR}/packaging/windows/ZarvioPlayer.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/ZarvioPlayer.rc.in ${dir}/ZarvioPlayer.rc @ONLY)
  set(${rc_var} ${dir}/ZarvioPlayer.rc PARENT_SCOPE)
  set(${ico_var} ${ico} PARENT_SCOPE)
endfunction()
