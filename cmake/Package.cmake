# Install rules: headers, libraries, the CMake package and zolm-tao-cfg.pc.
include(CMakePackageConfigHelpers)

set(zolm_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/ZolmTaoCfg)

install(TARGETS zolm_tao_cfg zolm_hostutil EXPORT ZolmTaoCfgTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES
  ${PROJECT_SOURCE_DIR}/optionbuilder/Zolm_Tao_Cfg.h
  ${PROJECT_SOURCE_DIR}/optionbuilder/Zolm_Tao_Cfg_Export.h
  ${PROJECT_SOURCE_DIR}/hostutil/ZolmCommonUtils.h
  ${PROJECT_SOURCE_DIR}/hostutil/ZolmOS.h
  ${PROJECT_SOURCE_DIR}/hostutil/ZolmHostUtil_Export.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zolm-tao-cfg)
install(EXPORT ZolmTaoCfgTargets NAMESPACE ZolmTaoCfg::
  DESTINATION ${zolm_package_dir})

configure_package_config_file(cmake/ZolmTaoCfgConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ZolmTaoCfgConfig.cmake
  INSTALL_DESTINATION ${zolm_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZolmTaoCfgConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/ZolmTaoCfgConfig.cmake
  ${PROJECT_BINARY_DIR}/ZolmTaoCfgConfigVersion.cmake
  DESTINATION ${zolm_package_dir})

# Relocatable: the prefix is found from the .pc file's own place.
file(RELATIVE_PATH zolm_pc_to_prefix
  /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" zolm_pc_to_prefix "${zolm_pc_to_prefix}")
configure_file(cmake/zolm-tao-cfg.pc.in ${PROJECT_BINARY_DIR}/zolm-tao-cfg.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zolm-tao-cfg.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(WIN32)
  include(cmake/WindowsZip.cmake)
endif()
