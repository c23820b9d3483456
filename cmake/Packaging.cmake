# Installing and packaging the game: a .deb for Linux, a portable zip for Windows.
# `cpack` in a build tree makes the package of that tree's desktop.
set(PUNITAMA_SOUND_FILES)
foreach(n RANGE 1 4)
  list(APPEND PUNITAMA_SOUND_FILES ${PROJECT_SOURCE_DIR}/assets/sounds/ptsound${n}.wav)
endforeach()
set(PUNITAMA_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/assets/desktop)
# The AppStream id: the project has no domain of its own, so it follows the
# contact address.
set(PUNITAMA_APP_ID example.punitama.punitama)

set(CPACK_PACKAGE_NAME punitama)
set(CPACK_PACKAGE_VENDOR punitama)
set(CPACK_PACKAGE_CONTACT "punitama dev <dev@punitama.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop pet: an egg that lives on the taskbar")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  # Unpacked, the folder holds the program with its cues beside it: Explorer
  # starts a double-clicked program in its own folder, where the game looks.
  if(TARGET punitama)
    install(TARGETS punitama RUNTIME DESTINATION .)
  endif()
  install(FILES ${PUNITAMA_SOUND_FILES} DESTINATION .)
  # Notepad reads them right in any version: the read-me in UTF-8 with a byte
  # order mark, both with CRLF.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PUNITAMA_DESKTOP_DIR}/windows-readme.txt)
  file(READ ${PUNITAMA_DESKTOP_DIR}/windows-readme.txt readme)
  string(CONFIGURE "${readme}" readme @ONLY)
  string(ASCII 239 187 191 bom)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/readme.txt CONTENT "${bom}${readme}" NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/readme.txt DESTINATION .)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/LICENSE.txt CONTENT "${licence}" NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME punitama-${PROJECT_VERSION}-windows)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  include(GNUInstallDirs)
  # Debian puts games in /usr/games and their data in /usr/share/games.
  set(PUNITAMA_GAMES_DIR games)
  set(PUNITAMA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/punitama)
  set(PUNITAMA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/punitama)
  if(TARGET punitama)
    install(TARGETS punitama RUNTIME DESTINATION ${PUNITAMA_GAMES_DIR})
    # Stripping as Debian's own tools do: the compiler's .comment goes too.
    # Binding every symbol at start lets the relocations be read-only.
    target_link_options(punitama PRIVATE LINKER:-z,relro,-z,now)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${PUNITAMA_GAMES_DIR}/punitama\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()
    ")
  endif()
  install(FILES ${PUNITAMA_SOUND_FILES} DESTINATION ${PUNITAMA_DATA_DIR})

  find_program(PUNITAMA_GZIP NAMES gzip REQUIRED)
  # Two entries: the menu's, with the emblem, named by the AppStream id so
  # that the two ids agree (software centres and Plasma's search then know
  # the installed game as this one), and the hidden punitama-egg.desktop,
  # without an icon, that the game's windows name as theirs (and whose
  # StartupWMClass is their class), so that desktops which draw a matched
  # entry's icon show the window's live egg instead.
  # The entries' Exec= and Path= and the manual's paths name the program and
  # the cue folder under whatever prefix this install goes to (cpack installs
  # to /usr), so they are written at install time. gzip -n keeps the package
  # the same from build to build.
  install(CODE "
    set(PROJECT_VERSION ${PROJECT_VERSION})
    set(PUNITAMA_EXEC \"\${CMAKE_INSTALL_PREFIX}/${PUNITAMA_GAMES_DIR}/punitama\")
    set(PUNITAMA_SOUND_DIR \"\${CMAKE_INSTALL_PREFIX}/${PUNITAMA_DATA_DIR}\")
    set(PUNITAMA_DOC_DIR \"\${CMAKE_INSTALL_PREFIX}/${PUNITAMA_DOC_DIR}\")
    foreach(entry ${PUNITAMA_APP_ID} punitama-egg)
      configure_file(\"${PUNITAMA_DESKTOP_DIR}/\${entry}.desktop.in\"
                     \"${CMAKE_BINARY_DIR}/desktop-entry/\${entry}.desktop\" @ONLY)
      file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
           FILES \"${CMAKE_BINARY_DIR}/desktop-entry/\${entry}.desktop\")
    endforeach()
    configure_file(\"${PUNITAMA_DESKTOP_DIR}/punitama.6\" \"${CMAKE_BINARY_DIR}/man/punitama.6\" @ONLY)
    execute_process(COMMAND \"${PUNITAMA_GZIP}\" -9nf \"${CMAKE_BINARY_DIR}/man/punitama.6\" COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man6\" TYPE FILE
         FILES \"${CMAKE_BINARY_DIR}/man/punitama.6.gz\")
  ")
  install(FILES ${PUNITAMA_DESKTOP_DIR}/${PUNITAMA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # Debian's machine-readable copyright file, with the licence from LICENSE.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/LICENSE ${PUNITAMA_DESKTOP_DIR}/copyright.in)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  string(FIND "${licence}" "Permission is hereby granted" grant)
  string(SUBSTRING "${licence}" ${grant} -1 licence)
  string(STRIP "${licence}" licence)
  string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " licence "${licence}")
  set(PUNITAMA_LICENSE_TEXT " ${licence}")
  configure_file(${PUNITAMA_DESKTOP_DIR}/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/doc/copyright DESTINATION ${PUNITAMA_DOC_DIR})

  set(changelog_gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)
  add_custom_command(OUTPUT ${changelog_gz}
    COMMAND ${PUNITAMA_GZIP} -9n -c ${PUNITAMA_DESKTOP_DIR}/changelog > ${changelog_gz}
    DEPENDS ${PUNITAMA_DESKTOP_DIR}/changelog VERBATIM)
  add_custom_target(punitama_changelog ALL DEPENDS ${changelog_gz})
  install(FILES ${changelog_gz} DESTINATION ${PUNITAMA_DOC_DIR})

  # The emblem for the icon theme, enlarged by whole factors without smoothing
  # so its pixels stay sharp.
  find_program(PUNITAMA_CONVERT NAMES convert REQUIRED)
  set(emblem ${PROJECT_SOURCE_DIR}/assets/icons/emblem.ico)
  set(icon_pngs)
  foreach(size 32 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/desktop-icons/${size}x${size}/punitama.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop-icons/${size}x${size}
      COMMAND ${PUNITAMA_CONVERT} ${emblem} -filter point -resize ${size}x${size} PNG32:${png}
      DEPENDS ${emblem} VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(punitama_desktop_icons ALL DEPENDS ${icon_pngs})

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The synopsis is the summary above; cpack puts it first and indents these lines.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "punitama is a tiny game. Its window hides off-screen, and all you see of it
is its taskbar button: an egg that blinks once a second and changes colour
when it wants something. Look after it with the keyboard and, after ten
requests, it hatches into one of twenty creatures. All texts are Japanese.")
  # dpkg-shlibdeps finds the linked libraries, which also bring what Qt loads
  # at run time (the xcb platform plugin, in libqt6gui6), and the sound path:
  # libpulse0 and libsndfile1. The font with the Japanese glyphs is named here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
endif()

include(CPack)
