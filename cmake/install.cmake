# How the programs are installed and packaged.
#
#   <prefix>/bin/rq7700, rq7700-cli, rq7700-sim
#   <prefix>/share/rq7700/           pictures, PIC/, Init/ (the templates), a default Version.ini,
#                                    screenshots/ (the one the metainfo names)
#   <prefix>/share/applications/     the menu entry
#   <prefix>/share/icons/hicolor/    the icon
#   <prefix>/share/mime/packages/    the data-file type
#   <prefix>/lib/udev/rules.d/       the latency timer rule for FTDI USB serial adapters
#   <prefix>/share/lintian/overrides/ lintian's false alarms about the package, explained
#
# The desktop program recognises this layout by <prefix>/share/rq7700 beside its bin
# folder: it then reads its shipped files from there and keeps "language/mysetup.ini" and
# its window position in the user's configuration folder, so nothing is ever written into
# the prefix. The folder names are fixed for that reason (no GNUInstallDirs).
#
#   cmake --install build --prefix /opt/rq7700
#   (cd build && cpack -G DEB)          or ./run.sh package

set(RQ_INSTALL_DATADIR share/rq7700)

# The release number is set once, by project(): `--version` of the three programs, the
# about box (checked against it at compile time) and the package all take it from there.
# rq7700-sim is missing where the system has no pseudo-terminals.
foreach(program rq7700 rq7700-cli rq7700-sim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
    target_compile_definitions(${program} PRIVATE
      RQ_VERSION_TEXT="${PROJECT_VERSION}" RQ_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
      RQ_VERSION_MINOR=${PROJECT_VERSION_MINOR} RQ_VERSION_PATCH=${PROJECT_VERSION_PATCH})
  endif()
endforeach()

# Debian strips the compiler's .comment and .note sections with the symbols (dh_strip);
# a strip for the package (cpack, cmake --install --strip) does the same here.
find_program(RQ_OBJCOPY objcopy)
if(RQ_OBJCOPY)
  foreach(program rq7700 rq7700-cli rq7700-sim)
    if(TARGET ${program})
      install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${RQ_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${program}\")
endif()")
    endif()
  endforeach()
endif()

install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/StartE.jpg ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/StartC.jpg
        DESTINATION ${RQ_INSTALL_DATADIR})
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/PIC/BK_1.jpg ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/PIC/BK_2.jpg
        DESTINATION ${RQ_INSTALL_DATADIR}/PIC)
# The initialisation templates of both bands, written at build time beside the program.
foreach(band 0 1)
  install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Init/${band}_RQ-7700_New.dat
                ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Init/${band}_RQ-7700.dat
          DESTINATION ${RQ_INSTALL_DATADIR}/Init)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/Version.ini DESTINATION ${RQ_INSTALL_DATADIR})

# Desktop integration.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/rq7700.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/rq7700-mime.xml DESTINATION share/mime/packages
        RENAME rq7700.xml)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/rq7700.svg DESTINATION share/icons/hicolor/scalable/apps)
# What software centres list: the program, its screenshot and its data-file type. The
# screenshot they fetch from the web is shipped too, as the metainfo file says.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.example.rq7700.metainfo.xml DESTINATION share/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/screenshot-main-window.png DESTINATION ${RQ_INSTALL_DATADIR}/screenshots
        RENAME main-window.png)
# Completion of commands, options, ports and file names in bash.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/rq7700-cli.bash-completion
        DESTINATION share/bash-completion/completions RENAME rq7700-cli)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/rq7700)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/rq7700)
# Tags lintian reports in error, each with its reason; the file lintian looks for.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/rq7700.lintian-overrides
        DESTINATION share/lintian/overrides RENAME rq7700)
# The udev rule that sets the latency timer of FTDI USB serial adapters to 1 ms.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/60-rq7700-serial-latency.rules DESTINATION lib/udev/rules.d)

