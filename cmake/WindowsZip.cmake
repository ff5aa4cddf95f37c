# The Windows release: `cpack -G ZIP` in the MinGW build directory gives
# zolm-tao-cfg-VERSION-win32.zip, one folder that runs where it is unpacked
# and that a MinGW-w64 program builds against. Windows has no ACE or
# OpenSSL of its own, so the install tree carries them: their DLLs beside
# the tool, ACE's headers and import library for find_package and
# pkg-config, and their licences in LICENSE.txt.

# Runtime: what the tool and the DLLs load that is not Windows' own. The
# compiler's runtime is linked statically (mingw-i686.cmake). ace_dll is
# the one CMakeLists.txt copies beside the programs.
install(FILES ${ace_dll} DESTINATION ${CMAKE_INSTALL_BINDIR})
if(ACE_SSL_FOUND)
  install(FILES ${ACE_PREFIX}/bin/libACE_SSL.dll ${ACE_PREFIX}/bin/libssl-3.dll
    ${ACE_PREFIX}/bin/libcrypto-3.dll DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Development: Zolm_Tao_Cfg.h includes ACE's headers, and a program that
# links the DLL links ACE.
if(NOT EXISTS ${ACE_INCLUDEDIR}/ace/ARGV.h OR NOT EXISTS ${ACE_LIBDIR}/libACE.dll.a)
  message(FATAL_ERROR "ACE's headers or libACE.dll.a are not in ${ACE_PREFIX}: "
    "rebuild the prefix with 'sh cmake/build-ace-mingw.sh ${ACE_PREFIX}'")
endif()
install(DIRECTORY ${ACE_INCLUDEDIR}/ace DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${ACE_LIBDIR}/libACE.dll.a DESTINATION ${CMAKE_INSTALL_LIBDIR})

# The CMake package's ACE, read by ZolmTaoCfgConfig.cmake when it is there
# (no pkg-config on the consumer's side). ACE.pc's system libraries, less
# ACE itself.
set(zolm_ace_system_libraries ${ACE_LIBRARIES})
list(REMOVE_ITEM zolm_ace_system_libraries ACE)
file(RELATIVE_PATH zolm_package_to_prefix /${zolm_package_dir} /)
configure_file(cmake/ZolmTaoCfgACE.cmake.in ${PROJECT_BINARY_DIR}/ZolmTaoCfgACE.cmake @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ZolmTaoCfgACE.cmake DESTINATION ${zolm_package_dir})

# ACE.pc, relocatable as zolm-tao-cfg.pc is: its Requires finds it beside.
file(READ ${ACE_PREFIX}/lib/pkgconfig/ACE.pc zolm_ace_pc)
string(REPLACE "${ACE_PREFIX}" "\${prefix}" zolm_ace_pc "${zolm_ace_pc}")
string(REGEX REPLACE "(^|\n)prefix=[^\n]*" "\\1prefix=\${pcfiledir}/${zolm_pc_to_prefix}"
  zolm_ace_pc "${zolm_ace_pc}")
file(WRITE ${PROJECT_BINARY_DIR}/ACE.pc "${zolm_ace_pc}")
install(FILES ${PROJECT_BINARY_DIR}/ACE.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The top folder: README, the licences of everything in bin/, and the
# manual page as text (no man on Windows).
set(zolm_licence ${PROJECT_BINARY_DIR}/LICENSE.txt)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE zolm_text)
file(WRITE ${zolm_licence} "zolm-tao-cfg\n\n${zolm_text}")
foreach(part
    "ACE|ACE.txt|libACE.dll, libACE_SSL.dll and the headers in include/ace"
    "OpenSSL|OpenSSL.txt|libssl-3.dll and libcrypto-3.dll"
    "winpthreads|winpthreads.txt|MinGW-w64's POSIX threads, linked into each DLL and the tool")
  string(REPLACE "|" ";" part "${part}")
  list(GET part 0 name)
  list(GET part 1 file)
  list(GET part 2 what)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSES/${file} zolm_text)
  file(APPEND ${zolm_licence}
    "\n\n======================================================================\n"
    "${name}: ${what}\n"
    "======================================================================\n\n${zolm_text}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/LICENSES/ACE.txt
  ${PROJECT_SOURCE_DIR}/LICENSES/OpenSSL.txt ${PROJECT_SOURCE_DIR}/LICENSES/winpthreads.txt)

if(ZOLM_BUILD_TOOLS)
  find_program(ZOLM_GROFF groff)
  if(NOT ZOLM_GROFF)
    message(FATAL_ERROR "groff is not installed: the Windows zip holds the manual page "
      "as text. Install it with 'apt-get install groff-base'")
  endif()
  set(zolm_man_text ${PROJECT_BINARY_DIR}/zolm-tao-args.txt)
  # ASCII without backspace overstrikes: the same in Notepad and in cmd's
  # type, whatever the code page.
  add_custom_command(OUTPUT ${zolm_man_text}
    COMMAND ${ZOLM_GROFF} -t -man -Tascii -P-cbou ${PROJECT_SOURCE_DIR}/tools/zolm-tao-args.1
            > ${zolm_man_text}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/zolm-tao-args.1 VERBATIM)
  add_custom_target(zolm_man_text ALL DEPENDS ${zolm_man_text})
  install(FILES ${zolm_man_text} DESTINATION .)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${zolm_licence} DESTINATION .)

# A project that builds this one inside itself packages itself.
if(NOT is_top_level)
  return()
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zolm-tao-cfg)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win32)
else()
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
endif()
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The build's debug information stays in the build tree.
set(CPACK_STRIP_FILES ON)
include(CPack)
