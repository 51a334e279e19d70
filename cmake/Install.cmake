# What `cmake --install` puts where, and the Debian package `cpack -G DEB` builds from it.
include(GNUInstallDirs)

set(TV_APP_ID org.tallyvale.Tallyvale)

foreach(program tallyvale tallyvale-cli bwplot3 bwcomp)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# The OFX reader is no command of its own: it goes where the programs look for their helpers.
install(TARGETS tallyvale-ofx RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tallyvale)

if(TARGET tallyvale)
  install(FILES packaging/${TV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(packaging/${TV_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/${TV_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${TV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES packaging/${TV_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME ${TV_APP_ID}.xml)

  # One picture for the program and for its scenario files.
  install(FILES ${TV_ICON_DIR}/tallyvale.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${TV_ICON_DIR}/tallyvale.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
          RENAME application-x-tallyvale-scenario.svg)
  foreach(size 16 24 32 48 64 128 256 512)
    install(FILES ${TV_ICON_DIR}/${size}x${size}/tallyvale.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    install(FILES ${TV_ICON_DIR}/${size}x${size}/tallyvale.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/mimetypes
            RENAME application-x-tallyvale-scenario.png)
  endforeach()

  install(FILES ${TV_MANUAL_PDF} DESTINATION ${CMAKE_INSTALL_DATADIR}/tallyvale)
endif()

if(TARGET examples)
  install(FILES ${TV_EXAMPLE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/tallyvale/examples)
endif()

# Manual pages from each program's --help and --version, with the sections of docs/man/*.h2m.
find_program(TV_HELP2MAN help2man)
find_program(TV_GZIP gzip)
if(TV_HELP2MAN AND TV_GZIP)
  set(TV_MAN_PAGES)
  foreach(program tallyvale tallyvale-cli)
    if(NOT TARGET ${program})
      continue()
    endif()
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
              ${TV_HELP2MAN} --no-info --section=1 --include=${CMAKE_SOURCE_DIR}/docs/man/${program}.h2m
              --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${TV_GZIP} -9nf ${page}
      DEPENDS ${program} ${CMAKE_SOURCE_DIR}/docs/man/${program}.h2m
      COMMENT "Writing the manual page of ${program}")
    list(APPEND TV_MAN_PAGES ${page}.gz)
  endforeach()
  add_custom_target(man ALL DEPENDS ${TV_MAN_PAGES})
  install(FILES ${TV_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no manual pages")
endif()

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tallyvale)

set(CPACK_PACKAGE_NAME tallyvale)
set(CPACK_PACKAGE_VENDOR "Brightwick Software")
set(CPACK_PACKAGE_CONTACT "Tallyvale support <support@tallyvale.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "retirement and personal financial planning")
set(CPACK_PACKAGE_DESCRIPTION "Tallyvale projects one financial scenario year by year: ages, tax and inflation, up to 50 accounts and 120 dated events, with a results journal, charts, reports, exports and financial calculators. tallyvale-cli runs the same projection from scripts.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tallyvale.example/")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Libraries come from dpkg-shlibdeps; Qt's platform plugins are loaded at run time, so they are
# named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
