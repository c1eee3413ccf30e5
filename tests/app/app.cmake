# The application shell's logic, without a window.
add_executable(talonex_version_fixture ${CMAKE_CURRENT_LIST_DIR}/VersionFixture.cpp)
target_include_directories(talonex_version_fixture PRIVATE ${TALONEX_SOURCE_DIR}/src/app)
set_target_properties(talonex_version_fixture PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
if(WIN32)
  target_sources(talonex_version_fixture PRIVATE ${CMAKE_CURRENT_LIST_DIR}/VersionFixture.rc)
endif()

# Tests that need what only POSIX systems have (FIFOs, links, permissions, child processes) sit in
# the ...PosixTest.cpp files; the log's own Windows test replaces LogFileTest.cpp there.
set(app_tests
  ${CMAKE_CURRENT_LIST_DIR}/PlatformTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PortList${TALONEX_PLATFORM}Test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileVersion${TALONEX_PLATFORM}Test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrmProcTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileVersionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramFilesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportFormatsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkspaceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowLogicTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowLogicSeveralTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewModelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DownloadWordsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserGuidePageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AccessKeysTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowPlacementTest.cpp)
if(WIN32)
  list(APPEND app_tests ${CMAKE_CURRENT_LIST_DIR}/LogFileWin32Test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramFilesWin32Test.cpp)
else()
  list(APPEND app_tests
    ${CMAKE_CURRENT_LIST_DIR}/LogFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramFilesPosixTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsPosixTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorkspacePosixTest.cpp)
endif()
talonex_add_test(talonex_app_tests
  SOURCES ${app_tests}
  LIBS talonex_app talonex_archive_builder)
add_dependencies(talonex_app_tests talonex_version_fixture)
if(WIN32)
  # One batch job's use of the log, started several times at once by LogFileWin32Test.cpp.
  add_executable(talonex_log_job ${CMAKE_CURRENT_LIST_DIR}/LogJobWin32.cpp)
  target_link_libraries(talonex_log_job PRIVATE talonex_app)
  set_target_properties(talonex_log_job PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  add_dependencies(talonex_app_tests talonex_log_job)
endif()
if(TALONEX_HAVE_PTY)
  # Batch downloads borrow the download tests' simulated register on a pseudo-terminal.
  target_sources(talonex_app_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BatchDownloadTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RenderProgressTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowLogicDownloadTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NetworkJobTest.cpp)
  target_link_libraries(talonex_app_tests PRIVATE talonex_ecrsim)
  target_include_directories(talonex_app_tests PRIVATE ${TALONEX_SOURCE_DIR}/tests/device)
endif()

# The real program, end to end: batch conversions, failures, and a download from tools/ecr-sim; and
# the installation of this build ("cmake --install") into a temporary prefix. It starts the program
# and the simulator as POSIX processes on a pseudo-terminal; on Windows the download scenarios of
# scripts/windows-ci.sh drive talonex.exe instead.
if(TALONEX_HAVE_PTY)
  talonex_add_test(talonex_app_e2e_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/EndToEndTest.cpp ${CMAKE_CURRENT_LIST_DIR}/InstallTest.cpp
    LIBS talonex_app talonex_archive_builder talonex_ecrsim)
  target_compile_definitions(talonex_app_e2e_tests PRIVATE TALONEX_CMAKE_COMMAND="${CMAKE_COMMAND}")
  # The help is translated where the program carries the window's translations.
  if(TALONEX_BUILD_GUI)
    target_compile_definitions(talonex_app_e2e_tests PRIVATE TALONEX_TRANSLATED_HELP)
  endif()
  add_dependencies(talonex_app_e2e_tests talonex ecr-sim)
endif()