# Debian wants the changelog and the manual pages compressed, without a time stamp in the
# gzip header so that two builds give the same bytes.
find_program(RQ_GZIP gzip)
find_program(RQ_HELP2MAN help2man)
if(RQ_GZIP)
  set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  add_custom_command(OUTPUT ${changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog
    COMMAND ${RQ_GZIP} -9nf ${CMAKE_BINARY_DIR}/packaging/changelog
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
  add_custom_target(rq7700_changelog ALL DEPENDS ${changelog_gz})
  install(FILES ${changelog_gz} DESTINATION share/doc/rq7700)
endif()

# Manual pages made from each program's own --help and --version, so they cannot drift
# from what the programs say, with the sections a help text does not hold (SYNOPSIS, EXIT
# STATUS, ENVIRONMENT, FILES, EXAMPLES) from packaging/man/PROGRAM.h2m. The page of
# rq7700-cli also holds every command's own help. rq7700 answers both without a display.
find_program(BASH_PROGRAM bash)
if(RQ_GZIP AND RQ_HELP2MAN AND BASH_PROGRAM)
  set(man_pages)
  foreach(entry "rq7700|program the Omvarde RQ-7700 transceiver (desktop program)"
                "rq7700-cli|program the Omvarde RQ-7700 transceiver from the terminal"
                "rq7700-sim|a simulated Omvarde RQ-7700 on a pseudo-terminal")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 name)
    if(NOT TARGET ${program})
      continue()
    endif()
    set(man_dir ${CMAKE_BINARY_DIR}/man)
    set(page ${man_dir}/${program}.1.gz)
    set(static ${PROJECT_SOURCE_DIR}/packaging/man/${program}.h2m)
    set(includes --include=${static})
    set(depends ${program} ${static})
    # Only the page of rq7700-cli writes its commands' help, and into a file of its own:
    # pages are written side by side, and one rewriting a file another is reading gave a
    # page with a hole where two commands should be.
    set(commands)
    if(program STREQUAL "rq7700-cli")
      list(APPEND includes --include=${man_dir}/rq7700-cli-commands.h2m)
      list(APPEND depends ${PROJECT_SOURCE_DIR}/packaging/man/commands.sh)
      set(commands COMMAND ${BASH_PROGRAM} ${PROJECT_SOURCE_DIR}/packaging/man/commands.sh
                   $<TARGET_FILE:rq7700-cli> ${man_dir}/rq7700-cli-commands.h2m)
    endif()
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
      ${commands}
      COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY LC_ALL=C.UTF-8 LANG=C.UTF-8
              ${RQ_HELP2MAN} --no-info --no-discard-stderr --section=1 --name=${name} ${includes}
              --output=${man_dir}/${program}.1 $<TARGET_FILE:${program}>
      COMMAND ${RQ_GZIP} -9nf ${man_dir}/${program}.1
      DEPENDS ${depends} rq7700-cli
      COMMENT "Writing the manual page of ${program}"
      VERBATIM)
    list(APPEND man_pages ${page})
    install(FILES ${page} DESTINATION share/man/man1)
  endforeach()
  add_custom_target(rq7700_man_pages ALL DEPENDS ${man_pages})
endif()

# The PNG sizes of the icon are drawn at build time from the same shapes as the SVG.
set(RQ_ICON_SIZES 16 22 24 32 48 64 128 256)
add_executable(rq7700-icon ${PROJECT_SOURCE_DIR}/packaging/make_icon.cpp)
target_link_libraries(rq7700-icon PRIVATE Qt6::Gui)
set_target_properties(rq7700-icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
set(icon_pngs)
foreach(size ${RQ_ICON_SIZES})
  list(APPEND icon_pngs ${CMAKE_BINARY_DIR}/icons/${size}x${size}/rq7700.png)
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/rq7700.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:rq7700-icon> ${CMAKE_BINARY_DIR}/icons ${RQ_ICON_SIZES}
  DEPENDS rq7700-icon
  COMMENT "Drawing the program icon")
add_custom_target(rq7700_icons ALL DEPENDS ${icon_pngs})

# The Debian package. Its dependencies are the Qt 6 runtime libraries (and, where
# dpkg-shlibdeps is present, whatever else the programs link); the C++ toolchain is not
# needed to run it. Menu, MIME and icon caches are refreshed by the triggers of
# desktop-file-utils, shared-mime-info and hicolor-icon-theme.
set(CPACK_PACKAGE_NAME rq7700)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "RQ-7700 Programmer developers")
set(CPACK_PACKAGE_CONTACT "RQ-7700 Programmer developers <rq7700@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Programmer for the Omvarde RQ-7700 10-metre transceiver")
# The long description (CPack puts the summary above it as the synopsis), in lines
# Debian's tools show unwrapped.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Reads, edits and writes the memory of the Omvarde RQ-7700 over a serial
cable, and keeps it in data files. Channel lists go to and come from the
CSV layout that community channel-list tools exchange.

Includes rq7700-cli for scripts and rq7700-sim, a simulated radio on a
pseudo-terminal.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY rq7700)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Wayland sessions and Chinese captions look right only with these.
# Qt's own texts (buttons, file and print dialogs) in Chinese come from its translations
# (13 MB); the English interface is whole without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
find_program(RQ_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(RQ_DPKG_SHLIBDEPS)
  # Exact versions of every library the programs link, the Qt 6 ones included.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6serialport6 (>= 6.4), libqt6printsupport6 (>= 6.4), libstdc++6 (>= 12)")
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
